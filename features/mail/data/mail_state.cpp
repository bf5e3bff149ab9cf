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
  std::vector<Key> order;
  order.reserve(size_t(rows.size()));
  for (qsizetype i = 0; i < rows.size(); ++i) {
    const Correspondent& row = rows[i];
    if (!keep(row)) continue;
    // An invalid time comes before none, as QDateTime orders it.
    const QDateTime& time = row.lastEvent ? row.lastEvent->timestamp : row.becameFriendsAt;
    order.push_back({pinnedFirst && row.isPinned,
                     time.isValid() ? time.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min(),
                     i});
  }
  // Latest first; among equal times the list's own order, so no stable sort is needed and the
  // first rows of a partial sort are those of a whole one.
  const auto before = [](const Key& a, const Key& b) {
    if (a.pinned != b.pinned) return a.pinned;
    return a.time > b.time || (a.time == b.time && a.at < b.at);
  };
  // A list that is already in order (as the list is after most changes) needs no sort.
  if (!std::is_sorted(order.begin(), order.end(), before)) {
    if (limit < order.size()) {
      std::partial_sort(order.begin(), order.begin() + std::ptrdiff_t(limit), order.end(), before);
    } else {
      std::sort(order.begin(), order.end(), before);
    }
  }
  std::vector<qsizetype> places;
  places.reserve(std::min(limit, order.size()));
  for (const Key& key : order) {
    if (places.size() == limit) break;
    places.push_back(key.at);
  }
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

std::vector<qsizetype> MailFriendSearch::order(const MailState& state, std::size_t limit) {
  _adopt(state.friends);
  const auto first = [limit](std::vector<qsizetype> places) {
    if (places.size() > limit) places.resize(limit);
    return places;
  };
  const bool whole = limit >= std::size_t(_friends.size());
  if (!state.isFiltering()) {
    // A list's first rows alone are sorted apart: its first frame need not wait for the rest.
    if (!_listed && !_activity && !whole) return state.listOrder(limit);
    _listedOrder();
    return first(*_listed);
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
        (within == _found.end() || found->places.size() < within->places.size()))
      within = found;
  }
  if (within != _found.end() && within->query == query) {
    Found again = std::move(*within);
    _found.erase(within);
    _found.push_front(std::move(again));
    return first(_found.front().places);
  }
  if (within == _found.end() && !_activity && !whole) return state.matchingOrder(limit);
  _fold();
  const std::vector<qsizetype>& among = within != _found.end() ? within->places : _byActivity();
  std::vector<qsizetype> places;
  for (const qsizetype at : among) {
    const Folded& each = _folded[size_t(at)];
    if (query.matchesFolded(each.name, each.handle, each.units)) places.push_back(at);
  }
  // A few results are kept: a word typed and taken back, a narrower one begun from each.
  constexpr std::size_t kept = 8;
  if (_found.size() == kept) _found.pop_back();
  _found.push_front(Found{std::move(query), std::move(places)});
  return first(_found.front().places);
}

void MailFriendSearch::prepare(const QList<Correspondent>& friends) {
  _adopt(friends);
  _fold();
  _listedOrder();
}

void MailFriendSearch::_adopt(const QList<Correspondent>& friends) {
  // A list that shares our data is unchanged: changing a shared list copies it.
  if (friends.constData() == _friends.constData() && friends.size() == _friends.size()) return;
  const QList<Correspondent> before = std::exchange(_friends, friends);
  std::vector<Folded> folded = std::exchange(_folded, {});
  _listed.reset();
  _activity.reset();
  _found.clear();
  if (folded.empty()) return;
  // Folds of friends whose name and handle stayed are kept, found by place or else by id.
  QHash<QString, qsizetype> byId;
  _folded.reserve(size_t(_friends.size()));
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
    if (was >= 0 && before[was].name == now.name && before[was].username == now.username) {
      _folded.push_back(std::move(folded[size_t(was)]));
    } else {
      _folded.push_back(MailFriendSearch::folded(now));
    }
  }
}

void MailFriendSearch::_fold() {
  if (!_folded.empty() || _friends.isEmpty()) return;
  _folded.reserve(size_t(_friends.size()));
  for (const Correspondent& each : std::as_const(_friends)) _folded.push_back(folded(each));
}

const std::vector<qsizetype>& MailFriendSearch::_listedOrder() {
  if (!_listed) {
    // The pinned friends first, each part newest activity first: the activity order split.
    const std::vector<qsizetype>& activity = _byActivity();
    std::vector<qsizetype> listed;
    listed.reserve(activity.size());
    for (const bool pinned : {true, false}) {
      for (const qsizetype at : activity)
        if (_friends.at(at).isPinned == pinned) listed.push_back(at);
    }
    _listed = std::move(listed);
  }
  return *_listed;
}

MailFriendSearch::Folded MailFriendSearch::folded(const Correspondent& person) {
  Folded folded{FuzzyMatch::fold(person.name), FuzzyMatch::fold(person.username)};
  folded.units = FuzzyMatch::unitsOf(folded.name) | FuzzyMatch::unitsOf(folded.handle);
  return folded;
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
