#include "core/utils/models/keyed_list_model.h"

#include <gtest/gtest.h>

#include <optional>

using namespace lyrette;

namespace {

struct Row {
  QString key;
  QString value;

  bool operator==(const Row&) const = default;
};

class Rows : public KeyedListModel {
 public:
  explicit Rows(int positionalBeyond = 16) { giveByPositionBeyond(positionalBeyond); }
  void setRows(const QList<Row>& rows) {
    replaceRows(_rows, rows, [](const Row& row) { return row.key; });
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || role != Qt::DisplayRole) return {};
    return _rows.value(keys().at(index.row())).value;
  }

 private:
  QHash<QString, Row> _rows;
};

// A view's copy of the rows, kept only from the model's signals, and the signals as they came.
struct Watcher {
  explicit Watcher(Rows& model) : model(model) {
    for (int row = 0; row < model.rowCount(); ++row) shown << read(row);
    QObject::connect(&model, &QAbstractItemModel::rowsRemoved,
                     [this](const QModelIndex&, int first, int last) {
                       shown.remove(first, last - first + 1);
                       heard << QStringLiteral("remove %1-%2").arg(first).arg(last);
                     });
    QObject::connect(&model, &QAbstractItemModel::rowsInserted,
                     [this](const QModelIndex&, int first, int last) {
                       for (int row = first; row <= last; ++row) shown.insert(row, read(row));
                       heard << QStringLiteral("insert %1-%2").arg(first).arg(last);
                     });
    QObject::connect(&model, &QAbstractItemModel::rowsMoved,
                     [this](const QModelIndex&, int start, int end, const QModelIndex&, int to) {
                       EXPECT_EQ(start, end);
                       shown.move(start, to < start ? to : to - 1);
                       heard << QStringLiteral("move %1>%2").arg(start).arg(to);
                     });
    QObject::connect(
        &model, &QAbstractItemModel::dataChanged,
        [this](const QModelIndex& from, const QModelIndex& to) {
          for (int row = from.row(); row <= to.row(); ++row) shown[row] = read(row);
          heard << (from.row() == to.row()
                        ? QStringLiteral("change %1").arg(from.row())
                        : QStringLiteral("change %1-%2").arg(from.row()).arg(to.row()));
        });
    QObject::connect(&model, &QAbstractItemModel::modelReset, [this] {
      shown.clear();
      for (int row = 0; row < this->model.rowCount(); ++row) shown << read(row);
      heard << QStringLiteral("reset");
    });
  }

  QString read(int row) const {
    return model.keys().at(row) + "=" + model.data(model.index(row), Qt::DisplayRole).toString();
  }

  Rows& model;
  QStringList shown;
  QStringList heard;
};

QList<Row> rowsOf(const QString& spec) {
  QList<Row> rows;
  for (const QString& each : spec.split(' ', Qt::SkipEmptyParts)) {
    const QStringList parts = each.split('=');
    rows.append({parts[0], parts.value(1, QStringLiteral("1"))});
  }
  return rows;
}

