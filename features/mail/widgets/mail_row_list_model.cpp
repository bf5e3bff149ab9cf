#include "features/mail/widgets/mail_row_list_model.h"

namespace lyrette {

namespace {
QString idOf(const MailRow& row) { return row.id; }
}  // namespace

void MailRowListModel::setRows(const QList<MailRow>& rows) {
  forgetTexts(rows);
  replaceRows(_rows, rows, idOf);
}

void MailRowListModel::setRows(QList<MailRow>&& rows) {
  forgetTexts(rows);
  replaceRows(_rows, std::move(rows), idOf);
}

void MailRowListModel::forgetTexts(const QList<MailRow>& next) {
  if (_described.isEmpty()) return;
  // A row that changes, or leaves, has its texts made again when it is read.
  QSet<QString> kept;
  for (const MailRow& row : next) {
    const auto described = _described.constFind(row.id);
    if (described == _described.constEnd()) continue;
    const auto placed = _rows.constFind(row.id);
    if (placed != _rows.constEnd() && *placed == row) kept.insert(row.id);
  }
  _described.removeIf([&kept](const auto& it) { return !kept.contains(it.key()); });
}

void MailRowListModel::setCatalog(const AppLocalizations* catalog) {
  if (catalog == _catalog) return;
  _catalog = catalog;
  _described.clear();
  if (count() > 0) Q_EMIT dataChanged(index(0), index(count() - 1));
}

const MailRow& MailRowListModel::describedOf(const MailRow& placed) const {
  if (!_catalog || placed.isSelf) return placed;
  auto described = _described.find(placed.id);
  if (described == _described.end()) {
    described = _described.insert(placed.id, placed);
    describeMailRow(*described, *_catalog);
  }
  return *described;
}

const MailRow* MailRowListModel::rowOf(const QString& id) const {
  const auto it = _rows.constFind(id);
  return it == _rows.constEnd() ? nullptr : &*it;
}

QVariant MailRowListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= count()) return {};
  const MailRow* row = rowOf(keys().at(index.row()));
  if (!row) return {};
  switch (role) {
    case IdRole:
      return row->id;
    case IsSelfRole:
      return row->isSelf;
    case TitleRole:
      return row->title;
    case SubtitleRole:
      return describedOf(*row).subtitle.text;
    case EventGlyphRole:
      return eventGlyphNameOf(describedOf(*row).subtitle);
    case EventAccentRole:
      return describedOf(*row).subtitle.accent;
    case TimeRole: {
      if (!row->timeAt || !_stampOf) return QString();
      auto stamp = _stamps.constFind(*row->timeAt);
      if (stamp == _stamps.constEnd()) stamp = _stamps.insert(*row->timeAt, _stampOf(*row->timeAt));
      return *stamp;
    }
    case PinnedRole:
      return row->pinned;
    case SelectedRole:
      return row->selected;
    case EmphasizedRole:
      return row->emphasized;
    case DepartingRole:
      return row->departing;
    case NewDotRole:
      return row->newDot;
    case BadgeCountRole:
      return row->badge.count;
    case BadgeReactionRole:
      return row->badge.count == 0 && row->badge.reaction ? reactionGlyphOf(*row->badge.reaction)
                                                          : QString();
    case AccessibleValueRole:
      return describedOf(*row).accessibleValue;
    case AvatarUrlRole:
      return row->correspondent.avatarUrl.value_or(QString());
    case RowRole:
      return QVariant::fromValue(describedOf(*row));
    default:
      return {};
  }
}

QHash<int, QByteArray> MailRowListModel::roleNames() const {
  return {{IdRole, "rowId"},
          {IsSelfRole, "isSelf"},
          {TitleRole, "title"},
          {SubtitleRole, "subtitle"},
          {EventGlyphRole, "eventGlyph"},
          {EventAccentRole, "eventAccent"},
          {TimeRole, "time"},
          {PinnedRole, "pinned"},
          {SelectedRole, "selected"},
          {EmphasizedRole, "emphasized"},
          {DepartingRole, "departing"},
          {NewDotRole, "newDot"},
          {BadgeCountRole, "badgeCount"},
          {BadgeReactionRole, "badgeReaction"},
          {AccessibleValueRole, "accessibleValue"},
          {AvatarUrlRole, "avatarUrl"},
          {RowRole, "mailRow"}};
}

}  // namespace lyrette
