#include "features/mail/screen/mail_row_list_model.h"

#include <QSet>

#include <utility>

namespace lyrette {

namespace {

// Beyond this many rows, a list is kept free of repeated identifiers by the friends' places
// rather than by a lookup of their identifiers.
constexpr std::size_t placedBeyond = 256;

}  // namespace

const QHash<QString, int>& MailRowListModel::Rows::lookup() const {
  if (!at) {
    at.emplace();
    at->reserve(qsizetype(entries.size()));
    for (size_t row = 0; row < entries.size(); ++row)
      at->insert(entries[row].friend_->id, int(row));
  }
  return *at;
}

bool MailRowListModel::uniqueIdsOf(Rows& next) const {
  if (next.uniqueIds) return *next.uniqueIds;
  QSet<QString> ids;
  ids.reserve(next.friends.size());
  for (const Correspondent& each : std::as_const(next.friends)) ids.insert(each.id);
  next.uniqueIds = ids.size() == next.friends.size();
  return *next.uniqueIds;
}

KeyedListModel::Places MailRowListModel::placesIn(const Rows& next) const {
  const bool sameFriends = next.friends.constData() == _now.friends.constData() &&
                           next.friends.size() == _now.friends.size();
  if (!sameFriends || !next.uniqueIds || next.entries.size() <= placedBeyond) {
    QStringList keys;
    keys.reserve(qsizetype(next.entries.size()));
    for (const Entry& entry : next.entries) keys.append(entry.friend_->id);
    return placesOf(keys);
  }
  // Both lists point into the same friends, each once: a row is known by its friend's place.
  const Correspondent* const first = next.friends.constData();
  std::vector<int> rowOf(size_t(next.friends.size()), -1);
  for (size_t row = 0; row < _now.entries.size(); ++row)
    rowOf[size_t(_now.entries[row].friend_ - first)] = int(row);
  Places places;
  places.from.assign(next.entries.size(), -1);
  places.stays.assign(_now.entries.size(), false);
  for (size_t row = 0; row < next.entries.size(); ++row) {
    const int at = rowOf[size_t(next.entries[row].friend_ - first)];
    places.from[row] = at;
    if (at < 0) continue;
    places.stays[size_t(at)] = true;
    places.related = true;
  }
  return places;
}

void MailRowListModel::setRows(QList<Correspondent> friends, std::vector<MailRowPlace> places) {
  Rows next;
  next.friends = std::move(friends);
  if (next.friends.constData() == _now.friends.constData() &&
      next.friends.size() == _now.friends.size())
    next.uniqueIds = _now.uniqueIds;
  next.entries.reserve(places.size());
  QStringList keys;
  keys.reserve(qsizetype(places.size()));
  // The first place of an identifier wins. Where the friends hold each once, a friend's place
  // tells the repeats: no identifier is hashed on a keystroke.
  if (places.size() > placedBeyond && uniqueIdsOf(next)) {
    std::vector<bool> placed(size_t(next.friends.size()));
    for (const MailRowPlace& place : places) {
      if (placed[size_t(place.at)]) continue;
      placed[size_t(place.at)] = true;
      const Correspondent& friend_ = next.friends.at(place.at);
      keys.append(friend_.id);
      next.entries.push_back(Entry{&friend_, place});
    }
  } else {
    QHash<QString, int>& at = next.at.emplace();
    at.reserve(qsizetype(places.size()));
    for (const MailRowPlace& place : places) {
      const Correspondent& friend_ = next.friends.at(place.at);
      // One lookup: the identifier is new when the lookup grows.
      const qsizetype known = at.size();
      int& row = at[friend_.id];
      if (at.size() == known) continue;
      row = int(keys.size());
      keys.append(friend_.id);
      next.entries.push_back(Entry{&friend_, place});
    }
  }
  const Places where = placesIn(next);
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
  applyPlaced(keys, changed, where, _now.at ? &*_now.at : nullptr);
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
    return size_t(index.row()) < _now.entries.size() ? &_now.entries[size_t(index.row())] : nullptr;
  }
  // Between the old list and the new one, rows are found by their key.
  const QString& key = keys().at(index.row());
  for (const Rows* rows : {&_now, _before}) {
    if (!rows) continue;
    const QHash<QString, int>& lookup = rows->lookup();
    const auto at = lookup.constFind(key);
    if (at != lookup.constEnd()) return &rows->entries[size_t(*at)];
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
  const QHash<QString, int>& lookup = _now.lookup();
  const auto at = lookup.constFind(id);
  return at == lookup.constEnd() ? nullptr : &rowIn(_now.entries[size_t(*at)]);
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
