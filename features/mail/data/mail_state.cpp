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

// The places of the rows newest activity first, equal times in their given order. Sorting
// keys instead of the rows themselves: a list holds a thousand friends, and a keystroke sorts
// it again.
template <typename Keep>
std::vector<qsizetype> activityOrderWhere(const QList<Correspondent>& rows, Keep keep) {
  std::vector<std::pair<qint64, qsizetype>> order;
  order.reserve(size_t(rows.size()));
  for (qsizetype i = 0; i < rows.size(); ++i) {
    if (!keep(rows[i])) continue;
    // An invalid time comes before none, as QDateTime orders it.
    const QDateTime& time =
        rows[i].lastEvent ? rows[i].lastEvent->timestamp : rows[i].becameFriendsAt;
    order.emplace_back(
        time.isValid() ? time.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min(), i);
  }
  // Latest first; among equal times the list's own order, so no stable sort is needed.
  const auto before = [](const auto& a, const auto& b) {
    return a.first > b.first || (a.first == b.first && a.second < b.second);
  };
  // A list that is already in order (as the list is after most changes) needs no sort.
  if (!std::is_sorted(order.begin(), order.end(), before))
    std::sort(order.begin(), order.end(), before);
  std::vector<qsizetype> places;
  places.reserve(order.size());
  for (const auto& [time, at] : order) places.push_back(at);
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

std::vector<qsizetype> MailState::activityOrder() const {
  return activityOrderWhere(friends, [](const Correspondent&) { return true; });
}

std::vector<qsizetype> MailState::matchingOrder() const {
  const PersonQuery search(query);
  return activityOrderWhere(friends, [&search](const Correspondent& row) {
    return search.matches(row.name, row.username);
  });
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
