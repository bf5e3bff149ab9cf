// The fused silhouette of two rounded rectangles, its grid and the Rice mean.

#include "halcy/context_menu/menu_silhouette.h"
#include "halcy/context_menu/menu_fusion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace halcy;

namespace {

HalcyRoundedRect roundedBox(double l, double t, double r, double b, double radius) {
  return HalcyRoundedRect::fromRect(QRectF(QPointF(l, t), QPointF(r, b)), radius);
}

std::vector<QPointF> pointsOf(const HalcyGlassOutlineParts& parts) {
  std::vector<QPointF> points;
  for (std::size_t i = 0; i + 1 < parts.edgePoints.size(); i += 2) {
    points.emplace_back(parts.edgePoints[i], parts.edgePoints[i + 1]);
  }
  return points;
}

TEST(MenuSilhouette, GridFollowsTheRadius) {
  struct Case {
    double radius;
    double step;
    int reach;
  };
  for (const Case& c : std::vector<Case>{{3, 2, 5}, {12, 4, 9}, {30, 6, 15}, {1, 2, 2}}) {
    EXPECT_DOUBLE_EQ(HalcyMenuFusion::stepOf(c.radius), c.step) << c.radius;
    EXPECT_EQ(HalcyMenuFusion::reachOf(c.radius), c.reach) << c.radius;
  }
  EXPECT_TRUE(HalcyMenuFusion::sameGrid(11, 11.5));
  EXPECT_FALSE(HalcyMenuFusion::sameGrid(11.9, 12));  // the stride changes at step 4
  EXPECT_FALSE(HalcyMenuFusion::sameGrid(3, 4));      // same stride, another reach
  EXPECT_TRUE(HalcyMenuFusion::sameGrid(12, 18));
}

TEST(MenuSilhouette, RefusesRadiiAndShapesThatAreNotSoundSizes) {
  const double nan = std::nan("");
  const double inf = std::numeric_limits<double>::infinity();
  for (double radius : {nan, inf, -inf, -4.0, 0.0}) {
    EXPECT_EQ(HalcyMenuFusion::reachOf(radius), 0) << radius;
  }
  const HalcyRoundedRect menu = roundedBox(0, 0, 200, 100, 16);
  const HalcyRoundedRect button = roundedBox(150, -40, 190, 0, 20);
  HalcyRoundedRect inverted = roundedBox(0, 0, 200, 100, 16);
  std::swap(inverted.left, inverted.right);
  struct Case {
    const char* name;
    HalcyRoundedRect a;
    double radius;
  };
  for (const Case& c :
       std::vector<Case>{{"nan radius", menu, nan},
                         {"infinite radius", menu, inf},
                         {"negative radius", menu, -12},
                         {"nan edge", roundedBox(0, 0, nan, 100, 16), 12},
                         {"infinite edge", roundedBox(0, -inf, 200, 100, 16), 12},
                         {"negative width", inverted, 12},
                         {"negative corner", roundedBox(0, 0, 200, 100, -3), 12},
                         {"nan corner", roundedBox(0, 0, 200, 100, nan), 12},
                         // Past any screen: a grid sized from them would not fit
                         // in memory.
                         {"huge menu", roundedBox(0, 0, 1e9, 100, 16), 12},
                         {"far menu", roundedBox(1e5, 1e5, 1e5 + 9, 1e5 + 9, 4), 12},
                         {"huge radius", menu, 1e6},
                         {"huge corner", roundedBox(0, 0, 200, 100, 1e6), 12}}) {
    EXPECT_FALSE(halcyMenuSilhouetteFits(c.a, button, c.radius)) << c.name;
    EXPECT_FALSE(halcyMenuSilhouetteFits(button, c.a, c.radius)) << c.name;
    const HalcyGlassOutlineParts parts = halcyMenuSilhouetteParts(c.a, button, true, c.radius);
    EXPECT_TRUE(parts.edgePoints.empty()) << c.name;
    EXPECT_FALSE(parts.samples) << c.name;
  }
  EXPECT_TRUE(halcyMenuSilhouetteFits(menu, button, 12));
  EXPECT_FALSE(halcyMenuSilhouetteParts(menu, button, false, 12).edgePoints.empty());
}

TEST(MenuSilhouette, ShapesFarApartSampleACoarserGridOfBoundedSize) {
  // A menu and a button at opposite corners of an 8K screen: at the radius's own step of 2 px
  // that grid held some 8 million cells.
  const HalcyRoundedRect menu = roundedBox(0, 0, 200, 100, 16);
  const HalcyRoundedRect button = roundedBox(7640, 4280, 7680, 4320, 20);
  const HalcyGlassOutlineParts far = halcyMenuSilhouetteParts(menu, button, true, 3);
  EXPECT_GT(far.step, 4.0);
  EXPECT_LE(static_cast<double>(far.cols) * far.rows, 1 << 19);
  // Both outlines are still there.
  const std::vector<QPointF> points = pointsOf(far);
  EXPECT_TRUE(std::any_of(points.begin(), points.end(), [](QPointF p) { return p.x() < 300; }));
  EXPECT_TRUE(std::any_of(points.begin(), points.end(), [](QPointF p) { return p.x() > 7500; }));
  // Near each other they keep the grid the radius asks for: optics every second 2 px sample.
  const HalcyRoundedRect near = roundedBox(150, -40, 190, 0, 20);
  EXPECT_DOUBLE_EQ(halcyMenuSilhouetteParts(menu, near, true, 3).step, 4.0);
}

TEST(MenuSilhouette, FusesOnlyWhatTheRadiusReaches) {
  struct Case {
    const char* name;
    HalcyRoundedRect a;
    HalcyRoundedRect b;
    double radius;
    int outlines;
  };
  const HalcyRoundedRect menu = roundedBox(0, 0, 100, 40, 10);
  const std::vector<Case> cases = {
      {"far apart", menu, roundedBox(300, 0, 400, 40, 10), 12, 2},
      {"far apart, small radius", menu, roundedBox(300, 0, 400, 40, 10), 3, 2},
      {"overlapping", menu, roundedBox(60, 20, 160, 60, 10), 12, 1},
      {"narrow gap, large radius", menu, roundedBox(0, 46, 100, 86, 10), 20, 1},
      {"narrow gap, small radius", menu, roundedBox(0, 46, 100, 86, 10), 3, 2},
  };
  for (const Case& c : cases) {
    const HalcyGlassOutlineParts parts = halcyMenuSilhouetteParts(c.a, c.b, false, c.radius);
    EXPECT_EQ(static_cast<int>(parts.edgeRuns.size()), c.outlines) << c.name;
  }
}

TEST(MenuSilhouette, FarShapesKeepTheirStraightEdgesAndDrawCornersInside) {
  // Boxes large against the blur: away from the corners the blur of a straight edge is the
  // edge itself.
  for (double radius : {3.0, 12.0}) {
    const HalcyGlassOutlineParts parts = halcyMenuSilhouetteParts(
        roundedBox(0, 0, 200, 160, 20), roundedBox(500, 0, 700, 160, 20), false, radius);
    int onTopEdge = 0;
    for (QPointF p : pointsOf(parts)) {
      if (p.x() > 60 && p.x() < 140 && p.y() < 80) {
        EXPECT_NEAR(p.y(), 0, 1e-3) << radius;
        ++onTopEdge;
      }
      // The top-left corner: on the arc or slightly inside it, never outside.
      if (p.x() < 14 && p.y() < 14) {
        const double fromCentre = std::hypot(p.x() - 20, p.y() - 20);
        EXPECT_LE(fromCentre, 20.05) << radius << " at " << p.x() << "," << p.y();
        EXPECT_GT(fromCentre, 15) << radius;
      }
    }
    EXPECT_GT(onTopEdge, 3) << radius;
  }
}

TEST(MenuSilhouette, AFilletFillsTheNeck) {
  // Between two boxes 6 px apart the fused outline crosses the gap's middle line nowhere near
  // the boxes' centre column: the neck is filled there.
  const HalcyGlassOutlineParts parts = halcyMenuSilhouetteParts(
      roundedBox(0, 0, 100, 40, 10), roundedBox(0, 46, 100, 86, 10), false, 20);
  for (QPointF p : pointsOf(parts)) {
    if (std::abs(p.y() - 43) < 2) {
      EXPECT_TRUE(p.x() < 20 || p.x() > 80) << p.x();
    }
  }
}

TEST(MenuSilhouette, OpticsCarryOneSamplePerCoarsePoint) {
  struct Case {
    double radius;
    int stride;
  };
  const HalcyRoundedRect a = roundedBox(0, 0, 250, 120, 32);
  const HalcyRoundedRect b = roundedBox(200, -50, 244, -6, 22);
  for (const Case& c : std::vector<Case>{{3, 2}, {12, 1}}) {
    const HalcyGlassOutlineParts plain = halcyMenuSilhouetteParts(a, b, false, c.radius);
    EXPECT_TRUE(!plain.samples || plain.samples->empty());
    const HalcyGlassOutlineParts optics = halcyMenuSilhouetteParts(a, b, true, c.radius);
    const double s = HalcyMenuFusion::stepOf(c.radius);
    const int cols = 2 * (static_cast<int>(std::ceil((250 + 4 * s) / s)) / 2) + 3;
    const int rows = 2 * (static_cast<int>(std::ceil((170 + 4 * s) / s)) / 2) + 3;
    EXPECT_EQ(optics.cols, (cols - 1) / c.stride + 1) << c.radius;
    EXPECT_EQ(optics.rows, (rows - 1) / c.stride + 1) << c.radius;
    ASSERT_TRUE(optics.samples);
    EXPECT_EQ(optics.samples->size(), static_cast<std::size_t>(optics.cols) * optics.rows * 4);
    EXPECT_DOUBLE_EQ(optics.step, s * c.stride);
    EXPECT_DOUBLE_EQ(optics.originX, -2 * s);
    EXPECT_DOUBLE_EQ(optics.originY, -50 - 2 * s);
    EXPECT_EQ(optics.edgeRuns.size(), plain.edgeRuns.size());
    for (std::size_t i = 0; i < optics.samples->size(); i += 4) {
      // Depths blend between the two shapes' half shorter sides.
      EXPECT_GE((*optics.samples)[i + 3], 22 - 1e-4);
      EXPECT_LE((*optics.samples)[i + 3], 60 + 1e-4);
    }
  }
}

TEST(MenuSilhouette, ResultsHoldAcrossTheStampWrap) {
  const HalcyRoundedRect a = roundedBox(0, 0, 250, 180, 32);
  const HalcyRoundedRect b = roundedBox(20, -60, 64, -16, 22);
  for (double radius : {4.0, 14.0}) {
    const HalcyGlassOutlineParts before = halcyMenuSilhouetteParts(a, b, true, radius);
    // Leave stamped values of another shape behind, then wrap the counter.
    halcyMenuFusionSetStamp(1073741821);
    halcyMenuSilhouetteParts(roundedBox(0, 0, 250, 180, 32), roundedBox(5, -60, 49, -16, 22), true,
                             radius);
    const HalcyGlassOutlineParts wrapped = halcyMenuSilhouetteParts(a, b, true, radius);
    EXPECT_LT(halcyMenuFusionStamp(), 10);
    EXPECT_EQ(wrapped.edgePoints, before.edgePoints) << radius;
    EXPECT_EQ(*wrapped.samples, *before.samples) << radius;
  }
}

TEST(MenuSilhouette, ACornerRadiusBeyondTheHalfSideIsACapsule) {
  const HalcyRoundedRect far = roundedBox(300, 0, 340, 40, 20);
  const HalcyGlassOutlineParts capped =
      halcyMenuSilhouetteParts(roundedBox(0, 0, 120, 40, 20), far, false, 6);
  const HalcyGlassOutlineParts huge =
      halcyMenuSilhouetteParts(roundedBox(0, 0, 120, 40, 500), far, false, 6);
  EXPECT_EQ(huge.edgePoints, capped.edgePoints);
}

// The mean distance from the origin of a Gaussian cloud around (nu, 0), summed on a grid.
double riceMeanBySum(double nu, double sigma) {
  const double h = sigma / 40;
  double sum = 0;
  double weight = 0;
  for (double x = nu - 8 * sigma; x <= nu + 8 * sigma; x += h) {
    for (double y = -8 * sigma; y <= 8 * sigma; y += h) {
      const double w = std::exp(-((x - nu) * (x - nu) + y * y) / (2 * sigma * sigma));
      sum += w * std::hypot(x, y);
      weight += w;
    }
  }
  return sum / weight;
}

TEST(MenuSilhouette, RiceMeanAgreesWithTheIntegral) {
  // a = nu^2 / (4 sigma^2) crosses 3.75 at nu = 7.75 for sigma 2: both branches.
  for (double nu : {0.0, 1.0, 3.0, 7.0, 8.0, 20.0}) {
    EXPECT_NEAR(halcyRiceMean(nu, 2), riceMeanBySum(nu, 2), 2e-4) << nu;
  }
  EXPECT_NEAR(halcyRiceMean(0, 1), 1.2533141373155001, 1e-7);
  EXPECT_NEAR(halcyRiceMean(1000, 1), 1000, 1e-2);
}

}  // namespace
