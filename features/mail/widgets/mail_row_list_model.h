#pragma once

#include "core/utils/models/keyed_list_model.h"
#include "features/mail/widgets/mail_rows.h"

#include <QHash>

#include <functional>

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

  // A keystroke may hide or bring back most rows: the list view gets them rewritten in place
  // rather than as dozens of signals.
  explicit MailRowListModel(QObject* parent = nullptr) : KeyedListModel(parent) {
    giveByPositionBeyond(16);
  }

  void setRows(const QList<MailRow>& rows);
  // The rows moved into place.
  void setRows(QList<MailRow>&& rows);
  // With a catalogue, rows are given placed (placeMailRows) and each row's texts are made in
  // it when a view first reads them, then kept while the row stays as it was; without one,
  // rows are shown as given. A new catalogue remakes the texts of every row.
  void setCatalog(const AppLocalizations* catalog);
  // How a row's time reads (the list time stamp); asked only for the rows a view draws.
  void setStampOf(std::function<QString(const QDateTime&)> stampOf) {
    _stampOf = std::move(stampOf);
    _stamps.clear();
  }
  // The row of id, or none.
  const MailRow* rowOf(const QString& id) const;

  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

 private:
  // A row as the view reads it: with its texts, made now if they are not yet.
  const MailRow& describedOf(const MailRow& placed) const;
  void forgetTexts(const QList<MailRow>& next);

  QHash<QString, MailRow> _rows;
  const AppLocalizations* _catalog = nullptr;
  mutable QHash<QString, MailRow> _described;
  std::function<QString(const QDateTime&)> _stampOf;
  // Each time as the list reads it, formatted once: a view asks again whenever a row is built.
  mutable QHash<QDateTime, QString> _stamps;
};

}  // namespace lyrette
