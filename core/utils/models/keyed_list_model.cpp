#include "core/utils/models/keyed_list_model.h"

#include <algorithm>

namespace lyrette {

namespace {

// Past this many signals (moves, and runs of rows leaving or arriving), a new list is given by
// position: a view handles each signal on its own, which costs a long list more than
// rewriting the rows it shows.
constexpr int kMostSignals = 16;

// How many signals the keyed way would send: a move for each staying row that comes after a
// row it precedes, one removal per run of leaving rows and one insertion per run of arriving
// ones.
int signalsOf(const QStringList& current, const QStringList& next) {
  QHash<QString, int> at;
  at.reserve(next.size());
  for (int row = 0; row < next.size(); ++row) at.insert(next[row], row);
  const QSet<QString> present(current.begin(), current.end());
  int sent = 0;
  int furthest = -1;
  bool leaving = false;
  for (const QString& key : current) {
    const auto found = at.constFind(key);
    if (found == at.constEnd()) {
      if (!leaving) ++sent;
      leaving = true;
      continue;
    }
    leaving = false;
    if (*found < furthest) {
      ++sent;
    } else {
      furthest = *found;
    }
  }
  bool arriving = false;
  for (const QString& key : next) {
    const bool arrives = !present.contains(key);
    if (arrives && !arriving) ++sent;
    arriving = arrives;
  }
  return sent;
}

}  // namespace

int KeyedListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(_keys.size());
}

void KeyedListModel::applyKeys(const QStringList& next, const QSet<QString>& changed) {
  const int before = count();
  const QSet<QString> kept(next.begin(), next.end());
  const bool unrelated = !_keys.isEmpty() && !next.isEmpty() &&
                         std::none_of(_keys.begin(), _keys.end(),
                                      [&kept](const QString& key) { return kept.contains(key); });
  _applying = true;
  if (unrelated) {
    beginResetModel();
    _keys = next;
    _reindex();
    _applying = false;
    endResetModel();
    if (count() != before) Q_EMIT countChanged();
    return;
  }
  if (signalsOf(_keys, next) > kMostSignals) {
    applyByPosition(next, changed);
    if (count() != before) Q_EMIT countChanged();
    return;
  }
  // Runs of neighbouring rows leave and arrive together: one signal each, not one per row.
  for (int row = int(_keys.size()) - 1; row >= 0; --row) {
    if (kept.contains(_keys[row])) continue;
    int first = row;
    while (first > 0 && !kept.contains(_keys[first - 1])) --first;
    beginRemoveRows({}, first, row);
    _keys.remove(first, row - first + 1);
    endRemoveRows();
    row = first;
  }
  QSet<QString> present(_keys.begin(), _keys.end());
  for (int row = 0; row < next.size(); ++row) {
    if (row < _keys.size() && _keys[row] == next[row]) continue;
    if (present.contains(next[row])) {
      const int from = int(_keys.indexOf(next[row], row));
      beginMoveRows({}, from, from, {}, row);
      _keys.move(from, row);
      endMoveRows();
      continue;
    }
    int last = row;
    while (last + 1 < next.size() && !present.contains(next[last + 1])) ++last;
    beginInsertRows({}, row, last);
    // One shift of the rows after the run, not one per row.
    _keys.insert(row, last - row + 1, QString());
    for (int at = row; at <= last; ++at) {
      _keys[at] = next[at];
      present.insert(next[at]);
    }
    endInsertRows();
    row = last;
  }
  _reindex();
  _applying = false;
  emitChanged([&changed](const QString& key, int) { return changed.contains(key); });
  if (count() != before) Q_EMIT countChanged();
}

void KeyedListModel::applyByPosition(const QStringList& next, const QSet<QString>& changed) {
  // The rows past the new end leave, the shared positions take the new keys, the rest arrive.
  if (next.size() < _keys.size()) {
    beginRemoveRows({}, int(next.size()), int(_keys.size()) - 1);
    _keys.resize(next.size());
    endRemoveRows();
  }
  const QStringList before = _keys;
  if (next.size() > _keys.size()) {
    beginInsertRows({}, int(_keys.size()), int(next.size()) - 1);
    _keys = next;
    endInsertRows();
  }
  _keys = next;
  _reindex();
  _applying = false;
  emitChanged([&](const QString& key, int row) {
    return row < before.size() && (before[row] != key || changed.contains(key));
  });
}

template <typename Changed>
void KeyedListModel::emitChanged(Changed isChanged) {
  // Neighbouring changed rows go out as one range.
  for (int row = 0; row < _keys.size(); ++row) {
    if (!isChanged(_keys[row], row)) continue;
    int last = row;
    while (last + 1 < _keys.size() && isChanged(_keys[last + 1], last + 1)) ++last;
    Q_EMIT dataChanged(index(row), index(last));
    row = last;
  }
}

void KeyedListModel::_reindex() {
  _indexOf.clear();
  _indexOf.reserve(_keys.size());
  for (int row = 0; row < _keys.size(); ++row) _indexOf.insert(_keys[row], row);
}

}  // namespace lyrette
