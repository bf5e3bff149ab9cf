#pragma once

#include "core/data/models/correspondent.h"
#include "core/utils/models/keyed_list_model.h"

#include <QHash>
#include <QSet>

namespace lyrette {

// Correspondent rows for QML, known by the person's identifier; a leaving row carries
// `departing` until it is gone.
class CorrespondentListModel : public KeyedListModel {
  Q_OBJECT

 public:
  enum Role {
    IdRole = Qt::UserRole + 1,
    UsernameRole,
    NameRole,
    AvatarUrlRole,
    IsSelfRole,
    IsPinnedRole,
    IsNewRole,
    UnreadCountRole,
    WaitingCountRole,
    ActivityTimeRole,
    DepartingRole,
  };

  using KeyedListModel::KeyedListModel;

  void setRows(const QList<Correspondent>& rows, const QSet<QString>& departing);

  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

 private:
  struct Row {
    Correspondent correspondent;
    bool departing = false;
    bool operator==(const Row&) const = default;
  };
  QHash<QString, Row> _rows;
};

}  // namespace lyrette
