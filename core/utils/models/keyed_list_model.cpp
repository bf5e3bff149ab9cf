#include "core/utils/models/keyed_list_model.h"

namespace lyrette {

int KeyedListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(_keys.size());
}

void KeyedListModel::applyKeys(const QStringList& next, const QSet<QString>& changed) {
  const int before = count();
  const QSet<QString> kept(next.begin(), next.end());
  for (int row = int(_keys.size()) - 1; row >= 0; --row) {
    if (kept.contains(_keys[row])) continue;
    beginRemoveRows({}, row, row);
    _keys.removeAt(row);
    endRemoveRows();
  }
  for (int row = 0; row < next.size(); ++row) {
    if (row < _keys.size() && _keys[row] == next[row]) continue;
    const int from = int(_keys.indexOf(next[row], row));
    if (from >= 0) {
      beginMoveRows({}, from, from, {}, row);
      _keys.move(from, row);
      endMoveRows();
    } else {
      beginInsertRows({}, row, row);
      _keys.insert(row, next[row]);
      endInsertRows();
    }
  }
  for (int row = 0; row < _keys.size(); ++row) {
    if (!changed.contains(_keys[row])) continue;
    const QModelIndex at = index(row);
    Q_EMIT dataChanged(at, at);
  }
  if (count() != before) Q_EMIT countChanged();
}

}  // namespace lyrette
