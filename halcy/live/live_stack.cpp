#include "halcy/live/live_stack.h"

namespace halcy {

HalcyLiveStack::HalcyLiveStack(QQuickItem* parent) : HalcyLiveItem(parent) {}

HalcyLiveStack::~HalcyLiveStack() {
  listenTemplates(false);
}

void HalcyLiveStack::bind(HalcyListenable* listenable) {
  _binding.bindLive(
      listenable, [this] { follow(); }, /*runApply=*/false);
}

HalcyLiveStack::ParentData& HalcyLiveStack::dataOf(QQuickItem* child) {
  ParentData& data = _data[child];
  data.child = child;
  return data;
}

bool HalcyLiveStack::place(HalcyLivePositioned& p, const QRectF& rect) {
  if (p.left == rect.left() && p.top == rect.top() && p.width == rect.width() &&
      p.height == rect.height() && !p.right && !p.bottom) {
    return false;
  }
  p = HalcyLivePositioned{rect.left(),  rect.top(),   std::nullopt,
                          std::nullopt, rect.width(), rect.height()};
  return true;
}

void HalcyLiveStack::setLiveRect(QQuickItem* child, HalcyValueListenable<QRectF>* rect) {
  ParentData& data = dataOf(child);
  data.rect = rect;
  if (rect && place(data.positioned, rect->value())) requestRelayout();
}

void HalcyLiveStack::setLiveTemplate(QQuickItem* child, HalcyListenable* sync,
                                     std::function<HalcyLivePositioned()> builder) {
  ParentData& data = dataOf(child);
  if (_attached && data.templateSync && data.templateSync != sync) {
    data.templateSync->removeListener(data.templateSubscription);
    data.templateSubscription = 0;
  }
  const bool moved = data.templateSync != sync;
  data.templateSync = sync;
  data.builder = std::move(builder);
  if (_attached && moved && sync) {
    data.templateSubscription = sync->addListener([this, child] { applyTemplate(child); });
  }
  applyTemplate(child);
}

void HalcyLiveStack::applyTemplate(QQuickItem* child) {
  auto it = _data.find(child);
  if (it == _data.end() || !it->second.builder) return;
  const HalcyLivePositioned next = it->second.builder();
  if (next == it->second.positioned) return;
  it->second.positioned = next;
  requestRelayout();
}

void HalcyLiveStack::setPositioned(QQuickItem* child, const HalcyLivePositioned& positioned) {
  ParentData& data = dataOf(child);
  if (data.positioned == positioned) return;
  data.positioned = positioned;
  requestRelayout();
}

std::optional<HalcyLivePositioned> HalcyLiveStack::positionedOf(QQuickItem* child) const {
  auto it = _data.find(child);
  if (it == _data.end()) return std::nullopt;
  return it->second.positioned;
}

void HalcyLiveStack::follow() {
  bool moved = false;
  for (auto& [child, data] : _data) {
    if (data.rect && place(data.positioned, data.rect->value())) moved = true;
  }
  if (moved) requestRelayout();
}

void HalcyLiveStack::updatePolish() {
  HalcyLiveItem::updatePolish();
  const double w = width();
  const double h = height();
  for (auto it = _data.begin(); it != _data.end();) {
    QQuickItem* child = it->second.child;
    if (!child || child->parentItem() != this) {
      // A child that left the stack drops its parent data.
      if (_attached && it->second.templateSync) {
        it->second.templateSync->removeListener(it->second.templateSubscription);
      }
      it = _data.erase(it);
      continue;
    }
    const HalcyLivePositioned& p = it->second.positioned;
    double x = p.left.value_or(0);
    double childWidth = p.width.value_or(child->width());
    if (p.left && p.right && !p.width)
      childWidth = w - *p.left - *p.right;
    else if (!p.left && p.right)
      x = w - *p.right - childWidth;
    double y = p.top.value_or(0);
    double childHeight = p.height.value_or(child->height());
    if (p.top && p.bottom && !p.height)
      childHeight = h - *p.top - *p.bottom;
    else if (!p.top && p.bottom)
      y = h - *p.bottom - childHeight;
    child->setPosition(QPointF(x, y));
    child->setSize(QSizeF(childWidth, childHeight));
    ++it;
  }
}

void HalcyLiveStack::listenTemplates(bool listen) {
  for (auto& [child, data] : _data) {
    if (!data.templateSync) continue;
    if (listen && data.templateSubscription == 0) {
      QQuickItem* key = child;
      data.templateSubscription =
          data.templateSync->addListener([this, key] { applyTemplate(key); });
    } else if (!listen && data.templateSubscription != 0) {
      data.templateSync->removeListener(data.templateSubscription);
      data.templateSubscription = 0;
    }
  }
}

void HalcyLiveStack::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  HalcyLiveItem::geometryChange(newGeometry, oldGeometry);
  if (newGeometry.size() != oldGeometry.size() && !_data.empty()) requestRelayout();
}

void HalcyLiveStack::itemChange(ItemChange change, const ItemChangeData& data) {
  if (change == ItemSceneChange) {
    _attached = data.window != nullptr;
    listenTemplates(_attached);
    if (_attached) {
      for (auto& [child, parentData] : _data) {
        if (parentData.builder) applyTemplate(child);
      }
    }
  }
  // The binding's attach runs follow, so children that moved while detached are placed.
  HalcyLiveItem::itemChange(change, data);
}

}  // namespace halcy
