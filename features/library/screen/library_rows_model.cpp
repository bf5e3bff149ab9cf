#include "features/library/screen/library_rows_model.h"

#include "core/widgets/music/music_card_data.h"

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

void LibraryRowsModel::setRows(const LibraryState& state, const QDateTime& now,
                               const std::function<QString(RelativeDateBucket)>& labelOf) {
  // The rows point into the state's letters, which this copy shares.
  QList<LibraryShare> letters = state.entries;
  QList<LibraryRow> rows = libraryRowsOf(state, now, &_entryIndex);
  QHash<QString, QString> labels;
  QStringList keys;
  keys.reserve(rows.size());
  for (const LibraryRow& row : rows) {
    keys << keyOf(row);
    if (row.header) labels.insert(keys.last(), labelOf(*row.header));
  }
  // In place before the rows move, so that a header that arrives reads its label at once.
  const QHash<QString, QString> before = std::exchange(_labels, std::move(labels));

  // A row that stays is reported changed only when it differs from the row it was.
  const Places places = placesOf(keys);
  std::vector<bool> changed;
  for (qsizetype row = 0; row < rows.size(); ++row) {
    const int was = places.from[size_t(row)];
    if (was < 0 || _shown[was] == rows[row]) continue;
    if (changed.empty()) changed.resize(size_t(rows.size()));
    changed[size_t(row)] = true;
  }
  // The new rows are in place while the rows move; the old ones and their letters live until
  // they have moved.
  const QList<LibraryRow> oldRows = std::exchange(_shown, std::move(rows));
  const QList<LibraryShare> oldLetters = std::exchange(_letters, std::move(letters));
  applyPlaced(keys, changed, places);
  _nextAt.clear();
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
  const LibraryRow* row = _rowAt(indexOf(id));
  return row ? row->letter : nullptr;
}

}  // namespace lyrette
