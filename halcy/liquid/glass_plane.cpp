#include "halcy/liquid/glass_plane.h"

namespace halcy {

GlassPlane::GlassPlane(QQuickItem* parent) : QQuickItem(parent), _key(new GlassBackdropKey(this)) {}

void GlassPlane::setBackdrop(QQuickItem* backdrop) {
  if (backdrop == _backdrop) return;
  _backdrop = backdrop;
  Q_EMIT backdropChanged();
}

bool GlassPlane::readableFrom(const QQuickItem* item) const {
  if (!_backdrop) return true;
  for (const QQuickItem* node = item; node; node = node->parentItem()) {
    if (node == _backdrop) return false;
  }
  return true;
}

GlassPlane* GlassPlane::nearestReadable(const QQuickItem* item) {
  for (QQuickItem* node = item ? item->parentItem() : nullptr; node; node = node->parentItem()) {
    auto* plane = qobject_cast<GlassPlane*>(node);
    if (plane && plane->readableFrom(item)) return plane;
  }
  return nullptr;
}

}  // namespace halcy
