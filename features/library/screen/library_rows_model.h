#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QtQml/qqmlregistration.h>

#include "features/library/screen/library_screen_choices.h"

namespace lyrette {

// The library screen's rows keyed by letter identifier (a day header by its bucket), so a
// letter's delegate keeps its state when letters above it come or go. The index lookup is
// built once per change of rows.
class LibraryRowsModel : public QAbstractListModel {
  Q_OBJECT
  QML_ANONYMOUS

 public:
  enum Role {
    KeyRole = Qt::UserRole + 1,
    SeqRole,
    AnchorableRole,
    HeaderRole,  // the day label of a header row, else ""
    FirstRole,
    DepartingRole,
    CardRole,
    ReactionRole,
    MessageRole,
    MessageRemovedRole,
    ArchivedRole,
  };

  using QAbstractListModel::QAbstractListModel;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  // Replaces the rows; the labels of day headers come from labelOf.
  void setRows(QList<LibraryRow> rows, const std::function<QString(RelativeDateBucket)>& labelOf);
  const QList<LibraryRow>& rows() const { return _rows; }
  // -1 when the key names no row.
  Q_INVOKABLE int indexOf(const QString& key) const { return _indexOf.value(key, -1); }
  const LibraryShare* letter(const QString& id) const;

 private:
  QList<LibraryRow> _rows;
  QStringList _labels;
  QHash<QString, int> _indexOf;
};

}  // namespace lyrette
