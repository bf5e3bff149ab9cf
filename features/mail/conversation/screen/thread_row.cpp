#include "features/mail/conversation/screen/thread_row.h"

#include "core/app/date_format.h"
#include "core/app/locale/app_vocabulary.h"
#include "core/l10n/app_localizations.h"
#include "core/utils/enum_tokens.h"
#include "core/widgets/moderation/moderation_texts.h"
#include "features/mail/conversation/screen/letter_facts.h"
#include "features/mail/conversation/screen/thread_letter_actions.h"

namespace lyrette {

namespace {

QString textOf(const std::optional<QString>& text) {
  return text.value_or(QString());
}

}  // namespace

ThreadRow threadRowOf(const ConversationPage& page, int index, const ThreadRowSetting& setting) {
  const ConversationItem& letter = page.letters().at(index);
  const AppLocalizations& texts = setting.texts;
  const VocabularyTexts vocabulary = vocabularyOf(texts);
  const ThreadItemDecoration decoration = page.decorationOf(index, setting.unreadFrom);
  const ThreadLetterWiring wiring = page.wiringOf(index);
  const ThreadLetterLook look = threadLetterLookOf(
      letter, setting.selfThread, wiring.invitesReaction, wiring.awaiting, wiring.canReact);
  const MediaCore& media = letter.media.core();
  const bool sent = isSentLetter(letter);

  ThreadRow row;
  row.id = letter.id;
  row.decoration = {
      .dayLabel = decoration.dayLabel ? setting.dayText(letter.timestamp) : QString(),
      .unreadDivider = decoration.unreadDivider,
      .gap = decoration.gap,
  };
  row.look = {
      .sent = sent,
      .tinted = look.tinted,
      .highlighted = wiring.highlighted,
      .dimmed = wiring.dimmed,
      .awaiting = look.showsAwaiting,
      .ghostReaction = look.ghostReaction,
      .canReact = wiring.canReact,
  };

  ThreadRow::Content& content = row.content;
  content.media = letter.media;
  content.mediaName = textOf(media.name);
  content.artistName = textOf(media.artistName);
  content.artworkUrl = textOf(media.artworkUrl);
  content.pending = media.status != MediaStatus::ready;
  if (letter.vibe) {
    content.vibe = localizedLabel(*letter.vibe, vocabulary);
    content.vibeIndex = int(*letter.vibe);
  }
  content.time = setting.clock.timeOf(letter.timestamp);
  content.note = textOf(letter.note);
  if (letter.noteRemoved && content.note.isEmpty())
    content.noteRemovedText = removedNoteText(*letter.noteRemoved, texts, sent);
  content.isReply = letter.replyToShareId.has_value();
  if (letter.replyToShareId) {
    content.replyName = textOf(letter.replyToMediaName);
    if (wiring.replied) {
      if (content.replyName.isEmpty())
        content.replyName = textOf(wiring.replied->media.core().name);
      content.replyArtworkUrl = textOf(wiring.replied->media.core().artworkUrl);
    }
  }

  ThreadRow::ReactionPart& reaction = row.reaction;
  if (letter.reaction) {
    reaction.token = enumNameText(*letter.reaction);
    reaction.label = localizedLabel(*letter.reaction, vocabulary);
  }
  const std::optional<ReactionChipText> chip = reactionChipTextOf(letter, texts);
  if (chip) {
    reaction.chipMessage = chip->message;
    reaction.chipMessageRemoved = chip->removed;
    reaction.chipCut = chip->cut;
  }
  reaction.savedMessage = letter.reactionMessage;
  if (letter.reactionMessageRemoved)
    reaction.savedMessageRemoved = int(*letter.reactionMessageRemoved);

  // What a screen reader hears of the letter: who sent it and when, the track, then its state.
  const QString sender = sent ? texts.cardSenderSelf() : setting.correspondentTitle;
  QString track = content.mediaName;
  if (!content.artistName.isEmpty()) track += QStringLiteral(", ") + content.artistName;
  content.spokenName = sender + QStringLiteral(", ") + content.time + QStringLiteral(": ") + track;
  QStringList state;
  if (look.showsAwaiting) state << texts.conversationAwaiting();
  if (letter.reaction) state << reaction.label;
  if (!content.note.isEmpty()) state << content.note;
  content.spokenState = state.join(QStringLiteral(". "));
  return row;
}

}  // namespace lyrette
