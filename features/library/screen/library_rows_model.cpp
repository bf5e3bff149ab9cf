#include "features/library/screen/library_rows_model.h"

#include "core/widgets/music/music_card_data.h"

namespace lyrette {

namespace {

QString keyOf(const LibraryRow& row) {
  return row.header ? QStringLiteral("day:") + toString(*row.header) : row.letter.id;
}

}  // namespace

int LibraryRowsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(_rows.size());
}

QVariant LibraryRowsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= _rows.size()) return {};
  const LibraryRow& row = _rows[index.row()];
  const LibraryShare& letter = row.letter;
  switch (role) {
    case KeyRole:
      return keyOf(row);
    case SeqRole:
      return row.header ? QVariant() : QVariant(letter.seq);
    case AnchorableRole:
      return !row.header && !row.departing;
    case HeaderRole:
      return _labels[index.row()];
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
  beginResetModel();
  _rows = std::move(rows);
  _labels.clear();
  _indexOf.clear();
  _labels.reserve(_rows.size());
  _indexOf.reserve(_rows.size());
  for (qsizetype i = 0; i < _rows.size(); ++i) {
    _labels.append(_rows[i].header ? labelOf(*_rows[i].header) : QString());
    _indexOf.insert(keyOf(_rows[i]), int(i));
  }
  endResetModel();
}

const LibraryShare* LibraryRowsModel::letter(const QString& id) const {
  const int at = indexOf(id);
  return at < 0 || _rows[at].header ? nullptr : &_rows[at].letter;
}

}  // namespace lyrette
