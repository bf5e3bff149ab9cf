#pragma once

#include <array>
#include <optional>
#include <string_view>

#include <QDateTime>
#include <QList>
#include <QString>

#include "core/data/models/json_fwd.h"
#include "core/data/models/media.h"
#include "core/data/models/reaction.h"
#include "core/utils/enum_tokens.h"

namespace lyrette {

// What last happened between the user and a person.
enum class CorrespondentEventKind { sentYouTrack, repliedWithTrack, reacted, joined };

template <>
struct EnumNames<CorrespondentEventKind> {
  static constexpr std::array<std::string_view, 4> names{"sentYouTrack", "repliedWithTrack",
                                                         "reacted", "joined"};
};

// Counters of a pair; they travel with the row and are written back.
struct CorrespondentStats {
  int sentCount = 0;
  int receivedCount = 0;
  int reactionsCount = 0;

  // Absent counters read as 0.
  static CorrespondentStats fromJson(const Json& json);
  Json toJson() const;

  bool operator==(const CorrespondentStats&) const = default;
};

struct CorrespondentEvent {
  CorrespondentEventKind kind = CorrespondentEventKind::sentYouTrack;
  std::optional<QString> mediaName{};
  std::optional<MediaKind> mediaKind{};
  std::optional<Reaction> reaction{};  // for reacted
  QDateTime timestamp{};               // local once read

  // An unknown kind reads as sentYouTrack; unknown media kinds and reactions as none; a missing
  // or unparsable timestamp fails the read.
  static CorrespondentEvent fromJson(const Json& json);
  Json toJson() const;

  bool operator==(const CorrespondentEvent& other) const;
};

// A person's reaction the user has not seen yet, with the user's letter it answers.
struct UnseenReaction {
  Reaction reaction = Reaction::good;
  QString shareId{};

  bool operator==(const UnseenReaction&) const = default;
};

// One row of the mail list: a friend, or the user's own row (letters to oneself).
struct Correspondent {
  QString id{};
  QString username{};
  QString name{};  // may be empty: views show the username then
  std::optional<QString> avatarUrl{};
  bool isSelf = false;
  QDateTime becameFriendsAt{};  // the epoch start when the server gives none
  std::optional<CorrespondentEvent> lastEvent{};
  int waitingCount = 0;  // the user's letters to this person still without a reaction
  bool isNew = false;    // always false for the self row
  int unreadCount = 0;   // always 0 for the self row
  std::optional<UnseenReaction> unseenReaction{};  // always none for the self row
  bool isPinned = false;
  CorrespondentStats stats{};

  static Correspondent fromJson(const Json& json);
  // Booleans are written also when false; the self row carries no friendship date.
  Json toJson() const;

  bool operator==(const Correspondent& other) const;
};

std::size_t qHash(const CorrespondentEvent& event, std::size_t seed = 0);
std::size_t qHash(const Correspondent& correspondent, std::size_t seed = 0);

// The mail list: the user's own row and the friends in the order received.
struct CorrespondentsResponse {
  Correspondent self;
  QList<Correspondent> friends;

  // The first self row and every friend; further self rows are dropped. A list without a self
  // row fails with a format error.
  static CorrespondentsResponse fromItems(const QList<Correspondent>& items);
  // {"items": [self, friends...]}
  Json toJson() const;
};

}  // namespace lyrette
