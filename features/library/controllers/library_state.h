#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QtQml/qqmlregistration.h>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include "core/data/models/library_search.h"
#include "core/data/models/library_share.h"
#include "core/utils/controllers/state_type.h"
#include "core/utils/side_by_side_texts.h"
#include "features/library/data/library_enums.h"
#include "features/library/data/library_search_pick.h"

namespace lyrette {

// Where each entry of one list of entries stands, by identifier: kept beside the states that
// share that list (a search narrows the same letters again and again), so that a narrowed half
// is read from the found identifiers instead of testing every entry.
class LibraryEntryIndex {
 public:
  // The place in entries of the entry with id, or -1; the lookup is built again when entries
  // is another list than the one indexed (which carries each identifier once).
  qsizetype placeOf(const QList<LibraryShare>& entries, const QString& id);
  // Where each entry whose identifier ids holds stands in the half half() gave last (see
  // ranksIn), in no order; entries not in it and identifiers of no entry are left out. Valid
  // until the next call: its buffers are kept, so a result allocates nothing in proportion.
  const std::vector<qint32>& ranksOf(const QList<LibraryShare>& entries, const QSet<QString>& ids,
                                     bool archived);
  // As ranksOf, of the entries at places: no identifier is read.
  const std::vector<qint32>& ranksAt(const QList<LibraryShare>& entries,
                                     const std::vector<qint32>& places, bool archived);
  // Builds the lookup for entries now.
  void prepare(const QList<LibraryShare>& entries);
  // The lookup for entries is built: placeIn answers without a pass over them.
  bool holds(const QList<LibraryShare>& entries) const {
    return _following && _entries.isSharedWith(entries) && !_slots.empty();
  }
  // placeOf in the entries the lookup holds.
  qsizetype placeIn(QStringView id) const;
  // The identifier of the entry at place in the entries the lookup holds, sharing the lookup's
  // one text of them: its copies count references there, not in the entry's own text.
  QString idAt(qsizetype place) const { return _ids.shareAt(place); }
  // A half that narrows nothing (a search cleared), as made last for these entries and
  // departures, else made now and kept.
  QList<const LibraryShare*> half(const QList<LibraryShare>& entries,
                                  const QHash<QString, LibraryDeparture>& departing, bool archived,
                                  const std::function<QList<const LibraryShare*>()>& make);
  // Where each entry stands in the half half() gave last (by its place in the entries; -1: not
  // in it), made once per half.
  const std::vector<qint32>& ranksIn(bool archived);

 private:
  void _follow(const QList<LibraryShare>& entries);
  void _build();
  // The place of id, whose hash is hash, probing from slot at on; -1 for none.
  qsizetype _probe(QStringView id, quint32 hash, size_t at) const;

  // Shares the indexed list's data: while it lives, no other list can take its place.
  QList<LibraryShare> _entries;
  bool _following = false;
  // Open addressing over the identifiers' hashes: a probe compares hashes, and only an equal
  // hash reads an identifier, from the identifiers side by side rather than from the entries
  // (a hundred thousand letters and their texts lie all over memory).
  SideBySideTexts _ids;
  // A slot holds where its identifier lies in _ids, so that a probe reads nothing else.
  struct Slot {
    quint32 hash = 0;
    qint32 place = -1;  // -1: free
    quint32 start = 0;
    quint32 size = 0;
  };
  std::vector<Slot> _slots;  // a power of two, at least twice the entries, once built
  struct Half {
    bool made = false;
    QHash<QString, LibraryDeparture> departing;
    QList<const LibraryShare*> letters;
    std::vector<qint32> ranks;  // empty until asked for
  };
  Half _halves[2];                  // the library's, the archive's
  std::vector<qint32> _foundRanks;  // ranksOf's, kept with its room
};

struct LibraryState;

// Where the letters a search found stand in the entries, as laying its answer over them told:
// read there, they are not looked up again by identifier. It holds the lists it was made for,
// and serves only a state whose entries and found set are those same lists.
struct LibraryFoundPlaces {
  QList<LibraryShare> entries;
  QSet<QString> found;
  std::vector<qint32> places;  // one for each found identifier that is an entry's
  bool serves(const LibraryState& state) const;
};

// Everything the library feature shows: both halves and search results in one list (each entry
// in its half by its archived flag), the entries leaving a list, the view, the sort, the search
// and its suggestions, and the load status of each half. Replaced whole on every change.
struct LibraryState {
  Q_GADGET
  QML_VALUE_TYPE(libraryState)
  Q_PROPERTY(lyrette::StateTypes::StateType stateType MEMBER stateType)
  Q_PROPERTY(lyrette::LibraryViews::LibraryView view MEMBER view)
  Q_PROPERTY(
      lyrette::LibrarySortDirections::LibrarySortDirection sortDirection MEMBER sortDirection)
  Q_PROPERTY(QString query MEMBER query)
  Q_PROPERTY(lyrette::StateTypes::StateType searchType MEMBER searchType)
  Q_PROPERTY(lyrette::StateTypes::StateType archiveType MEMBER archiveType)
  Q_PROPERTY(int freshCount READ freshCount)
  Q_PROPERTY(bool isSearching READ isSearching)
  Q_PROPERTY(bool holds READ holds)

 public:
  StateType stateType = StateType::idle;  // the library half
  QList<LibraryShare> entries{};          // order carries no meaning
  QHash<QString, LibraryDeparture> departing{};
  LibraryView view = LibraryView::library;
  LibrarySortDirection sortDirection = LibrarySortDirection::desc;
  QString query{};
  QList<LibrarySearchPick> picks{};
  LibrarySearchFilters filters{};
  std::optional<QSet<QString>> found{};  // none while no search result is known
  // Set with found by setFound; dropped by the controller once it no longer serves.
  std::shared_ptr<const LibraryFoundPlaces> foundPlaces{};
  StateType searchType = StateType::idle;
  LibrarySuggestions suggestions{};
  StateType archiveType = StateType::idle;

  // The library half shown: newest first (higher seq, then later receivedAt), reversed for asc;
  // an entry moving out keeps showing in the half it left until its departure ends.
  QList<LibraryShare> libraryEntries() const;
  // The archive half shown, always newest first.
  QList<LibraryShare> archiveEntries() const;
  // The view's half as libraryEntries or archiveEntries gives it, pointing into entries: valid
  // while this state lives unchanged, and no letter is copied. With an index, a result that
  // found few of the entries is read through it.
  QList<const LibraryShare*> shownLetters(LibraryView view,
                                          LibraryEntryIndex* index = nullptr) const;
  // Entries not archived, not listened and without reaction, departing or searched in alike.
  int freshCount() const;
  bool isSearching() const { return filters.hasActiveFilters(); }
  // Some entry is in the library half.
  bool holds() const;
  // The view's half shows some entry (libraryEntries or archiveEntries is not empty).
  bool showsAny(LibraryView view) const;
  Q_INVOKABLE bool isDeparting(const QString& id) const { return departing.contains(id); }
  // What a search found, once the entries hold its letters, with where they stand in entries.
  void setFound(QSet<QString> ids, std::vector<qint32> places);

  bool operator==(const LibraryState&) const = default;

 private:
  QList<const LibraryShare*> _half(bool archived, LibraryEntryIndex* index) const;
  bool _shows(const LibraryShare& entry, bool archived, bool narrowed) const;
};

}  // namespace lyrette
