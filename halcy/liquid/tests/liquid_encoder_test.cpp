// The geometry encoder: analytic or matte, its rows, bounds, tints, density and errors.

#include "halcy/liquid/geometry_encoder.h"
#include "halcy/liquid/tests/recording_renderer.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace halcy;
using halcy::testing::RecordingRenderer;

namespace {

struct TestLayer : GlassEncoderLayer {
  double dpr = 2;
  LiquidGlassSettings glass = LiquidGlassSettings::toolbarLight();
  LiquidGlassAppearance appearance =
      LiquidGlassAppearance::regular(HalcyBrightness::light, QColor(255, 255, 255, 30));
  LiquidField layerField;
  RecordingRenderer renderer;
  bool hasRenderer = true;
  bool shadersReady = true;
  int shortSideChanges = 0;
  int passInputChanges = 0;

  double devicePixelRatio() const override { return dpr; }
  const LiquidGlassSettings& settings() const override { return glass; }
  const LiquidGlassAppearance& defaultAppearance() const override { return appearance; }
  const LiquidField& field() const override { return layerField; }
  GpuGeometryRenderer* gpuGeometryRenderer() const override {
    return hasRenderer ? const_cast<RecordingRenderer*>(&renderer) : nullptr;
  }
  QPointF rasterPhaseShift(const GlassFrameEntry&, const GlassRasterGrid& grid) const override {
    return grid.shiftFor(grid.origin()) / dpr;
  }
  bool analyticShadersReady(bool) override { return shadersReady; }
  void materialShortSideChanged() override { ++shortSideChanges; }
  void markPassInputsChanged() override { ++passInputChanges; }
};

struct EncoderFixture : ::testing::Test {
  TestLayer layer;
  GlassGeometryEncoder encoder{layer};
  std::vector<GlassFrameEntry> entries;
  int nextId = 1;

  void add(LiquidShape shape, QSizeF size, QMatrix4x4 transform,
           std::optional<LiquidGlassAppearance> appearance = std::nullopt) {
    const void* id = reinterpret_cast<const void*>(static_cast<quintptr>(nextId++));
    auto cache = std::make_shared<GeometryCache>();
    cache->shapes.emplace_back(appearance.value_or(layer.appearance), id, shape,
                               QRectF(QPointF(), size));
    cache->bounds = QRectF(QPointF(), size);
    entries.push_back({id, cache, transform});
  }
  static QMatrix4x4 at(double x, double y) {
    QMatrix4x4 m;
    m.translate(x, y);
    return m;
  }
  QRectF frameBounds() const {
    QRectF united;
    for (const auto& e : entries) united |= e.transform.mapRect(e.cache->bounds);
    return united;
  }
  GlassGeometry encode(GlassEncodingOptions options = {}, QMatrix4x4 pass = {}) {
    return encoder.encode(entries, frameBounds(), options, pass);
  }
};

}  // namespace

