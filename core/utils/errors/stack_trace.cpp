#include "core/utils/errors/stack_trace.h"

#include "core/utils/system_library.h"

#include <QStringList>

#include <cxxabi.h>
#include <elfutils/libdwfl.h>
#include <execinfo.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

namespace lyrette {

namespace {

constexpr int kMaxFrames = 64;

QString demangled(const char* name) {
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> plain(
      abi::__cxa_demangle(name, nullptr, nullptr, &status), &std::free);
  return QString::fromUtf8(status == 0 && plain ? plain.get() : name);
}

// elfutils (and the libraries it needs) are opened at the first report; without them, frames
// are given as addresses.
struct Elfutils {
// clang-format off
#define LYRETTE_DWFL_CALLS(X)                                                     \
  X(dwfl_linux_proc_find_elf) X(dwfl_standard_find_debuginfo) X(dwfl_begin)       \
  X(dwfl_end) X(dwfl_linux_proc_report) X(dwfl_report_end) X(dwfl_addrmodule)     \
  X(dwfl_module_addrname) X(dwfl_module_getsrc) X(dwfl_lineinfo) X(dwfl_module_info)
  // clang-format on
  LYRETTE_SYSTEM_LIBRARY_CALLS(LYRETTE_DWFL_CALLS)
#undef LYRETTE_DWFL_CALLS
  static const Elfutils* get() {
    return systemLibraryCalls<Elfutils>(LYRETTE_LIBDW_SONAME);
  }
};

struct DwflSession {
  DwflSession() {
    if (!elf) return;
    callbacks.find_elf = elf->dwfl_linux_proc_find_elf;
    callbacks.find_debuginfo = elf->dwfl_standard_find_debuginfo;
    callbacks.debuginfo_path = &debuginfoPath;
    dwfl = elf->dwfl_begin(&callbacks);
    if (!dwfl) return;
    if (elf->dwfl_linux_proc_report(dwfl, getpid()) != 0 ||
        elf->dwfl_report_end(dwfl, nullptr, nullptr) != 0) {
      elf->dwfl_end(dwfl);
      dwfl = nullptr;
    }
  }
  ~DwflSession() {
    if (dwfl) elf->dwfl_end(dwfl);
  }
  DwflSession(const DwflSession&) = delete;
  DwflSession& operator=(const DwflSession&) = delete;

  const Elfutils* elf = Elfutils::get();
  Dwfl_Callbacks callbacks{};
  char* debuginfoPath = nullptr;
  Dwfl* dwfl = nullptr;
};

QString describeFrame(Dwfl* dwfl, Dwarf_Addr address) {
  const QString hex = QStringLiteral("0x") + QString::number(address, 16);
  // A session exists only with the library loaded.
  const Elfutils* elf = Elfutils::get();
  Dwfl_Module* module = dwfl ? elf->dwfl_addrmodule(dwfl, address) : nullptr;
  if (!module) return hex;
  const char* symbol = elf->dwfl_module_addrname(module, address);
  QString text = symbol ? demangled(symbol) : hex;
  if (Dwfl_Line* line = elf->dwfl_module_getsrc(module, address)) {
    int lineNumber = 0;
    if (const char* file =
            elf->dwfl_lineinfo(line, nullptr, &lineNumber, nullptr, nullptr, nullptr)) {
      return text + QStringLiteral(" at ") + QString::fromUtf8(file) + u':' +
             QString::number(lineNumber);
    }
  }
  const char* moduleName =
      elf->dwfl_module_info(module, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  if (moduleName) text += QStringLiteral(" in ") + QString::fromUtf8(moduleName);
  if (symbol) text += u' ' + hex;
  return text;
}

// Reporting the process's modules and loading their symbols is most of the cost: one session
// serves every report, made anew when a frame lies in a module loaded since (a plugin).
Dwfl* sessionFor(const std::vector<Dwarf_Addr>& addresses) {
  static std::unique_ptr<DwflSession> session;
  const auto coversAll = [&] {
    return std::all_of(addresses.begin(), addresses.end(), [&](Dwarf_Addr address) {
      return Elfutils::get()->dwfl_addrmodule(session->dwfl, address) != nullptr;
    });
  };
  if (!session || !session->dwfl || !coversAll()) session = std::make_unique<DwflSession>();
  return session->dwfl;
}

}  // namespace

[[gnu::noinline]] QString currentStack(int skipFrames) {
  void* frames[kMaxFrames];
  const int count = backtrace(frames, kMaxFrames);
  // The caller's frame is the one this function returns into; what lies before it (this
  // function, and a sanitizer's wrapper of backtrace) is left out.
  const auto caller = std::find(frames, frames + count, __builtin_return_address(0));
  const int first = caller != frames + count ? int(caller - frames) : 1;
  std::vector<Dwarf_Addr> addresses;
  // A return address points past its call; one byte back lands on the call's own line.
  for (int i = first + std::max(0, skipFrames); i < count; ++i) {
    addresses.push_back(reinterpret_cast<Dwarf_Addr>(frames[i]) - 1);
  }
  static std::mutex sessionMutex;
  const std::lock_guard lock(sessionMutex);
  Dwfl* dwfl = sessionFor(addresses);
  QStringList lines;
  for (const Dwarf_Addr address : addresses) {
    lines << QStringLiteral("#%1 %2").arg(lines.size()).arg(describeFrame(dwfl, address));
  }
  return lines.join(u'\n');
}

}  // namespace lyrette
