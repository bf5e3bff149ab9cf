#pragma once

#include <array>
#include <optional>
#include <string_view>

#include <QString>

#include "core/utils/enum_tokens.h"

namespace lyrette {

// Why a display name or username is not acceptable.
enum class ProfileFieldIssue { tooShort, tooLong, characters };

template <>
struct EnumNames<ProfileFieldIssue> {
  static constexpr std::array<std::string_view, 3> names{"tooShort", "tooLong", "characters"};
};

// The name rules shared by the edit-profile page and the mock backend.
namespace ProfileRules {
// Surrounding white space removed, then lower-cased.
QString normalizeUsername(const QString& text);
// 4 to 12 UTF-16 units of a-z, 0-9, "." and "_"; expects a normalised username.
std::optional<ProfileFieldIssue> checkUsername(const QString& username);
// 2 to 32 user-perceived characters (extended grapheme clusters) and at most 64 code points;
// does not trim.
std::optional<ProfileFieldIssue> checkName(const QString& name);
}  // namespace ProfileRules

}  // namespace lyrette