TEST_F(EncoderFixture, RowsOfARoundedRectAnOvalAndASuperellipse) {
  add(LiquidShape::roundedRectangle(6), {40, 20}, at(10, 30));
  QMatrix4x4 stretched = at(100, 0);
  stretched.scale(2, 1);
  add(LiquidShape::oval(), {30, 30}, stretched);
  QMatrix4x4 turned = at(200, 50);
  turned.rotate(90, 0, 0, 1);
  add(LiquidShape::roundedSuperellipse(10, 10), {50, 24}, turned);

  const GlassGeometry geometry = encode();
  ASSERT_TRUE(geometry.analytic());
  const GlassShapePack& pack = encoder.shapes();
  ASSERT_EQ(pack.count, 3);
  const std::vector<std::array<double, 12>> rows = {
      {3, 80, 40, 12, 1, 0, 0, 1, 60, 80, 1, -1},
      {2, 60, 60, 0, 0.5, 0, 0, 1, 260, 30, 1, -1},
      {1, 100, 48, 20, 0, 1, -1, 0, 376, 150, 1, -1},
  };
  for (std::size_t s = 0; s < rows.size(); ++s) {
    for (std::size_t i = 0; i < 12; ++i) {
      EXPECT_NEAR(pack.shapeRows[s * 12 + i], rows[s][i], 1e-4) << "shape " << s << " index " << i;
    }
  }
  EXPECT_NEAR(pack.basisRatios[1], 0.5 * 0.7071067811865476, 1e-6);
  // Extents: the rounded rect unturned, the oval stretched, the superellipse turned.
  const std::vector<std::array<double, 4>> bounds = {
      {20, 60, 100, 100}, {200, 0, 320, 60}, {376 - 24, 150 - 50, 376 + 24, 150 + 50}};
  for (std::size_t s = 0; s < bounds.size(); ++s) {
    for (std::size_t i = 0; i < 4; ++i)
      EXPECT_NEAR(pack.bounds[s * 4 + i], bounds[s][i], 1e-3) << s << "," << i;
  }
  // Superellipse rows hold 1 - cos of the arc angles.
  const auto rse = roundedSuperellipseParameters({50, 24}, 10, 2);
  EXPECT_NEAR(pack.rseRows[24 + 2], 1 - std::cos(rse[2]), 1e-12);
  EXPECT_NEAR(pack.rseRows[24 + 8], 50, 1e-12);
  for (double v : pack.rseLowerRows) EXPECT_EQ(v, 0);
  EXPECT_EQ(pack.edgeDistanceRange, 40);
  EXPECT_EQ(pack.refractionAmount, 120);
  EXPECT_EQ(pack.contourExtent, (0.75 + 0.5) * 2);
  EXPECT_EQ(pack.mergeMinWidth, 0.0002);
  EXPECT_EQ(encoder.materialShortSide(), 20);
  EXPECT_EQ(layer.shortSideChanges, 1);
  EXPECT_EQ(layer.renderer.renders, 0);
}

TEST_F(EncoderFixture, CodesPairsAndHiddenShapes) {
  add(LiquidShape::roundedSuperellipse(8, 8), {40, 40}, at(0, 0));
  add(LiquidShape::roundedSuperellipse(8, 12), {40, 40}, at(50, 0));
  add(LiquidShape::oval(), {40, 40}, at(100, 0));
  add(LiquidShape::roundedRectangle(4), {40, 40}, at(150, 0),
      layer.appearance.copyWith(std::nullopt, 0.0));
  encode();
  const GlassShapePack& pack = encoder.shapes();
  EXPECT_EQ(pack.shapeRows[0], 1);
  EXPECT_EQ(pack.shapeRows[12], 4);
  EXPECT_EQ(pack.shapeRows[24], 2);
  EXPECT_EQ(pack.shapeRows[36], 0);  // hidden, but its row stays
  EXPECT_EQ(pack.pairCount, 1);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(pack.rseLowerRows[static_cast<std::size_t>(i)], 0);
  EXPECT_NE(pack.rseLowerRows[12 + 8], 0);
}

TEST_F(EncoderFixture, AnalyticLimitsFallBackToTheMatte) {
  for (int i = 0; i < 9; ++i) add(LiquidShape::roundedRectangle(4), {20, 20}, at(i * 22, 0));
  GlassGeometry geometry = encode();
  EXPECT_FALSE(geometry.analytic());
  EXPECT_EQ(layer.renderer.last->shapeCount, 9);

  entries.clear();
  for (int i = 0; i < 33; ++i) add(LiquidShape::roundedRectangle(4), {10, 10}, at(i * 11, 0));
  geometry = encode();
  EXPECT_EQ(layer.renderer.last->shapeCount, 32);
  EXPECT_EQ(encoder.shapes().shapeRows.size(), 32U * 12);
  EXPECT_EQ(geometry.appearances.size(), 32U);

  entries.clear();
  add(LiquidShape::roundedRectangle(4), {800, 400}, at(0, 0));
  EXPECT_FALSE(encode().analytic());  // 1280000 device px at dpr 2
  layer.dpr = 1;
  EXPECT_TRUE(encode().analytic());  // 320000 at dpr 1
  layer.shadersReady = false;
  EXPECT_FALSE(encode().analytic());
  layer.shadersReady = true;
  EXPECT_FALSE(encode({.resting = true}).analytic());
  EXPECT_FALSE(encode({.analyticEnabled = false}).analytic());
}

