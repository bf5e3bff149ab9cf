#include "features/library/data/library_suggestion_offer.h"

#include <algorithm>

#include "core/utils/fuzzy_match.h"

namespace lyrette {

QList<LibrarySearchPick> offer(const LibrarySuggestions& suggestions,
                               const QList<LibrarySearchPick>& chosen, const QString& text,
                               const StatusLabel& statusLabel, const VibeLabel& vibeLabel) {
  const QString typed = text.trimmed();
  QList<LibrarySearchPick> offered;
  const auto add = [&](LibrarySearchPick pick) {
    if (offered.size() < kOfferedPicks && !chosen.contains(pick)) offered << std::move(pick);
  };
  // People and artists are not matched here: the server narrowed them by the same text.
  for (const CorrespondentRef& person : suggestions.people) add(LibrarySearchPick::sender(person));
  for (const QString& artist : suggestions.artists) add(LibrarySearchPick::ofArtist(artist));
  if (!typed.isEmpty()) {
    for (const Vibe vibe : suggestions.vibes) {
      if (FuzzyMatch::words(typed, vibeLabel(vibe))) add(LibrarySearchPick::ofVibe(vibe));
    }
  }
  const bool statusChosen = std::any_of(chosen.begin(), chosen.end(), [](const auto& pick) {
    return pick.kind == LibrarySearchPickKind::status;
  });
  if (!statusChosen) {
    for (const LibraryListenFilter status : suggestions.statuses) {
      if (typed.isEmpty() || FuzzyMatch::words(typed, statusLabel(status))) {
        add(LibrarySearchPick::ofStatus(status));
      }
    }
  }
  return offered;
}

}  // namespace lyrette
