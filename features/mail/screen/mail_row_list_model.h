#pragma once

#include "core/utils/models/keyed_list_model.h"
#include "features/mail/screen/mail_rows.h"

#include <QHash>

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace lyrette {

// The rows of the mail list for QML, known by the person's identifier: a new list moves,
// inserts and removes rows, so a row's delegate follows its friend.
class MailRowListModel : public KeyedListModel {
  Q_OBJECT

 public:
  enum Role {
    IdRole = Qt::UserRole + 1,
    IsSelfRole,
    TitleRole,
    SubtitleRole,
    EventGlyphRole,  // an icon-font name, or empty
    EventAccentRole,
    TimeRole,
    PinnedRole,
    SelectedRole,
    EmphasizedRole,
    DepartingRole,
    NewDotRole,
    BadgeCountRole,
    BadgeReactionRole,  // an icon-font name, or empty
    AccessibleValueRole,
    AvatarUrlRole,
    RowRole,  // the whole MailRow, for the row item
  };
  // Views read by name only what a row's delegate takes (rowId, title, time, departing and
  // mailRow, the rest of the row being inside it): a delegate with required properties is
  // offered every named role each time it is made or reused. data() answers every role.

  // A keystroke may hide or bring back most rows: the list view gets them rewritten in place
  // rather than as dozens of signals.
  explicit MailRowListModel(QObject* parent = nullptr) : KeyedListModel(parent) {
    giveByPositionBeyond(16);
  }

  // Brings the list to the rows of the friends at the order's places (the first place of an
  // identifier wins). A row is made, with its texts in the catalogue and what marks give it,
  // when a view first reads it; a made row is kept while its friend and its place stay as they
  // were, and reported as changed otherwise (a row no view has read has nothing to report).
  void setRows(QList<Correspondent> friends, MailOrder order, MailRowMarks marks = {});
  void setRows(MailRowPlacing placing) {
    setRows(std::move(placing.friends), std::move(placing.order), std::move(placing.marks));
  }
  // Checks once that the friends shown hold each identifier once, ahead of a change that brings
  // many of them.
  void prepareMany() { uniqueIdsOf(_now); }
  // A new catalogue remakes the texts of every row; without one, rows have none.
  void setCatalog(const AppLocalizations* catalog);
  // How a row's time reads (the list time stamp); asked only for the rows a view draws.
  void setStampOf(std::function<QString(const QDateTime&)> stampOf) {
    _stampOf = std::move(stampOf);
    _stamps.clear();
  }
  // The row of id, or none; valid until the next change of the list.
  const MailRow* rowOf(const QString& id) const;

  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

 private:
  // A row as made when a view read it, with what it was made from.
  struct Made {
    const Correspondent* friend_ = nullptr;  // in the friends list the row came with
    MailRowPlace place;
    MailRow row;
  };
  // The rows of one list: its order, and each identifier's row once asked for (a keystroke
  // brings thousands of rows, a view reads a few).
  struct Rows {
    QList<Correspondent> friends;  // never changed: rows point into it
    MailOrder order;               // each place and each identifier once
    MailRowMarks marks;
    std::optional<bool> uniqueIds;  // whether no two friends share an identifier, once known
    mutable std::unordered_map<int, std::unique_ptr<Made>> made;  // by row
    mutable std::optional<QHash<QString, int>> at;
    const QStringList& keys() const { return order.idsIn(friends); }
    const QHash<QString, int>& lookup() const;
  };
  // Whether the friends of next hold each identifier once (known from the rows before when
  // they share their friends).
  bool uniqueIdsOf(Rows& next) const;
  // Where the rows of next stand now.
  Places placesIn(const Rows& next) const;
  // The rows and the row an index reads, between the old list and the new one while a change
  // is applied.
  std::pair<const Rows*, int> rowsOf(const QModelIndex& index) const;
  const MailRow& rowIn(const Rows& rows, int row) const;

  Rows _now;
  // While a change is applied, views may still read the rows that leave.
  const Rows* _before = nullptr;
  const AppLocalizations* _catalog = nullptr;
  std::function<QString(const QDateTime&)> _stampOf;
  // Each time as the list reads it, formatted once: a view asks again whenever a row is built.
  mutable QHash<QDateTime, QString> _stamps;
};

}  // namespace lyrette
