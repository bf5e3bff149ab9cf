#pragma once

#include "core/utils/models/keyed_list_model.h"
#include "features/mail/screen/mail_rows.h"

#include <QHash>

#include <functional>
#include <memory>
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

  // Brings the list to the rows of friends at places, in their order (the first place of an
  // identifier wins). A row is made, with its texts in the catalogue, when a view first reads
  // it; it is kept while its friend and its place stay as they were, and reported as changed
  // otherwise.
  void setRows(QList<Correspondent> friends, std::vector<MailRowPlace> places);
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
  struct Entry {
    const Correspondent* friend_ = nullptr;  // in the friends list the entry came with
    MailRowPlace place;
    mutable std::unique_ptr<MailRow> row{};  // made when first read
  };
  // The rows of one list: entries in its order, and each identifier's entry.
  struct Rows {
    QList<Correspondent> friends;  // never changed: entries point into it
    std::vector<Entry> entries;
    QHash<QString, int> at;
  };
  const Entry* entryOf(const QModelIndex& index) const;
  const MailRow& rowIn(const Entry& entry) const;

  Rows _now;
  // While a change is applied, views may still read the rows that leave.
  const Rows* _before = nullptr;
  const AppLocalizations* _catalog = nullptr;
  std::function<QString(const QDateTime&)> _stampOf;
  // Each time as the list reads it, formatted once: a view asks again whenever a row is built.
  mutable QHash<QDateTime, QString> _stamps;
};

}  // namespace lyrette
