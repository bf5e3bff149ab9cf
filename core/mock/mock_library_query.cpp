#include "core/mock/mock_library_query.h"

#include "core/utils/fuzzy_match.h"

namespace lyrette {

bool meetsStatus(const LibraryShare& letter, LibraryStatusFilter status) {
  switch (status) {
    case LibraryStatusFilter::fresh:
      return !letter.listened && !letter.reaction;
    case LibraryStatusFilter::notPlayed:
      return !letter.listened;
    case LibraryStatusFilter::noReaction:
      return !letter.reaction;
    case LibraryStatusFilter::reacted:
      return letter.reaction.has_value();
  }
  return false;
}

QStringList LibraryQuery::searchWords(const std::optional<QString>& text) {
  return FuzzyMatch::split(text.value_or(QString()));
}

bool LibraryQuery::foldedContainsAll(const QString& text, const QStringList& words) {
  return words.isEmpty() || containsAll(FuzzyMatch::fold(text), words);
}

bool LibraryQuery::containsAll(const QString& folded, const QStringList& words) {
  for (const QString& word : words) {
    if (!folded.contains(word)) return false;
  }
  return true;
}

QString LibraryQuery::haystackOf(const MediaCore& item, const CorrespondentRef& sender) {
  return item.name.value_or(QString()) + u' ' + item.artistName.value_or(QString()) + u' ' +
         sender.name.value_or(QString());
}

bool LibraryQuery::matches(const LibraryShare& letter) const {
  return matches(letter, searchWords(searchText));
}

bool LibraryQuery::matches(const LibraryShare& letter, const QStringList& words) const {
  if (letter.archived != archived) return false;
  if (!words.isEmpty() &&
      !containsAll(FuzzyMatch::fold(haystackOf(letter.media.core(), letter.from)), words)) {
    return false;
  }
  return passes(letter);
}

bool LibraryQuery::passesArtists(const MediaCore& item) const {
  if (artists.isEmpty()) return true;
  const QString artist = item.artistName.value_or(QString()).toLower();
  for (const QString& wanted : artists) {
    if (wanted.toLower() == artist) return true;
  }
  return false;
}

bool LibraryQuery::passes(const LibraryShare& letter,
                          std::optional<LibrarySuggestionKind> skipping) const {
  if (skipping != LibrarySuggestionKind::people && !senders.isEmpty() &&
      !senders.contains(letter.from.id)) {
    return false;
  }
  if (skipping != LibrarySuggestionKind::artists && !passesArtists(letter.media.core())) {
    return false;
  }
  if (skipping != LibrarySuggestionKind::vibes && !vibes.isEmpty() &&
      (!letter.vibe || !vibes.contains(*letter.vibe))) {
    return false;
  }
  if (skipping == LibrarySuggestionKind::statuses || !status) return true;
  return meetsStatus(letter, *status);
}

}  // namespace lyrette
