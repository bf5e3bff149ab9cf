#include "halcy/liquid/raster_alignment.h"

#include <cmath>

namespace halcy {

double glassRasterPhase(double x) {
  const double f = static_cast<double>(static_cast<float>(x));
  return std::ceil(0.5 - f) - (0.5 - f) - 0.5;
}

QPointF glassRasterPhase(QPointF p) {
  return {glassRasterPhase(p.x()), glassRasterPhase(p.y())};
}

std::optional<QPointF> glassPureTranslation(const QMatrix4x4& m) {
  const float* d = m.constData();
  static constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  for (int i = 0; i < 16; ++i) {
    if (i == 12 || i == 13) continue;
    if (d[i] != kIdentity[i]) return std::nullopt;
  }
  return QPointF(d[12], d[13]);
}

GlassRasterGrid::GlassRasterGrid(QPointF origin, bool movable) : _origin(origin) {
  auto axis = [movable](double coordinate, double& bias, double& phase) {
    const double p = glassRasterPhase(coordinate);
    bias = movable && std::abs(p) > 0.484375 ? -p : 0;
    phase = glassRasterPhase(coordinate + bias);
  };
  double bx = 0, by = 0, px = 0, py = 0;
  axis(origin.x(), bx, px);
  axis(origin.y(), by, py);
  _bias = QPointF(bx, by);
  _phase = QPointF(px, py);
}

QPointF GlassRasterGrid::shiftFor(QPointF position) const {
  return _phase - glassRasterPhase(position);
}

std::optional<GlassRasterGrid> glassRasterGrid(const QMatrix4x4& transform, double dpr,
                                               bool movable) {
  const auto translation = glassPureTranslation(transform);
  if (!translation) return std::nullopt;
  return GlassRasterGrid(*translation * dpr, movable);
}

QPointF glassRasterPhaseShift(const GlassRasterGrid& grid,
                              const std::optional<QMatrix4x4>& anchorToLayer, double dpr) {
  QPointF position = grid.origin();
  if (anchorToLayer) {
    if (const auto translation = glassPureTranslation(*anchorToLayer))
      position += *translation * dpr;
  }
  return grid.shiftFor(position) / dpr;
}

std::pair<double, double> glassMatteDensity(const QMatrix4x4& transform) {
  const float* d = transform.constData();
  if (d[1] != 0 || d[4] != 0 || d[3] != 0 || d[7] != 0 || d[15] != 1) return {1, 1};
  auto axis = [](double scale) {
    if (scale < 0.5 || scale > 2 || std::abs(scale - 1) <= 0.000001) return 1.0;
    return scale;
  };
  return {axis(d[0]), axis(d[5])};
}

namespace SnapRectToPixels {

QRectF snapToPixels(const QRectF& rect, double dpr) {
  auto snap = [dpr](double e) { return std::floor(e * dpr + 0.5) / dpr; };
  const double left = snap(rect.left());
  const double top = snap(rect.top());
  return QRectF(QPointF(left, top), QPointF(snap(rect.right()), snap(rect.bottom())));
}

QRectF expandToPixelBuckets(const QRectF& rect, double dpr) {
  const double bucket = 64 / dpr;
  const double left = std::floor(rect.left() / bucket) * bucket;
  const double top = std::floor(rect.top() / bucket) * bucket;
  const double right = std::ceil(rect.right() / bucket) * bucket;
  const double bottom = std::ceil(rect.bottom() / bucket) * bucket;
  return QRectF(QPointF(left, top), QPointF(right, bottom));
}

}  // namespace SnapRectToPixels

HalcyCounter& GlassGeometryFlags::invalidations() {
  static HalcyCounter counter;
  return counter;
}

HalcyCounter& GlassGeometryFlags::changes() {
  static HalcyCounter counter;
  return counter;
}

GlassRestWatch::GlassRestWatch(GlassRestHost& layer) : _layer(layer) {}

bool GlassRestWatch::inputsChanged() {
  _inputsChanged = true;
  return true;
}

void GlassRestWatch::noteFrame(bool onlyTranslated) {
  const bool changed = onlyTranslated ? _inputsChanged : true;
  _inputsChanged = false;
  if (changed) {
    ++_epoch;
    _resting = false;
    _restPending = false;
  } else if (_restPending) {
    _restPending = false;
    _resting = true;
  }
}

void GlassRestWatch::afterFrame() {
  if (!_layer.geometryAnalytic()) {
    _analyticFrames = 0;
    return;
  }
  watch();
  ++_analyticFrames;
  // A layer that stays analytic no longer needs what the matte renderer still holds.
  if (_analyticFrames == kReleaseAfterAnalyticFrames && _layer.rendererHoldsOutput() &&
      !_layer.holdsMatteImage()) {
    _layer.releaseRendererOutput();
  }
}

void GlassRestWatch::watch() {
  if (_watching) return;
  _watching = true;
  _watchedEpoch = _epoch;
  _quietCount = -1;
  // Only the watch's own address: a callback that small is stored without an allocation.
  _layer.addPostFrameCallback([this] { check(); });
}

void GlassRestWatch::check() {
  if (!_layer.restAttached() || !_layer.geometryAnalytic()) {
    _watching = false;
    return;
  }
  if (_epoch == _watchedEpoch) {
    ++_quietCount;
  } else {
    _watchedEpoch = _epoch;
    _quietCount = 0;
  }
  if (_quietCount < 2 && _layer.frameScheduled()) {
    _layer.addPostFrameCallback([this] { check(); });
    return;
  }
  _watching = false;
  _restPending = true;
  _layer.requestRestFrame();
}

}  // namespace halcy
