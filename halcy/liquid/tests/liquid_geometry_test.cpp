// Superellipse parameters, raster alignment, the rest watch, fields and geometry records.

#include "halcy/liquid/geometry_records.h"
#include "halcy/liquid/glass_fields.h"
#include "halcy/liquid/raster_alignment.h"
#include "halcy/liquid/superellipse_parameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace halcy;

TEST(RoundedSuperellipse, ParameterTable) {
  struct Case {
    QSizeF size;
    double radius, scale;
    std::array<double, 12> row;
  };
  // Exponents from 2.6 to 45 across square, wide, tall and scaled boxes.
  const std::vector<Case> cases = {
      {{100, 100},
       20,
       1,
       {6.43023796, 6.43023796, 0.670188023831, 0.670188023831, 31.102938502312, 31.102753951703,
        31.102938502312, 31.102753951703, 50, 50, 18.440339909016, 18.440339909016}},
      {{100, 40},
       12,
       1,
       {11.62890259, 3.845327076667, 0.699453272058, 0.605931423171, 38.512533947893,
        38.408290540645, 8.756492748912, 8.762162439743, 50, 20, 11.349118135356, 10.926149353333}},
      {{60, 200},
       25,
       1,
       {2.62226596, 11.109036127, 0.633390681889, 0.697960489549, 5.616620229205, 5.616419688341,
        76.092902411352, 75.897229224521, 30, 100, 24.128109113247, 23.593170138901}},
      {{100, 40},
       12,
       2,
       {11.62890259, 3.845327076667, 0.699453272058, 0.605931423171, 77.025067895785,
        76.81658108129, 17.512985497823, 17.524324879487, 100, 40, 22.698236270711,
        21.852298706666}},
      {{300, 44},
       10,
       1.5,
       {45.420222685, 5.474526676, 0.719700768685, 0.654197549928, 210.319524285432,
        209.875068848166, 18.879903941071, 18.881852968343, 225, 33, 14.865724329191,
        13.754249811597}},
  };
  for (const Case& c : cases) {
    const auto row = roundedSuperellipseParameters(c.size, c.radius, c.scale);
    for (std::size_t i = 0; i < 12; ++i) {
      EXPECT_NEAR(row[i], c.row[i], 1e-8)
          << c.size.width() << "x" << c.size.height() << " r " << c.radius << " at " << i;
    }
  }
}

TEST(RoundedSuperellipse, ArcJoinsJunctionAndDiagonal) {
  for (auto [a, r] : {std::pair{50.0, 20.0}, {20.0, 20.0}, {100.0, 3.0}, {8.0, 7.0}}) {
    const RseOctant o = rseOctant(a, r);
    const double gap = (1 - std::cos(std::numbers::pi / 4)) * r;
    EXPECT_NEAR(o.diagonal.x(), a - gap, 1e-12);
    EXPECT_NEAR(std::hypot(o.junction.x() - o.center.x(), o.junction.y() - o.center.y()), o.radius,
                1e-6);
    EXPECT_NEAR(std::hypot(o.diagonal.x() - o.center.x(), o.diagonal.y() - o.center.y()), o.radius,
                1e-6);
  }
}

TEST(RoundedSuperellipse, TableLookupAndLimits) {
  auto [n25, x25] = rseExponentAndJunction(2.5);
  EXPECT_DOUBLE_EQ(n25, 2.7514899);
  EXPECT_DOUBLE_EQ(x25, 1 - 1 / 1.53385819);
  auto [n4, x4] = rseExponentAndJunction(4);  // steps 8: row 8 exactly
  EXPECT_DOUBLE_EQ(n4, 4.85481134);
  EXPECT_DOUBLE_EQ(x4, 1 - 1 / 2.47563463);
  EXPECT_EQ(rseExponentAndJunction(1), rseExponentAndJunction(2));
  EXPECT_DOUBLE_EQ(rseExponentAndJunction(1).first, 2.0);
  auto [n7, x7] = rseExponentAndJunction(7);
  EXPECT_DOUBLE_EQ(n7, 6.43023796 + 2 * 1.559599389);
  EXPECT_DOUBLE_EQ(x7, 1 - 1 / (2.98020421 + 2 * 0.522807185));
  EXPECT_NEAR(rseExponentAndJunction(2.25).first, (2.33888662 + 2.48660575) / 2,
              1e-12);  // rows 2, 3

  for (double radius : {0.0, 0.0005}) {
    const auto row = roundedSuperellipseParameters({100, 40}, radius, 2);
    for (std::size_t i : {0, 1, 2, 3, 4, 5, 6, 7, 10, 11}) EXPECT_EQ(row[i], 0) << i;
    EXPECT_EQ(row[8], 100);
    EXPECT_EQ(row[9], 40);
  }
  EXPECT_EQ(roundedSuperellipseParameters({100, 40}, 50),
            roundedSuperellipseParameters({100, 40}, 20));
  // Very flat boxes extrapolate far; the tangent guard keeps every number finite.
  for (double ratio : {50.0, 400.0, 5000.0}) {
    const auto row = roundedSuperellipseParameters({ratio, 2}, 1);
    for (double v : row) EXPECT_TRUE(std::isfinite(v)) << ratio;
  }
}

