#include "features/mail/conversation/screen/thread_letter_actions.h"

#include "core/l10n/app_localizations.h"
#include "core/widgets/moderation/moderation_texts.h"
#include "features/mail/conversation/screen/letter_facts.h"

namespace lyrette {

namespace {

ContextMenuAction entry(const char* key, QString label, const char* glyph,
                        std::function<void()> run) {
  return {QString::fromLatin1(key), std::move(label), QString::fromLatin1(glyph), false,
          [run = std::move(run)]() -> QCoro::Task<> {
            run();
            co_return;
          }};
}

}  // namespace

QList<ContextMenuAction> threadLetterMenu(const ConversationItem& letter, bool selfThread,
                                          const ThreadLetterActions& actions,
                                          const AppLocalizations& texts) {
  QList<ContextMenuAction> entries;
  if (actions.react) {
    entries.append(
        entry("conversationReact", texts.conversationReact(), "add_reaction", actions.react));
  }
  entries.append(
      entry("cardActionReplyWithTrack", texts.cardActionReplyWithTrack(), "reply", actions.reply));
  if (actions.forward) {
    entries.append(
        entry("cardActionForward", texts.cardActionForward(), "forward", actions.forward));
  }
  if (letter.replyToShareId) {
    entries.append(
        entry("conversationOpenChain", texts.conversationOpenChain(), "link", actions.openChain));
  }
  // A sent letter is reported only for the friend's reaction on it.
  const bool reportable = !selfThread && !(isSentLetter(letter) && !letter.reaction);
  if (reportable && actions.report) entries.append(actions.report());
  return entries;
}

JumpBadge jumpBadgeOf(int unseen, std::optional<Reaction> reaction) {
  if (unseen <= 0 && !reaction) return {};
  if (!reaction || unseen != 0) return {JumpBadge::Kind::count, unseen, std::nullopt};
  return {JumpBadge::Kind::reaction, 0, reaction};
}

ThreadLetterLook threadLetterLookOf(const ConversationItem& letter, bool selfThread,
                                    bool invitesReaction, bool awaiting, bool canReact) {
  ThreadLetterLook look;
  const bool sent = isSentLetter(letter);
  look.endAligned = sent;
  look.tinted = sent && !selfThread;
  look.ghostReaction = !letter.reaction && invitesReaction && canReact;
  look.reactionTheirs = sent;
  look.bubbleTappable = canReact;
  look.showsAwaiting = awaiting;
  return look;
}

std::optional<ReactionChipText> reactionChipTextOf(const ConversationItem& letter,
                                                   const AppLocalizations& texts) {
  const bool theirs = isSentLetter(letter);
  if (letter.reactionMessageRemoved) {
    ReactionChipText text;
    text.message = removedNoteText(*letter.reactionMessageRemoved, texts, !theirs);
    text.removed = true;
    text.contactLine = !theirs;
    text.cut = false;
    return text;
  }
  if (!letter.reactionMessage || letter.reactionMessage->isEmpty()) return std::nullopt;
  return ReactionChipText{*letter.reactionMessage};
}

}  // namespace lyrette
