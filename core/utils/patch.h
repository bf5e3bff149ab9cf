#pragma once

#include <concepts>
#include <optional>
#include <type_traits>
#include <utility>

namespace lyrette {

template <typename T>
class Patch;

// A value a Patch<T> can be given: anything T is made from, other than a Patch itself.
template <typename U, typename T>
concept PatchValue =
    std::constructible_from<T, U&&> && !std::same_as<std::remove_cvref_t<U>, Patch<T>>;

// One argument of a record's copyWith: absent (keep the current value) or given. For an
// optional field T is itself a std::optional, so "given" can also mean "set back to null":
//   profile.copyWith({.avatarUrl = std::nullopt})   // clears the avatar
//   profile.copyWith({})                            // keeps everything
template <typename T>
class Patch {
 public:
  Patch() = default;

  template <PatchValue<T> U>
  Patch(U&& value) : _value(std::in_place, std::forward<U>(value)) {}  // NOLINT: implicit

  // The given value (null included), else the current one.
  T valueOr(const T& current) const { return _value ? *_value : current; }

 private:
  std::optional<T> _value;
};

}  // namespace lyrette
