#include "features/mail/data/mail_state.h"

#include "core/utils/fuzzy_match.h"

#include <algorithm>

namespace lyrette {

QDateTime activityTimeOf(const Correspondent& correspondent) {
  return correspondent.lastEvent ? correspondent.lastEvent->timestamp
                                 : correspondent.becameFriendsAt;
}

QList<Correspondent> MailState::byActivity() const {
  QList<Correspondent> sorted = friends;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const Correspondent& a, const Correspondent& b) {
                     return activityTimeOf(a) > activityTimeOf(b);
                   });
  return sorted;
}

QList<Correspondent> MailState::pinned() const {
  QList<Correspondent> rows = byActivity();
  rows.removeIf([](const Correspondent& row) { return !row.isPinned; });
  return rows;
}

QList<Correspondent> MailState::living() const {
  QList<Correspondent> rows = byActivity();
  rows.removeIf([](const Correspondent& row) { return row.isPinned; });
  return rows;
}

QList<Correspondent> MailState::visibleFriends() const {
  const QString trimmed = query.trimmed();
  if (trimmed.isEmpty()) return friends;
  QList<Correspondent> rows = byActivity();
  rows.removeIf([&trimmed](const Correspondent& row) {
    return !FuzzyMatch::person(trimmed, row.name, row.username);
  });
  return rows;
}

std::optional<Correspondent> MailState::friendById(const QString& id) const {
  const auto it = std::find_if(friends.begin(), friends.end(),
                               [&id](const Correspondent& row) { return row.id == id; });
  return it == friends.end() ? std::nullopt : std::optional<Correspondent>(*it);
}

}  // namespace lyrette
