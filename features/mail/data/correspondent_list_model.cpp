#include "features/mail/data/correspondent_list_model.h"

#include "features/mail/data/mail_state.h"

namespace lyrette {

void CorrespondentListModel::setRows(const QList<Correspondent>& rows,
                                     const QSet<QString>& departing) {
  QList<Row> next;
  next.reserve(rows.size());
  for (const Correspondent& row : rows) next.append(Row{row, departing.contains(row.id)});
  replaceRows(_rows, next, [](const Row& row) { return row.correspondent.id; });
}

QVariant CorrespondentListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= count()) return {};
  const auto it = _rows.constFind(keys().at(index.row()));
  if (it == _rows.constEnd()) return {};
  const Correspondent& row = it->correspondent;
  switch (role) {
    case IdRole:
      return row.id;
    case UsernameRole:
      return row.username;
    case NameRole:
      return row.name;
    case AvatarUrlRole:
      return row.avatarUrl.value_or(QString());
    case IsSelfRole:
      return row.isSelf;
    case IsPinnedRole:
      return row.isPinned;
    case IsNewRole:
      return row.isNew;
    case UnreadCountRole:
      return row.unreadCount;
    case WaitingCountRole:
      return row.waitingCount;
    case ActivityTimeRole:
      return activityTimeOf(row);
    case DepartingRole:
      return it->departing;
    default:
      return {};
  }
}

QHash<int, QByteArray> CorrespondentListModel::roleNames() const {
  return {{IdRole, "id"},
          {UsernameRole, "username"},
          {NameRole, "name"},
          {AvatarUrlRole, "avatarUrl"},
          {IsSelfRole, "isSelf"},
          {IsPinnedRole, "isPinned"},
          {IsNewRole, "isNew"},
          {UnreadCountRole, "unreadCount"},
          {WaitingCountRole, "waitingCount"},
          {ActivityTimeRole, "activityTime"},
          {DepartingRole, "departing"}};
}

}  // namespace lyrette
