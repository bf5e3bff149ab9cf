#pragma once

#include <optional>

#include <QDateTime>
#include <QString>

#include "core/data/models/correspondent_ref.h"
#include "core/data/models/media.h"
#include "core/data/models/moderation_rule.h"
#include "core/data/models/reaction.h"
#include "core/data/models/vibe.h"
#include "core/utils/patch.h"

namespace lyrette {

// The id of the one signed-in user of the mock world: their profile, their own conversation
// and the sender of their letters.
inline const QString kMockMe = QStringLiteral("me");

// One of the user's friends in the mock world (blocked ones included).
struct MockFriend {
  QDateTime becameFriendsAt{};
  QString id{};
  QString name{};
  QString username{};

  bool operator==(const MockFriend& other) const;
};

// Someone who will accept one of the user's invites.
struct MockJoiner {
  QString id{};
  QString name{};
  QString username{};

  bool operator==(const MockJoiner&) const = default;
};

// A friend's reaction to a letter the user sent.
struct MockOutboxReaction {
  Reaction reaction = Reaction::good;
  std::optional<QString> message{};
  std::optional<ModerationRule> messageRemoved{};
  QDateTime at{};

  bool operator==(const MockOutboxReaction& other) const;
};

// A letter the user sent to a friend, or to someone invited by a link.
struct MockOutboxLetter {
  QString id{};
  Media track{Track{}};
  // For a letter that waits for an invite: the invite's id and label.
  CorrespondentRef sentTo{};
  QDateTime sentAt{};
  std::optional<QString> yourMessage{};
  std::optional<ModerationRule> noteRemoved{};
  std::optional<Vibe> vibe{};
  std::optional<MockOutboxReaction> friendReaction{};
  // While set, the letter belongs to no conversation.
  std::optional<QString> awaitingInviteId{};
  std::optional<QString> replyToShareId{};
  std::optional<QString> replyMediaName{};  // as it read when this letter was sent

  struct Changes {
    Patch<CorrespondentRef> sentTo{};
    Patch<std::optional<QString>> yourMessage{};
    Patch<std::optional<ModerationRule>> noteRemoved{};
    Patch<std::optional<MockOutboxReaction>> friendReaction{};
    Patch<std::optional<QString>> awaitingInviteId{};
  };

  MockOutboxLetter copyWith(const Changes& changes) const;

  bool operator==(const MockOutboxLetter& other) const;
};

// One avatar upload slot; the bytes arrive after the slot is made.
struct MockAvatarUpload {
  QString url{};
  std::optional<QString> contentType{};
  qint64 size = 0;

  bool operator==(const MockAvatarUpload&) const = default;
};

}  // namespace lyrette
