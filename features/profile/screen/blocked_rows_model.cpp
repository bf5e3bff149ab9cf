#include "features/profile/screen/blocked_rows_model.h"

namespace lyrette {

namespace {

const QList<QByteArray>& roles() {
  static const QList<QByteArray> names{"id",   "title",     "subtitle",
                                       "name", "avatarUrl", "unblocking"};
  return names;
}

}  // namespace

void BlockedRowsModel::show(const QVariantList& rows) {
  QList<QVariantMap> maps;
  maps.reserve(rows.size());
  for (const QVariant& row : rows) maps << row.toMap();
  replaceRows(_rows, maps,
              [](const QVariantMap& row) { return row.value(QStringLiteral("id")).toString(); });
}

QVariant BlockedRowsModel::data(const QModelIndex& index, int role) const {
  const int at = role - Qt::UserRole - 1;
  if (!index.isValid() || index.row() >= count() || at < 0 || at >= roles().size()) return {};
  return _rows.value(keys().at(index.row())).value(QString::fromLatin1(roles().at(at)));
}

QHash<int, QByteArray> BlockedRowsModel::roleNames() const {
  QHash<int, QByteArray> names;
  for (int i = 0; i < roles().size(); ++i) names.insert(Qt::UserRole + 1 + i, roles().at(i));
  return names;
}

}  // namespace lyrette
