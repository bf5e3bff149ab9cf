#pragma once

#include "core/utils/models/keyed_list_model.h"

#include <QtQml/qqmlregistration.h>
#include <QHash>
#include <QVariantMap>

namespace lyrette {

// The Blocked page's rows keyed by person, so that an unblock under way or a person leaving
// changes one row and the list view keeps the others. Roles: id, title, subtitle (empty:
// none), name, avatarUrl, unblocking.
class BlockedRowsModel : public KeyedListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by BlockedScope")

 public:
  using KeyedListModel::KeyedListModel;

  void show(const QVariantList& rows);

  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

 private:
  QHash<QString, QVariantMap> _rows;
};

}  // namespace lyrette
