#include "features/library/screen/library_card_actions.h"

#include "core/l10n/app_localizations.h"

namespace lyrette {

bool librarySentBySelf(const LibraryShare& letter) {
  return letter.from.id == QStringLiteral("me");
}

QList<LibraryCardActionEntry> libraryTrackActions(const LibraryShare& letter,
                                                  const AppLocalizations& texts) {
  using enum LibraryCardAction;
  QList<LibraryCardActionEntry> entries{{openIn, texts.cardOpenInAction(), "open_in_new"}};
  if (letter.media.core().status == MediaStatus::failed)
    entries.append({retryResolve, texts.libraryRetryResolve(), "refresh"});
  if (!librarySentBySelf(letter) && !letter.from.deleted)
    entries.append({reply, texts.cardActionReplyWithTrack(), "reply"});
  entries.append({forward, texts.cardActionForward(), "forward"});
  entries.append(letter.archived
                     ? LibraryCardActionEntry{archive, texts.cardActionUnarchive(), "unarchive"}
                     : LibraryCardActionEntry{archive, texts.cardActionArchive(), "archive"});
  if (!librarySentBySelf(letter)) entries.append({report, texts.moderationReportAction(), "flag"});
  return entries;
}

LibraryReplyRoute libraryReplyRoute(const LibraryShare& letter, bool senderIsFriend) {
  if (senderIsFriend) return {.conversation = true};
  ComposerIntent intent;
  intent.recipientId = letter.from.id;
  intent.recipientsLocked = true;
  intent.replyToShareId = letter.id;
  intent.replyToMediaName = letter.media.core().name;
  return {.conversation = false, .intent = intent};
}

ComposerIntent libraryForwardIntent(const LibraryShare& letter) {
  ComposerIntent intent;
  intent.media = letter.media;
  intent.mediaLocked = true;
  intent.originShareId = letter.id;
  return intent;
}

}  // namespace lyrette
