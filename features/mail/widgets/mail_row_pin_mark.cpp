#include "features/mail/widgets/mail_row_pin_mark.h"

#include "core/app/l10n/controllers/locale_scope.h"
#include "features/mail/widgets/mail_row_item.h"
#include "halcy/src/widgets/press.h"

#include <QtQuick/private/qquickaccessibleattached_p.h>

namespace lyrette {

MailRowPinMark::MailRowPinMark(QQuickItem* parent) : QQuickItem(parent) {}

void MailRowPinMark::componentComplete() {
  QQuickItem::componentComplete();
  attach();
}

void MailRowPinMark::itemChange(ItemChange change, const ItemChangeData& data) {
  QQuickItem::itemChange(change, data);
  if (change == ItemParentHasChanged && isComponentComplete()) attach();
}

void MailRowPinMark::attach() {
  auto* row = qobject_cast<MailRowItem*>(parentItem());
  if (row == _row) return;
  disconnect(_face);
  disconnect(_boxes);
  _row = row;
  if (row) {
    _face = connect(row, &MailRowItem::faceChanged, this, &MailRowPinMark::follow);
    _boxes = connect(row, &MailRowItem::boxesChanged, this, &MailRowPinMark::follow);
  }
  follow();
}

void MailRowPinMark::follow() {
  if (!_row || !_row->pinned()) {
    delete _mark.data();
    return;
  }
  const QRectF box = _row->pinBox();
  setPosition(box.topLeft());
  setSize(box.size());
  if (!_mark) {
    _mark = new QQuickItem(this);
    _mark->setObjectName(QStringLiteral("pinMark"));
  }
  _mark->setSize(box.size());
  QQuickAccessibleAttached* accessible = halcy::halcyAccessibleOf(_mark);
  if (!accessible) return;
  accessible->setRole(QAccessible::StaticText);
  // Read again with each change of the row: a new language gives the rows new faces.
  accessible->setName(LocaleScope::catalogOf(this).mailRowPinnedLabel());
}

}  // namespace lyrette
