#include "features/profile/screen/blocked_rows_model.h"

#include "core/data/models/person_name.h"

namespace lyrette {

namespace {

enum Role { Id = Qt::UserRole + 1, Title, Subtitle, Name, AvatarUrl, Unblocking };

}  // namespace

void BlockedRowsModel::show(const QList<BlockedUser>& people, const QSet<QString>& unblocking) {
  QList<Row> rows;
  rows.reserve(people.size());
  for (const BlockedUser& person : people) rows.append({person, unblocking.contains(person.id)});
  replaceRows(_rows, std::move(rows), [](const Row& row) { return row.person.id; });
}

QString BlockedRowsModel::titleOf(const BlockedUser& person) {
  return PersonName::shown(person.name, person.username);
}

QString BlockedRowsModel::subtitleOf(const BlockedUser& person) {
  return person.name.isEmpty() ? QString() : QStringLiteral("@") + person.username;
}

QVariant BlockedRowsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= count()) return {};
  const auto row = _rows.constFind(keys().at(index.row()));
  if (row == _rows.cend()) return {};
  const BlockedUser& person = row->person;
  switch (role) {
    case Id:
      return person.id;
    case Title:
    case Name:
      return titleOf(person);
    case Subtitle:
      return subtitleOf(person);
    case AvatarUrl:
      return person.avatarUrl.value_or(QString());
    case Unblocking:
      return row->unblocking;
    default:
      return {};
  }
}

QHash<int, QByteArray> BlockedRowsModel::roleNames() const {
  return {{Id, "id"},     {Title, "title"},         {Subtitle, "subtitle"},
          {Name, "name"}, {AvatarUrl, "avatarUrl"}, {Unblocking, "unblocking"}};
}

}  // namespace lyrette
