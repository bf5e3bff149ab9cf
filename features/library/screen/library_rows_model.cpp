#include "features/library/screen/library_rows_model.h"

#include "core/widgets/music/music_card_data.h"

#include <QScopeGuard>

#include <algorithm>
#include <vector>

namespace lyrette {

namespace {

QString keyOf(const LibraryRow& row) {
  return row.header ? QStringLiteral("day:") + toString(*row.header) : row.letter->id;
}

}  // namespace

QVariant LibraryRowsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= count()) return {};
  const QString& key = keys().at(index.row());
  const LibraryRow* shown = _rowAt(index.row());
  if (!shown) return {};
  const LibraryRow& row = *shown;
  if (row.header) {
    switch (role) {
      case KeyRole:
        return key;
      case HeaderRole:
        return _labels.value(key);
      case AnchorableRole:
      case FirstRole:
      case DepartingRole:
      case ArchivedRole:
        return false;
      case ReactionRole:
        return QString();
      default:
        return {};
    }
  }
  const LibraryShare& letter = *row.letter;
  switch (role) {
    case KeyRole:
      return key;
    case SeqRole:
      return letter.seq;
    case AnchorableRole:
      return !row.departing;
    case HeaderRole:
      return QString();
    case FirstRole:
      return row.first;
    case DepartingRole:
      return row.departing;
    case CardRole:
      return QVariant::fromValue(MusicCardData::ofShare(letter, letter.archived));
    case ReactionRole:
      return letter.reaction ? enumNameText(*letter.reaction) : QString();
    case MessageRole:
      return letter.reactionMessage ? QVariant(*letter.reactionMessage) : QVariant();
    case MessageRemovedRole:
      return letter.reactionMessageRemoved ? QVariant(int(*letter.reactionMessageRemoved))
                                           : QVariant();
    case ArchivedRole:
      return letter.archived;
    default:
      return {};
  }
}

QHash<int, QByteArray> LibraryRowsModel::roleNames() const {
  return {{KeyRole, "key"},
          {SeqRole, "seq"},
          {AnchorableRole, "anchorable"},
          {HeaderRole, "header"},
          {FirstRole, "first"},
          {DepartingRole, "departing"},
          {CardRole, "card"},
          {ReactionRole, "reaction"},
          {MessageRole, "message"},
          {MessageRemovedRole, "messageRemoved"},
          {ArchivedRole, "archived"}};
}

const LibraryRow* LibraryRowsModel::_rowAt(int row) const {
  if (row < 0 || row >= count()) return nullptr;
  if (!applying()) return row < _shown.size() ? &_shown[row] : nullptr;
  if (_nextAt.isEmpty()) {
    _nextAt.reserve(_shown.size());
    for (int at = 0; at < _shown.size(); ++at) _nextAt.insert(keyOf(_shown[at]), at);
  }
  const auto at = _nextAt.constFind(keys().at(row));
  return at == _nextAt.constEnd() ? nullptr : &_shown[*at];
}

void LibraryRowsModel::_placeShown(bool placing) {
  for (int& header : _headerRow) header = -1;
  // Many rows cleared at once are one fill, rather than a write at each row's place.
  const bool filling = !placing && size_t(_shown.size()) * 8 > _rowOfPlace.size();
  if (filling || _rowOfPlace.size() != size_t(_letters.size())) {
    _rowOfPlace.assign(size_t(_letters.size()), -1);
    if (filling) return;
  }
  const LibraryShare* const first = _letters.constData();
  for (int row = 0; row < _shown.size(); ++row) {
    const LibraryRow& shown = _shown.at(row);
    if (shown.header) {
      if (placing) _headerRow[int(*shown.header)] = row;
    } else {
      _rowOfPlace[size_t(shown.letter - first)] = placing ? row : -1;
    }
  }
}

int LibraryRowsModel::indexOf(const QString& key) const {
  // A letter's row by its place, where the letters' lookup is made already: a key asked for by
  // a view whose letter left would otherwise read every key, and build the keys' lookup.
  if (applying() || _shown.size() != count() || !_entryIndex.holds(_letters) ||
      key.startsWith(QLatin1String("day:")))
    return KeyedListModel::indexOf(key);
  const qsizetype place = _entryIndex.placeIn(key);
  return place < 0 ? -1 : _rowOfPlace[size_t(place)];
}

const LibraryRow* LibraryRowsModel::row(const QString& key) const {
  return _rowAt(indexOf(key));
}

KeyedListModel::Places LibraryRowsModel::_placesIn(const QList<LibraryRow>& rows,
                                                   const QList<LibraryShare>& letters,
                                                   const QStringList& keys) const {
  if (!letters.isSharedWith(_letters) || _shown.size() != count()) return placesOf(keys);
  // The letters carry each identifier once: a letter's row is known by its place, a day
  // header by its day. Only the rows shown are written and cleared again: a search over many
  // letters walks its rows, not the letters.
  const LibraryShare* const first = letters.constData();
  Places places;
  places.from.resize(size_t(rows.size()));
  places.stays.assign(size_t(_shown.size()), false);
  for (qsizetype row = 0; row < rows.size(); ++row) {
    const LibraryRow& next = rows[row];
    const int at =
        next.header ? _headerRow[int(*next.header)] : _rowOfPlace[size_t(next.letter - first)];
    places.from[size_t(row)] = at;
    if (at < 0) continue;
    places.stays[size_t(at)] = true;
    places.related = true;
  }
  return places;
}