TEST(RoundedSuperellipse, ScaleAndPairs) {
  const auto one = roundedSuperellipseParameters({80, 30}, 9, 1);
  const auto three = roundedSuperellipseParameters({80, 30}, 9, 3);
  for (std::size_t i : {0, 1, 2, 3}) EXPECT_NEAR(three[i], one[i], 1e-9) << i;
  for (std::size_t i : {4, 5, 6, 7, 8, 9, 10, 11}) EXPECT_NEAR(three[i], one[i] * 3, 1e-9) << i;

  EXPECT_EQ(roundedSuperellipseSplit(80, 10, 30), 20);
  EXPECT_EQ(roundedSuperellipseSplit(80, 0, 0), 40);
  const auto pair = roundedSuperellipsePairParameters({100, 80}, 10, 30, 2);
  const auto upper = roundedSuperellipseParameters({100, 40}, 10, 2);
  auto lower = roundedSuperellipseParameters({100, 120}, 30, 2);
  lower[8] = 60;  // min(30, 50, 60) x 2: the bottom radius as drawn
  EXPECT_TRUE(std::equal(upper.begin(), upper.end(), pair.begin()));
  EXPECT_TRUE(std::equal(lower.begin(), lower.end(), pair.begin() + 12));
}

TEST(GlassRaster, PhaseTable) {
  for (auto [x, phase] : {std::pair{3.0, 0.0},
                          {3.3, 0.3},
                          {3.5, -0.5},
                          {3.7, -0.3},
                          {10.25, 0.25},
                          {10.75, -0.25},
                          {-0.5, -0.5},
                          {-2.2, -0.2}}) {
    EXPECT_NEAR(glassRasterPhase(x), phase, 1e-6) << x;
  }
  // The phase is taken of the 32-bit float the GPU would see.
  EXPECT_EQ(glassRasterPhase(16777217.0), 0);
}

TEST(GlassRaster, GridBiasAndShift) {
  const GlassRasterGrid movable(QPointF(100.49, 20.25), true);
  // 100.49 as the GPU's float is 100.4899979.
  EXPECT_NEAR(movable.bias().x(), -0.49, 1e-5);
  EXPECT_NEAR(movable.phase().x(), 0, 1e-6);
  EXPECT_EQ(movable.bias().y(), 0);
  EXPECT_TRUE(movable.biased());
  const GlassRasterGrid fixed(QPointF(100.49, 20.25), false);
  EXPECT_FALSE(fixed.biased());
  EXPECT_NEAR(fixed.phase().x(), 0.49, 1e-5);
  EXPECT_NEAR(fixed.shiftFor(QPointF(7, 7.5)).x(), 0.49, 1e-5);
  EXPECT_NEAR(fixed.shiftFor(QPointF(7, 7.5)).y(), 0.25 + 0.5, 1e-6);

  QMatrix4x4 moved;
  moved.translate(10.2, 4);
  const auto grid = glassRasterGrid(moved, 2);
  ASSERT_TRUE(grid);
  EXPECT_NEAR(grid->origin().x(), 20.4, 1e-5);
  QMatrix4x4 anchor;
  anchor.translate(0.3, 0);
  // The anchor adds its 0.6 device px to the grid origin.
  const QPointF shift = glassRasterPhaseShift(*grid, anchor, 2);
  EXPECT_NEAR(shift.x(), (glassRasterPhase(20.4) - glassRasterPhase(21.0)) / 2, 1e-6);
  QMatrix4x4 turned;
  turned.rotate(30, 0, 0, 1);
  EXPECT_FALSE(glassRasterGrid(turned, 1));
  EXPECT_EQ(glassMatteDensity(turned), (std::pair{1.0, 1.0}));
}

