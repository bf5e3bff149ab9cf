#include "features/composer/controllers/composer_state.h"

#include "core/utils/fuzzy_match.h"

#include <QSet>

namespace lyrette {

namespace {

// Below this length the query offers no catalog results and the shelf is capped.
constexpr int longQuery = 2;
constexpr int shelfCap = 5;

QString joined(const QString& first, const QString& second) {
  return first + QLatin1Char(' ') + second;
}

}  // namespace

int ComposerState::recipientCount() const {
  return int(selectedRecipientIds.size()) + (selfSelected ? 1 : 0) + (newPersonSelected ? 1 : 0);
}

bool ComposerState::letterReady() const {
  return media && media->core().status != MediaStatus::failed && !isResolvingMedia &&
         !isSubmitting && !sent;
}

const ComposerMatches& ComposerState::matches() const {
  if (_matches.value) return *_matches.value;
  const bool filtered = query.size() >= longQuery;
  auto matchesQuery = [&](const QString& text) {
    return !filtered || FuzzyMatch::words(query, text);
  };

  auto result = std::make_shared<ComposerMatches>();
  QSet<QString> recentKeys;
  if (!libraryOpen) {
    for (const auto& track : recentTracks) {
      if (!matchesQuery(joined(track.trackName, track.artistName))) continue;
      result->recent.append(track);
      recentKeys.insert(TrackSearchResult::matchKeyOf(track.trackName, track.artistName));
    }
  }
  QSet<QString> offeredKeys = recentKeys;
  for (const auto& pick : libraryPicks) {
    const auto& core = pick.media.core();
    const QString name = core.name.value_or(QString());
    const QString artist = core.artistName.value_or(QString());
    if (!matchesQuery(joined(name, artist))) continue;
    const QString key = TrackSearchResult::matchKeyOf(name, artist);
    if (recentKeys.contains(key)) continue;
    result->library.append(pick);
    offeredKeys.insert(key);
  }
  if (!libraryOpen) {
    for (const auto& found : searchResults) {
      if (!offeredKeys.contains(TrackSearchResult::matchKeyOf(found.name, found.artistName))) {
        result->catalog.append(found);
      }
    }
  }
  _matches.value = std::move(result);
  return *_matches.value;
}

ComposerShelf ComposerState::shelf() const {
  const auto& found = matches();
  const bool capped = query.size() < longQuery && !libraryOpen;
  ComposerShelf shelf;
  shelf.recent = capped ? found.recent.mid(0, shelfCap) : found.recent;
  const qsizetype libraryRoom = capped ? shelfCap - shelf.recent.size() : found.library.size();
  QSet<QString> mediaIds;
  for (const auto& pick : found.library) {
    if (shelf.library.size() >= libraryRoom) break;
    if (pick.media.core().status == MediaStatus::failed) continue;
    if (mediaIds.contains(pick.media.core().id)) continue;
    mediaIds.insert(pick.media.core().id);
    shelf.library.append(pick);
  }
  if (query.size() >= longQuery) shelf.catalog = found.catalog;
  return shelf;
}

bool ComposerState::searchMissed() const {
  if (query.size() < longQuery) return false;
  const auto& found = matches();
  if (!found.library.isEmpty()) return false;
  return libraryOpen ||
         (searchSettled && !isSearching && found.recent.isEmpty() && found.catalog.isEmpty());
}

bool ComposerState::operator==(const ComposerState& other) const {
  const auto sameSet = [](const QStringList& a, const QStringList& b) {
    return a.size() == b.size() &&
           QSet<QString>(a.begin(), a.end()) == QSet<QString>(b.begin(), b.end());
  };
  return stateType == other.stateType && media == other.media && mediaLocked == other.mediaLocked &&
         isResolvingMedia == other.isResolvingMedia && recipients == other.recipients &&
         sameSet(selectedRecipientIds, other.selectedRecipientIds) &&
         selfSelected == other.selfSelected && newPersonSelected == other.newPersonSelected &&
         recipientsLocked == other.recipientsLocked && invites == other.invites &&
         vibe == other.vibe && note == other.note && replyToShareId == other.replyToShareId &&
         replyToMediaName == other.replyToMediaName && libraryPicks == other.libraryPicks &&
         previousSends == other.previousSends && query == other.query &&
         libraryOpen == other.libraryOpen && searchResults == other.searchResults &&
         isSearching == other.isSearching && searchSettled == other.searchSettled &&
         recentTracks == other.recentTracks && busyRecentUrl == other.busyRecentUrl &&
         isSubmitting == other.isSubmitting && sent == other.sent && error == other.error;
}

}  // namespace lyrette
