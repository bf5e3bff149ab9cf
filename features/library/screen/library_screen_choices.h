#pragma once

#include <functional>

#include <QtQml/qqmlregistration.h>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

#include "core/data/models/library_search.h"
#include "core/data/models/library_share.h"
#include "core/data/models/read_marks.h"
#include "core/utils/date_buckets.h"
#include "core/utils/enum_tokens.h"
#include "features/library/controllers/library_state.h"

namespace lyrette {

class AppLocalizations;

namespace LibraryBlocks {
Q_NAMESPACE
QML_NAMED_ELEMENT(LibraryBlock)
// What the library screen's body shows: the bare failure pane (no header, no list), the rows,
// or one of the blocks that stand in for an empty list.
enum class LibraryBlock {
  failurePane,
  rows,
  loading,
  libraryEmpty,
  searchError,
  searchEmpty,
  archiveError,
  archiveEmpty,
};
Q_ENUM_NS(LibraryBlock)
}  // namespace LibraryBlocks

using LibraryBlock = LibraryBlocks::LibraryBlock;

template <>
struct EnumNames<LibraryBlock> {
  static constexpr std::array<std::string_view, 8> names{
      "failurePane", "rows",        "loading",      "libraryEmpty",
      "searchError", "searchEmpty", "archiveError", "archiveEmpty"};
};

// Which body the library screen shows for a state, in the order the screen decides it.
struct LibraryBodyChoice {
  static LibraryBlock of(const LibraryState& state);
  // The same for a shown list already made, which shows some entry or none.
  static LibraryBlock of(const LibraryState& state, bool showsAny);
  // The body when the shown list is empty.
  static LibraryBlock emptyOf(const LibraryState& state);
  // While a search has no result yet: its error or the loader; then the search-empty block.
  static LibraryBlock searchEmptyOf(const LibraryState& state);
};

// The search-empty text: the operators in use ("From, Artist, ...") or the plain hint.
QString librarySearchEmptyText(const LibrarySearchFilters& filters, const AppLocalizations& texts);

QString libraryBucketLabel(RelativeDateBucket bucket, const AppLocalizations& texts);

// One row of the library screen's list: a day header of the archive or a letter.
struct LibraryRow {
  // The letter in the entries of the state the rows were made from; null for a header. First, so
  // that a row takes 16 bytes: a result walks tens of thousands of them several times.
  const LibraryShare* letter = nullptr;
  std::optional<RelativeDateBucket> header{};  // set for a header row
  bool first = false;  // the first letter of its list or day group: hairline below the card
  bool departing = false;

  // Letters compare by value.
  bool operator==(const LibraryRow& other) const;
};

// The rows of the shown list: the library's letters in order, or the archive's grouped by day
// against now (a future date counts as today), each group led by its header. The rows point
// into the state's entries: they are valid while the state lives unchanged. The index, when
// given, is the one kept beside the states (see LibraryState::shownLetters).
QList<LibraryRow> libraryRowsOf(const LibraryState& state, const QDateTime& now,
                                LibraryEntryIndex* index = nullptr);

// Unread letters between the feed's tail and its first visible row; 0 without loaded marks
// and in the archive view. The user's letters to themself never count.
int libraryUnseenBeyondTail(const LibraryState& state, const ReadMarks* marks, int beyondTail);
// The same count over the shown letters as letterAt gives them (row 0 first, null for none), so
// that a screen counts from its rows without listing the library again on every frame.
int libraryUnseenBeyondTail(LibraryView view,
                            const std::function<const LibraryShare*(int)>& letterAt, int shown,
                            const ReadMarks* marks, int beyondTail);

}  // namespace lyrette
