#include "halcy/lens/segmented_layout.h"

#include "halcy/controls/control_state.h"

#include <algorithm>
#include <cmath>

namespace halcy {

double halcyEase(double p) {
  // The cubic Bézier (0.25, 0.1), (0.25, 1.0): find the curve parameter whose x is p, then
  // read its y. x grows monotonically along the curve, so bisection always finds it.
  if (p <= 0) return 0;
  if (p >= 1) return 1;
  const auto bezier = [](double a, double b, double s) {
    const double r = 1 - s;
    return 3 * r * r * s * a + 3 * r * s * s * b + s * s * s;
  };
  double lo = 0, hi = 1;
  for (int i = 0; i < 60; ++i) {
    const double mid = (lo + hi) / 2;
    (bezier(0.25, 0.25, mid) < p ? lo : hi) = mid;
  }
  return bezier(0.1, 1.0, (lo + hi) / 2);
}

std::vector<HalcyLensSlot> HalcySegmentedLayout::slots(double width, int count) {
  std::vector<HalcyLensSlot> result;
  if (count <= 0) return result;
  const double segment = width / count;
  result.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    result.push_back({segment * i + segment / 2, segment - 2 * kPadding});
  }
  return result;
}

double HalcySegmentedLayout::width(std::optional<double> available,
                                   const std::vector<double>& titleWidths, double height) {
  if (available && std::isfinite(*available)) return *available;
  double sum = 0;
  for (double title : titleWidths) sum += std::max(height, title + kTitlePadding);
  return sum;
}

std::vector<QRectF> HalcySegmentedLayout::contentSlots(double width, double height, int count,
                                                       bool mirrored) {
  std::vector<QRectF> result;
  for (const HalcyLensSlot& slot : slots(width, count)) {
    const double segment = slot.width + 2 * kPadding;
    const double center = mirrored ? width - slot.center : slot.center;
    result.emplace_back(center - segment / 2, 0, segment, height);
  }
  return result;
}

std::optional<int> HalcySegmentedLayout::preview(const HalcyLensMotion& lens, QPointF local,
                                                 QSizeF size, bool mirrored) {
  const QRectF reach = QRectF(QPointF(0, 0), size).adjusted(-kReach, -kReach, kReach, kReach);
  if (!HalcyPressTracker::contains(reach, local)) return std::nullopt;
  const int slot = lens.slotAt(halcyTrackPosition(local.x(), size.width(), mirrored));
  if (slot < 0 || !lens.isSelectable(slot)) return std::nullopt;
  return slot;
}

std::optional<int> HalcySegmentedLayout::step(int direction, bool mirrored,
                                              std::optional<int> shown, int count) {
  const int d = (mirrored ? -direction : direction) > 0 ? 1 : -1;
  const int candidate = shown ? *shown + d : (d > 0 ? 0 : count - 1);
  if (candidate < 0 || candidate >= count || candidate == shown) return std::nullopt;
  return candidate;
}

void HalcySegmentHighlightMotion::start(double to, double duration, double t) {
  _start = t;
  _to = to;
  _duration = duration;
}

void HalcySegmentHighlightMotion::press(int index, double t) {
  // Pressing the same title again continues from where its dim is.
  _from = _index == index ? value(t) : 1;
  _index = index;
  start(kPressedValue, kPressDuration, t);
}

void HalcySegmentHighlightMotion::release(double t) {
  _from = value(t);
  start(1, kReleaseDuration, t);
}

double HalcySegmentHighlightMotion::value(double t) const {
  const double p = _duration == 0 ? 1 : std::clamp((t - _start) / _duration, 0.0, 1.0);
  return _from + (_to - _from) * halcyEase(p);
}

double HalcySegmentHighlightMotion::opacity(int index, double t) const {
  return _index == index ? value(t) : 1;
}

bool HalcySegmentHighlightMotion::isSettled(double t) const {
  return !_index || (_to == 1 && t >= _start + _duration);
}

void HalcySegmentHighlightMotion::advance(double t) {
  if (_index && _to == 1 && t >= _start + _duration) _index.reset();
}

}  // namespace halcy
