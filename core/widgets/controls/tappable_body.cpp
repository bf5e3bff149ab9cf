/*
 * Joins a tap target to its content from inside. Once its component is complete it takes the
 * parent item as the target, filters that item's key events and, depending on the accessible role,
 * passes on the press action. Separately it follows its own first child through Qt's item change
 * listeners, so that added, removed, resized and destroyed children lead to followFirstChild or
 * fit. The target is called by method name, so it has to expose those methods to the meta-object
 * system.
 */
#include "core/widgets/controls/tappable_body.h"

#include "halcy/controls/press.h"

#include <QtQuick/private/qquickaccessibleattached_p.h>
#include <QtQuick/private/qquickitem_p.h>

#include <QKeyEvent>

namespace lyrette {

namespace {

// Adding and removing the listener pass this same mask, so that a removal matches its
// registration.
constexpr auto kFollowedContentChanges = QQuickItemPrivate::Geometry | QQuickItemPrivate::Destroyed;

}  // namespace

TappableBody::TappableBody(QQuickItem* parent) : QQuickItem(parent) {}

TappableBody::~TappableBody() {
  if (_child)
    QQuickItemPrivate::get(_child)->removeItemChangeListener(this, kFollowedContentChanges);
  if (_area) _area->removeEventFilter(this);
}

void TappableBody::componentComplete() {
  QQuickItem::componentComplete();
  QQuickItem* area = parentItem();
  if (!area) return;
  _area = area;
  area->installEventFilter(this);
  _accessible = halcy::halcyAccessibleOf(area);
  if (!_accessible) return;
  connect(_accessible, &QQuickAccessibleAttached::roleChanged, this, &TappableBody::relayPress);
  relayPress();
}

// A button's role offers the press action itself (a connected relay would list it a second
// time); other roles get it from the relay.
void TappableBody::relayPress() {
  // Dropped first, so that a role change leaves neither two relays nor one on a button.
  disconnect(_pressRelay);
  _pressRelay = {};
  if (!_accessible || _accessible->role() == QAccessible::Button) return;
  _pressRelay = connect(_accessible, &QQuickAccessibleAttached::pressAction, this, [this] {
    if (_area) QMetaObject::invokeMethod(_area, "accessiblePressAction");
  });
}

void TappableBody::activateArea() {
  if (_area) QMetaObject::invokeMethod(_area, "activate");
}

// Taken whether or not the area is active, as the keys were when they were its key handlers.
bool TappableBody::eventFilter(QObject* watched, QEvent* event) {
  if (watched != _area || event->type() != QEvent::KeyPress) return false;
  const int key = static_cast<QKeyEvent*>(event)->key();
  if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Space) return false;
  event->accept();
  activateArea();
  return true;
}

void TappableBody::itemChange(ItemChange change, const ItemChangeData& data) {
  QQuickItem::itemChange(change, data);
  if (change == ItemChildAddedChange || change == ItemChildRemovedChange) followFirstChild();
}

void TappableBody::followFirstChild() {
  const QList<QQuickItem*> children = childItems();
  QQuickItem* first = children.isEmpty() ? nullptr : children.first();
  // Siblings after the first come and go without a new size or a signal.
  if (first == _child) return;
  if (_child)
    QQuickItemPrivate::get(_child)->removeItemChangeListener(this, kFollowedContentChanges);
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
  // Cleared before followFirstChild, which would otherwise remove a listener from an item that is
  // being destroyed.
  _child = nullptr;
  followFirstChild();
}

}  // namespace lyrette
