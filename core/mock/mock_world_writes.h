#pragma once

#include <optional>

#include <QLatin1String>
#include <QString>

#include "core/data/models/blocked_user.h"
#include "core/data/models/notification_preferences.h"
#include "core/utils/patch.h"

namespace lyrette {

// The picture types an avatar may have.
const QStringList& mockAvatarContentTypes();
// The Last.fm web host, over https.
inline constexpr QLatin1String kLastfmWebOrigin("https://www.last.fm");

// The outcome of completing a Last.fm authorisation.
enum class MockLastfmCompletion { notStarted, pending, connected };

// The outcome of blocking someone; at most one of the three is set.
struct MockBlockOutcome {
  std::optional<BlockedUser> blocked{};
  bool alreadyBlocked = false;
  bool notFound = false;

  bool operator==(const MockBlockOutcome&) const = default;
};

// A new avatar upload slot.
struct MockAvatarSlot {
  QString objectKey{};
  QString objectUrl{};  // where the avatar will be served
  QString uploadUrl{};  // where the bytes go

  bool operator==(const MockAvatarSlot&) const = default;
};

// The answer to accepting an invite token: the person it gave.
struct MockInviteAcceptance {
  QString id{};
  QString name{};
  bool acceptedBefore = false;

  bool operator==(const MockInviteAcceptance&) const = default;
};

// A profile update as the route read it: a field left out is not changed. The avatar URL and
// the hours may also be given as none (no avatar: the default one; no hours: manual archive).
struct MockProfileUpdate {
  Patch<std::optional<QString>> avatarUrl{};
  Patch<std::optional<int>> libraryAutoArchiveAfterHours{};
  std::optional<QString> locale{};
  std::optional<QString> name{};
  std::optional<NotificationPreferencesPatch> notifications{};
  std::optional<QString> primaryPlatformId{};
  std::optional<QString> timeZone{};
  std::optional<QString> username{};
};

}  // namespace lyrette
