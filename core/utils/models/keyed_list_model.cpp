#include "core/utils/models/keyed_list_model.h"

#include <algorithm>
#include <vector>

namespace lyrette {

namespace {

// How many signals the keyed way would send: a move for each staying row that comes after a
// row it precedes, one removal per run of leaving rows and one insertion per run of arriving
// ones. from gives each next row's current place (-1: it arrives), stays whether a current
// row stays. Counting stops past enough: nothing asks how far beyond it the count goes.
int signalsOf(const std::vector<int>& from, const std::vector<bool>& stays, int enough) {
  std::vector<int> to(stays.size(), -1);
  for (size_t row = 0; row < from.size(); ++row) {
    if (from[row] >= 0) to[size_t(from[row])] = int(row);
  }
  int sent = 0;
  int furthest = -1;
  bool leaving = false;
  for (size_t row = 0; row < stays.size(); ++row) {
    if (!stays[row]) {
      if (!leaving) ++sent;
      leaving = true;
      continue;
    }
    leaving = false;
    if (to[row] < furthest) {
      ++sent;
    } else {
      furthest = to[row];
    }
    if (sent > enough) return sent;
  }
  bool arriving = false;
  for (const int at : from) {
    const bool arrives = at < 0;
    if (arrives && !arriving && ++sent > enough) return sent;
    arriving = arrives;
  }
  return sent;
}

// Keys of one list are mostly copies of one string: equal data is equal without reading it.
bool sameKey(const QString& a, const QString& b) {
  return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}

}  // namespace

int KeyedListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(_keys.size());
}

int KeyedListModel::indexOf(const QString& key) const {
  // Views may ask from the signals of a change, while the lookup is behind the rows.
  if (_applying) return int(_keys.indexOf(key));
  if (_indexed) return _indexOf.value(key, -1);
  const int rows = int(_keys.size());
  const int hint = std::clamp(_hint, 0, std::max(rows - 1, 0));
  int found = -1;
  qsizetype read = 0;
  for (int step = 0; hint + step < rows || hint - step >= 0; ++step) {
    if (hint + step < rows) {
      ++read;
      if (_keys[hint + step] == key) {
        found = hint + step;
        break;
      }
    }
    if (step > 0 && hint - step >= 0) {
      ++read;
      if (_keys[hint - step] == key) {
        found = hint - step;
        break;
      }
    }
  }
  if (found >= 0) _hint = found;
  _scanned += read;
  if (_scanned >= rows) _ensureIndexed();
  return found;
}

void KeyedListModel::_invalidateIndex() {
  _indexed = false;
  _indexOf.clear();
  _scanned = 0;
  _hint = 0;
}

void KeyedListModel::_ensureIndexed() const {
  if (_indexed) return;
  _indexOf.reserve(_keys.size());
  for (int row = 0; row < _keys.size(); ++row) _indexOf.insert(_keys[row], row);
  _indexed = true;
}

bool KeyedListModel::_walkPlaces(const QStringList& next, Places& places) const {
  const QStringList& shorter = next.size() <= _keys.size() ? next : _keys;
  const QStringList& longer = next.size() <= _keys.size() ? _keys : next;
  // Where each row of the shorter list stands in the longer one.
  std::vector<int> at(size_t(shorter.size()));
  qsizetype along = 0;
  for (qsizetype row = 0; row < shorter.size(); ++row) {
    const QString& key = shorter[row];
    while (along < longer.size() && !sameKey(longer[along], key)) ++along;
    if (along == longer.size()) return false;
    at[size_t(row)] = int(along++);
  }
  places.from.assign(size_t(next.size()), -1);
  places.stays.assign(size_t(_keys.size()), false);
  places.related = !shorter.isEmpty();
  const bool narrows = &shorter == &next;
  for (size_t row = 0; row < at.size(); ++row) {
    const size_t now = narrows ? size_t(at[row]) : row;
    const size_t then = narrows ? row : size_t(at[row]);
    places.from[then] = int(now);
    places.stays[now] = true;
  }
  return true;
}

KeyedListModel::Places KeyedListModel::placesOf(const QStringList& next) const {
  Places places;
  if (_walkPlaces(next, places)) return places;
  // Through the lookup the rows have, instead of sets of both lists.
  _ensureIndexed();
  places.from.assign(size_t(next.size()), -1);
  places.stays.assign(size_t(_keys.size()), false);
  for (qsizetype row = 0; row < next.size(); ++row) {
    const int at = _indexOf.value(next[row], -1);
    places.from[size_t(row)] = at;
    if (at < 0) continue;
    places.stays[size_t(at)] = true;
    places.related = true;
  }
  return places;
}

void KeyedListModel::applyKeys(const QStringList& next, const QSet<QString>& changed) {
  std::vector<bool> changedAt;
  if (!changed.isEmpty()) {
    changedAt.resize(size_t(next.size()));
    for (qsizetype row = 0; row < next.size(); ++row)
      changedAt[size_t(row)] = changed.contains(next[row]);
  }
  applyPlaced(next, changedAt, placesOf(next));
}

