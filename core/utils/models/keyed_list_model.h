#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QSet>
#include <QStringList>

namespace lyrette {

// A list model whose rows are known by a key (an identifier), so that a new list is applied
// as removals, moves, insertions and changes of single rows: delegates keep their state while
// rows reorder, arrive or leave. Subclasses keep the row values by key and call applyKeys with
// every new list.
class KeyedListModel : public QAbstractListModel {
  Q_OBJECT
  Q_PROPERTY(int count READ count NOTIFY countChanged)

 public:
  using QAbstractListModel::QAbstractListModel;

  int rowCount(const QModelIndex& parent = {}) const override;
  int count() const { return int(_keys.size()); }
  // The row of the key, or -1.
  Q_INVOKABLE int indexOf(const QString& key) const {
    // Views may ask from the signals of a change, while the lookup is behind the rows.
    return _applying ? int(_keys.indexOf(key)) : _indexOf.value(key, -1);
  }
  const QStringList& keys() const { return _keys; }

 Q_SIGNALS:
  void countChanged();

 protected:
  // Brings the rows to next (keys must be unique); rows whose key is in changed and stays
  // are reported as changed. A next list that shares no key with a non-empty current one
  // resets the model: every delegate goes either way, and one reset is cheaper than a
  // removal and an insertion of everything.
  void applyKeys(const QStringList& next, const QSet<QString>& changed);

  // Replaces the values kept by key with rows (the first row of a key wins) and applies the
  // new order; the new values are in place while the rows move, so views read them at once.
  template <typename T, typename KeyOf>
  void replaceRows(QHash<QString, T>& store, const QList<T>& rows, KeyOf keyOf) {
    QHash<QString, T> next;
    QStringList keys;
    QSet<QString> changed;
    for (const T& row : rows) {
      const QString key = keyOf(row);
      if (next.contains(key)) continue;
      const auto old = store.constFind(key);
      if (old != store.constEnd() && !(*old == row)) changed.insert(key);
      keys << key;
      next.insert(key, row);
    }
    store.insert(next);
    applyKeys(keys, changed);
    store = std::move(next);
  }

 private:
  void _reindex();

  QStringList _keys;
  QHash<QString, int> _indexOf;
  bool _applying = false;
};

}  // namespace lyrette
