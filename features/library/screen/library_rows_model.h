#pragma once

#include <QHash>
#include <QtQml/qqmlregistration.h>

#include "core/utils/models/keyed_list_model.h"
#include "features/library/screen/library_screen_choices.h"

namespace lyrette {

// The library screen's rows keyed by letter identifier (a day header by its bucket): a new
// list moves, inserts and removes rows and reports the rows whose data changed, so a letter's
// delegate keeps its state when letters above it come or go.
class LibraryRowsModel : public KeyedListModel {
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

  using KeyedListModel::KeyedListModel;

  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  // Brings the rows to rows; the labels of day headers come from labelOf.
  void setRows(QList<LibraryRow> rows,
               const std::function<QString(RelativeDateBucket)>& labelOf);
  QList<LibraryRow> rows() const;
  const LibraryShare* letter(const QString& id) const;

 private:
  QHash<QString, LibraryRow> _rows;
  // The day headers' labels by key: a new language reaches a header as a change of its row.
  QHash<QString, QString> _labels;
};

}  // namespace lyrette
