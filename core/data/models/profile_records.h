#pragma once

#include <array>
#include <optional>
#include <string_view>

#include <QString>

#include "core/data/models/json_fwd.h"
#include "core/data/models/notification_preferences.h"
#include "core/utils/enum_tokens.h"
#include "core/utils/patch.h"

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
// 4 to 12 characters of a-z, 0-9, "." and "_"; expects a normalised username.
std::optional<ProfileFieldIssue> checkUsername(const QString& username);
// 2 to 32 user-perceived characters and at most 64 code points; does not trim.
std::optional<ProfileFieldIssue> checkName(const QString& name);
}  // namespace ProfileRules

// A partial profile update: only the given fields are sent. The two nullable fields can be
// given as none, which the server takes as "clear" (no photo, manual archiving).
struct UpdateProfileRequest {
  std::optional<QString> username{};
  std::optional<QString> name{};
  Patch<std::optional<QString>> avatarUrl{};
  std::optional<QString> primaryPlatformId{};
  Patch<std::optional<int>> libraryAutoArchiveAfterHours{};
  std::optional<QString> locale{};    // a language tag
  std::optional<QString> timeZone{};  // a time-zone identifier
  std::optional<NotificationPreferencesPatch> notifications{};

  Json toJson() const;
};

// Where an avatar picture goes: PUT to uploadUrl, then served from objectUrl.
struct AvatarUploadUrl {
  QString uploadUrl{};
  QString objectUrl{};

  static AvatarUploadUrl fromJson(const Json& json);

  bool operator==(const AvatarUploadUrl&) const = default;
};

}  // namespace lyrette
