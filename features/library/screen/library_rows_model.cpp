#include "features/library/screen/library_rows_model.h"

#include "core/widgets/music/music_card_data.h"

namespace lyrette {

namespace {

QString keyOf(const LibraryRow& row) {
  return row.header ? QStringLiteral("day:") + toString(*row.header) : row.letter.id;
}

}  // namespace

QVariant LibraryRowsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= count()) return {};
  const QString& key = keys().at(index.row());
  const auto shown = _rows.constFind(key);
  if (shown == _rows.constEnd()) return {};
  const LibraryRow& row = *shown;
  const LibraryShare& letter = row.letter;
  switch (role) {
    case KeyRole:
      return keyOf(row);
    case SeqRole:
      return row.header ? QVariant() : QVariant(letter.seq);
    case AnchorableRole:
      return !row.header && !row.departing;
    case HeaderRole:
      return row.header ? _labels.value(key) : QString();
    case FirstRole:
      return row.first;
    case DepartingRole:
      return row.departing;
    case CardRole:
      return row.header ? QVariant()
                        : QVariant::fromValue(MusicCardData::ofShare(letter, letter.archived));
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

void LibraryRowsModel::setRows(QList<LibraryRow> rows,
                               const std::function<QString(RelativeDateBucket)>& labelOf) {
  QHash<QString, QString> labels;
  for (const LibraryRow& row : std::as_const(rows))
    if (row.header) labels.insert(keyOf(row), labelOf(*row.header));
  // In place before the rows move, so that a header that arrives reads its label at once.
  const QHash<QString, QString> before = std::exchange(_labels, std::move(labels));
  replaceRows(_rows, std::move(rows), keyOf);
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
  for (const QString& key : keys()) rows.append(_rows.value(key));
  return rows;
}

const LibraryShare* LibraryRowsModel::letter(const QString& id) const {
  const auto shown = _rows.constFind(id);
  return shown == _rows.constEnd() || shown->header ? nullptr : &shown->letter;
}

}  // namespace lyrette
