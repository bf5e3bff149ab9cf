#pragma once

#include "core/data/models/blocked_user.h"
#include "core/utils/models/keyed_list_model.h"

#include <QtQml/qqmlregistration.h>
#include <QHash>
#include <QList>
#include <QSet>

namespace lyrette {

// The Blocked page's rows keyed by person, so that an unblock under way or a person leaving
// changes one row and the list view keeps the others. Roles: id, title, subtitle (empty:
// none), name, avatarUrl, unblocking. A row's texts are made when a view reads them: a long
// list shows a screenful.
class BlockedRowsModel : public KeyedListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by BlockedScope")

 public:
  using KeyedListModel::KeyedListModel;

  void show(const QList<BlockedUser>& people, const QSet<QString>& unblocking);

  // The row's shown name: the name, else the user name; and the at-sign user name under it,
  // only when the name is not empty.
  static QString titleOf(const BlockedUser& person);
  static QString subtitleOf(const BlockedUser& person);

  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

 private:
  struct Row {
    BlockedUser person;
    bool unblocking = false;
    bool operator==(const Row&) const = default;
  };
  QHash<QString, Row> _rows;
};

}  // namespace lyrette
