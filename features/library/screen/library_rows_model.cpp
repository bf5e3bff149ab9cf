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
  const auto shown = _rows.constFind(key);
  if (shown == _rows.constEnd()) return {};
  const LibraryRow& row = shown->row;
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

void LibraryRowsModel::setRows(const LibraryState& state, const QDateTime& now,
                               const std::function<QString(RelativeDateBucket)>& labelOf) {
  // The rows point into the state's letters, which this copy shares.
  QList<LibraryShare> letters = state.entries;
  const QList<LibraryRow> rows = libraryRowsOf(state, now);
  QHash<QString, QString> labels;
  for (const LibraryRow& row : rows)
    if (row.header) labels.insert(keyOf(row), labelOf(*row.header));
  // In place before the rows move, so that a header that arrives reads its label at once.
  const QHash<QString, QString> before = std::exchange(_labels, std::move(labels));

  const quint64 shownList = _list;
  const quint64 list = ++_list;
  QStringList keys;
  keys.reserve(rows.size());
  QSet<QString> changed;
  // One lookup per row: a row that stays takes the new letter (equal or not) in place, and is
  // reported changed only when it differs; the old letters live until the rows moved.
  for (const LibraryRow& row : rows) {
    QString key = keyOf(row);
    const auto old = _rows.find(key);
    if (old == _rows.end()) {
      _rows.insert(key, Kept{row, list});
    } else {
      if (old->list == list) continue;  // a key listed twice: the first row wins
      if (old->list == shownList && !(old->row == row)) changed.insert(key);
      *old = Kept{row, list};
    }
    keys << std::move(key);
  }
  const QList<LibraryShare> shown = std::exchange(_letters, std::move(letters));
  applyKeys(keys, changed);
  // Rows not listed stay for a list that brings them back, unless they outgrow the letters.
  if (_rows.size() > 2 * std::max<qsizetype>(_letters.size(), rows.size()))
    _rows.removeIf([list](const auto& it) { return it.value().list != list; });
  for (auto it = _labels.constBegin(); it != _labels.constEnd(); ++it) {
    const auto old = before.constFind(it.key());
    if (old == before.constEnd() || *old == it.value()) continue;
    const QModelIndex at = index(indexOf(it.key()));
    Q_EMIT dataChanged(at, at);
  }
}

QList<LibraryRow> LibraryRowsModel::rows() const {
  QList<LibraryRow> rows;
  rows.reserve(count());
  for (const QString& key : keys()) rows.append(_rows.value(key).row);
  return rows;
}

const LibraryShare* LibraryRowsModel::letter(const QString& id) const {
  const auto shown = _rows.constFind(id);
  return shown == _rows.constEnd() || shown->list != _list ? nullptr : shown->row.letter;
}

}  // namespace lyrette
