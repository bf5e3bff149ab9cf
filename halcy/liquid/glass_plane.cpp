#include "halcy/liquid/glass_plane.h"

#include <QtQuick/private/qquickitem_p.h>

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

std::vector<QQuickItem*> GlassPlane::paintedBeneath(const QQuickItem* from) const {
  std::vector<const QQuickItem*> path;
  for (const QQuickItem* node = from; node && node != this; node = node->parentItem()) {
    path.push_back(node);
    if (!node->parentItem()) return {};
  }
  std::vector<QQuickItem*> beneath;
  // Outer levels are painted first.
  for (auto at = path.rbegin(); at != path.rend(); ++at) {
    const QList<QQuickItem*> order =
        QQuickItemPrivate::get((*at)->parentItem())->paintOrderChildItems();
    for (QQuickItem* sibling : order) {
      if (sibling == *at) break;
      // What holds the backdrop is in the capture already.
      if (sibling != _backdrop && !(_backdrop && sibling->isAncestorOf(_backdrop)))
        beneath.push_back(sibling);
    }
  }
  return beneath;
}

}  // namespace halcy
