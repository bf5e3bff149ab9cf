#pragma once

#include <QtQml/qqmlregistration.h>
#include <QHash>

#include <optional>
#include <vector>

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

  // The feed finds its views by key after any signal, and the archive's list pools its
  // delegates: a search that leaves or brings many runs of rows is one reset.
  explicit LibraryRowsModel(QObject* parent = nullptr) : KeyedListModel(parent) { resetBeyond(64); }

  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;
  int keyRole() const override { return KeyRole; }
  int indexOf(const QString& key) const override;

  // Brings the rows to the list the state shows against now; the labels of day headers come
  // from labelOf. The model keeps the state's letters: its rows point into them. The state's
  // entries carry each identifier once.
  void setRows(const LibraryState& state, const QDateTime& now,
               const std::function<QString(RelativeDateBucket)>& labelOf);
  // Makes what narrowing the state's letters needs (the lookup of their identifiers) now.
  void prepareSearch(const LibraryState& state) { _entryIndex.prepare(state.entries); }
  // Valid while the model shows them.
  QList<LibraryRow> rows() const;
  // The row of a key, or null; valid until the rows change.
  const LibraryRow* row(const QString& key) const;
  const LibraryShare* letter(const QString& id) const;

 private:
  // The row of a place, read from the new rows while a change is applied.
  const LibraryRow* _rowAt(int row) const;
  // Where the rows stand now: by their letters' places when they point into the letters shown
  // now, else by their keys.
  Places _placesIn(const QList<LibraryRow>& rows, const QList<LibraryShare>& letters,
                   const QStringList& keys) const;

  QList<LibraryShare> _letters;
  LibraryEntryIndex _entryIndex;
  // Writes the rows of _shown into _rowOfPlace, or clears them there.
  void _placeShown(bool placing);

  // By a letter's place in _letters, its row in _shown, else -1; the day headers' rows by
  // bucket. Kept while no change is applied.
  std::vector<int> _rowOfPlace;
  int _headerRow[4] = {-1, -1, -1, -1};
  // The rows in the order of keys() (the new rows while a change is applied); the letters of
  // the state they were made from are kept.
  QList<LibraryRow> _shown;
  // While a change is applied, the new rows' places by key, once a view asks.
  mutable QHash<QString, int> _nextAt;
  // The day headers' labels by key: a new language reaches a header as a change of its row.
  QHash<QString, QString> _labels;
  // The rows a cleared search shows, with their keys, kept while their letters are shown: the
  // search cleared again gives them back without a key made.
  struct Cleared {
    QList<LibraryShare> letters;
    QList<LibraryRow> rows;
    QStringList keys;
  };
  std::optional<Cleared> _cleared;
  // What the rows were last made from: the rows stay while it does.
  struct Inputs {
    QList<LibraryShare> entries;
    QHash<QString, LibraryDeparture> departing;
    LibraryView view;
    LibrarySortDirection sortDirection;
    bool searching;
    std::optional<QSet<QString>> found;
    QDate day;  // the archive's groups are against it
    bool sameRowsAs(const LibraryState& state, const QDate& today) const;
  };
  std::optional<Inputs> _inputs;
};

}  // namespace lyrette
