#include "halcy/glyphs/glyph_scale.h"

#include <algorithm>
#include <cmath>

namespace halcy {

double HalcyGlyphScale::of(const QTransform& transform) {
  return std::max(std::hypot(transform.m11(), transform.m12()),
                  std::hypot(transform.m21(), transform.m22()));
}

double HalcyGlyphScale::of(const QMatrix4x4& transform) {
  const float* m = transform.constData();  // column-major
  const auto length = [](double a, double b, double c) { return std::hypot(a, b, c); };
  return std::max(length(m[0], m[1], m[2]), length(m[4], m[5], m[6]));
}

double HalcyGlyphScale::steps(double a, double b) {
  if (a == b) return 0;
  return std::abs(64 * std::log2(b / a));
}

int HalcyGlyphPolicy::gridFor(double speed) {
  for (int grid : {64, 32}) {
    if (grid * speed / 64 < 0.25) return grid;
  }
  return 16;
}

HalcyGlyphTracker::HalcyGlyphTracker(std::function<void()> repaint, FrameRequest requestFrame)
    : _repaint(std::move(repaint)),
      _requestFrame(std::move(requestFrame)),
      _self(std::make_shared<HalcyGlyphTracker*>(this)) {}

std::optional<double> HalcyGlyphTracker::stepsTo(double scale) const {
  if (!_lastScale || !(*_lastScale > 0) || !(scale > 0)) return std::nullopt;
  return HalcyGlyphScale::steps(*_lastScale, scale);
}

HalcyGlyphMode HalcyGlyphTracker::decide(std::optional<double> steps,
                                         const HalcyGlyphObservation& o) const {
  const bool ready = o.stable && o.rasterPossible;
  const bool covered = o.cover >= 0.5;
  using enum HalcyGlyphMode;
  if (!steps) return ready && covered ? raster : live;
  const double s = *steps;
  if (s == 0) return live;
  if (!o.snaps) return ready ? raster : live;
  if (s >= 0.02 || o.aligned) {
    // Once rastered, the content stays rastered down to 0.1 steps a frame; entering needs 0.5.
    const bool fast = covered || s >= 0.5 || (_mode == raster && s >= 0.1);
    return ready && fast ? raster : snapped;
  }
  return live;
}

HalcyGlyphMode HalcyGlyphTracker::observe(const HalcyGlyphObservation& observation,
                                          bool settleAtOnce) {
  const std::optional<double> steps = stepsTo(observation.scale);
  _lastScale = observation.scale;
  _speed = steps.value_or(0);
  _mode = decide(steps, observation);
  if (_mode != HalcyGlyphMode::live && settleAtOnce) settle();
  return _mode;
}

HalcyGlyphMode HalcyGlyphTracker::peek(const HalcyGlyphObservation& observation) const {
  return decide(stepsTo(observation.scale), observation);
}

double HalcyGlyphTracker::snap(double scale, double base) {
  // The level holds while the scale drifts slowly within three quarters of a step.
  if (_level && _speed < 0.1 && HalcyGlyphScale::steps(*_level, scale) <= 0.75) return *_level;
  const int n = perOctave();
  if (scale <= 0 || base <= 0) {
    _level = scale;
    return scale;
  }
  const double k = std::round(std::log2(scale / base) * n);
  _level = base * std::exp2(k / n);
  return *_level;
}

void HalcyGlyphTracker::settle() {
  if (_pendingSettle || !_requestFrame) return;
  const std::uint64_t id = _nextSettle++;
  _pendingSettle = id;
  std::weak_ptr<HalcyGlyphTracker*> self = _self;
  _requestFrame([self, id] {
    const auto alive = self.lock();
    if (!alive) return;
    HalcyGlyphTracker* tracker = *alive;
    if (tracker->_pendingSettle != id) return;  // cancelled by a reset
    tracker->_pendingSettle.reset();
    if (tracker->_repaint) tracker->_repaint();
  });
}

void HalcyGlyphTracker::reset() {
  _pendingSettle.reset();
  _lastScale.reset();
  _level.reset();
  _speed = 0;
  _mode = HalcyGlyphMode::live;
}

bool HalcyGlyphStability::advance(bool hasLastScale) {
  if (!hasLastScale) {
    _changedNow = false;
    _changedBefore = false;
    return true;
  }
  const bool stable = peekStable();
  _changedBefore = _changedNow;
  _changedNow = false;
  return stable;
}

double HalcyGlyphMath::rasterTarget(double scale, double dpr) {
  if (scale <= dpr * std::exp2(1.0 / 8)) return dpr;
  return dpr * std::exp2(std::ceil(4 * std::log2(scale / dpr)) / 4);
}

QSize HalcyGlyphMath::atlasCell(QSizeF size, double scale) {
  const auto side = [scale](double logical) {
    return static_cast<int>(std::ceil(logical * scale / 32)) * 32 + 64;
  };
  return {side(size.width()), side(size.height())};
}

HalcyGlyphMath::Packing HalcyGlyphMath::pack(const std::vector<QSize>& sizes, int align) {
  constexpr int kRowWidth = 2048;
  const auto up = [align](int v) { return (v + align - 1) / align * align; };
  Packing packing;
  packing.rects.reserve(sizes.size());
  int x = 0;
  int y = 0;
  int rowHeight = 0;
  int width = 0;
  for (const QSize& size : sizes) {
    if (x > 0 && x + size.width() > kRowWidth) {
      y = up(y + rowHeight);
      rowHeight = 0;
      x = 0;
    }
    packing.rects.emplace_back(QPoint(x, y), size);
    x = up(x + size.width());
    rowHeight = std::max(rowHeight, size.height());
    width = std::max(width, x);
  }
  packing.bounds = QRect(0, 0, width, up(y + rowHeight));
  return packing;
}

double HalcyGlyphMath::alignment(const QTransform& toScreen, double width, double s, double dpr) {
  const QTransform& m = toScreen;
  if (m.m12() != 0 || m.m21() != 0 || m.m13() != 0 || m.m23() != 0 || m.m11() <= 0) return 0;
  const double x = ((width / 2) * (1 - s) * m.m11() + m.dx()) / m.m33() * dpr;
  return (std::round(x - 1.0 / 16) + 1.0 / 16 - x) / (m.m11() / m.m33() * dpr);
}

QTransform HalcyGlyphMath::correction(QPointF centre, double s, double shift) {
  // translate(centre + shift) · scale(s) · translate(−centre), multiplied out.
  return QTransform(s, 0, 0, s, centre.x() * (1 - s) + shift, centre.y() * (1 - s));
}

}  // namespace halcy
