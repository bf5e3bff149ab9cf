#pragma once

#include <QRectF>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace halcy {

// Signed distance to a rounded box of corner radius r, from |x - centre x| - half width + r
// and the same in y: negative inside, zero on the outline.
inline double halcyRoundedBoxDistance(double qx, double qy, double r) {
  const double x = std::max(qx, 0.0);
  const double y = std::max(qy, 0.0);
  // A plain square root: hypot guards against overflow no screen's lengths come near, and
  // costs several times as much in a silhouette's grid.
  return std::sqrt(x * x + y * y) + std::min(std::max(qx, qy), 0.0) - r;
}

// One part of a liquid field.
class HalcyMass {
 public:
  virtual ~HalcyMass() = default;
};

// A rounded box with one circular corner radius for all four corners.
class BoxMass : public HalcyMass {
 public:
  BoxMass(QRectF rect, double radius) : rect(rect), radius(radius) {}
  QRectF rect;
  double radius = 0;
};

// Masses sampled as their plain union; mergeRadius is carried for callers and never read here.
struct LiquidField {
  std::vector<std::shared_ptr<const HalcyMass>> masses;
  double mergeRadius = 0;
};

// The packed form of a field: five numbers per box (centre x, centre y, half width,
// half height, corner radius limited to the shorter half side).
class FieldSampler {
 public:
  explicit FieldSampler(const LiquidField& field);

  // Signed distance to the union (negative inside); +infinity without boxes.
  double eval(double x, double y);
  // Signed distance to the box whose packed row starts at index (box number times five).
  double boxDistance(int index, double x, double y) const;

  const std::vector<double>& boxes() const { return _boxes; }

 private:
  std::vector<double> _boxes;
  bool _single = false;
  double _current = 0;
};

struct LiquidFieldSampler {
  FieldSampler sampler;
};

LiquidFieldSampler liquidFieldSampler(const LiquidField& field);

// One label per rectangle; rectangles whose gap distance chains within gap share one. Labels
// count up in the order of each group's lowest index.
std::vector<int> liquidConnectivityLabels(const std::vector<QRectF>& rects, double gap);

}  // namespace halcy
