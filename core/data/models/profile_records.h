#pragma once

#include <optional>

#include <QString>

#include "core/data/models/json_fwd.h"
#include "core/data/models/notification_preferences.h"
#include "core/data/models/user_profile.h"
#include "core/utils/patch.h"

namespace lyrette {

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

  // Keys in the order of the fields above.
  Json toJson() const;
  // The profile as the server returns it after this update: each given field replaced (a
  // name, username or avatar also clears its moderation mark); id, e-mail and dates kept.
  UserProfile applyTo(const UserProfile& profile) const;
};

// Where an avatar picture goes: PUT to uploadUrl, then served from objectUrl.
struct AvatarUploadUrl {
  QString uploadUrl{};
  QString objectUrl{};

  static AvatarUploadUrl fromJson(const Json& json);

  bool operator==(const AvatarUploadUrl&) const = default;
};

}  // namespace lyrette