TEST(GlassRaster, MatteDensityTable) {
  struct Case {
    double sx, sy;
    std::pair<double, double> density;
  };
  for (const Case& c : {Case{1.5, 1.5, {1.5, 1.5}}, Case{3, 1.5, {1, 1.5}},
                        Case{1.0000005, 0.5, {1, 0.5}}, Case{0.4, 2, {1, 2}}}) {
    QMatrix4x4 m;
    m.scale(c.sx, c.sy);
    m.translate(7, 3);
    EXPECT_EQ(glassMatteDensity(m), c.density) << c.sx << " " << c.sy;
  }
}

TEST(GlassRaster, PixelSnappingAtEachRatio) {
  struct Case {
    QRectF rect;
    double dpr;
    QRectF snapped;
  };
  const QRectF rect(QPointF(10.3, 4.4), QPointF(20.1, 9.9));
  for (const Case& c : {Case{rect, 1, QRectF(QPointF(10, 4), QPointF(20, 10))},
                        Case{rect, 1.5, QRectF(QPointF(10, 14 / 3.0), QPointF(20, 10))},
                        Case{rect, 2, QRectF(QPointF(10.5, 4.5), QPointF(20, 10))},
                        Case{QRectF(QPointF(10.2, 0), QPointF(11, 1)), 2,
                             QRectF(QPointF(10, 0), QPointF(11, 1))}}) {
    const QRectF snapped = SnapRectToPixels::snapToPixels(c.rect, c.dpr);
    EXPECT_NEAR(snapped.left(), c.snapped.left(), 1e-9) << c.dpr;
    EXPECT_NEAR(snapped.top(), c.snapped.top(), 1e-9) << c.dpr;
    EXPECT_NEAR(snapped.right(), c.snapped.right(), 1e-9) << c.dpr;
    EXPECT_NEAR(snapped.bottom(), c.snapped.bottom(), 1e-9) << c.dpr;
  }
  EXPECT_EQ(SnapRectToPixels::expandToPixelBuckets(QRectF(QPointF(10, 10), QPointF(50, 50)), 2),
            QRectF(0, 0, 64, 64));
  EXPECT_EQ(SnapRectToPixels::expandToPixelBuckets(QRectF(QPointF(-1, 70), QPointF(65, 129)), 1),
            QRectF(QPointF(-64, 64), QPointF(128, 192)));
}

namespace {

// A layer for the rest watch: the test runs its post-frame callbacks frame by frame.
struct RestLayer : GlassRestHost {
  bool attached = true;
  bool analytic = true;
  bool holdsOutput = true;
  bool matte = false;
  bool scheduled = true;
  int releases = 0;
  int geometryRequests = 0;
  std::vector<std::function<void()>> postFrame;

  bool restAttached() const override { return attached; }
  bool geometryAnalytic() const override { return analytic; }
  bool rendererHoldsOutput() const override { return holdsOutput; }
  bool holdsMatteImage() const override { return matte; }
  void releaseRendererOutput() override { ++releases; }
  void requestGeometryFrame() override { ++geometryRequests; }
  void addPostFrameCallback(std::function<void()> callback) override {
    postFrame.push_back(std::move(callback));
  }
  bool frameScheduled() const override { return scheduled; }
  void endFrame() {
    auto callbacks = std::move(postFrame);
    postFrame.clear();
    for (auto& callback : callbacks) callback();
  }
};

}  // namespace

