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
    const QStringList& ids = keys();
    at.emplace();
    at->reserve(ids.size());
    for (int row = 0; row < ids.size(); ++row) at->insert(ids[row], row);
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
  if (!next.friends.isSharedWith(_now.friends) || !next.uniqueIds.value_or(false) ||
      next.order.size() <= placedBeyond)
    return placesOf(next.keys());
  // Both lists are places in the same friends, each once: a row is known by its friend's place.
  const std::vector<qsizetype>& now = _now.order.places();
  const std::vector<qsizetype>& then = next.order.places();
  std::vector<int> rowOf(size_t(next.friends.size()), -1);
  for (size_t row = 0; row < now.size(); ++row) rowOf[size_t(now[row])] = int(row);
  Places places;
  places.from.resize(then.size());
  places.stays.assign(now.size(), false);
  for (size_t row = 0; row < then.size(); ++row) {
    const int at = rowOf[size_t(then[row])];
    places.from[row] = at;
    if (at < 0) continue;
    places.stays[size_t(at)] = true;
    places.related = true;
  }
  return places;
}

void MailRowListModel::setRows(QList<Correspondent> friends, MailOrder order, MailRowMarks marks) {
  Rows next;
  next.friends = std::move(friends);
  next.marks = std::move(marks);
  if (next.friends.isSharedWith(_now.friends)) next.uniqueIds = _now.uniqueIds;
  // The first place of an identifier wins. Where the friends hold each once and the order
  // each place once, the order stands as it is: no identifier is hashed on a keystroke.
  if (order.size() > placedBeyond && uniqueIdsOf(next) && order.placesOnce(next.friends.size())) {
    next.order = std::move(order);
  } else {
    QHash<QString, int>& at = next.at.emplace();
    at.reserve(qsizetype(order.size()));
    std::vector<qsizetype> kept;
    kept.reserve(order.size());
    for (const qsizetype place : order.places()) {
      // One lookup: the identifier is new when the lookup grows.
      const qsizetype known = at.size();
      int& row = at[next.friends.at(place).id];
      if (at.size() == known) continue;
      row = int(kept.size());
      kept.push_back(place);
    }
    next.order = kept.size() == order.size() ? std::move(order) : MailOrder(std::move(kept));
  }
  // Shared with the order, which may keep them for the next time it is shown.
  const QStringList keys = next.keys();
  const Places where = placesIn(next);
  // Only rows a view has read can have changed for it: each made row that stays is kept when
  // its friend and its place are as they were, and reported otherwise.
  std::vector<bool> changed;
  if (where.related && !_now.made.empty()) {
    std::vector<int> to(_now.order.size(), -1);
    for (size_t row = 0; row < where.from.size(); ++row)
      if (where.from[row] >= 0) to[size_t(where.from[row])] = int(row);
    for (auto made = _now.made.begin(); made != _now.made.end();) {
      const int row = made->first < int(to.size()) ? to[size_t(made->first)] : -1;
      if (row < 0 || !made->second) {
        ++made;
        continue;
      }
      const qsizetype at = next.order[size_t(row)];
      const Correspondent& friend_ = next.friends.at(at);
      const MailRowPlace place = next.marks.placeOf(friend_, at);
      const Made& was = *made->second;
      // The same friend in a list both share is the same record, unread.
      if (was.place.news == place.news && was.place.selected == place.selected &&
          was.place.departing == place.departing &&
          (was.friend_ == &friend_ || *was.friend_ == friend_)) {
        std::unique_ptr<Made> kept = std::move(made->second);
        kept->friend_ = &friend_;
        kept->place = place;
        next.made.emplace(row, std::move(kept));
        made = _now.made.erase(made);
        continue;
      }
      if (changed.empty()) changed.resize(size_t(keys.size()));
      changed[size_t(row)] = true;
      ++made;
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
  _now.made.clear();
  if (count() > 0) Q_EMIT dataChanged(index(0), index(count() - 1));
}

std::pair<const MailRowListModel::Rows*, int> MailRowListModel::rowsOf(
    const QModelIndex& index) const {
  if (!index.isValid() || index.row() >= count()) return {nullptr, -1};
  if (!applying()) {
    if (size_t(index.row()) >= _now.order.size()) return {nullptr, -1};
    return {&_now, index.row()};
  }
  // Between the old list and the new one, rows are found by their key.
  const QString& key = keys().at(index.row());
  for (const Rows* rows : {&_now, _before}) {
    if (!rows) continue;
    const QHash<QString, int>& lookup = rows->lookup();
    const auto at = lookup.constFind(key);
    if (at != lookup.constEnd()) return {rows, *at};
  }
  return {nullptr, -1};
}

const MailRow& MailRowListModel::rowIn(const Rows& rows, int row) const {
  std::unique_ptr<Made>& made = rows.made[row];
  if (!made) {
    const qsizetype at = rows.order[size_t(row)];
    const Correspondent& friend_ = rows.friends.at(at);
    const MailRowPlace place = rows.marks.placeOf(friend_, at);
    made = std::make_unique<Made>(Made{&friend_, place, mailRowOf(friend_, place)});
    if (_catalog) describeMailRow(made->row, *_catalog);
  }
  return made->row;
}

const MailRow* MailRowListModel::rowOf(const QString& id) const {
  // Within a change the list's places are between the old rows and the new ones.
  int row = -1;
  if (!applying()) {
    row = indexOf(id);
  } else {
    const QHash<QString, int>& lookup = _now.lookup();
    row = lookup.value(id, -1);
  }
  return row < 0 ? nullptr : &rowIn(_now, row);
}

QVariant MailRowListModel::data(const QModelIndex& index, int role) const {
  const auto [rows, at] = rowsOf(index);
  if (!rows) return {};
  if (role == IdRole) return rows->friends.at(rows->order[size_t(at)]).id;
  const MailRow* row = &rowIn(*rows, at);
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
