#include "features/library/screen/library_screen_choices.h"

#include "core/l10n/app_localizations.h"
#include "core/widgets/search/search_operator.h"

namespace lyrette {

LibraryBlock LibraryBodyChoice::of(const LibraryState& state) {
  return of(state, state.showsAny(state.view));
}

LibraryBlock LibraryBodyChoice::of(const LibraryState& state, bool showsAny) {
  if (state.view == LibraryView::library && !state.holds() && state.stateType == StateType::failure)
    return LibraryBlock::failurePane;
  return showsAny ? LibraryBlock::rows : emptyOf(state);
}

LibraryBlock LibraryBodyChoice::emptyOf(const LibraryState& state) {
  if (state.view == LibraryView::library) {
    if (state.stateType == StateType::loading && !state.holds()) return LibraryBlock::loading;
    if (state.filters.hasActiveFilters()) return searchEmptyOf(state);
    return LibraryBlock::libraryEmpty;
  }
  switch (state.archiveType) {
    case StateType::idle:
    case StateType::loading:
      return LibraryBlock::loading;
    case StateType::failure:
      return LibraryBlock::archiveError;
    case StateType::success:
      break;
  }
  return state.filters.hasActiveFilters() ? searchEmptyOf(state) : LibraryBlock::archiveEmpty;
}

LibraryBlock LibraryBodyChoice::searchEmptyOf(const LibraryState& state) {
  if (state.found) return LibraryBlock::searchEmpty;
  return state.searchType == StateType::failure ? LibraryBlock::searchError : LibraryBlock::loading;
}

QString librarySearchEmptyText(const LibrarySearchFilters& filters, const AppLocalizations& texts) {
  QStringList names;
  if (!filters.from.isEmpty())
    names << SearchOperators::localizedLabel(SearchOperator::from, texts);
  if (!filters.artist.isEmpty())
    names << SearchOperators::localizedLabel(SearchOperator::artist, texts);
  if (!filters.vibe.isEmpty())
    names << SearchOperators::localizedLabel(SearchOperator::vibe, texts);
  if (filters.status) names << SearchOperators::localizedLabel(SearchOperator::status, texts);
  if (names.isEmpty()) return texts.librarySearchEmptyDescription();
  return texts.librarySearchEmptyFiltered(names.join(QStringLiteral(", ")));
}

QString libraryBucketLabel(RelativeDateBucket bucket, const AppLocalizations& texts) {
  switch (bucket) {
    case RelativeDateBucket::today:
      return texts.dateGroupToday();
    case RelativeDateBucket::yesterday:
      return texts.dateGroupYesterday();
    case RelativeDateBucket::thisWeek:
      return texts.dateGroupThisWeek();
    case RelativeDateBucket::longAgo:
      break;
  }
  return texts.dateGroupLongAgo();
}

bool LibraryRow::operator==(const LibraryRow& other) const {
  if (header != other.header || first != other.first || departing != other.departing) return false;
  if (letter == other.letter) return true;
  return letter && other.letter && *letter == *other.letter;
}

QList<LibraryRow> libraryRowsOf(const LibraryState& state, const QDateTime& now,
                                LibraryEntryIndex* index) {
  QList<LibraryRow> rows;
  const auto letterRow = [&](const LibraryShare* letter, bool first) {
    return LibraryRow{
        .letter = letter,
        .header = std::nullopt,
        .first = first,
        .departing = !state.departing.isEmpty() && state.departing.contains(letter->id)};
  };
  const QList<const LibraryShare*> letters = state.shownLetters(state.view, index);
  if (state.view == LibraryView::library) {
    // Written in place: appending checks the list's sharing at every row.
    rows.resize(letters.size());
    LibraryRow* out = rows.data();
    for (qsizetype i = 0; i < letters.size(); ++i) out[i] = letterRow(letters[i], i == 0);
    return rows;
  }
  const auto groups = groupByDateBucket(
      letters, [](const LibraryShare* letter) { return letter->receivedAt; }, now);
  for (const auto& group : groups) {
    rows.append(LibraryRow{.header = group.bucket});
    for (qsizetype i = 0; i < group.items.size(); ++i)
      rows.append(letterRow(group.items[i], i == 0));
  }
  return rows;
}

int libraryUnseenBeyondTail(const LibraryState& state, const ReadMarks* marks, int beyondTail) {
  if (!marks || state.view != LibraryView::library || beyondTail <= 0) return 0;
  const QList<const LibraryShare*> letters = state.shownLetters(LibraryView::library);
  return libraryUnseenBeyondTail(
      state.view, [&letters](int row) { return letters[row]; }, int(letters.size()), marks,
      beyondTail);
}

int libraryUnseenBeyondTail(LibraryView view,
                            const std::function<const LibraryShare*(int)>& letterAt, int shown,
                            const ReadMarks* marks, int beyondTail) {
  if (!marks || view != LibraryView::library || beyondTail <= 0) return 0;
  int count = 0;
  for (int row = 0; row < std::min(beyondTail, shown); ++row) {
    const LibraryShare* letter = letterAt(row);
    if (!letter) continue;
    const bool own = letter->from.id == QStringLiteral("me");
    if (marks->isLibraryUnread(letter->archived, own, letter->pairSeq, letter->from.id,
                               letter->seq))
      ++count;
  }
  return count;
}

}  // namespace lyrette
