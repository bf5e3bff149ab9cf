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
  if (!departing.isEmpty()) {
    const auto mark = departing.constFind(entry.id);
    if (mark != departing.constEnd() && *mark == LibraryDeparture::movedOut) inHalf = !inHalf;
  }
  return inHalf && (!narrowed || found->contains(entry.id));
}

void LibraryEntryIndex::_follow(const QList<LibraryShare>& entries) {
  if (_following && _entries.isSharedWith(entries)) return;
  _entries = entries;
  _following = true;
  _at.clear();
  _built = false;
  for (Half& half : _halves) half = Half{};
}

const QHash<QString, qsizetype>& LibraryEntryIndex::of(const QList<LibraryShare>& entries) {
  _follow(entries);
  if (_built) return _at;
  _at.reserve(entries.size());
  for (qsizetype i = 0; i < entries.size(); ++i) _at.insert(entries[i].id, i);
  _built = true;
  return _at;
}

QList<const LibraryShare*> LibraryEntryIndex::half(
    const QList<LibraryShare>& entries, const QHash<QString, LibraryDeparture>& departing,
    bool archived, const std::function<QList<const LibraryShare*>()>& make) {
  _follow(entries);
  Half& kept = _halves[archived ? 1 : 0];
  if (!kept.made || kept.departing != departing)
    kept = Half{.made = true, .departing = departing, .letters = make()};
  return kept.letters;
}

QList<const LibraryShare*> LibraryState::_half(bool archived, LibraryEntryIndex* index) const {
  const bool narrowed = filters.hasActiveFilters();
  if (narrowed && !found) return {};
  QList<const LibraryShare*> half;
  half.reserve(narrowed ? found->size() : entries.size());
  // Letters of one moment keep the order the entries give them, as a pass over the entries
  // would have them: their places in the one list compare as their addresses do.
  const auto newer = [](const LibraryShare* a, const LibraryShare* b) {
    if (newestFirst(*a, *b)) return true;
    return !newestFirst(*b, *a) && a < b;
  };
  if (narrowed && index && found->size() * 4 < entries.size()) {
    const QHash<QString, qsizetype>& at = index->of(entries);
    for (const QString& id : *found) {
      const auto place = at.constFind(id);
      if (place == at.constEnd()) continue;
      const LibraryShare& entry = entries[*place];
      if (_shows(entry, archived, false)) half << &entry;
    }
    std::sort(half.begin(), half.end(), newer);
    return half;
  }
  const auto pass = [&] {
    for (const LibraryShare& entry : entries)
      if (_shows(entry, archived, narrowed)) half << &entry;
    // The entries mostly come in order already; sorting would move every one of them.
    if (!std::is_sorted(half.begin(), half.end(), newer))
      std::sort(half.begin(), half.end(), newer);
    return half;
  };
  if (!narrowed && index) return index->half(entries, departing, archived, pass);
  return pass();
}

bool LibraryState::showsAny(LibraryView shown) const {
  const bool narrowed = filters.hasActiveFilters();
  if (narrowed && !found) return false;
  const bool archived = shown == LibraryView::archive;
  return std::any_of(entries.begin(), entries.end(),
                     [&](const LibraryShare& entry) { return _shows(entry, archived, narrowed); });
}

QList<const LibraryShare*> LibraryState::shownLetters(LibraryView shown,
                                                      LibraryEntryIndex* index) const {
  if (shown == LibraryView::archive) return _half(true, index);
  QList<const LibraryShare*> half = _half(false, index);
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
