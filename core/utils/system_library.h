#pragma once

#include <optional>
#include <type_traits>

namespace lyrette {

// A system library the program seldom needs, opened at its first use instead of with the
// program: each library loaded with the program lengthens the loader's symbol lookups for every
// library loaded after it (Qt's plugins, the graphics driver). Null where it cannot be opened.
void* openSystemLibrary(const char* soname);

void* systemLibraryCall(void* library, const char* name);

// In a struct of one library's calls: a member for each call named by CALLS (of its declared
// type) and the walk that finds them, for systemLibraryCalls. CALLS(X) names them as
// X(first) X(second).
#define LYRETTE_SYSTEM_CALL(name) decltype(&::name) name = nullptr;
#define LYRETTE_SYSTEM_CALL_FIND(name) visit(#name, name);
#define LYRETTE_SYSTEM_LIBRARY_CALLS(CALLS) \
  CALLS(LYRETTE_SYSTEM_CALL)                \
  template <typename Visit>                 \
  void each(Visit visit) {                  \
    CALLS(LYRETTE_SYSTEM_CALL_FIND)         \
  }

// The library's calls, opened and found once; null where the library or any call is missing.
template <typename Calls>
const Calls* systemLibraryCalls(const char* soname) {
  static const std::optional<Calls> calls = [soname]() -> std::optional<Calls> {
    void* library = openSystemLibrary(soname);
    if (!library) return std::nullopt;
    Calls found;
    bool all = true;
    found.each([&](const char* name, auto*& call) {
      call = reinterpret_cast<std::remove_reference_t<decltype(call)>>(
          systemLibraryCall(library, name));
      all = all && call;
    });
    return all ? std::optional<Calls>(found) : std::nullopt;
  }();
  return calls ? &*calls : nullptr;
}

}  // namespace lyrette