TEST(GlassRestWatch, SettlesAfterTwoQuietChecks) {
  RestLayer layer;
  GlassRestWatch watch(layer);
  watch.noteFrame(false);
  EXPECT_EQ(watch.epoch(), 1);
  watch.afterFrame();
  EXPECT_TRUE(watch.watching());
  layer.endFrame();  // first check: quiet count 0
  layer.endFrame();  // 1
  EXPECT_EQ(layer.geometryRequests, 0);
  // A frame that only moved does not end the quiet period.
  watch.noteFrame(true);
  EXPECT_EQ(watch.epoch(), 1);
  layer.endFrame();  // 2: rest pending
  EXPECT_EQ(layer.geometryRequests, 1);
  EXPECT_TRUE(watch.restPending());
  EXPECT_FALSE(watch.watching());
  watch.noteFrame(true);
  EXPECT_TRUE(watch.resting());
  // Any change moves it again.
  watch.noteFrame(false);
  EXPECT_FALSE(watch.resting());
  EXPECT_EQ(watch.epoch(), 2);
}

TEST(GlassRestWatch, ChangesRestartTheQuietCountAndIdleFramesRestAtOnce) {
  RestLayer layer;
  GlassRestWatch watch(layer);
  watch.noteFrame(false);
  watch.afterFrame();
  layer.endFrame();
  watch.noteFrame(true);
  watch.inputsChanged();
  watch.noteFrame(true);  // an input changed: counts as a change
  layer.endFrame();       // epoch moved: count back to 0
  layer.endFrame();
  EXPECT_EQ(layer.geometryRequests, 0);
  layer.endFrame();
  EXPECT_EQ(layer.geometryRequests, 1);

  RestLayer idle;
  idle.scheduled = false;
  GlassRestWatch quick(idle);
  quick.noteFrame(false);
  quick.afterFrame();
  idle.endFrame();
  EXPECT_EQ(idle.geometryRequests, 1);

  RestLayer detached;
  GlassRestWatch stopped(detached);
  stopped.afterFrame();
  detached.attached = false;
  detached.endFrame();
  EXPECT_FALSE(stopped.watching());
  EXPECT_EQ(detached.geometryRequests, 0);
}

TEST(GlassRestWatch, ReleasesRendererOutputAfter120AnalyticFrames) {
  RestLayer layer;
  GlassRestWatch watch(layer);
  for (int i = 0; i < 119; ++i) watch.afterFrame();
  EXPECT_EQ(layer.releases, 0);
  watch.afterFrame();
  EXPECT_EQ(layer.releases, 1);
  watch.afterFrame();
  EXPECT_EQ(layer.releases, 1);
  layer.analytic = false;
  watch.afterFrame();  // a matte adoption resets the count
  EXPECT_EQ(watch.analyticFrames(), 0);
}

TEST(GlassFields, ShiftsShareSamplesAndComputeOnce) {
  auto samples = std::make_shared<const std::vector<float>>(std::vector<float>(4 * 6, 0.5F));
  const GlassField field{samples, 3, 2, QPointF(1, 2), 4, nullptr};
  const GlassField twice = field.shift({3, 4}).shift({3, 4});
  EXPECT_EQ(twice.origin, QPointF(7, 10));
  EXPECT_EQ(twice.samples.get(), samples.get());

  int computed = 0;
  const GlassBoxField boxes({HalcyRoundedRect::fromRect(QRectF(0, 0, 20, 10), 4)}, 3, [&] {
    ++computed;
    return field;
  });
  EXPECT_EQ(computed, 0);
  EXPECT_EQ(boxes.fused().samples.get(), samples.get());
  EXPECT_EQ(boxes.fused().origin, field.origin);
  const GlassBoxField moved = boxes.shift({10, 0});
  EXPECT_EQ(moved.origin(), field.origin + QPointF(10, 0));
  EXPECT_EQ(moved.boxes().front().left, 10);
  const GlassBoxField further = moved.shift({0, 5});
  EXPECT_EQ(further.cols(), 3);
  EXPECT_EQ(further.rows(), 2);
  EXPECT_EQ(further.origin(), field.origin + QPointF(10, 5));
  EXPECT_EQ(computed, 1);
}

