#include "features/mail/screen/mail_row_list_model.h"

#include <utility>

namespace lyrette {

void MailRowListModel::setRows(QList<Correspondent> friends, std::vector<MailRowPlace> places) {
  Rows next;
  next.friends = std::move(friends);
  next.entries.reserve(places.size());
  next.at.reserve(qsizetype(places.size()));
  QStringList keys;
  keys.reserve(qsizetype(places.size()));
  for (const MailRowPlace& place : places) {
    const Correspondent& friend_ = next.friends.at(place.at);
    // One lookup: the identifier is new when the lookup grows.
    const qsizetype known = next.at.size();
    int& row = next.at[friend_.id];
    if (next.at.size() == known) continue;
    row = int(keys.size());
    keys.append(friend_.id);
    next.entries.push_back(Entry{&friend_, place});
  }
  const Places where = placesOf(keys);
  std::vector<bool> changed;
  if (where.related) {
    for (size_t row = 0; row < next.entries.size(); ++row) {
      const int from = where.from[row];
      if (from < 0) continue;
      Entry& old = _now.entries[size_t(from)];
      Entry& now = next.entries[row];
      // The same friend in a list both share is the same record, unread.
      if (old.place.news == now.place.news && old.place.selected == now.place.selected &&
          old.place.departing == now.place.departing &&
          (old.friend_ == now.friend_ || *old.friend_ == *now.friend_)) {
        now.row = std::move(old.row);
        continue;
      }
      if (changed.empty()) changed.resize(next.entries.size());
      changed[row] = true;
    }
  }
  const Rows before = std::exchange(_now, std::move(next));
  _before = &before;
  applyPlaced(keys, changed, where, &_now.at);
  _before = nullptr;
}

void MailRowListModel::setCatalog(const AppLocalizations* catalog) {
  if (catalog == _catalog) return;
  _catalog = catalog;
  for (const Entry& entry : _now.entries) entry.row.reset();
  if (count() > 0) Q_EMIT dataChanged(index(0), index(count() - 1));
}

const MailRowListModel::Entry* MailRowListModel::entryOf(const QModelIndex& index) const {
  if (!index.isValid() || index.row() >= count()) return nullptr;
  if (!applying()) {
    return size_t(index.row()) < _now.entries.size() ? &_now.entries[size_t(index.row())]
                                                     : nullptr;
  }
  // Between the old list and the new one, rows are found by their key.
  const QString& key = keys().at(index.row());
  for (const Rows* rows : {&_now, _before}) {
    if (!rows) continue;
    const auto at = rows->at.constFind(key);
    if (at != rows->at.constEnd()) return &rows->entries[size_t(*at)];
  }
  return nullptr;
}

const MailRow& MailRowListModel::rowIn(const Entry& entry) const {
  if (!entry.row) {
    entry.row = std::make_unique<MailRow>(mailRowOf(*entry.friend_, entry.place));
    if (_catalog) describeMailRow(*entry.row, *_catalog);
  }
  return *entry.row;
}

const MailRow* MailRowListModel::rowOf(const QString& id) const {
  const auto at = _now.at.constFind(id);
  return at == _now.at.constEnd() ? nullptr : &rowIn(_now.entries[size_t(*at)]);
}

QVariant MailRowListModel::data(const QModelIndex& index, int role) const {
  const Entry* entry = entryOf(index);
  if (!entry) return {};
  if (role == IdRole) return entry->friend_->id;
  const MailRow* row = &rowIn(*entry);
  switch (role) {
    case IsSelfRole:
      return row->isSelf;
    case TitleRole:
      return row->title;
    case SubtitleRole:
      return row->subtitle.text;
    case EventGlyphRole:
      return eventGlyphNameOf(row->subtitle);
    case EventAccentRole:
      return row->subtitle.accent;
    case TimeRole: {
      if (!row->timeAt || !_stampOf) return QString();
      auto stamp = _stamps.constFind(*row->timeAt);
      if (stamp == _stamps.constEnd()) stamp = _stamps.insert(*row->timeAt, _stampOf(*row->timeAt));
      return *stamp;
    }
    case PinnedRole:
      return row->pinned;
    case SelectedRole:
      return row->selected;
    case EmphasizedRole:
      return row->emphasized;
    case DepartingRole:
      return row->departing;
    case NewDotRole:
      return row->newDot;
    case BadgeCountRole:
      return row->badge.count;
    case BadgeReactionRole:
      return row->badge.count == 0 && row->badge.reaction ? reactionGlyphOf(*row->badge.reaction)
                                                          : QString();
    case AccessibleValueRole:
      return row->accessibleValue;
    case AvatarUrlRole:
      return row->correspondent.avatarUrl.value_or(QString());
    case RowRole:
      return QVariant::fromValue(*row);
    default:
      return {};
  }
}

QHash<int, QByteArray> MailRowListModel::roleNames() const {
  return {{IdRole, "rowId"},
          {TitleRole, "title"},
          {TimeRole, "time"},
          {DepartingRole, "departing"},
          {RowRole, "mailRow"}};
}

}  // namespace lyrette
