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
  const auto shown = _rows.constFind(keys().at(index.row()));
  if (shown == _rows.constEnd()) return {};
  const LibraryRow& row = shown->row;
  const LibraryShare& letter = row.letter;
  switch (role) {
    case KeyRole:
      return keyOf(row);
    case SeqRole:
      return row.header ? QVariant() : QVariant(letter.seq);
    case AnchorableRole:
      return !row.header && !row.departing;
    case HeaderRole:
      return shown->label;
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
  QList<Shown> shown;
  shown.reserve(rows.size());
  for (LibraryRow& row : rows) {
    QString label = row.header ? labelOf(*row.header) : QString();
    shown.append({std::move(row), std::move(label)});
  }
  replaceRows(_rows, std::move(shown), [](const Shown& each) { return keyOf(each.row); });
}

QList<LibraryRow> LibraryRowsModel::rows() const {
  QList<LibraryRow> rows;
  rows.reserve(count());
  for (const QString& key : keys()) rows.append(_rows.value(key).row);
  return rows;
}

const LibraryShare* LibraryRowsModel::letter(const QString& id) const {
  const auto shown = _rows.constFind(id);
  return shown == _rows.constEnd() || shown->row.header ? nullptr : &shown->row.letter;
}

}  // namespace lyrette
