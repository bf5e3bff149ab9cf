#include "features/mail/data/mail_state.h"

#include "core/utils/fuzzy_match.h"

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

std::optional<Correspondent> MailState::friendById(const QString& id) const {
  const auto it = std::find_if(friends.begin(), friends.end(),
                               [&id](const Correspondent& row) { return row.id == id; });
  return it == friends.end() ? std::nullopt : std::optional<Correspondent>(*it);
}

}  // namespace lyrette
