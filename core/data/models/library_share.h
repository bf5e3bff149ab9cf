#pragma once

#include <array>
#include <optional>
#include <string_view>

#include <QDateTime>
#include <QString>

#include "core/data/models/correspondent_ref.h"
#include "core/data/models/json_fwd.h"
#include "core/data/models/media.h"
#include "core/data/models/moderation_rule.h"
#include "core/data/models/reaction.h"
#include "core/data/models/vibe.h"
#include "core/utils/enum_tokens.h"
#include "core/utils/patch.h"

namespace lyrette {

// One letter of the library: received from a friend, or sent by the user to themself.
struct LibraryShare {
  QString id{};
  Media media = Track{};
  CorrespondentRef from{};  // "me" for the user's letters to themself
  QDateTime receivedAt{};   // local once read
  std::optional<QString> note{};
  std::optional<ModerationRule> noteRemoved{};
  std::optional<Vibe> vibe{};
  std::optional<Reaction> reaction{};  // the user's own
  std::optional<QString> reactionMessage{};
  std::optional<ModerationRule> reactionMessageRemoved{};
  std::optional<QDateTime> reactedAt{};
  bool archived = false;
  bool listened = false;
  std::optional<QString> replyToShareId{};
  std::optional<QString> replyToMediaName{};
  int seq = 0;      // number in the library; 0 when not numbered
  int pairSeq = 0;  // number in the conversation with the sender; 0 when not numbered

  // Arguments of copyWith; id, from, vibe and the reply reference are always kept.
  struct Changes {
    Patch<bool> archived{};
    Patch<bool> listened{};
    Patch<Media> media{};
    Patch<std::optional<QString>> note{};
    Patch<std::optional<ModerationRule>> noteRemoved{};
    Patch<int> pairSeq{};
    Patch<std::optional<QDateTime>> reactedAt{};
    Patch<std::optional<Reaction>> reaction{};
    Patch<std::optional<QString>> reactionMessage{};
    Patch<std::optional<ModerationRule>> reactionMessageRemoved{};
    Patch<QDateTime> receivedAt{};
    Patch<int> seq{};
  };

  bool isInLibrary() const { return !archived; }
  bool isSelfSend() const { return from.id == QLatin1String("me"); }

  // Reads one entry; the media envelope keys sit at the entry's own top level.
  static LibraryShare fromJson(const Json& json);
  Json toJson() const;
  LibraryShare copyWith(const Changes& changes) const;

  bool operator==(const LibraryShare& other) const;
};

std::size_t qHash(const LibraryShare& share, std::size_t seed = 0);

}  // namespace lyrette
