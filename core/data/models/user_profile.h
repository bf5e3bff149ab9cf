#pragma once

#include <optional>

#include <QDateTime>
#include <QString>

#include "core/data/models/json_fwd.h"
#include "core/data/models/moderation_rule.h"
#include "core/data/models/notification_preferences.h"
#include "core/utils/patch.h"

namespace lyrette {

// The signed-in user's own profile.
struct UserProfile {
  QString id{};
  std::optional<QString> email{};
  QString username{};
  QString name{};  // display name, may be empty
  std::optional<QString> avatarUrl{};
  // The rules under which moderation removed the avatar, the display name or the username.
  std::optional<ModerationRule> avatarRemoved{};
  std::optional<ModerationRule> nameRemoved{};
  std::optional<ModerationRule> usernameRemoved{};
  std::optional<QString> primaryPlatformId{};  // the Platform::id music opens on
  // Hours after which reacted letters move to the archive; none means manual archiving.
  std::optional<int> libraryAutoArchiveAfterHours{};
  std::optional<QString> locale{};    // language tag
  std::optional<QString> timeZone{};  // time-zone name
  std::optional<NotificationPreferences> notifications{};
  // Kept as parsed: a text with a zone is a UTC moment, one without is local time.
  QDateTime createdAt{};
  QDateTime updatedAt{};

  // Arguments of copyWith; id, email and createdAt are always kept.
  struct Changes {
    Patch<QString> username{};
    Patch<QString> name{};
    Patch<std::optional<QString>> avatarUrl{};
    Patch<std::optional<ModerationRule>> avatarRemoved{};
    Patch<std::optional<ModerationRule>> nameRemoved{};
    Patch<std::optional<ModerationRule>> usernameRemoved{};
    Patch<std::optional<QString>> primaryPlatformId{};
    Patch<std::optional<int>> libraryAutoArchiveAfterHours{};
    Patch<std::optional<QString>> locale{};
    Patch<std::optional<QString>> timeZone{};
    Patch<std::optional<NotificationPreferences>> notifications{};
    Patch<QDateTime> updatedAt{};
  };

  static UserProfile fromJson(const Json& json);
  Json toJson() const;

  UserProfile copyWith(const Changes& changes) const;

  bool operator==(const UserProfile& other) const;
};

}  // namespace lyrette
