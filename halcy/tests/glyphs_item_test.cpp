// HalcyGlyphs on real frames: live at rest, a snapped correction while the scale creeps, a
// layer at the quantised scale while it moves fast, and back to live once it stops.

#include "halcy/glyphs/glyphs.h"
#include "halcy/live/live_views.h"
#include "quick_frames.h"

#include <QQuickWindow>

#include <gtest/gtest.h>

#include <cmath>

using namespace halcy;
using halcy::testing::runUntil;

namespace {

struct GlyphsFixture : ::testing::Test {
  QQuickWindow window;
  QQuickItem scaler;
  HalcyGlyphs glyphs;
  HalcyLiveColoredBox label;

  void SetUp() override {
    window.resize(300, 200);
    scaler.setParentItem(window.contentItem());
    scaler.setSize({200, 100});
    glyphs.setParentItem(&scaler);
    label.setParentItem(glyphs.contentItem());
    label.setSize({100, 20});
    label.setColor(Qt::black);
    glyphs.setSize({100, 20});
    window.show();
    ASSERT_TRUE(nextFrame());
  }
  // Renders one frame now and reports whether the glyphs observed it. Waiting on the event loop
  // instead could let a loaded machine run the follow-up frame the glyphs ask for too, before
  // a test looks at the mode the first frame chose.
  bool nextFrame() {
    const int seen = glyphs.observedFrames();
    window.grabWindow();
    return glyphs.observedFrames() == seen + 1;
  }
  void scaleTo(double scale) {
    scaler.setScale(scale);
    ASSERT_TRUE(nextFrame());
  }
};

}  // namespace

TEST_F(GlyphsFixture, SnapsACreepingScaleOntoTheGridThenSettlesLive) {
  EXPECT_EQ(glyphs.mode(), HalcyGlyphMode::live);
  EXPECT_EQ(glyphs.correction(), QMatrix4x4());
  EXPECT_EQ(glyphs.implicitWidth(), 100);

  scaleTo(1.003);
  ASSERT_EQ(glyphs.mode(), HalcyGlyphMode::snapped);
  const double dpr = window.effectiveDevicePixelRatio();
  const double screen = glyphs.screenScale();
  EXPECT_NEAR(screen, 1.003 * dpr, 1e-6);
  // The corrected scale lies on the tracker's grid.
  const double s = HalcyGlyphScale::of(glyphs.correction());
  const int perOctave = glyphs.tracker().perOctave();
  const double level = std::log2(screen * s / dpr) * perOctave;
  EXPECT_NEAR(level, std::round(level), 1e-4);
  EXPECT_NE(s, 1.0);

  // The scale stops: one settle frame later the glyphs are live again.
  ASSERT_TRUE(runUntil([&] { return glyphs.mode() == HalcyGlyphMode::live; }));
  EXPECT_EQ(glyphs.correction(), QMatrix4x4());
}

TEST_F(GlyphsFixture, AlignedGlyphsPutTheirLeftEdgeOnASixteenthOfAPixel) {
  glyphs.setAligned(true);
  glyphs.setPosition({10.3, 4});
  ASSERT_TRUE(nextFrame());
  scaleTo(1.001);  // under 0.02 steps a frame: aligned glyphs still snap
  ASSERT_EQ(glyphs.mode(), HalcyGlyphMode::snapped);
  const double dpr = window.effectiveDevicePixelRatio();
  const double edge = glyphs.contentItem()->mapToScene(QPointF(0, 0)).x() * dpr;
  EXPECT_NEAR(edge - std::floor(edge), 1.0 / 16, 1e-3);
}

TEST_F(GlyphsFixture, RastersAFastScaleAtTheNextQuarterOctave) {
  scaleTo(1.3);
  ASSERT_EQ(glyphs.mode(), HalcyGlyphMode::raster);
  const double dpr = window.effectiveDevicePixelRatio();
  EXPECT_DOUBLE_EQ(glyphs.rasterScale(), HalcyGlyphMath::rasterTarget(1.3 * dpr, dpr));
  EXPECT_EQ(glyphs.rasterTextureSize(),
            QSize(static_cast<int>(std::ceil(100 * glyphs.rasterScale())),
                  static_cast<int>(std::ceil(20 * glyphs.rasterScale()))));
  EXPECT_EQ(glyphs.correction(), QMatrix4x4());

  // Still moving, slower: the raster holds down to 0.1 steps a frame (hysteresis).
  scaleTo(1.3 * std::exp2(0.2 / 64));
  EXPECT_EQ(glyphs.mode(), HalcyGlyphMode::raster);

  ASSERT_TRUE(runUntil([&] { return glyphs.mode() == HalcyGlyphMode::live; }));
  EXPECT_EQ(glyphs.rasterScale(), 0);
}

TEST_F(GlyphsFixture, WithoutSnappingAChangeRastersAndAnInvisibleItemKeepsNothing) {
  glyphs.setSnaps(false);
  scaleTo(1.001);
  EXPECT_EQ(glyphs.mode(), HalcyGlyphMode::raster);
  glyphs.setOpacity(0);
  scaleTo(1.5);
  EXPECT_EQ(glyphs.rasterScale(), 0);
}

TEST_F(GlyphsFixture, CoverRastersAtOnce) {
  HalcyValueNotifier<double> cover(0.0);
  glyphs.setCover(&cover);
  cover.setValue(0.8);
  scaleTo(1.1);  // 8.8 steps, covered
  EXPECT_EQ(glyphs.mode(), HalcyGlyphMode::raster);
  glyphs.setCover(nullptr);
}
