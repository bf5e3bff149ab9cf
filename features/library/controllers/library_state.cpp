#include "features/library/controllers/library_state.h"

#include <algorithm>

namespace lyrette {

namespace {

bool newestFirst(const LibraryShare& a, const LibraryShare& b) {
  if (a.seq != b.seq) return a.seq > b.seq;
  return a.receivedAt > b.receivedAt;
}

}  // namespace

QList<LibraryShare> LibraryState::_half(bool archived) const {
  const bool narrowed = filters.hasActiveFilters();
  if (narrowed && !found) return {};
  QList<LibraryShare> half;
  for (const LibraryShare& entry : entries) {
    bool inHalf = entry.archived == archived;
    // A move under way already carries the new half; it shows in the old one until it ends.
    const auto mark = departing.constFind(entry.id);
    if (mark != departing.constEnd() && *mark == LibraryDeparture::movedOut) inHalf = !inHalf;
    if (!inHalf || (narrowed && !found->contains(entry.id))) continue;
    half << entry;
  }
  std::stable_sort(half.begin(), half.end(), newestFirst);
  return half;
}

QList<LibraryShare> LibraryState::libraryEntries() const {
  QList<LibraryShare> half = _half(false);
  if (sortDirection == LibrarySortDirection::asc) std::reverse(half.begin(), half.end());
  return half;
}

QList<LibraryShare> LibraryState::archiveEntries() const {
  return _half(true);
}

int LibraryState::freshCount() const {
  return int(std::count_if(entries.begin(), entries.end(), [](const LibraryShare& entry) {
    return !entry.archived && !entry.listened && !entry.reaction;
  }));
}

bool LibraryState::holds() const {
  return std::any_of(entries.begin(), entries.end(),
                     [](const LibraryShare& entry) { return !entry.archived; });
}

}  // namespace lyrette