bool LibraryRowsModel::Inputs::sameRowsAs(const LibraryState& state, const QDate& today) const {
  return state.entries.isSharedWith(entries) && state.view == view &&
         state.sortDirection == sortDirection && state.isSearching() == searching &&
         (!searching || state.found == found) && state.departing == departing &&
         (view != LibraryView::archive || today == day);
}

void LibraryRowsModel::setRows(const LibraryState& state, const QDateTime& now,
                               const std::function<QString(RelativeDateBucket)>& labelOf) {
  // A change that leaves every letter where it was (the text typed before its result, the search
  // applied and under way) keeps the rows: only the headers' labels are read again.
  const QDate today = now.date();
  if (_inputs && _inputs->sameRowsAs(state, today)) {
    for (int bucket = 0; bucket < 4; ++bucket) {
      const int row = _headerRow[bucket];
      if (row < 0) continue;
      const QString& key = keys().at(row);
      const QString label = labelOf(RelativeDateBucket(bucket));
      if (_labels.value(key) == label) continue;
      _labels.insert(key, label);
      Q_EMIT dataChanged(index(row), index(row));
    }
    return;
  }
  _inputs = Inputs{state.entries,
                   state.departing,
                   state.view,
                   state.sortDirection,
                   state.isSearching(),
                   state.isSearching() ? state.found : std::nullopt,
                   today};
  // The rows point into the state's letters, which this copy shares.
  QList<LibraryShare> letters = state.entries;
  QList<LibraryRow> rows = libraryRowsOf(state, now, &_entryIndex);
  QStringList keys;
  const auto same = [](const LibraryRow& a, const LibraryRow& b) {
    return a.letter == b.letter && a.header == b.header && a.first == b.first &&
           a.departing == b.departing;
  };
  // Kept rows of other letters never serve again.
  if (_cleared && !_cleared->letters.isSharedWith(letters)) _cleared.reset();
  if (_cleared && std::equal(rows.cbegin(), rows.cend(), _cleared->rows.cbegin(),
                             _cleared->rows.cend(), same)) {
    rows = _cleared->rows;
    keys = _cleared->keys;
  } else {
    // Keys that share the lookup's text of identifiers: many are made and dropped on each
    // result, and each letter's own identifier lies elsewhere in memory. Written in place.
    keys.resize(rows.size());
    QString* key = keys.data();
    if (_entryIndex.holds(letters)) {
      const LibraryShare* const first = letters.constData();
      for (const LibraryRow& row : std::as_const(rows))
        *key++ = row.header ? keyOf(row) : _entryIndex.idAt(row.letter - first);
    } else {
      for (const LibraryRow& row : std::as_const(rows)) *key++ = keyOf(row);
    }
    // Kept for a long list only: a short one costs little to make again.
    constexpr qsizetype keptFrom = 1024;
    if (!state.isSearching()) {
      _cleared.reset();
      if (rows.size() >= keptFrom) _cleared = Cleared{letters, rows, keys};
    }
  }
  QHash<QString, QString> labels;
  // Only the archive's rows have day headers.
  if (state.view == LibraryView::archive)
    for (qsizetype row = 0; row < rows.size(); ++row)
      if (rows.at(row).header) labels.insert(keys.at(row), labelOf(*rows.at(row).header));
  // In place before the rows move, so that a header that arrives reads its label at once.
  const QHash<QString, QString> before = std::exchange(_labels, std::move(labels));

  // A row that stays is reported changed only when it differs from the row it was.
  const Places places = _placesIn(rows, letters, keys);
  std::vector<bool> changed;
  for (qsizetype row = 0; row < rows.size(); ++row) {
    const int was = places.from[size_t(row)];
    if (was < 0 || _shown.at(was) == rows.at(row)) continue;
    if (changed.empty()) changed.resize(size_t(rows.size()));
    changed[size_t(row)] = true;
  }
  // The new rows are in place while the rows move; the old ones and their letters live until
  // they have moved.
  _placeShown(false);
  const QList<LibraryRow> oldRows = std::exchange(_shown, std::move(rows));
  const QList<LibraryShare> oldLetters = std::exchange(_letters, std::move(letters));
  applyPlaced(keys, changed, places);
  _nextAt.clear();
  _placeShown(true);
  for (auto it = _labels.constBegin(); it != _labels.constEnd(); ++it) {
    const auto old = before.constFind(it.key());
    if (old == before.constEnd() || *old == it.value()) continue;
    const QModelIndex at = index(indexOf(it.key()));
    Q_EMIT dataChanged(at, at);
  }
}

QList<LibraryRow> LibraryRowsModel::rows() const {
  return _shown;
}

const LibraryShare* LibraryRowsModel::letter(const QString& id) const {
  const LibraryRow* found = row(id);
  return found ? found->letter : nullptr;
}

}  // namespace lyrette
