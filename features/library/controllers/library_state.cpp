#include "features/library/controllers/library_state.h"

#include <algorithm>
#include <bit>
#include <vector>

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
  _slots.clear();
  _ids = {};
  for (Half& half : _halves) half = Half{};
}

namespace {

// Seeded as QHash seeds its own: with a seed, Qt hashes by the processor's AES steps where it
// has them, several times faster than its unseeded hash of a short text.
quint32 slotHash(QStringView id) {
  static const size_t seed = QHashSeed::globalSeed() | 1;
  return quint32(qHash(id, seed));
}

}  // namespace

void LibraryEntryIndex::_build() {
  _ids = SideBySideTexts(_entries,
                         [](const LibraryShare& entry) -> const QString& { return entry.id; });
  _slots.assign(std::bit_ceil(std::max<size_t>(2, 2 * size_t(_entries.size()))), Slot{});
  const size_t mask = _slots.size() - 1;
  const QStringView text(_ids.text());
  for (qsizetype place = 0; place < _entries.size(); ++place) {
    const QStringView id = _ids.at(place);
    const quint32 hash = slotHash(id);
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
      Slot& slot = _slots[at];
      // An identifier given twice takes its last place.
      if (slot.place < 0 || (slot.hash == hash && text.sliced(slot.start, slot.size) == id)) {
        slot = Slot{hash, qint32(place), quint32(_ids.startOf(place)), quint32(id.size())};
        break;
      }
    }
  }
}

void LibraryEntryIndex::prepare(const QList<LibraryShare>& entries) {
  _follow(entries);
  if (_slots.empty()) _build();
}

qsizetype LibraryEntryIndex::placeOf(const QList<LibraryShare>& entries, const QString& id) {
  prepare(entries);
  return placeIn(id);
}

qsizetype LibraryEntryIndex::placeIn(QStringView id) const {
  if (_slots.empty()) return -1;
  const quint32 hash = slotHash(id);
  return _probe(id, hash, hash & (_slots.size() - 1));
}

qsizetype LibraryEntryIndex::_probe(QStringView id, quint32 hash, size_t at) const {
  const size_t mask = _slots.size() - 1;
  const QStringView text(_ids.text());
  for (;; at = (at + 1) & mask) {
    const Slot& slot = _slots[at];
    if (slot.place < 0) return -1;
    if (slot.hash == hash && text.sliced(slot.start, slot.size) == id) return slot.place;
  }
}

const std::vector<qint32>& LibraryEntryIndex::ranksOf(const QList<LibraryShare>& entries,
                                                      const QSet<QString>& ids, bool archived) {
  prepare(entries);
  const std::vector<qint32>& rankOf = ranksIn(archived);
  _foundRanks.clear();
  const size_t count = size_t(ids.size());
  const size_t mask = _slots.size() - 1;
  const QStringView text(_ids.text());
  // Each lookup waits on memory four times (the set's node of the identifier, its text, its
  // slot, the text the slot names): the lookups go through those steps a distance apart, each
  // step asking for what a later one reads, so that many wait together rather than in turn.
  // What a lookup carries between its steps stays in a small ring.
  constexpr size_t distance = 16;
  constexpr size_t ring = 128;  // more than the four distances a lookup spans
  const QString* pending[ring];
  quint32 hashes[ring];
  quint32 slots[ring];
  auto next = ids.cbegin();
  for (size_t step = 0; step < count + 4 * distance; ++step) {
    if (step < count) {
      pending[step % ring] = &*next++;
      __builtin_prefetch(pending[step % ring]);
    }
    if (step >= distance && step - distance < count)
      __builtin_prefetch(pending[(step - distance) % ring]->constData());
    if (step >= 2 * distance && step - 2 * distance < count) {
      const size_t i = (step - 2 * distance) % ring;
      hashes[i] = slotHash(*pending[i]);
      slots[i] = quint32(hashes[i] & mask);
      __builtin_prefetch(&_slots[slots[i]]);
    }
    if (step >= 3 * distance && step - 3 * distance < count) {
      const size_t i = (step - 3 * distance) % ring;
      size_t at = slots[i];
      while (_slots[at].place >= 0 && _slots[at].hash != hashes[i]) at = (at + 1) & mask;
      slots[i] = quint32(at);
      if (_slots[at].place >= 0) __builtin_prefetch(text.data() + _slots[at].start);
    }
    if (step >= 4 * distance) {
      const size_t i = (step - 4 * distance) % ring;
      const qsizetype place = _probe(*pending[i], hashes[i], slots[i]);
      if (place >= 0 && rankOf[size_t(place)] >= 0) _foundRanks.push_back(rankOf[size_t(place)]);
    }
  }
  return _foundRanks;
}

