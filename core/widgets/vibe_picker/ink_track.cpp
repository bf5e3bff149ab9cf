#include "core/widgets/vibe_picker/ink_track.h"

#include "core/utils/smooth_step.h"
#include "core/widgets/vibe_picker/ink_body_wave.h"
#include "core/widgets/vibe_picker/ink_motion.h"
#include "core/widgets/vibe_picker/vibe_stops.h"

#include <algorithm>
#include <cmath>

namespace lyrette {

QPolygonF InkOutline::path(double half, double edge) const {
  const std::size_t n = xs.size();
  QPolygonF polygon(static_cast<qsizetype>(n * 2));
  QPointF* points = polygon.data();
  for (std::size_t i = 0; i < n; ++i) {
    const double a = std::max(halves[i] - edge, 0.0);
    points[i] = {xs[i], half - a};
    points[2 * n - 1 - i] = {xs[i], half + a};
  }
  return polygon;
}

namespace VibeSilhouette {

double fitFillet(double y, double capY, double r, double room) {
  const double a = y - capY;
  const double s = r + a;
  if (s <= 0) return r;
  return std::clamp(((room + r) * (room + r) - r * r + a * a) / (2 * s), 0.0, r);
}

double joinAt(const QRectF& pill, double x, double y, double r, double room) {
  if (r <= 0 || y <= pill.top()) return y;
  const double e = std::max({pill.left() + r - x, x - (pill.right() - r), 0.0});
  if (e >= 2 * r) return y;
  const double capY = pill.top() + r;
  const double result = e < r ? std::min(y, capY - std::sqrt(r * r - e * e)) : y;
  const double f = fitFillet(y, capY, r, room);
  if (f <= 0) return result;
  const double dy = y - f - capY;
  const double d2 = (r + f) * (r + f) - dy * dy;
  if (d2 <= 0) return result;
  const double d = std::sqrt(d2);
  const double c = r * d / (r + f);
  if (e < c || e > d) return result;
  const double u = e - d;
  const double fy = y - f + std::sqrt(std::max(f * f - u * u, 0.0));
  return std::min(result, fy);
}

}  // namespace VibeSilhouette

VibeInkTrack::VibeInkTrack(InkBodyWave& body, double height, QColor color)
    : _body(&body), _height(height), _color(color) {}

QRectF VibeInkTrack::flush(const QRectF& pill, QSizeF size) {
  const double r = std::min(pill.width(), pill.height()) / 2;
  if (r <= 0) return pill;
  // At most the gap: a pill already past an end (a negative gap) is pulled back to it.
  const auto grow = [r](double gap) { return std::min(4 * (1 - smoothStep((gap - 4) / r)), gap); };
  const double left = grow(pill.left());
  const double right = grow(size.width() - pill.right());
  if (left == 0 && right == 0) return pill;
  return pill.adjusted(-left, 0, right, 0);
}

double VibeInkTrack::band(double x, double width) const {
  const double fall = _height - 16;
  return std::clamp(_height - 8 - fall * _body->at(x / width), 4.0, std::max(_height, 4.0));
}

const VibeInkTrack::Band& VibeInkTrack::bandFor(double width, double half) const {
  Band& b = _band;
  if (b.body == _body && b.shape == _body->shape() && b.width == width && b.half == half &&
      b.height == _height) {
    return b;
  }
  b.body = _body;
  b.shape = _body->shape();
  b.width = width;
  b.half = half;
  b.height = _height;
  b.leftCap = band(0, width) / 2;
  b.rightCap = band(width, width) / 2;
  const double sixth = width / 6;
  b.xs.clear();
  b.xs.reserve(static_cast<std::size_t>(sixth * 4 + width / 3 + 4));
  b.xs.push_back(0);
  while (b.xs.back() < width) {
    const double s = b.xs.back();
    // Fine steps where the ends curve.
    const double step = (s < sixth || s > width - sixth) ? 0.5 : 2;
    b.xs.push_back(std::min(s + step, width));
  }
  b.tops.clear();
  b.tops.reserve(b.xs.size());
  b.halves.clear();
  b.halves.reserve(b.xs.size());
  for (double x : b.xs) {
    const double e = std::min(x, width - x);
    const double cap = x >= width / 2 ? b.rightCap : b.leftCap;
    const double l = e < cap && cap > 0 ? (cap - e) / cap : 0;
    b.tops.push_back(half - (band(x, width) / 2) * std::sqrt(std::max(1 - l * l, 0.0)));
    b.halves.push_back(std::max(0.0, half - b.tops.back()));
  }
  return b;
}

InkOutline VibeInkTrack::outline(const QRectF& pill, double width, double half) const {
  const double r = std::min(pill.width(), pill.height()) / 2;
  const Band& b = bandFor(width, half);
  InkOutline outline;
  outline.xs = b.xs;
  outline.halves = b.halves;
  // Beyond r of either end of the pill the join is the band's own edge.
  const auto from = std::upper_bound(b.xs.begin(), b.xs.end(), pill.left() - r) - b.xs.begin();
  const auto to = std::lower_bound(b.xs.begin(), b.xs.end(), pill.right() + r) - b.xs.begin();
  const double centre = pill.center().x();
  for (auto i = from; i < to; ++i) {
    const double x = b.xs[i];
    const double room = x >= centre ? width - pill.right() - b.rightCap : pill.left() - b.leftCap;
    outline.halves[i] = std::max(0.0, half - VibeSilhouette::joinAt(pill, x, b.tops[i], r, room));
  }
  return outline;
}

InkTrackFrame VibeInkTrack::paint(QSizeF size, const QRectF& pill) const {
  InkTrackFrame frame;
  const double width = size.width();
  if (width <= 0 || size.height() <= 0) return frame;
  const double half = size.height() / 2;
  InkOutline shape = outline(pill, width, half);
  frame.pill = pill;
  const double thickest =
      shape.halves.empty() ? 0 : *std::max_element(shape.halves.begin(), shape.halves.end());
  if (!shape.xs.empty()) {
    frame.bounds = QRectF(QPointF(shape.xs.front(), half - thickest),
                          QPointF(shape.xs.back(), half + thickest));
  }
  // One pixel of overlap hides hairline gaps between the bands.
  for (int i = 0; i < kVibeStops; ++i) {
    frame.bands.emplace_back(QPointF(i * width / 6, -_height),
                             QPointF((i + 1) * width / 6 + 1, 2 * _height));
  }
  _body->marbling().place(pill, width);
  frame.mesh = _body->moving();
  frame.meshHalf = half;
  frame.meshBand = std::max(_height, pill.height());
  // A standing bar has a 1 px outline inside its silhouette; it fades as the bar lies down.
  const double w = 1 - std::clamp(_body->mean(), 0.0, 1.0);
  if (w > 0) {
    frame.outlineWidth = w;
    frame.outline = shape.path(half, w / 2);
  }
  frame.shape = std::move(shape);
  return frame;
}

void VibeInkTrack::didMovePill(bool pressed, double x) const {
  _body->follow(pressed, x);
}

namespace VibeInkPainter {

QRectF rectIn(const VibeInkMotion& motion, QSizeF size, int count, bool reduceMotion) {
  const double w = size.width();
  const double h = size.height();
  const QSizeF rest(w / count - 8, h - 8);
  const QSizeF blob = reduceMotion ? rest : motion.resolveSize(QSizeF(w / count - 8, h + 4), rest);
  const QRectF pill(QPointF(motion.currentX() - blob.width() / 2, h / 2 - blob.height() / 2), blob);
  return VibeInkTrack::flush(pill, size);
}

}  // namespace VibeInkPainter

}  // namespace lyrette
