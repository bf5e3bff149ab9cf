#pragma once

#include <optional>

#include <QDateTime>
#include <QString>

#include "core/data/models/correspondent_ref.h"
#include "core/data/models/json_fwd.h"
#include "core/data/models/media.h"
#include "core/data/models/moderation_rule.h"
#include "core/data/models/reaction.h"
#include "core/data/models/vibe.h"
#include "core/utils/patch.h"

namespace lyrette {

// The letter another letter answers: its id and its music item's title as it read then.
struct ReplyReference {
  QString shareId{};
  std::optional<QString> mediaName{};

  bool operator==(const ReplyReference&) const = default;
};

// One letter of the library: received from a friend, or sent by the user to themself.
struct LibraryShare {
  QString id{};
  Media media{Track{}};
  CorrespondentRef from{};  // id "me" for the user's letters to themself
  QDateTime receivedAt{};
  std::optional<QString> note{};
  std::optional<ModerationRule> noteRemoved{};
  std::optional<Vibe> vibe{};
  std::optional<Reaction> reaction{};  // the user's own
  std::optional<QString> reactionMessage{};
  std::optional<ModerationRule> reactionMessageRemoved{};
  std::optional<QDateTime> reactedAt{};
  bool archived = false;
  bool listened = false;
  std::optional<ReplyReference> replyTo{};
  qint64 seq = 0;      // library number
  qint64 pairSeq = 0;  // conversation number

  // Arguments of copyWith; id, sender, vibe and reply reference are always kept.
  struct Changes {
    Patch<Media> media{};
    Patch<QDateTime> receivedAt{};
    Patch<std::optional<QString>> note{};
    Patch<std::optional<ModerationRule>> noteRemoved{};
    Patch<std::optional<Reaction>> reaction{};
    Patch<std::optional<QString>> reactionMessage{};
    Patch<std::optional<ModerationRule>> reactionMessageRemoved{};
    Patch<std::optional<QDateTime>> reactedAt{};
    Patch<bool> archived{};
    Patch<bool> listened{};
    Patch<qint64> seq{};
    Patch<qint64> pairSeq{};
  };

  // Reads one entry; the media envelope keys sit at the entry's own top level.
  static LibraryShare fromJson(const Json& json);
  // "listened" is written also when false; "archived" only when true.
  Json toJson() const;

  LibraryShare copyWith(const Changes& changes) const;
  bool isInLibrary() const { return !archived; }
  bool isSelfSend() const { return from.id == QLatin1String("me"); }

  bool operator==(const LibraryShare& other) const;
};

std::size_t qHash(const LibraryShare& share, std::size_t seed = 0);

}  // namespace lyrette
