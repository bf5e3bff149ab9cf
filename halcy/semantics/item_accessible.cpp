#include "halcy/semantics/item_accessible.h"

#include "halcy/semantics/accessible_faces.h"

#include <QtQuick/private/qquickitem_p.h>
#include <QQuickWindow>

namespace halcy {

QAccessibleInterface* HalcyItemAccessible::parent() const {
  QQuickWindow* window = item()->window();
  QQuickItem* root = window ? window->contentItem() : nullptr;
  QQuickItem* parent = item()->parentItem();
  while (parent && parent != root && !QQuickItemPrivate::get(parent)->isAccessible) {
    parent = parent->parentItem();
  }
  if (parent && parent != root) return QAccessible::queryAccessibleInterface(parent);
  return window ? QAccessible::queryAccessibleInterface(window) : nullptr;
}

QRect HalcyItemAccessible::rect() const {
  if (!item()->window()) return {};
  const QRectF scene = item()->mapRectToScene(item()->boundingRect());
  return QRect(item()->window()->mapToGlobal(scene.topLeft().toPoint()), scene.size().toSize());
}

QAccessible::State HalcyItemAccessible::state() const {
  QAccessible::State state;
  state.invisible = !item()->isVisible();
  state.offscreen = !halcyItemInView(item());
  state.disabled = !item()->isEnabled();
  return state;
}

}  // namespace halcy