void KeyedListModel::applyPlaced(const QStringList& next, const std::vector<bool>& changed,
                                 const Places& places, const QHash<QString, int>* lookupOfNext) {
  const int before = count();
  const std::vector<int>& from = places.from;
  const std::vector<bool>& stays = places.stays;
  const bool related = places.related;
  // Only once the rows are in place: views may ask from the signals.
  const auto adoptLookup = [&] {
    if (!lookupOfNext) return;
    _indexOf = *lookupOfNext;
    _indexed = true;
  };
  _applying = true;
  auto many = [&, sent = -1]() mutable {
    if (sent < 0) sent = signalsOf(from, stays, std::max(_resetBeyond, _positionalBeyond));
    return sent;
  };
  if ((!related && !_keys.isEmpty() && !next.isEmpty()) ||
      (related && _resetBeyond >= 0 && !_keys.isEmpty() && !next.isEmpty() &&
       many() > _resetBeyond)) {
    beginResetModel();
    _keys = next;
    _invalidateIndex();
    adoptLookup();
    _applying = false;
    endResetModel();
    if (count() != before) Q_EMIT countChanged();
    return;
  }
  if (_keys.isEmpty() && !next.isEmpty()) {
    // A first list arrives as one run, its keys shared rather than copied one by one.
    beginInsertRows({}, 0, int(next.size()) - 1);
    _keys = next;
    _invalidateIndex();
    adoptLookup();
    _applying = false;
    endInsertRows();
    Q_EMIT countChanged();
    return;
  }
  if (_positionalBeyond >= 0 && many() > _positionalBeyond) {
    applyByPosition(next, changed, from);
    adoptLookup();
    if (count() != before) Q_EMIT countChanged();
    return;
  }
  // Runs of neighbouring rows leave and arrive together: one signal each, not one per row.
  // From the end, so that the places of the rows before a run still hold.
  for (int row = int(_keys.size()) - 1; row >= 0; --row) {
    if (stays[size_t(row)]) continue;
    int first = row;
    while (first > 0 && !stays[size_t(first - 1)]) --first;
    beginRemoveRows({}, first, row);
    // All of a list shared with a subclass's copy leaves without a copy made to remove from.
    if (first == 0 && row == int(_keys.size()) - 1)
      _keys = QStringList();
    else
      _keys.remove(first, row - first + 1);
    endRemoveRows();
    row = first;
  }
  for (int row = 0; row < next.size(); ++row) {
    if (row < _keys.size() && _keys.at(row) == next[row]) continue;
    if (from[size_t(row)] >= 0) {
      const int at = int(_keys.indexOf(next[row], row));
      beginMoveRows({}, at, at, {}, row);
      _keys.move(at, row);
      endMoveRows();
      continue;
    }
    int last = row;
    while (last + 1 < next.size() && from[size_t(last + 1)] < 0) ++last;
    beginInsertRows({}, row, last);
    // One shift of the rows after the run, not one per row.
    _keys.insert(row, last - row + 1, QString());
    for (int at = row; at <= last; ++at) _keys[at] = next[at];
    endInsertRows();
    row = last;
  }
  // The same keys, now the very ones given: a subclass may hand keys that are views of text
  // it keeps only while it shows them.
  _keys = next;
  _invalidateIndex();
  adoptLookup();
  _applying = false;
  if (!changed.empty())
    emitChanged(int(_keys.size()), [&changed](int row) { return bool(changed[size_t(row)]); });
  if (count() != before) Q_EMIT countChanged();
}

void KeyedListModel::applyByPosition(const QStringList& next, const std::vector<bool>& changed,
                                     const std::vector<int>& from) {
  // The rows past the new end leave, the shared positions take the new keys, the rest arrive.
  const int shared = int(std::min(next.size(), _keys.size()));
  if (next.size() < _keys.size()) {
    beginRemoveRows({}, int(next.size()), int(_keys.size()) - 1);
    _keys.resize(next.size());
    endRemoveRows();
  }
  if (next.size() > _keys.size()) {
    beginInsertRows({}, int(_keys.size()), int(next.size()) - 1);
    _keys = next;
    endInsertRows();
  }
  _keys = next;
  _invalidateIndex();
  _applying = false;
  // A position keeps its key exactly when its row comes from there (keys are unique): no key
  // is read.
  emitChanged(shared, [&](int row) {
    return from[size_t(row)] != row || (!changed.empty() && changed[size_t(row)]);
  });
}

template <typename Changed>
void KeyedListModel::emitChanged(int rows, Changed isChanged) {
  // Neighbouring changed rows go out as one range.
  for (int row = 0; row < rows; ++row) {
    if (!isChanged(row)) continue;
    int last = row;
    while (last + 1 < rows && isChanged(last + 1)) ++last;
    Q_EMIT dataChanged(index(row), index(last));
    row = last;
  }
}

}  // namespace lyrette
