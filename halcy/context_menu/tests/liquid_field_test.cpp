// The liquid field's union distance and the connectivity labels of rectangles.

#include "halcy/context_menu/liquid_field.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace halcy;

namespace {

LiquidField fieldOf(std::vector<std::pair<QRectF, double>> boxes) {
  LiquidField field;
  for (auto [rect, radius] : boxes) field.masses.push_back(std::make_shared<BoxMass>(rect, radius));
  return field;
}

TEST(LiquidField, SamplesTheUnionOfItsBoxes) {
  struct Case {
    const char* name;
    LiquidField field;
    QPointF at;
    double distance;
  };
  const QRectF wide(0, 0, 100, 40);
  const std::vector<Case> cases = {
      {"centre: minus the shorter half side", fieldOf({{wide, 8}}), {50, 20}, -20},
      {"on the straight edge", fieldOf({{wide, 8}}), {50, 0}, 0},
      {"outside the straight edge", fieldOf({{wide, 8}}), {50, -7}, 7},
      {"beyond a round corner", fieldOf({{wide, 8}}), {-3, -3}, std::hypot(11, 11) - 8},
      // A radius above the shorter half side is that half side: the square is a circle.
      {"huge radius on a square",
       fieldOf({{QRectF(0, 0, 20, 20), 500}}),
       {20, 20},
       std::hypot(10, 10) - 10},
      {"no masses", fieldOf({}), {0, 0}, std::numeric_limits<double>::infinity()},
      {"inside the first of two overlapping",
       fieldOf({{QRectF(0, 0, 40, 40), 0}, {QRectF(30, 0, 40, 40), 0}}),
       {5, 20},
       -5},
      {"inside the second of two overlapping",
       fieldOf({{QRectF(0, 0, 40, 40), 0}, {QRectF(30, 0, 40, 40), 0}}),
       {65, 20},
       -5},
      {"between two apart, the nearer decides",
       fieldOf({{QRectF(0, 0, 10, 10), 0}, {QRectF(30, 0, 10, 10), 0}}),
       {24, 5},
       6},
  };
  for (const Case& c : cases) {
    LiquidFieldSampler sampler = liquidFieldSampler(c.field);
    const double got = sampler.sampler.eval(c.at.x(), c.at.y());
    if (std::isinf(c.distance)) {
      EXPECT_TRUE(std::isinf(got) && got > 0) << c.name;
    } else {
      EXPECT_NEAR(got, c.distance, 1e-9) << c.name;
    }
  }
}

TEST(LiquidField, PacksFiveNumbersPerBoxAndReadsTheFieldOnce) {
  LiquidField field = fieldOf({{QRectF(10, 20, 100, 40), 30}, {QRectF(0, 0, 10, 10), 2}});
  LiquidFieldSampler sampler = liquidFieldSampler(field);
  field.masses.clear();
  EXPECT_EQ(sampler.sampler.boxes(), (std::vector<double>{60, 40, 50, 20, 20, 5, 5, 5, 5, 2}));
  EXPECT_NEAR(sampler.sampler.boxDistance(5, 5, 5), -5, 1e-12);
  EXPECT_NEAR(sampler.sampler.eval(60, 40), -20, 1e-12);
}

TEST(LiquidField, LabelsConnectedRectangles) {
  struct Case {
    const char* name;
    std::vector<QRectF> rects;
    double gap;
    std::vector<int> labels;
  };
  const QRectF a(0, 0, 10, 10);
  const QRectF touchesA(10, 0, 10, 10);
  const QRectF far(500, 500, 10, 10);
  const std::vector<Case> cases = {
      {"first and third touch, second far", {a, far, touchesA}, 0, {0, 1, 0}},
      {"a negative gap joins nothing", {a, touchesA, a}, -1, {0, 1, 2}},
      {"gap 0 joins only touching", {a, QRectF(10.5, 0, 10, 10)}, 0, {0, 1}},
      {"within the gap diagonally", {a, QRectF(13, 14, 5, 5)}, 5, {0, 0}},
      {"just beyond the gap diagonally", {a, QRectF(13, 14, 5, 5)}, 4.99, {0, 1}},
      // Chains: the third reaches the first only through the second.
      {"chained through a middle one",
       {a, QRectF(12, 0, 10, 10), QRectF(24, 0, 10, 10)},
       2,
       {0, 0, 0}},
      {"groups numbered by their lowest index", {far, a, far, touchesA}, 0, {0, 1, 0, 1}},
      {"none", {}, 3, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(liquidConnectivityLabels(c.rects, c.gap), c.labels) << c.name;
}

}  // namespace
