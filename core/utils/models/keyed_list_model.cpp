#include "core/utils/models/keyed_list_model.h"

#include <algorithm>
#include <vector>

namespace lyrette {

int KeyedListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(_keys.size());
}

void KeyedListModel::applyKeys(const QStringList& next, const QSet<QString>& changed) {
  const int before = count();
  // Where each next key stands now (-1: it arrives), through the lookup the rows already have,
  // instead of sets of both lists.
  std::vector<int> from(size_t(next.size()));
  std::vector<bool> stays(size_t(_keys.size()), false);
  bool related = false;
  for (qsizetype row = 0; row < next.size(); ++row) {
    const int at = _indexOf.value(next[row], -1);
    from[size_t(row)] = at;
    if (at < 0) continue;
    stays[size_t(at)] = true;
    related = true;
  }
  _applying = true;
  if (!related && !_keys.isEmpty() && !next.isEmpty()) {
    beginResetModel();
    _keys = next;
    _reindex();
    _applying = false;
    endResetModel();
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
    _keys.remove(first, row - first + 1);
    endRemoveRows();
    row = first;
  }
  for (int row = 0; row < next.size(); ++row) {
    if (row < _keys.size() && _keys[row] == next[row]) continue;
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
  _reindex();
  _applying = false;
  // Neighbouring changed rows go out as one range.
  if (!changed.isEmpty()) {
    for (int row = 0; row < _keys.size(); ++row) {
      if (!changed.contains(_keys[row])) continue;
      int last = row;
      while (last + 1 < _keys.size() && changed.contains(_keys[last + 1])) ++last;
      Q_EMIT dataChanged(index(row), index(last));
      row = last;
    }
  }
  if (count() != before) Q_EMIT countChanged();
}

void KeyedListModel::_reindex() {
  _indexOf.clear();
  _indexOf.reserve(_keys.size());
  for (int row = 0; row < _keys.size(); ++row) _indexOf.insert(_keys[row], row);
}

}  // namespace lyrette
