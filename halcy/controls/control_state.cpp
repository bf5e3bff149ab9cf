#include "halcy/controls/control_state.h"

#include <cmath>

namespace halcy {

bool HalcyPressTracker::contains(const QRectF& rect, QPointF point) {
  return point.x() >= rect.left() && point.x() < rect.right() && point.y() >= rect.top() &&
         point.y() < rect.bottom();
}

bool HalcyPressTracker::down(int pointer, int buttons, QSizeF size) {
  if (_pointer || buttons != _button) return false;
  _pointer = pointer;
  // An infinite slop makes every point inside (a rectangle cannot hold infinite sides).
  _unbounded = std::isinf(_slop);
  _slopRect =
      _unbounded ? QRectF() : QRectF(QPointF(0, 0), size).adjusted(-_slop, -_slop, _slop, _slop);
  _inside = true;
  return true;
}

std::optional<HalcyPressEdge> HalcyPressTracker::move(int pointer, QPointF local) {
  if (!owns(pointer)) return std::nullopt;
  const bool now = _unbounded || contains(_slopRect, local);
  if (now == _inside) return std::nullopt;
  _inside = now;
  return now ? HalcyPressEdge::enter : HalcyPressEdge::exit;
}

std::optional<HalcyPressEnd> HalcyPressTracker::up(int pointer, QPointF local) {
  if (!owns(pointer)) return std::nullopt;
  move(pointer, local);
  const bool wasInside = _inside;
  release();
  return wasInside ? HalcyPressEnd::inside : HalcyPressEnd::outside;
}

std::optional<HalcyPressLoss> HalcyPressTracker::cancel(int pointer, HalcyPressLoss loss) {
  if (!owns(pointer)) return std::nullopt;
  release();
  return loss;
}

std::optional<HalcyPressLoss> HalcyPressTracker::cancelActive() {
  if (!_pointer) return std::nullopt;
  return cancel(*_pointer, HalcyPressLoss::disabled);
}

void HalcyPressTracker::release() {
  _pointer.reset();
  _inside = false;
}

}  // namespace halcy