TEST(GlassGeometryRecords, KindsAndCodes) {
  struct Case {
    LiquidShape shape;
    RawShapeType type;
    double code, radius, secondRadius;
  };
  for (const Case& c :
       {Case{LiquidShape::roundedSuperellipse(8, 8), RawShapeType::squircle, 1, 8, 8},
        Case{LiquidShape::oval(), RawShapeType::ellipse, 2, 0, 0},
        Case{LiquidShape::roundedRectangle(5), RawShapeType::roundedRectangle, 3, 5, 5},
        Case{LiquidShape::roundedSuperellipse(8, 12), RawShapeType::squirclePair, 4, 8, 12}}) {
    const ShapeGeometry geometry({}, nullptr, c.shape, QRectF(0, 0, 30, 20));
    EXPECT_EQ(geometry.type, c.type);
    EXPECT_EQ(shapeCode(geometry.type), c.code);
    EXPECT_EQ(geometry.radius, c.radius);
    EXPECT_EQ(geometry.secondRadius, c.secondRadius);
  }
  EXPECT_EQ(toString(RawShapeType::squirclePair), "RawShapeType.squirclePair");
  int a = 0;
  int b = 0;
  const ShapeGeometry first({}, &a, LiquidShape::oval(), QRectF(0, 0, 3, 3));
  EXPECT_EQ(first, ShapeGeometry({}, &a, LiquidShape::oval(), QRectF(0, 0, 3, 3)));
  EXPECT_FALSE(first == ShapeGeometry({}, &b, LiquidShape::oval(), QRectF(0, 0, 3, 3)));
}

TEST(GlassGeometryRecords, PackTranslatesCentresBoundsAndBoxesOnly) {
  GlassShapePack pack;
  pack.count = 2;
  for (int i = 0; i < 2; ++i) {
    pack.shapeRows.insert(pack.shapeRows.end(), {3, 40, 20, 6, 1, 0, 0, 1, 50.0 + i, 60, 1, -1});
    pack.bounds.insert(pack.bounds.end(), {30.0 + i, 50, 70.0 + i, 70});
  }
  pack.boxCount = 1;
  pack.boxes[0] = 5;
  pack.boxes[1] = 6;
  pack.boxes[2] = 9;
  const auto rows = pack.shapeRows;
  pack.translate({3, -2});
  for (int i = 0; i < 2; ++i) {
    for (int k = 0; k < 12; ++k) {
      const double shift = k == 8 ? 3 : k == 9 ? -2 : 0;
      EXPECT_EQ(pack.shapeRows[i * 12 + k], rows[i * 12 + k] + shift) << i << "," << k;
    }
    EXPECT_EQ(pack.bounds[i * 4], 33.0 + i);
    EXPECT_EQ(pack.bounds[i * 4 + 1], 48);
    EXPECT_EQ(pack.bounds[i * 4 + 2], 73.0 + i);
    EXPECT_EQ(pack.bounds[i * 4 + 3], 68);
  }
  EXPECT_EQ(pack.boxes[0], 8);
  EXPECT_EQ(pack.boxes[1], 4);
  EXPECT_EQ(pack.boxes[2], 9);
  pack.clear();
  EXPECT_TRUE(pack.shapeRows.empty());
  EXPECT_TRUE(pack.bounds.empty());
}

TEST(GlassGeometryRecords, AppearanceTable) {
  auto clear = LiquidGlassAppearance{};
  clear.tint = QColor(255, 0, 0, 51);
  clear.colorModel = LiquidGlassColorModel::clear();
  clear.transmissionGamma = 2;
  clear.visibility = 0.5;
  const auto fallback = LiquidGlassAppearance::regular(HalcyBrightness::dark, QColor(0, 0, 255));
  const auto table = glassAppearanceTable({clear}, fallback);
  EXPECT_FLOAT_EQ(table[0], 1);
  EXPECT_FLOAT_EQ(table[1], 0);
  EXPECT_FLOAT_EQ(table[3], 0.2F);
  EXPECT_FLOAT_EQ(table[128], 0.25F);
  EXPECT_FLOAT_EQ(table[129], 0.5F);
  EXPECT_FLOAT_EQ(table[130], 0);
  EXPECT_FLOAT_EQ(table[131], (0.5F + 2 * 3) / 7);
  // Beyond the shapes: the default appearance (regular dark, code 2).
  EXPECT_FLOAT_EQ(table[4 * 31 + 2], 1);
  EXPECT_FLOAT_EQ(table[128 + 4 * 31 + 3], (1 + 2 * 2) / 7.0F);

  GlassGeometry matte;
  matte.kind = GlassGeometry::Kind::matte;
  EXPECT_EQ(matte.materialSize(), QSize(1, 1));
}
