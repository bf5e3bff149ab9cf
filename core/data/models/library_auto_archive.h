#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "core/utils/enum_tokens.h"

namespace lyrette {

// The library's automatic-archive choice, in the order the settings page offers it.
enum class LibraryAutoArchive { manual, day, week, month };

template <>
struct EnumNames<LibraryAutoArchive> {
  static constexpr std::array<std::string_view, 4> names{"manual", "day", "week", "month"};
};

// The hours the choice writes to the profile: none for manual; a month is thirty days.
std::optional<int> hoursOf(LibraryAutoArchive choice);

// The choice the profile's hours stand for: manual for none; no choice for a number that no
// choice carries.
std::optional<LibraryAutoArchive> resolveLibraryAutoArchive(std::optional<int> hours);

}  // namespace lyrette
