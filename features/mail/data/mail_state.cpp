#include "features/mail/data/mail_state.h"

#include "core/utils/fuzzy_match.h"

#include <QHash>

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

namespace lyrette {

QDateTime activityTimeOf(const Correspondent& correspondent) {
  return correspondent.lastEvent ? correspondent.lastEvent->timestamp
                                 : correspondent.becameFriendsAt;
}

namespace {

// The places of the rows newest activity first, equal times in their given order; pinned
// friends before the rest when pinnedFirst; at most limit of them, the first ones. Sorting keys
// instead of the rows themselves: a list holds a thousand friends, and a keystroke sorts it
// again.
template <typename Keep>
std::vector<qsizetype> activityOrderWhere(
    const QList<Correspondent>& rows, Keep keep, bool pinnedFirst = false,
    std::size_t limit = std::numeric_limits<std::size_t>::max()) {
  struct Key {
    bool pinned;
    qint64 time;
    qsizetype at;
  };
  const auto keyOf = [pinnedFirst](const Correspondent& row, qsizetype at) {
    // An invalid time comes before none, as QDateTime orders it.
    const QDateTime& time = row.lastEvent ? row.lastEvent->timestamp : row.becameFriendsAt;
    return Key{pinnedFirst && row.isPinned,
               time.isValid() ? time.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min(), at};
  };
  // Latest first; among equal times the list's own order, so no stable sort is needed and the
  // first rows of a partial sort are those of a whole one.
  const auto before = [](const Key& a, const Key& b) {
    if (a.pinned != b.pinned) return a.pinned;
    return a.time > b.time || (a.time == b.time && a.at < b.at);
  };
  std::vector<Key> order;
  if (limit < size_t(rows.size())) {
    // A first frame's few rows out of many: only they are kept, the last of them on top of a
    // heap, so no key per friend is made and sorted (at ten thousand friends those keys were a
    // fresh quarter megabyte on every first frame).
    order.reserve(limit);
    for (qsizetype i = 0; i < rows.size() && limit > 0; ++i) {
      const Correspondent& row = rows[i];
      if (!keep(row)) continue;
      const Key key = keyOf(row, i);
      if (order.size() < limit) {
        order.push_back(key);
        std::push_heap(order.begin(), order.end(), before);
      } else if (before(key, order.front())) {
        std::pop_heap(order.begin(), order.end(), before);
        order.back() = key;
        std::push_heap(order.begin(), order.end(), before);
      }
    }
    std::sort_heap(order.begin(), order.end(), before);
  } else {
    order.reserve(size_t(rows.size()));
    for (qsizetype i = 0; i < rows.size(); ++i) {
      const Correspondent& row = rows[i];
      if (keep(row)) order.push_back(keyOf(row, i));
    }
    // A list that is already in order (as the list is after most changes) needs no sort.
    if (!std::is_sorted(order.begin(), order.end(), before))
      std::sort(order.begin(), order.end(), before);
  }
  std::vector<qsizetype> places;
  places.reserve(order.size());
  for (const Key& key : order) places.push_back(key.at);
  return places;
}

QList<Correspondent> rowsAt(const QList<Correspondent>& rows, const std::vector<qsizetype>& order) {
  QList<Correspondent> picked;
  picked.reserve(qsizetype(order.size()));
  for (const qsizetype at : order) picked.append(rows[at]);
  return picked;
}

template <typename Keep>
QList<Correspondent> byActivityWhere(const QList<Correspondent>& rows, Keep keep) {
  return rowsAt(rows, activityOrderWhere(rows, keep));
}

}  // namespace

std::vector<qsizetype> MailState::listOrder(std::size_t limit) const {
  return activityOrderWhere(
      friends, [](const Correspondent&) { return true; }, /*pinnedFirst=*/true, limit);
}

std::vector<qsizetype> MailState::matchingOrder(std::size_t limit) const {
  const PersonQuery search(query);
  return activityOrderWhere(
      friends,
      [&search](const Correspondent& row) { return search.matches(row.name, row.username); },
      /*pinnedFirst=*/false, limit);
}

QList<Correspondent> MailState::byActivity() const {
  return byActivityWhere(friends, [](const Correspondent&) { return true; });
}

QList<Correspondent> MailState::pinned() const {
  return byActivityWhere(friends, [](const Correspondent& row) { return row.isPinned; });
}

QList<Correspondent> MailState::living() const {
  return byActivityWhere(friends, [](const Correspondent& row) { return !row.isPinned; });
}

QList<Correspondent> MailState::visibleFriends() const {
  return isFiltering() ? rowsAt(friends, matchingOrder()) : friends;
}

bool MailState::anyFriendMatches() const {
  const PersonQuery search(query);
  return std::any_of(friends.begin(), friends.end(), [&search](const Correspondent& row) {
    return search.matches(row.name, row.username);
  });
}

MailOrder::MailOrder(std::vector<qsizetype> places, std::shared_ptr<const MailFriendIds> ids)
    : _d(std::make_shared<const Data>(
          Data{.places = std::move(places), .source = std::move(ids)})) {}

MailOrder MailOrder::first(std::size_t count) const {
  if (count >= size()) return *this;
  return MailOrder(
      std::vector<qsizetype>(places().begin(), places().begin() + std::ptrdiff_t(count)),
      _d->source);
}

const QStringList& MailOrder::idsIn(const QList<Correspondent>& friends) const {
  static const QStringList none;
  if (!_d) return none;
  if (!_d->ids || !_d->idsOf.isSharedWith(friends)) {
    QStringList ids;
    ids.reserve(qsizetype(_d->places.size()));
    if (_d->source && _d->source->friends().isSharedWith(friends)) {
      for (const qsizetype at : _d->places) ids.append(_d->source->at(at));
    } else {
      for (const qsizetype at : _d->places) ids.append(friends.at(at).id);
    }
    _d->idsOf = friends;
    _d->ids = std::move(ids);
  }
  return *_d->ids;
}

bool MailOrder::placesOnce(qsizetype friendCount) const {
  if (!_d) return true;
  if (!_d->once) {
    std::vector<bool> seen(static_cast<size_t>(friendCount));
    bool once = true;
    for (const qsizetype at : _d->places) {
      if (seen[size_t(at)]) {
        once = false;
        break;
      }
      seen[size_t(at)] = true;
    }
    _d->once = once;
  }
  return *_d->once;
}

MailOrder MailFriendSearch::order(const MailState& state, std::size_t limit) {
  _adopt(state.friends);
  const bool whole = limit >= std::size_t(_friends.size());
  if (!state.isFiltering()) {
    // A list's first rows alone are sorted apart: its first frame need not wait for the rest.
    if (!_listed && !_activity && !whole) return MailOrder(state.listOrder(limit));
    return _listedOrder().first(limit);
  }
  PersonQuery query(state.query);
  // The narrowest earlier result this one lies within, or the same query again.
  auto within = _found.end();
  for (auto found = _found.begin(); found != _found.end(); ++found) {
    if (found->query == query) {
      within = found;
      break;
    }
    if (query.narrows(found->query) &&
        (within == _found.end() || found->ranks.size() < within->ranks.size()))
      within = found;
  }
  if (within != _found.end() && within->query == query) {
    Found again = std::move(*within);
    _found.erase(within);
    _found.push_front(std::move(again));
    return _found.front().places.first(limit);
  }
  if (within == _found.end() && !_activity && !whole) return MailOrder(state.matchingOrder(limit));
  _fold();
  std::vector<quint32> ranks;
  if (within != _found.end()) {
    for (const quint32 rank : within->ranks)
      if (_matches(query, rank)) ranks.push_back(rank);
  } else {
    for (quint32 rank = 0; rank < quint32(_folded.size()); ++rank)
      if (_matches(query, rank)) ranks.push_back(rank);
  }
  const std::vector<qsizetype>& activity = _byActivity();
  std::vector<qsizetype> places;
  places.reserve(ranks.size());
  for (const quint32 rank : ranks) places.push_back(activity[rank]);
  // A few results are kept: a word typed and taken back, a narrower one begun from each.
  constexpr std::size_t kept = 8;
  if (_found.size() == kept) _found.pop_back();
  _found.push_front(
      Found{std::move(query), std::move(ranks), MailOrder(std::move(places), _ids())});
  return _found.front().places.first(limit);
}

bool MailFriendSearch::_matches(const PersonQuery& query, quint32 rank) const {
  const Folded& each = _folded[rank];
  const QStringView text(_text);
  return query.matchesFolded(text.sliced(each.name, each.nameSize),
                             text.sliced(each.handle, each.handleSize), each.units);
}

void MailFriendSearch::prepare(const QList<Correspondent>& friends) {
  _adopt(friends);
  _fold();
  // With the whole list's identifiers, which a cleared search gives the list again.
  _listedOrder().idsIn(_friends);
}

void MailFriendSearch::_adopt(const QList<Correspondent>& friends) {
  // A list that shares our data is unchanged: changing a shared list copies it.
  if (friends.constData() == _friends.constData() && friends.size() == _friends.size()) return;
  const QList<Correspondent> before = std::exchange(_friends, friends);
  const std::vector<Folded> folded = std::exchange(_folded, {});
  const QString text = std::exchange(_text, {});
  const std::optional<std::vector<qsizetype>> activity = std::exchange(_activity, std::nullopt);
  _listed.reset();
  _found.clear();
  _friendIds.reset();
  if (folded.empty() || !activity) return;
  // Folds of friends whose name and handle stayed are kept, found by place or else by id.
  std::vector<qsizetype> rankOf(size_t(before.size()), -1);
  for (size_t rank = 0; rank < activity->size(); ++rank)
    rankOf[size_t((*activity)[rank])] = qsizetype(rank);
  QHash<QString, qsizetype> byId;
  std::vector<qsizetype> reused(size_t(_friends.size()), -1);
  for (qsizetype at = 0; at < _friends.size(); ++at) {
    const Correspondent& now = _friends.at(at);
    qsizetype was = at < before.size() && before[at].id == now.id ? at : -1;
    if (was < 0) {
      if (byId.isEmpty()) {
        byId.reserve(before.size());
        for (qsizetype i = 0; i < before.size(); ++i) byId.insert(before[i].id, i);
      }
      was = byId.value(now.id, -1);
    }
    if (was >= 0 && before[was].name == now.name && before[was].username == now.username)
      reused[size_t(at)] = rankOf[size_t(was)];
  }
  _layOut(text, folded, reused);
}

void MailFriendSearch::_fold() {
  if (!_folded.empty() || _friends.isEmpty()) return;
  _layOut({}, {}, {});
}

void MailFriendSearch::_layOut(const QString& beforeText, const std::vector<Folded>& before,
                               const std::vector<qsizetype>& reused) {
  const std::vector<qsizetype>& activity = _byActivity();
  _folded.assign(activity.size(), Folded{});
  _text.clear();
  _text.reserve(beforeText.size());
  const auto put = [this](QStringView part, quint32& at, quint32& size) {
    at = quint32(_text.size());
    size = quint32(part.size());
    _text.append(part);
  };
  const QStringView old(beforeText);
  for (size_t rank = 0; rank < activity.size(); ++rank) {
    const qsizetype at = activity[rank];
    Folded& each = _folded[rank];
    const qsizetype was = reused.empty() ? -1 : reused[size_t(at)];
    if (was >= 0) {
      const Folded& kept = before[size_t(was)];
      put(old.sliced(kept.name, kept.nameSize), each.name, each.nameSize);
      put(old.sliced(kept.handle, kept.handleSize), each.handle, each.handleSize);
      each.units = kept.units;
      continue;
    }
    const Correspondent& person = _friends.at(at);
    const QString name = FuzzyMatch::fold(person.name);
    const QString handle = FuzzyMatch::fold(person.username);
    put(name, each.name, each.nameSize);
    put(handle, each.handle, each.handleSize);
    each.units = FuzzyMatch::unitsOf(name) | FuzzyMatch::unitsOf(handle);
  }
}

const std::shared_ptr<const MailFriendIds>& MailFriendSearch::_ids() {
  if (!_friendIds) _friendIds = std::make_shared<const MailFriendIds>(_friends);
  return _friendIds;
}

const MailOrder& MailFriendSearch::_listedOrder() {
  if (!_listed) {
    // The pinned friends first, each part newest activity first: the activity order split.
    const std::vector<qsizetype>& activity = _byActivity();
    std::vector<qsizetype> listed;
    listed.reserve(activity.size());
    for (const bool pinned : {true, false}) {
      for (const qsizetype at : activity)
        if (_friends.at(at).isPinned == pinned) listed.push_back(at);
    }
    _listed = MailOrder(std::move(listed), _ids());
  }
  return *_listed;
}

const std::vector<qsizetype>& MailFriendSearch::_byActivity() {
  if (!_activity) {
    _activity = activityOrderWhere(_friends, [](const Correspondent&) { return true; });
  }
  return *_activity;
}

std::optional<Correspondent> MailState::friendById(const QString& id) const {
  const auto it = std::find_if(friends.begin(), friends.end(),
                               [&id](const Correspondent& row) { return row.id == id; });
  return it == friends.end() ? std::nullopt : std::optional<Correspondent>(*it);
}

}  // namespace lyrette
