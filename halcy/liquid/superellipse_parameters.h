#pragma once

#include <QPointF>
#include <QSizeF>

#include <array>
#include <vector>

namespace halcy {

// One octant of a rounded superellipse: a superellipse |x/a|^n + |y/a|^n = 1 from the middle
// of a side to the junction J, then a circular arc from J to the diagonal point M.
struct RseOctant {
  double n = 0;
  double angle = 0;
  QPointF center;
  double radius = 0;
  // Where the arc meets the superellipse and the diagonal (square coordinates of half size a).
  QPointF junction;
  QPointF diagonal;
};

// (n, xJ / a) for the ratio 2a / r: interpolated in the precomputed table, extrapolated past 5.
std::pair<double, double> rseExponentAndJunction(double ratio);
// The octant of a side of half size a with corner radius r; all zeros for r <= 0.001.
RseOctant rseOctant(double a, double r);

// 12 floats: n (width, height octant), arc angles, arc centres, half width, half height, arc
// radii. Lengths are multiplied by scale; n and the angles are not.
std::array<double, 12> roundedSuperellipseParameters(QSizeF size, double radius, double scale = 1);
// The upper part's row followed by the lower part's: each half drawn as half of a full shape
// of twice its height, the height split in proportion to the radii.
std::array<double, 24> roundedSuperellipsePairParameters(QSizeF size, double topRadius,
                                                         double bottomRadius, double scale = 1);
// Where a pair splits its height, from the top.
double roundedSuperellipseSplit(double height, double topRadius, double bottomRadius);

// The top-right quarter of a rounded superellipse of half sizes (a, b), y pointing up, from the
// middle of the top side (0, b) to the middle of the right side (a, 0).
std::vector<QPointF> roundedSuperellipseQuadrant(double a, double b, double radius);

}  // namespace halcy
