#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QSet>
#include <QStringList>

#include <type_traits>
#include <vector>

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
  // The row of the key, or -1. After a change the lookup is built only once lookups have read
  // as many rows as the list holds: until then each one searches outward from the last row
  // found, as a view asks for the few rows it shows, which are neighbours. A subclass that
  // knows its rows' places another way may answer first.
  Q_INVOKABLE virtual int indexOf(const QString& key) const;
  // Valid while the model shows them: a subclass may give keys that view text it keeps.
  const QStringList& keys() const { return _keys; }
  // The role whose value is a row's key, so that a view may take keys from keys() and rows
  // from indexOf instead of reading that role of every row; -1 when no role is.
  virtual int keyRole() const { return -1; }

 Q_SIGNALS:
  void countChanged();

 protected:
  // Brings the rows to next (keys must be unique); rows whose key is in changed and stays
  // are reported as changed. A next list that shares no key with a non-empty current one
  // resets the model: every delegate goes either way, and one reset is cheaper than a
  // removal and an insertion of everything. With giveByPositionBeyond, one that would take more
  // signals than that (rows changing places, or many runs leaving or arriving) is given by
  // position: the rows keep their places and take new keys, so a view keeps its delegates and
  // only rewrites them.
  void applyKeys(const QStringList& next, const QSet<QString>& changed);
  // Where each next key stands now (-1: it arrives), and whether each current row stays: a
  // subclass that compares the rows that stay asks once, then applies the same places.
  struct Places {
    std::vector<int> from;
    std::vector<bool> stays;
    bool related = false;
  };
  Places placesOf(const QStringList& next) const;
  // changed is empty (no row changed), or holds for each next row whether it changed. A
  // subclass that made the lookup of next (each key's row) hands it in, to be the rows' lookup
  // once they are in place.
  void applyPlaced(const QStringList& next, const std::vector<bool>& changed, const Places& places,
                   const QHash<QString, int>* lookupOfNext = nullptr);
  // While a change is applied, the rows' places are between the old list and the new one.
  bool applying() const { return _applying; }
  // For views that handle each signal on its own (a ListView), where many signals cost a long
  // list more than rewriting the rows it shows; views that follow keys keep the keyed way.
  void giveByPositionBeyond(int signals) { _positionalBeyond = signals; }
  // For views that follow keys whatever the signal (they find their delegates by key after a
  // reset too): a list that would take more signals than that is given as one reset, as many
  // runs leaving or arriving cost a long list a move of its rest for each.
  void resetBeyond(int signals) { _resetBeyond = signals; }

  // Replaces the values kept by key with rows (the first row of a key wins) and applies the
  // new order; the new values are in place while the rows move, so views read them at once.
  // Rows given as a temporary are moved into place.
  template <typename T, typename Rows, typename KeyOf>
  void replaceRows(QHash<QString, T>& store, Rows&& rows, KeyOf keyOf) {
    QSet<QString> listed;
    listed.reserve(rows.size());
    QStringList keys;
    keys.reserve(rows.size());
    QSet<QString> changed;
    store.reserve(rows.size());
    // Values are written in place, and only where they differ: a row that stays as it was
    // costs one lookup and one comparison.
    // Only a temporary list is iterated mutably: a list the caller keeps is never detached.
    constexpr bool kept = std::is_lvalue_reference_v<Rows>;
    using Source = std::conditional_t<kept, const std::remove_reference_t<Rows>&,
                                      std::remove_reference_t<Rows>&>;
    Source source = rows;
    for (auto& row : source) {
      QString key = keyOf(row);
      if (listed.contains(key)) continue;
      listed.insert(key);
      const auto old = store.find(key);
      if (old != store.end() && *old == row) {
        keys << std::move(key);
        continue;
      }
      if (old != store.end()) changed.insert(key);
      if constexpr (kept)
        store.insert(key, row);
      else
        store.insert(key, std::move(row));
      keys << std::move(key);
    }
    applyKeys(keys, changed);
    store.removeIf([&listed](const auto& it) { return !listed.contains(it.key()); });
  }

 private:
  // A next list that only drops rows, or only adds them, keeping the order of the rest (a
  // search that narrows or widens): its places by one walk along both lists, without lookups.
  bool _walkPlaces(const QStringList& next, Places& places) const;
  void _invalidateIndex();
  void _ensureIndexed() const;
  // from: where each next row stands now (-1: it arrives).
  void applyByPosition(const QStringList& next, const std::vector<bool>& changed,
                       const std::vector<int>& from);
  // Reports the rows below rows that isChanged(row) holds for, neighbours as one range.
  template <typename Changed>
  void emitChanged(int rows, Changed isChanged);

  QStringList _keys;
  mutable QHash<QString, int> _indexOf;
  mutable bool _indexed = true;
  // Rows read by searches since the last change, and the row the last one found.
  mutable qsizetype _scanned = 0;
  mutable int _hint = 0;
  int _positionalBeyond = -1;  // never
  int _resetBeyond = -1;       // never
  bool _applying = false;
};

}  // namespace lyrette
