#include "halcy/liquid/geometry_render_link.h"

#include <QtQuick/private/qquickitem_p.h>

#include "halcy/liquid/liquid_glass.h"
#include "halcy/liquid/liquid_glass_layer.h"

namespace halcy {

void GeometryRenderLink::releaseOwner(LiquidGlassLayer* owner) {
  if (_owner == owner) _owner = nullptr;
}

bool GeometryRenderLink::isRegistered(const LiquidGlass* shape) const {
  return std::find(_registered.begin(), _registered.end(), shape) != _registered.end();
}

void GeometryRenderLink::registerGeometry(LiquidGlass* shape) {
  if (isRegistered(shape)) return;
  _registered.push_back(shape);
  // Painted last until the next sort.
  _ordered.push_back(shape);
  changed();
}

void GeometryRenderLink::unregisterGeometry(LiquidGlass* shape) {
  const auto it = std::find(_registered.begin(), _registered.end(), shape);
  if (it == _registered.end()) return;
  _registered.erase(it);
  _ordered.erase(std::remove(_ordered.begin(), _ordered.end(), shape), _ordered.end());
  changed();
}

void GeometryRenderLink::updateAllGeometries() {
  // Rebuilding never registers or unregisters, so the list stays as it is during the walk.
  for (LiquidGlass* shape : _ordered) shape->maybeRebuildGeometry();
}

void GeometryRenderLink::updatePaintOrder(QQuickItem* root) {
  const auto keyOf = [](LiquidGlass* const& shape) { return static_cast<QQuickItem*>(shape); };
  if (sortGlassPaintOrder(root, _ordered, keyOf, _sortScratch)) _dirty = true;
}

void GeometryRenderLink::changed() {
  _dirty = true;
  if (_owner && _owner->window()) _owner->requestPaint();
}

void GeometryRenderLink::dispose() {
  _ordered.clear();
  _registered.clear();
  _owner = nullptr;
}

namespace {

// From the ancestor down to the item, as Qt composes an item's map to the window.
bool composeTransform(const QQuickItem* node, const QQuickItem* ancestor, QTransform& transform) {
  if (node == ancestor) return true;
  if (!node) return false;
  if (!composeTransform(node->parentItem(), ancestor, transform)) return false;
  QQuickItemPrivate::get(node)->itemToParentTransform(transform);
  return true;
}

}  // namespace

QTransform glassTransformTo(const QQuickItem* item, const QQuickItem* ancestor) {
  QTransform transform;
  if (composeTransform(item, ancestor, transform)) return transform;
  return item->itemTransform(const_cast<QQuickItem*>(ancestor), nullptr);
}

QList<QQuickItem*> glassPaintOrderChildren(QQuickItem* item) {
  // Qt keeps this order sorted (stably by z) until a child or a z changes.
  return QQuickItemPrivate::get(item)->paintOrderChildItems();
}

}  // namespace halcy
