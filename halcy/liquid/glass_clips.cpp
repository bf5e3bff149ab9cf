#include "halcy/liquid/glass_clips.h"

#include <QtQuick/private/qquickflickable_p.h>
#include <QQuickItem>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace halcy {

namespace {

// Asked for every ancestor in every frame: a cast compares meta-object pointers, where
// inherits() compares class names.
const QQuickFlickable* viewportOf(const QQuickItem* node) {
  return qobject_cast<const QQuickFlickable*>(node);
}

bool isViewport(const QQuickItem* node) {
  return viewportOf(node) != nullptr;
}

bool rectilinear(const QTransform& t) {
  return std::abs(t.m12()) < 1e-9 && std::abs(t.m21()) < 1e-9 && std::abs(t.m13()) < 1e-9 &&
         std::abs(t.m23()) < 1e-9;
}

void intersect(std::optional<QRectF>& into, const QRectF& rect) {
  into = into ? into->intersected(rect) : rect;
}

// A scrolling viewport, or an item that clips.
bool clipBox(const QQuickItem* node) {
  return isViewport(node) || node->clip();
}

}  // namespace

std::optional<QRectF> halcyClipOfAncestor(const QQuickItem* node) {
  if (!node->parentItem() || node->clip()) return node->clipRect();
  return std::nullopt;
}

std::optional<QRectF> halcyPaintClipOfAncestor(const QQuickItem* node) {
  if (const QQuickFlickable* viewport = viewportOf(node)) {
    const bool overflows =
        viewport->contentWidth() > node->width() || viewport->contentHeight() > node->height();
    if (overflows) return QRectF(QPointF(0, 0), node->size());
    return std::nullopt;
  }
  return halcyClipOfAncestor(node);
}

std::optional<QRectF> halcyScreenClipAbove(const QQuickItem* layer) {
  std::optional<QRectF> result;
  for (const QQuickItem* node = layer->parentItem(); node; node = node->parentItem()) {
    if (auto clip = halcyClipOfAncestor(node)) intersect(result, node->mapRectToScene(*clip));
  }
  return result;
}

std::optional<QRectF> halcyLocalPaintClipAbove(const QQuickItem* layer) {
  std::optional<QRectF> result;
  for (const QQuickItem* node = layer->parentItem(); node && node->parentItem();
       node = node->parentItem()) {
    const auto clip = halcyPaintClipOfAncestor(node);
    if (!clip) continue;
    bool invertible = false;
    const QTransform toLayer = node->itemTransform(const_cast<QQuickItem*>(layer), &invertible);
    if (!invertible || !rectilinear(toLayer)) continue;
    intersect(result, toLayer.mapRect(*clip));
  }
  return result;
}

bool RetainedGlassClip::update(const QQuickItem* owner,
                               const std::vector<const QQuickItem*>& shapes) {
  _owner = owner;
  // Both lists are kept between frames: a frame's update allocates nothing.
  std::vector<const QQuickItem*>& candidates = _candidates;
  std::vector<const QQuickItem*>& list = _list;
  candidates.clear();
  bool first = true;
  for (const QQuickItem* shape : shapes) {
    list.clear();
    for (const QQuickItem* node = shape->parentItem(); node && node != owner;
         node = node->parentItem()) {
      if (clipBox(node)) list.push_back(node);
    }
    if (first) {
      // Owner side first.
      candidates.assign(list.rbegin(), list.rend());
      first = false;
    } else {
      std::erase_if(candidates, [&list](const QQuickItem* box) {
        return std::find(list.begin(), list.end(), box) == list.end();
      });
    }
  }
  if (candidates == _boxes) return false;
  _boxes.swap(candidates);
  return true;
}

std::optional<QRectF> RetainedGlassClip::ownerBounds() const {
  std::optional<QRectF> result;
  if (!_owner) return result;
  for (const QQuickItem* box : _boxes) {
    const auto clip = halcyPaintClipOfAncestor(box);
    if (!clip) continue;
    bool invertible = false;
    const QTransform toOwner = box->itemTransform(const_cast<QQuickItem*>(_owner), &invertible);
    if (!invertible || std::abs(toOwner.m12()) > 1e-9 || std::abs(toOwner.m21()) > 1e-9) continue;
    intersect(result, toOwner.mapRect(*clip));
  }
  return result;
}

}  // namespace halcy
