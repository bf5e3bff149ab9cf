#pragma once

#include "core/data/models/correspondent.h"
#include "core/utils/controllers/state_type.h"
#include "core/utils/fuzzy_match.h"

#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <optional>
#include <vector>

namespace lyrette {

// The mail list: the self row, the friends as last read (pending pin edits applied), the rows
// that are leaving, the search text and the last failure.
struct MailState {
  Q_GADGET
  QML_VALUE_TYPE(mailState)
  Q_PROPERTY(lyrette::StateTypes::StateType stateType MEMBER stateType CONSTANT)
  Q_PROPERTY(QString query MEMBER query CONSTANT)
  Q_PROPERTY(bool hasData READ hasData CONSTANT)
  Q_PROPERTY(bool isFiltering READ isFiltering CONSTANT)
  Q_PROPERTY(bool hasError READ hasError CONSTANT)
  Q_PROPERTY(int friendCount READ friendCount CONSTANT)

 public:
  StateType stateType = StateType::idle;
  std::optional<Correspondent> self{};
  QList<Correspondent> friends{};  // server order
  QSet<QString> departingIds{};
  QString query{};  // as typed
  std::exception_ptr error{};

  bool hasData() const { return !friends.isEmpty() || self.has_value(); }
  bool hasError() const { return bool(error); }
  int friendCount() const { return int(friends.size()); }
  bool isFiltering() const { return !query.trimmed().isEmpty(); }

  // Newest activity first (last event, else the start of the friendship); ties keep no order.
  QList<Correspondent> byActivity() const;
  QList<Correspondent> pinned() const;
  QList<Correspondent> living() const;
  // The friends in server order, or while searching those that match, newest activity first.
  QList<Correspondent> visibleFriends() const;
  // The places in friends of the rows as the list shows them (the pinned friends, then the
  // rest, each newest activity first), and of the friends that match the search text newest
  // activity first: for readers that need no copies. At most limit places, the first ones.
  std::vector<qsizetype> listOrder(std::size_t limit = SIZE_MAX) const;
  std::vector<qsizetype> matchingOrder(std::size_t limit = SIZE_MAX) const;
  // Whether a friend matches the search text (false without one).
  bool anyFriendMatches() const;
  // Never the self row.
  std::optional<Correspondent> friendById(const QString& id) const;

  bool operator==(const MailState&) const = default;
};

// The list's orders as MailState gives them, kept between keystrokes for one list of friends:
// each friend's name and handle folded once, the list sorted once, and the matches of the last
// queries, so that a query typed on from one of them looks only among its matches and one
// typed back is found again.
class MailFriendSearch {
 public:
  // state.listOrder(limit) while state is not filtering, else state.matchingOrder(limit).
  std::vector<qsizetype> order(const MailState& state, std::size_t limit = SIZE_MAX);
  // Folds the friends and sorts them now, ahead of the searches that will need it.
  void prepare(const QList<Correspondent>& friends);

 private:
  struct Folded {
    QString name;
    QString handle;
    quint64 units = 0;  // FuzzyMatch::unitsOf both
  };
  static Folded folded(const Correspondent& person);
  struct Found {
    PersonQuery query;
    std::vector<qsizetype> places;  // in activity order
  };
  // Keeps what holds for friends, and forgets what held for another list.
  void _adopt(const QList<Correspondent>& friends);
  void _fold();
  const std::vector<qsizetype>& _byActivity();
  const std::vector<qsizetype>& _listedOrder();

  QList<Correspondent> _friends;  // shared: its data stays while it is the list searched
  std::vector<Folded> _folded;    // by place, once a search needs them
  std::optional<std::vector<qsizetype>> _listed;
  std::optional<std::vector<qsizetype>> _activity;
  std::deque<Found> _found;  // the latest first
};

// When a friend was last active: the last event's time, else the start of the friendship.
QDateTime activityTimeOf(const Correspondent& correspondent);

}  // namespace lyrette
