#include "features/library/controllers/library_state.h"

#include <algorithm>

namespace lyrette {

namespace {

bool newestFirst(const LibraryShare& a, const LibraryShare& b) {
  if (a.seq != b.seq) return a.seq > b.seq;
  return a.receivedAt > b.receivedAt;
}

}  // namespace

bool LibraryState::_shows(const LibraryShare& entry, bool archived, bool narrowed) const {
  bool inHalf = entry.archived == archived;
  // A move under way already carries the new half; it shows in the old one until it ends.
  const auto mark = departing.constFind(entry.id);
  if (mark != departing.constEnd() && *mark == LibraryDeparture::movedOut) inHalf = !inHalf;
  return inHalf && (!narrowed || found->contains(entry.id));
}

QList<const LibraryShare*> LibraryState::_half(bool archived) const {
  const bool narrowed = filters.hasActiveFilters();
  if (narrowed && !found) return {};
  QList<const LibraryShare*> half;
  half.reserve(narrowed ? found->size() : entries.size());
  for (const LibraryShare& entry : entries)
    if (_shows(entry, archived, narrowed)) half << &entry;
  const auto newer = [](const LibraryShare* a, const LibraryShare* b) { return newestFirst(*a, *b); };
  // The entries mostly come in order already; sorting would move every one of them.
  if (!std::is_sorted(half.begin(), half.end(), newer))
    std::stable_sort(half.begin(), half.end(), newer);
  return half;
}

bool LibraryState::showsAny(LibraryView shown) const {
  const bool narrowed = filters.hasActiveFilters();
  if (narrowed && !found) return false;
  const bool archived = shown == LibraryView::archive;
  return std::any_of(entries.begin(), entries.end(), [&](const LibraryShare& entry) {
    return _shows(entry, archived, narrowed);
  });
}

QList<const LibraryShare*> LibraryState::shownLetters(LibraryView shown) const {
  if (shown == LibraryView::archive) return _half(true);
  QList<const LibraryShare*> half = _half(false);
  if (sortDirection == LibrarySortDirection::asc) std::reverse(half.begin(), half.end());
  return half;
}

namespace {

QList<LibraryShare> copied(const QList<const LibraryShare*>& letters) {
  QList<LibraryShare> out;
  out.reserve(letters.size());
  for (const LibraryShare* letter : letters) out.append(*letter);
  return out;
}

}  // namespace

QList<LibraryShare> LibraryState::libraryEntries() const {
  return copied(shownLetters(LibraryView::library));
}

QList<LibraryShare> LibraryState::archiveEntries() const {
  return copied(shownLetters(LibraryView::archive));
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
