#include "halcy/context_menu/liquid_field.h"

#include <algorithm>
#include <cmath>

namespace halcy {

FieldSampler::FieldSampler(const LiquidField& field) {
  _boxes.reserve(field.masses.size() * 5);
  for (const auto& mass : field.masses) {
    const auto* box = dynamic_cast<const BoxMass*>(mass.get());
    if (!box) continue;
    const double halfWidth = box->rect.width() / 2;
    const double halfHeight = box->rect.height() / 2;
    const QPointF centre = box->rect.center();
    _boxes.insert(_boxes.end(), {centre.x(), centre.y(), halfWidth, halfHeight,
                                 std::min({box->radius, halfWidth, halfHeight})});
  }
  _single = _boxes.size() == 5;
}

double FieldSampler::boxDistance(int index, double x, double y) const {
  const double* box = &_boxes[static_cast<std::size_t>(index)];
  const double r = box[4];
  const double qx = std::abs(x - box[0]) - box[2] + r;
  const double qy = std::abs(y - box[1]) - box[3] + r;
  return halcyRoundedBoxDistance(qx, qy, r);
}

double FieldSampler::eval(double x, double y) {
  _current = std::numeric_limits<double>::infinity();
  const int end = static_cast<int>(_boxes.size());
  for (int index = 0; index < end; index += 5) {
    const double distance = boxDistance(index, x, y);
    if (index == 0) {
      if (_single) return distance;
      _current = distance;
    } else if (distance < _current) {
      // On a tie the earlier box stays.
      _current = distance;
    }
  }
  return _current;
}

LiquidFieldSampler liquidFieldSampler(const LiquidField& field) {
  return LiquidFieldSampler{FieldSampler(field)};
}

std::vector<int> liquidConnectivityLabels(const std::vector<QRectF>& rects, double gap) {
  const int count = static_cast<int>(rects.size());
  std::vector<int> labels(rects.size(), -1);
  std::vector<int> stack;
  int label = 0;
  for (int start = 0; start < count; ++start) {
    if (labels[start] != -1) continue;
    labels[start] = label;
    stack.push_back(start);
    while (!stack.empty()) {
      const QRectF a = rects[stack.back()];
      stack.pop_back();
      for (int other = 0; other < count; ++other) {
        if (labels[other] != -1) continue;
        const QRectF& b = rects[other];
        const double dx = std::max({0.0, a.left() - b.right(), b.left() - a.right()});
        const double dy = std::max({0.0, a.top() - b.bottom(), b.top() - a.bottom()});
        if (std::hypot(dx, dy) <= gap) {
          labels[other] = label;
          stack.push_back(other);
        }
      }
    }
    ++label;
  }
  return labels;
}

}  // namespace halcy
