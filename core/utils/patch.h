#pragma once

#include <optional>
#include <type_traits>
#include <utility>

namespace lyrette {

// One field of a copyWith call: absent (keep the current value) or given. For a nullable field
// (T = std::optional<U>) "given" may be "given as none", which clears the field:
//
//   struct Changes { Patch<QString> name{}; Patch<std::optional<QUrl>> avatarUrl{}; };
//   profile.copyWith({.avatarUrl = std::nullopt});   // clears avatarUrl, keeps name
//
// An omitted member stays absent, so only the fields a caller names change. (The "{}" on each
// member keeps -Wextra quiet about members a designated initialiser leaves out.)
template <typename T>
class Patch {
 public:
  Patch() = default;
  // Implicit, so that designated initialisers read naturally; also takes what T is built from
  // (std::nullopt for a nullable field, a string literal for a QString field).
  template <typename U>
  requires(!std::is_same_v<std::remove_cvref_t<U>, Patch> && std::is_constructible_v<T, U&&>)
      Patch(U&& value)
      : _value(std::in_place, std::forward<U>(value)) {}

  static Patch absent() { return Patch(); }

  bool isGiven() const { return _value.has_value(); }

  // The given value, or the fallback (normally the field's current value) when absent.
  T valueOr(const T& fallback) const& { return _value ? *_value : fallback; }
  T valueOr(T&& fallback) && { return _value ? std::move(*_value) : std::move(fallback); }

 private:
  std::optional<T> _value;
};

}  // namespace lyrette
