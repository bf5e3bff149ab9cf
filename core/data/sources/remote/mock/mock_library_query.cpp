#include "core/data/sources/remote/mock/mock_library_query.h"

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
  if (words.isEmpty()) return true;
  const QString folded = FuzzyMatch::fold(text);
  for (const QString& word : words) {
    if (!folded.contains(word)) return false;
  }
  return true;
}

bool LibraryQuery::matches(const LibraryShare& letter) const {
  return matches(letter, searchWords(searchText));
}

bool LibraryQuery::matches(const LibraryShare& letter, const QStringList& words) const {
  if (letter.archived != archived) return false;
  if (!words.isEmpty()) {
    const MediaCore& item = letter.media.core();
    const QString haystack = item.name.value_or(QString()) + u' ' +
                             item.artistName.value_or(QString()) + u' ' +
                             letter.from.name.value_or(QString());
    if (!foldedContainsAll(haystack, words)) return false;
  }
  return passes(letter);
}

bool LibraryQuery::passes(const LibraryShare& letter,
                          std::optional<LibrarySuggestionKind> skipping) const {
  if (skipping != LibrarySuggestionKind::people && !senders.isEmpty() &&
      !senders.contains(letter.from.id)) {
    return false;
  }
  if (skipping != LibrarySuggestionKind::artists && !artists.isEmpty()) {
    const QString artist = letter.media.core().artistName.value_or(QString()).toLower();
    bool found = false;
    for (const QString& wanted : artists) {
      if (wanted.toLower() == artist) {
        found = true;
        break;
      }
    }
    if (!found) return false;
  }
  if (skipping != LibrarySuggestionKind::vibes && !vibes.isEmpty() &&
      (!letter.vibe || !vibes.contains(*letter.vibe))) {
    return false;
  }
  if (skipping == LibrarySuggestionKind::statuses || !status) return true;
  return meetsStatus(letter, *status);
}

}  // namespace lyrette