TEST(KeyedListModelTest, ANewListComesAsMovesInsertionsRemovalsAndChanges) {
  struct Case {
    const char* name;
    QString from;
    QString to;
    std::optional<QStringList> heard;  // none: only the view's copy is checked
  };
  const QList<Case> cases = {
      {"insert at top", "a b c", "n a b c", QStringList{"insert 0-0"}},
      {"insert a run", "a b", "a x y b", QStringList{"insert 1-2"}},
      {"remove one", "a b c", "a c", QStringList{"remove 1-1"}},
      {"remove runs", "a b c d e", "a d", QStringList{"remove 4-4", "remove 1-2"}},
      {"move to top", "a b c", "c a b", QStringList{"move 2>0"}},
      {"same list", "a b c", "a b c", QStringList()},
      {"data of one row", "a b=1 c", "a b=2 c", QStringList{"change 1"}},
      {"neighbours changed", "a=1 b=1 c d=1", "a=2 b=2 c d=2",
       QStringList{"change 0-1", "change 3"}},
      {"moved and changed", "a b=1", "b=2 a", QStringList{"move 1>0", "change 0"}},
      {"from nothing", "", "a b", QStringList{"insert 0-1"}},
      {"to nothing", "a b", "", QStringList{"remove 0-1"}},
      {"an unrelated list", "a b", "x y z", QStringList{"reset"}},
      // A search that narrows or widens: only removals, or only insertions, in the old order.
      {"narrowed to every third", "a b c d e f g h i", "a d g",
       QStringList{"remove 7-8", "remove 4-5", "remove 1-2"}},
      {"widened back", "a d g", "a b c d e f g h i",
       QStringList{"insert 1-2", "insert 4-5", "insert 7-8"}},
      {"narrowed and changed", "a b=1 c d", "b=2 d",
       QStringList{"remove 2-2", "remove 0-0", "change 0"}},
      // Most rows stay in order, but one arrives late among them: neither narrower nor wider.
      {"leaves and arrives", "a b c d", "a c d x b", std::nullopt},
      {"everything at once", "a b c d e f", "f x a=2 d y c", std::nullopt},
      // Twenty rows reversed would take nineteen moves.
      {"many change places", "a b c d e f g h i j k l m n o p q r s t",
       "t s r q p o n m l k j i h g f e d c b a", QStringList{"change 0-19"}},
      {"many change places, some arrive", "a b c d e f g h i j k l m n o p q r s t",
       "t s r q p o n m l k j i h g f e d c b a x y", QStringList{"insert 20-21", "change 0-19"}},
      {"many change places, some leave", "a b c d e f g h i j k l m n o p q r s t",
       "t s r q p o n m l k j=2 i h g f e d c", QStringList{"remove 18-19", "change 0-17"}},
      // Rows leaving and arriving in turn would take nine removals and eight insertions.
      {"many runs leave and arrive", "a b c d e f g h i j k l m n o p q r s t",
       "a 1 c 2 e 3 g 4 i 5 k 6 m 7 o 8 q",
       QStringList{"remove 17-19", "change 1", "change 3", "change 5", "change 7", "change 9",
                   "change 11", "change 13", "change 15"}},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    Rows model;
    model.setRows(rowsOf(each.from));
    Watcher watcher(model);
    model.setRows(rowsOf(each.to));
    QStringList expected;
    for (const Row& row : rowsOf(each.to)) expected << row.key + "=" + row.value;
    EXPECT_EQ(watcher.shown, expected);
    EXPECT_EQ(model.count(), expected.size());
    if (each.heard) {
      EXPECT_EQ(watcher.heard, *each.heard);
    }
    for (int row = 0; row < expected.size(); ++row)
      EXPECT_EQ(model.indexOf(expected[row].section('=', 0, 0)), row);
    EXPECT_EQ(model.indexOf("gone"), -1);
  }
}

TEST(KeyedListModelTest, AModelThatFollowsKeysMovesEveryRowHoweverMany) {
  Rows model(-1);
  model.setRows(rowsOf("a b c d e f g h i j k l m n o p q r s t"));
  Watcher watcher(model);
  model.setRows(rowsOf("t s r q p o n m l k j i h g f e d c b a x"));
  QStringList expected;
  for (const Row& row : rowsOf("t s r q p o n m l k j i h g f e d c b a x"))
    expected << row.key + "=" + row.value;
  EXPECT_EQ(watcher.shown, expected);
  EXPECT_EQ(watcher.heard.filter(QStringLiteral("move")).size(), 19);
  EXPECT_TRUE(watcher.heard.filter(QStringLiteral("change")).isEmpty());
}

TEST(KeyedListModelTest, LookupsAfterAChangeFindEveryRowWhereverTheyAsk) {
  Rows model;
  QStringList all;
  for (int i = 0; i < 100; ++i) all << QStringLiteral("k%1").arg(i);
  model.setRows(rowsOf(all.join(' ')));
  QStringList odd;
  for (int i = 1; i < 100; i += 2) odd << all[i];
  model.setRows(rowsOf(odd.join(' ')));
  // Neighbours either way of the last row found, a miss, then both ends.
  for (const int row : {25, 26, 24, 30, 3}) EXPECT_EQ(model.indexOf(odd[row]), row);
  EXPECT_EQ(model.indexOf("k0"), -1);
  EXPECT_EQ(model.indexOf(odd.last()), int(odd.size()) - 1);
  EXPECT_EQ(model.indexOf(odd.first()), 0);
  model.setRows(rowsOf(all.join(' ')));
  EXPECT_EQ(model.indexOf("k0"), 0);
  EXPECT_EQ(model.indexOf("k99"), 99);
  EXPECT_EQ(model.indexOf("k100"), -1);
}

TEST(KeyedListModelTest, TheFirstOfTwoRowsWithOneKeyWins) {
  Rows model;
  model.setRows(rowsOf("a=1 b a=2"));
  EXPECT_EQ(model.keys(), QStringList({"a", "b"}));
  EXPECT_EQ(model.data(model.index(0), Qt::DisplayRole).toString(), "1");
}

}  // namespace
