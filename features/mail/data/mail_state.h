#pragma once

#include "core/data/models/correspondent.h"
#include "core/utils/controllers/state_type.h"
#include "core/utils/fuzzy_match.h"
#include "core/utils/side_by_side_texts.h"

#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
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

// The identifiers of one list of friends side by side in one text: a list of identifiers made
// of its views copies none of the friends' own texts. A view is valid while this lives.
class MailFriendIds {
 public:
  explicit MailFriendIds(QList<Correspondent> friends)
      : _friends(std::move(friends)),
        _ids(_friends, [](const Correspondent& each) -> const QString& { return each.id; }) {}
  const QList<Correspondent>& friends() const { return _friends; }
  QString at(qsizetype place) const { return _ids.viewAt(place); }

 private:
  QList<Correspondent> _friends;
  SideBySideTexts _ids;
};

// Places in one list of friends in the order a list shows them, shared rather than copied: an
// order kept between keystrokes is handed on as it is, and the friends' identifiers at its
// places are gathered once for it.
class MailOrder {
 public:
  MailOrder() = default;
  // With ids, the identifiers are taken from them (as views, valid while the order or a copy
  // of it lives).
  explicit MailOrder(std::vector<qsizetype> places,
                     std::shared_ptr<const MailFriendIds> ids = nullptr);

  const std::vector<qsizetype>& places() const { return _d ? _d->places : _none; }
  std::size_t size() const { return places().size(); }
  bool empty() const { return places().empty(); }
  qsizetype operator[](std::size_t row) const { return places()[row]; }
  // The first count places: this order itself when it holds no more.
  MailOrder first(std::size_t count) const;
  // The identifiers at the places of friends, the list the places are in; kept with the order
  // while it is asked about that list.
  const QStringList& idsIn(const QList<Correspondent>& friends) const;
  // Whether no place comes twice.
  bool placesOnce(qsizetype friendCount) const;

 private:
  struct Data {
    std::vector<qsizetype> places;
    std::shared_ptr<const MailFriendIds> source;
    // Gathered when first asked; the list is held so that its identifiers stay its own.
    mutable QList<Correspondent> idsOf;
    mutable std::optional<QStringList> ids;
    mutable std::optional<bool> once;
  };
  std::shared_ptr<const Data> _d;
  inline static const std::vector<qsizetype> _none{};
};

// The list's orders as MailState gives them, kept between keystrokes for one list of friends:
// each friend's name and handle folded once, the list sorted once, and the matches of the last
// queries, so that a query typed on from one of them looks only among its matches and one
// typed back is found again.
class MailFriendSearch {
 public:
  // state.listOrder(limit) while state is not filtering, else state.matchingOrder(limit).
  MailOrder order(const MailState& state, std::size_t limit = SIZE_MAX);
  // Folds the friends and sorts them now, ahead of the searches that will need it.
  void prepare(const QList<Correspondent>& friends);

 private:
  // A friend's folded name and handle in the folded text.
  struct Folded {
    quint64 units = 0;  // FuzzyMatch::unitsOf both
    quint32 name = 0;
    quint32 nameSize = 0;
    quint32 handle = 0;
    quint32 handleSize = 0;
  };
  struct Found {
    PersonQuery query;
    std::vector<quint32> ranks;  // in activity order
    MailOrder places;            // the friends at those ranks
  };
  // Keeps what holds for friends, and forgets what held for another list.
  void _adopt(const QList<Correspondent>& friends);
  void _fold();
  // Folds the friends in activity order into one text; reused gives, by place, the rank in
  // before of a friend whose name and handle were folded already (-1: fold them now).
  void _layOut(const QString& beforeText, const std::vector<Folded>& before,
               const std::vector<qsizetype>& reused);
  bool _matches(const PersonQuery& query, quint32 rank) const;
  const std::shared_ptr<const MailFriendIds>& _ids();
  const std::vector<qsizetype>& _byActivity();
  const MailOrder& _listedOrder();

  QList<Correspondent> _friends;  // shared: its data stays while it is the list searched
  // Every folded name and handle side by side in activity order, which every search walks:
  // read in one sweep rather than from a text of each friend's own. Made once a search needs it.
  QString _text;
  std::vector<Folded> _folded;  // by rank in activity order
  std::shared_ptr<const MailFriendIds> _friendIds;
  std::optional<MailOrder> _listed;
  std::optional<std::vector<qsizetype>> _activity;
  std::deque<Found> _found;  // the latest first
};

// When a friend was last active: the last event's time, else the start of the friendship.
QDateTime activityTimeOf(const Correspondent& correspondent);

}  // namespace lyrette
