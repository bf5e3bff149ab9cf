#pragma once

#include <array>
#include <optional>
#include <string_view>

#include <QDateTime>
#include <QString>

#include "core/data/models/json_fwd.h"
#include "core/data/models/media.h"
#include "core/data/models/moderation_rule.h"
#include "core/data/models/reaction.h"
#include "core/data/models/vibe.h"
#include "core/utils/enum_tokens.h"
#include "core/utils/patch.h"

namespace lyrette {

enum class ConversationDirection { sent, received };

template <>
struct EnumNames<ConversationDirection> {
  static constexpr std::array<std::string_view, 2> names{"sent", "received"};
};

// One letter of a conversation, as the thread shows it.
struct ConversationItem {
  QString id{};
  ConversationDirection direction = ConversationDirection::received;
  Media media = Track{};  // may still be pending while the server resolves it
  std::optional<Vibe> vibe{};
  std::optional<QString> note{};
  std::optional<ModerationRule> noteRemoved{};
  QDateTime timestamp{};  // local once read
  // The recipient's reaction: the user's own on a received letter, the friend's on a sent one.
  std::optional<Reaction> reaction{};
  std::optional<QString> reactionMessage{};
  std::optional<ModerationRule> reactionMessageRemoved{};
  std::optional<QString> replyToShareId{};
  std::optional<QString> replyToMediaName{};  // only meaningful with replyToShareId
  std::optional<QString> rootId{};            // first letter of the reply chain
  int seq = 0;                                // number in the pair's conversation; 0 when none
  std::optional<int> inboxSeq{};              // number in the library, received letters only
  bool reactionUnread = false;                // sent letters: the friend's reaction is unseen

  // Arguments of copyWith; every other field is always kept.
  struct Changes {
    Patch<Media> media{};
    Patch<std::optional<Reaction>> reaction{};
    Patch<std::optional<QString>> reactionMessage{};
    Patch<std::optional<ModerationRule>> reactionMessageRemoved{};
  };

  // Reads a thread letter; the media envelope keys sit at the letter's own top level.
  static ConversationItem fromJson(const Json& json);
  Json toJson() const;
  ConversationItem copyWith(const Changes& changes) const;

  bool operator==(const ConversationItem& other) const;
};

std::size_t qHash(const ConversationItem& item, std::size_t seed = 0);

}  // namespace lyrette