const std::vector<qint32>& LibraryEntryIndex::ranksAt(const QList<LibraryShare>& entries,
                                                      const std::vector<qint32>& places,
                                                      bool archived) {
  _follow(entries);
  const std::vector<qint32>& rankOf = ranksIn(archived);
  _foundRanks.clear();
  for (const qint32 place : places)
    if (size_t(place) < rankOf.size() && rankOf[size_t(place)] >= 0)
      _foundRanks.push_back(rankOf[size_t(place)]);
  return _foundRanks;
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

const std::vector<qint32>& LibraryEntryIndex::ranksIn(bool archived) {
  Half& kept = _halves[archived ? 1 : 0];
  if (kept.ranks.empty() && !_entries.isEmpty()) {
    kept.ranks.assign(size_t(_entries.size()), -1);
    const LibraryShare* const first = _entries.constData();
    for (qsizetype rank = 0; rank < kept.letters.size(); ++rank)
      kept.ranks[size_t(kept.letters[rank] - first)] = qint32(rank);
  }
  return kept.ranks;
}

QList<const LibraryShare*> LibraryState::_half(bool archived, LibraryEntryIndex* index) const {
  const bool narrowed = filters.hasActiveFilters();
  if (narrowed && !found) return {};
  // Letters of one moment keep the order the entries give them, as a pass over the entries
  // would have them: their places in the one list compare as their addresses do.
  const auto newer = [](const LibraryShare* a, const LibraryShare* b) {
    if (newestFirst(*a, *b)) return true;
    return !newestFirst(*b, *a) && a < b;
  };
  const auto pass = [&](bool narrowing) {
    QList<const LibraryShare*> half;
    half.reserve(narrowing ? found->size() : entries.size());
    for (const LibraryShare& entry : entries)
      if (_shows(entry, archived, narrowing)) half << &entry;
    // The entries mostly come in order already; sorting would move every one of them.
    if (!std::is_sorted(half.begin(), half.end(), newer))
      std::sort(half.begin(), half.end(), newer);
    return half;
  };
  if (!index) return pass(narrowed);
  const QList<const LibraryShare*> whole =
      index->half(entries, departing, archived, [&pass] { return pass(false); });
  if (!narrowed) return whole;
  // The found letters picked out of the half a cleared search shows, kept beside the states, by
  // where they stand in it: only the found ones are looked at, however large the library.
  const std::vector<qint32>& ranks = foundPlaces && foundPlaces->serves(*this)
                                         ? index->ranksAt(entries, foundPlaces->places, archived)
                                         : index->ranksOf(entries, *found, archived);
  // Written in place: appending checks the list's sharing at every letter.
  QList<const LibraryShare*> half(qsizetype(ranks.size()));
  const LibraryShare** out = half.data();
  // Put in order by sorting the ranks, or, when many were found, by marking them among the
  // half's (a bit each, read 64 at a time): cheaper than sorting tens of thousands.
  if (ranks.size() * 16 < size_t(whole.size())) {
    std::vector<qint32> sorted = ranks;
    std::sort(sorted.begin(), sorted.end());
    for (const qint32 rank : sorted) *out++ = whole[rank];
  } else {
    std::vector<quint64> marked(size_t(whole.size() + 63) / 64);
    for (const qint32 rank : ranks) marked[size_t(rank) / 64] |= quint64(1) << (rank % 64);
    for (size_t word = 0; word < marked.size(); ++word)
      for (quint64 bits = marked[word]; bits; bits &= bits - 1)
        *out++ = whole[qsizetype(word * 64 + size_t(std::countr_zero(bits)))];
  }
  half.resize(out - half.constData());
  return half;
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

bool LibraryFoundPlaces::serves(const LibraryState& state) const {
  // The same set shares its data, which its first element names: nothing is compared.
  return state.found && state.found->constBegin() == found.constBegin() &&
         state.entries.isSharedWith(entries);
}

void LibraryState::setFound(QSet<QString> ids, std::vector<qint32> places) {
  foundPlaces = std::make_shared<const LibraryFoundPlaces>(
      LibraryFoundPlaces{.entries = entries, .found = ids, .places = std::move(places)});
  found = std::move(ids);
}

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