TEST(GlassGeometryEncoder, IneligibilityReasons) {
  const auto base = LiquidGlassAppearance::regular(HalcyBrightness::dark, QColor(0, 0, 0, 20));
  auto tinted = base;
  tinted.tint = Qt::red;
  auto faded = base.copyWith(std::nullopt, 0.4);
  using Group = GlassGeometryEncoder::AppearanceGroup;
  const auto ready = [](bool) { return true; };
  const auto fusedMissing = [](bool fused) { return !fused; };
  struct Case {
    int boxes;
    std::vector<Group> groups;
    bool field;
    std::function<bool(bool)> shaders;
    std::optional<QString> reason;
  };
  const std::vector<Group> nine(9, Group{0, {base}});
  const std::vector<Case> cases = {
      {0, {{0, {base}}}, false, ready, std::nullopt},
      {0, {{0, {base}}}, true, ready, "fused field"},
      {5, {{0, {base}}}, true, ready, "more than 4 fused boxes"},
      {0, nine, false, ready, "more than 8 shapes"},
      {0, {{2, {base, base}}}, false, ready, "blend group"},
      {0, {{0, {base}}, {0, {faded}}}, false, ready, "mixed appearances"},
      {0, {{0, {base}}, {0, {tinted}}}, false, ready, std::nullopt},
      {2, {{0, {base}}}, true, fusedMissing, "shaders not loaded"},
      {0, {{0, {base}}}, false, fusedMissing, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(
        GlassGeometryEncoder::analyticIneligibilityOf(base, c.boxes, c.groups, c.field, c.shaders),
        c.reason)
        << (c.reason ? c.reason->toStdString() : "eligible");
  }
}

TEST_F(EncoderFixture, DegenerateShapesAndFailures) {
  QMatrix4x4 flat = at(10, 10);
  flat.scale(1, 0);
  add(LiquidShape::oval(), {20, 20}, flat);
  add(LiquidShape::oval(), {20, 20}, at(40, 0));
  encode();
  EXPECT_EQ(encoder.shapes().count, 1);
  EXPECT_NEAR(encoder.shapes().shapeRows[8], 100, 1e-4);

  entries.erase(entries.begin() + 1);
  try {
    encode();
    FAIL() << "a frame of flat shapes encodes nothing";
  } catch (const GlassStateError& error) {
    EXPECT_TRUE(QString(error.what()).startsWith("The GPU API (RHI) geometry render"));
    EXPECT_TRUE(QString(error.what()).endsWith("No invertible liquid-glass shapes to render."));
  }
  EXPECT_THROW(encoder.encode(entries, QRectF(5, 5, 0, 0), {}, {}), GlassStateError);
  layer.hasRenderer = false;
  try {
    encode();
    FAIL() << "no GPU renderer";
  } catch (const GlassStateError& error) {
    EXPECT_TRUE(QString(error.what()).startsWith("LiquidGlass needs the scene graph's GPU API"));
  }
}

TEST_F(EncoderFixture, RotatedOvalBounds) {
  QMatrix4x4 turned = at(100, 100);
  turned.rotate(90, 0, 0, 1);
  add(LiquidShape::oval(), {100, 50}, turned);
  encode();
  const auto& b = encoder.shapes().bounds;
  EXPECT_NEAR((b[2] - b[0]) / 2, 25 * layer.dpr, 1e-3);
  EXPECT_NEAR((b[3] - b[1]) / 2, 50 * layer.dpr, 1e-3);
}

TEST_F(EncoderFixture, TintOnlyDifferencesStayAnalyticOthersWriteMaterials) {
  auto red = layer.appearance;
  red.tint = QColor(255, 0, 0, 51);
  add(LiquidShape::roundedRectangle(8), {40, 20}, at(0, 0));
  add(LiquidShape::roundedRectangle(8), {40, 20}, at(50, 0), red);
  EXPECT_TRUE(encode().analytic());
  const auto& tints = encoder.shapes().tints;
  ASSERT_EQ(tints.size(), 8U);
  EXPECT_DOUBLE_EQ(tints[4], 1);
  EXPECT_NEAR(tints[7], 0.2, 1e-6);

  entries.pop_back();
  add(LiquidShape::roundedRectangle(8), {40, 20}, at(50, 0),
      layer.appearance.copyWith(std::nullopt, 0.5));
  const GlassGeometry geometry = encode();
  EXPECT_FALSE(geometry.analytic());
  ASSERT_TRUE(layer.renderer.last);
  EXPECT_TRUE(layer.renderer.last->writeMaterials);
  EXPECT_FALSE(layer.renderer.last->writeTintOnly);
  EXPECT_EQ(layer.renderer.last->appearanceData.size(), 256U);
  EXPECT_TRUE(encoder.shapes().tints.empty());
  EXPECT_EQ(geometry.materialSize(), QSize(1, 1));
}

TEST_F(EncoderFixture, RestingMatteFollowsThePassScale) {
  add(LiquidShape::roundedRectangle(8), {40, 20}, at(10, 10));
  QMatrix4x4 pass;
  pass.scale(1.5, 1.5);
  GlassGeometry geometry = encode({.resting = true}, pass);
  EXPECT_FALSE(geometry.analytic());
  EXPECT_EQ(encoder.matteDensity(), (std::pair{1.5, 1.5}));
  EXPECT_TRUE(encoder.passPhase().has_value());
  const MatteRenderRequest& request = *layer.renderer.last;
  // The area sits on pass pixels of 1 / (1.5 x 2) logical px and the matte is 1.5 times denser.
  // Snapped area (9, 9)-(51.5, 31.5), widened to pass pixels of 1/3 px: (9, 9)-(155/3, 95/3).
  EXPECT_EQ(request.matteDensity, (std::pair{1.5, 1.5}));
  EXPECT_NEAR(request.width, 128, 1);
  EXPECT_NEAR(request.height, 68, 1);
  EXPECT_NEAR(request.originX, 18, 1e-9);
  EXPECT_FALSE(encoder.rasterGridStale(pass, false));
  QMatrix4x4 nudged = pass;
  nudged.translate(0.1, 0);
  EXPECT_TRUE(encoder.rasterGridStale(nudged, false));
  EXPECT_FALSE(encoder.rasterGridStale(nudged, true));

  entries.clear();
  add(LiquidShape::roundedRectangle(8), {40, 20}, at(10, 10));
  add(LiquidShape::roundedRectangle(8), {40, 20}, at(60, 10),
      layer.appearance.copyWith(std::nullopt, 0.5));
  encode({.resting = true}, pass);
  EXPECT_EQ(encoder.matteDensity(), (std::pair{1.0, 1.0}));
}

TEST_F(EncoderFixture, ContourOutsetGrowsTheArea) {
  EXPECT_EQ(GlassGeometryEncoder::contourOutset(LiquidGlassSettings::clear(), 2), 0.75 + 0.5);
  auto flat = LiquidGlassSettings::clear();
  flat.contourStrength = 0;
  EXPECT_EQ(GlassGeometryEncoder::contourOutset(flat, 2), 0);
  layer.glass = flat;
  add(LiquidShape::roundedRectangle(8), {40, 20}, at(10, 10));
  const GlassGeometry thin = encode();
  // 0.5 / dpr on every side, then snapped (halves round up): (9.75, 9.75) goes to (10, 10).
  EXPECT_EQ(thin.bounds, QRectF(10, 10, 40.5, 20.5));
  layer.glass = LiquidGlassSettings::clear();
  const GlassGeometry contoured = encode();
  // 0.75 + 1 / dpr = 1.25 on every side: (8.75, 8.75)-(51.25, 31.25), snapped.
  EXPECT_EQ(contoured.bounds, QRectF(9, 9, 42.5, 22.5));
  EXPECT_EQ(contoured.pixelSize, QSizeF(85, 45));
  EXPECT_EQ(contoured.center, QPointF(30, 20));
}

// Moving rows in place must give exactly what encoding the moved frame would: the rows, extents
// and ratios of every shape, and the geometry's bounds.
TEST_F(EncoderFixture, MovedShapesMatchAFreshEncoding) {
  struct Case {
    const char* name;
    QMatrix4x4 lens;
  };
  QMatrix4x4 scaled = at(40, 12);
  scaled.scale(1.25, 0.8);
  QMatrix4x4 outside = at(300, 90);
  for (const Case& c :
       {Case{"slid", at(61.5, 8)}, Case{"scaled", scaled}, Case{"past the bar", outside}}) {
    entries.clear();
    add(LiquidShape::roundedSuperellipse(31, 31), {274, 62}, at(13, 4));
    add(LiquidShape::roundedSuperellipse(27, 27), {90, 54}, at(17, 8));
    ASSERT_TRUE(encode().analytic()) << c.name;
    const std::vector<GlassFrameEntry> encoded = entries;
    const int encodes = encoder.encodeCount();

    entries[1].transform = c.lens;
    const auto moved = encoder.moveAnalyticShapes(encoded, entries, frameBounds());
    ASSERT_TRUE(moved) << c.name;
    EXPECT_EQ(encoder.encodeCount(), encodes) << c.name;
    const GlassShapePack inPlace = encoder.shapes();

    const GlassGeometry fresh = encode();
    EXPECT_EQ(inPlace.shapeRows, encoder.shapes().shapeRows) << c.name;
    EXPECT_EQ(inPlace.bounds, encoder.shapes().bounds) << c.name;
    EXPECT_EQ(inPlace.basisRatios, encoder.shapes().basisRatios) << c.name;
    EXPECT_EQ(inPlace.rseRows, encoder.shapes().rseRows) << c.name;
    EXPECT_EQ(moved->bounds, fresh.bounds) << c.name;
    EXPECT_EQ(moved->pixelSize, fresh.pixelSize) << c.name;
    EXPECT_EQ(moved->center, fresh.center) << c.name;
    EXPECT_EQ(moved->size, fresh.size) << c.name;
  }
}

TEST_F(EncoderFixture, RowsAreEncodedAgainWhenTheyCannotMove) {
  add(LiquidShape::roundedRectangle(6), {40, 20}, at(10, 30));
  add(LiquidShape::oval(), {30, 30}, at(60, 30));
  ASSERT_TRUE(encode().analytic());
  const std::vector<GlassFrameEntry> encoded = entries;

  // A shape flattened to nothing: nothing is written, not even the shapes that still could move.
  const std::vector<double> rows = encoder.shapes().shapeRows;
  entries[0].transform = at(20, 30);
  QMatrix4x4 flat = at(60, 30);
  flat.scale(1, 0);
  entries[1].transform = flat;
  EXPECT_FALSE(encoder.moveAnalyticShapes(encoded, entries, frameBounds()));
  EXPECT_EQ(encoder.shapes().shapeRows, rows);

  // A frame grown past the analytic size.
  QMatrix4x4 huge = at(60, 30);
  huge.scale(30, 30);
  entries[1].transform = huge;
  EXPECT_FALSE(encoder.moveAnalyticShapes(encoded, entries, frameBounds()));

  // The last encoding was a matte.
  entries[1].transform = at(60, 30);
  ASSERT_FALSE(encode({.analyticEnabled = false}).analytic());
  entries[1].transform = at(70, 30);
  EXPECT_FALSE(encoder.moveAnalyticShapes(encoded, entries, frameBounds()));
  EXPECT_EQ(encoder.moveCount(), 0);
}
