#pragma once

#include "core/data/models/conversation_item.h"
#include "core/data/models/reaction.h"
#include "core/widgets/menus/context_menu_action.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace lyrette {

class AppLocalizations;

// The actions a thread letter offers; an absent one is not offered.
struct ThreadLetterActions {
  std::function<void()> react;  // received letters outside the self thread
  std::function<void()> reply;
  std::function<void()> forward;  // received letters, or any in the self thread
  std::function<void()> openChain;
  // The report entry for the letter, made by the mail actions.
  std::function<ContextMenuAction()> report;
};

// The letter's menu: React, Reply with a track, Forward, Show reply chain, and the report
// entry unless this is the self thread or a sent letter the friend has not reacted to.
QList<ContextMenuAction> threadLetterMenu(const ConversationItem& letter, bool selfThread,
                                          const ThreadLetterActions& actions,
                                          const AppLocalizations& texts);

// What the jump-to-latest button's badge shows: a count wins over a reaction.
struct JumpBadge {
  enum class Kind { none, count, reaction };
  Kind kind = Kind::none;
  int count = 0;
  std::optional<Reaction> reaction{};
  bool operator==(const JumpBadge&) const = default;
};
JumpBadge jumpBadgeOf(int unseen, std::optional<Reaction> reaction);

// How a thread letter looks beyond its content.
struct ThreadLetterLook {
  bool endAligned = false;  // sent letters sit on the end side
  bool tinted = false;      // sent letters outside the self thread
  bool ghostReaction = false;
  bool reactionTheirs = false;  // the friend reacted to the user's letter
  bool bubbleTappable = false;
  bool showsAwaiting = false;
};
ThreadLetterLook threadLetterLookOf(const ConversationItem& letter, bool selfThread,
                                    bool invitesReaction, bool awaiting, bool canReact);

// The text after a reaction chip's label: the message, or the removal notice naming the rule
// only on the user's own reaction. None when the chip has no message.
struct ReactionChipText {
  QString message;
  bool removed = false;
  bool contactLine = false;  // the user's own removed message adds the support line
  bool cut = true;           // cut after six lines unless removed
};
std::optional<ReactionChipText> reactionChipTextOf(const ConversationItem& letter,
                                                   const AppLocalizations& texts);

}  // namespace lyrette
