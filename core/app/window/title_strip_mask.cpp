#include "core/app/window/title_strip_mask.h"

namespace lyrette {

namespace {

// Whether a shown control marked as living in the title strip lies under the scene point,
// among the items below item (skip and what it holds left out).
bool controlUnder(const QQuickItem* item, QPointF scene, const QQuickItem* skip) {
  const auto children = item->childItems();
  for (auto it = children.crbegin(); it != children.crend(); ++it) {
    const QQuickItem* child = *it;
    if (child == skip || !child->isVisible() || !child->isEnabled()) continue;
    const bool inside = child->contains(child->mapFromScene(scene));
    if (inside && child->property("titleStripControl").toBool()) return true;
    if (child->clip() && !inside) continue;
    if (controlUnder(child, scene, skip)) return true;
  }
  return false;
}

}  // namespace

void TitleStripMask::setRegion(QQuickItem* region) {
  if (region == _region) return;
  _region = region;
  Q_EMIT regionChanged();
}

bool TitleStripMask::contains(const QPointF& point) const {
  if (!_region) return false;
  if (point.x() < 0 || point.y() < 0 || point.x() >= _region->width() ||
      point.y() >= _region->height()) {
    return false;
  }
  const QQuickItem* stack = _region->parentItem();
  return !stack || !controlUnder(stack, _region->mapToScene(point), _region);
}

}  // namespace lyrette
