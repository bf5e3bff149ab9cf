#include "halcy/liquid/superellipse_parameters.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace halcy {

namespace {

// (n, k) at ratios 2.0..2.5 by 0.1 (rows 0-5) and 2.5..5.0 by 0.5 (rows 5-10); xJ / a = 1 - 1/k.
constexpr std::array<std::array<double, 2>, 11> kRseTable = {{
    {2.0, 1.13276676},
    {2.18349805, 1.20311921},
    {2.33888662, 1.28698796},
    {2.48660575, 1.36351941},
    {2.62226596, 1.44717976},
    {2.7514899, 1.53385819},
    {3.36298265, 1.98288283},
    {4.08649929, 2.23811846},
    {4.85481134, 2.47563463},
    {5.62945551, 2.72948597},
    {6.43023796, 2.98020421},
}};

double length(QPointF p) {
  return std::hypot(p.x(), p.y());
}

}  // namespace

std::pair<double, double> rseExponentAndJunction(double ratio) {
  if (ratio > 5) {
    const double n = 1.559599389 * (ratio - 5) + kRseTable[10][0];
    const double k = 0.522807185 * (ratio - 5) + kRseTable[10][1];
    return {n, 1 - 1 / k};
  }
  const double clamped = std::clamp(ratio, 2.0, 5.0);
  const double steps = clamped < 2.5 ? (clamped - 2) * 10 : (clamped - 2.5) * 2 + 5;
  const int left = std::clamp(static_cast<int>(std::floor(steps)), 0, 9);
  const double frac = steps - left;
  const auto& lo = kRseTable[static_cast<std::size_t>(left)];
  const auto& hi = kRseTable[static_cast<std::size_t>(left) + 1];
  const double n = lo[0] + (hi[0] - lo[0]) * frac;
  const double k = lo[1] + (hi[1] - lo[1]) * frac;
  return {n, 1 - 1 / k};
}

RseOctant rseOctant(double a, double r) {
  if (r <= 0.001) return {};
  const auto [n, kx] = rseExponentAndJunction(2 * a / r);
  const double xJ = kx * a;
  const double yJ = a * std::pow(std::max(1 - std::pow(kx, n), 0.0), 1 / n);
  const double tanJ = std::pow(xJ / std::max(yJ, 0.000001), n - 1);
  const double gap = (1 - std::cos(std::numbers::pi / 4)) * r;
  const QPointF junction(xJ, yJ);
  const QPointF diagonal(a - gap, a - gap);
  // d: where the tangent at J crosses the diagonal. A tangent parallel to the diagonal never
  // crosses it; J's own projection onto the diagonal is the nearest finite answer.
  const double denominator = 1 - tanJ;
  const double d = std::abs(denominator) < 1e-9 ? (xJ + yJ) / 2 : (xJ - tanJ * yJ) / denominator;
  const double radius = (a - d - gap) * std::numbers::sqrt2;
  const QPointF v = diagonal - junction;
  const QPointF mid = (junction + diagonal) / 2;
  const QPointF p(-v.y(), v.x());
  const double halfChord = length(v) / 2;
  const double distance = std::sqrt(std::max(radius * radius - halfChord * halfChord, 0.0));
  const double pLength = length(p);
  const QPointF center = pLength > 0.000001 ? mid - p * (distance / pLength) : mid;
  const QPointF u = diagonal - center;
  const QPointF w = junction - center;
  const double angle =
      std::abs(std::atan2(u.x() * w.y() - u.y() * w.x(), u.x() * w.x() + u.y() * w.y()));
  return {n, angle, center, radius, junction, diagonal};
}

std::array<double, 12> roundedSuperellipseParameters(QSizeF size, double radius, double scale) {
  const double a = size.width() * scale / 2;
  const double b = size.height() * scale / 2;
  const double r = std::min(radius * scale, std::min(a, b));
  const RseOctant x = rseOctant(a, r);
  const RseOctant y = rseOctant(b, r);
  return {x.n,          y.n,          x.angle, y.angle, x.center.x(), x.center.y(),
          y.center.x(), y.center.y(), a,       b,       x.radius,     y.radius};
}

double roundedSuperellipseSplit(double height, double topRadius, double bottomRadius) {
  return topRadius + bottomRadius > 0 ? height * topRadius / (topRadius + bottomRadius)
                                      : height / 2;
}

std::array<double, 24> roundedSuperellipsePairParameters(QSizeF size, double topRadius,
                                                         double bottomRadius, double scale) {
  const double h = size.height();
  const double d = roundedSuperellipseSplit(h, topRadius, bottomRadius);
  const auto upper = roundedSuperellipseParameters(QSizeF(size.width(), 2 * d), topRadius, scale);
  auto lower =
      roundedSuperellipseParameters(QSizeF(size.width(), 2 * (h - d)), bottomRadius, scale);
  // The upper row already carries the half width; the lower one carries its drawable radius.
  lower[8] = std::min(bottomRadius * scale, std::min(size.width() * scale / 2, (h - d) * scale));
  std::array<double, 24> both{};
  std::copy(upper.begin(), upper.end(), both.begin());
  std::copy(lower.begin(), lower.end(), both.begin() + 12);
  return both;
}

std::vector<QPointF> roundedSuperellipseQuadrant(double a, double b, double radius) {
  const double r = std::min(radius, std::min(a, b));
  if (r <= 0.001) return {QPointF(0, b), QPointF(a, b), QPointF(a, 0)};
  constexpr int kCurveSteps = 12;
  constexpr int kArcSteps = 8;
  // One octant in its own square of half size s, from the side's middle to M; `place` maps a
  // square point onto the shape.
  auto octant = [&](double s, auto place) {
    const RseOctant o = rseOctant(s, r);
    std::vector<QPointF> points;
    const double xJ = o.junction.x();
    for (int i = 0; i <= kCurveSteps; ++i) {
      const double x = xJ * i / kCurveSteps;
      const double y = s * std::pow(std::max(1 - std::pow(x / s, o.n), 0.0), 1 / o.n);
      points.push_back(place(QPointF(x, y)));
    }
    const QPointF fromJ = o.junction - o.center;
    const QPointF toM = o.diagonal - o.center;
    const double start = std::atan2(fromJ.y(), fromJ.x());
    const double sweep = std::remainder(std::atan2(toM.y(), toM.x()) - start, 2 * std::numbers::pi);
    for (int i = 1; i <= kArcSteps; ++i) {
      const double t = static_cast<double>(i) / kArcSteps;
      const double reach = length(fromJ) + (length(toM) - length(fromJ)) * t;
      const double angle = start + sweep * t;
      points.push_back(place(o.center + QPointF(std::cos(angle), std::sin(angle)) * reach));
    }
    return points;
  };
  std::vector<QPointF> quadrant =
      octant(a, [&](QPointF p) { return QPointF(p.x(), p.y() + b - a); });
  std::vector<QPointF> side = octant(b, [&](QPointF p) { return QPointF(p.y() + a - b, p.x()); });
  // The height octant runs from the right side's middle to M; walk it back from M.
  quadrant.insert(quadrant.end(), side.rbegin() + 1, side.rend());
  return quadrant;
}

}  // namespace halcy
