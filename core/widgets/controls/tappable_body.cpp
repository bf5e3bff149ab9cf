#include "core/widgets/controls/tappable_body.h"

#include "halcy/src/widgets/press.h"

#include <QtQuick/private/qquickaccessibleattached_p.h>
#include <QtQuick/private/qquickitem_p.h>

namespace lyrette {

namespace {

constexpr auto kFollowedContentChanges = QQuickItemPrivate::Geometry | QQuickItemPrivate::Destroyed;

}  // namespace

TappableBody::TappableBody(QQuickItem* parent) : QQuickItem(parent) {}

TappableBody::~TappableBody() {
  if (_child) QQuickItemPrivate::get(_child)->removeItemChangeListener(this, kFollowedContentChanges);
}

void TappableBody::componentComplete() {
  QQuickItem::componentComplete();
  QQuickItem* area = parentItem();
  if (!area) return;
  _accessible = halcy::halcyAccessibleOf(area);
  if (!_accessible) return;
  connect(_accessible, &QQuickAccessibleAttached::roleChanged, this, &TappableBody::relayPress);
  relayPress();
}

// A button's role offers the press action itself (a connected relay would list it a second
// time); other roles get it from the relay.
void TappableBody::relayPress() {
  disconnect(_pressRelay);
  _pressRelay = {};
  if (!_accessible || _accessible->role() == QAccessible::Button) return;
  _pressRelay = connect(_accessible, &QQuickAccessibleAttached::pressAction, this, [this] {
    if (QQuickItem* area = parentItem()) QMetaObject::invokeMethod(area, "activate");
  });
}

void TappableBody::itemChange(ItemChange change, const ItemChangeData& data) {
  QQuickItem::itemChange(change, data);
  if (change == ItemChildAddedChange || change == ItemChildRemovedChange) followFirstChild();
}

void TappableBody::followFirstChild() {
  const QList<QQuickItem*> children = childItems();
  QQuickItem* first = children.isEmpty() ? nullptr : children.first();
  if (first == _child) return;
  if (_child) QQuickItemPrivate::get(_child)->removeItemChangeListener(this, kFollowedContentChanges);
  _child = first;
  if (_child) QQuickItemPrivate::get(_child)->addItemChangeListener(this, kFollowedContentChanges);
  fit();
  Q_EMIT childChanged();
}

void TappableBody::fit() {
  setSize(_child ? _child->size() : QSizeF());
}

void TappableBody::itemGeometryChanged(QQuickItem* item, QQuickGeometryChange change,
                                       const QRectF&) {
  if (item == _child && change.sizeChange()) fit();
}

void TappableBody::itemDestroyed(QQuickItem* item) {
  if (item != _child) return;
  _child = nullptr;
  followFirstChild();
}

}  // namespace lyrette
