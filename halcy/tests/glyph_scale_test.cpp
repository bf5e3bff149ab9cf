// Glyph scale tracking and the pure maths of glyph drawing.

#include "halcy/glyphs/glyph_scale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>

using namespace halcy;
using enum HalcyGlyphMode;

namespace {

// Frame callbacks run when the test says the next frame starts.
struct Frames {
  std::deque<std::function<void()>> pending;
  HalcyGlyphTracker::FrameRequest request() {
    return [this](std::function<void()> callback) { pending.push_back(std::move(callback)); };
  }
  void next() {
    auto run = std::exchange(pending, {});
    for (auto& callback : run) callback();
  }
};

// A scale that many 1/64-octave steps away from a.
double stepped(double a, double steps) {
  return a * std::exp2(steps / 64);
}

}  // namespace

TEST(HalcyGlyphScale, ScaleStepsAndGrid) {
  QMatrix4x4 stretched;
  stretched.scale(2, 3);
  EXPECT_DOUBLE_EQ(HalcyGlyphScale::of(stretched), 3);
  QMatrix4x4 turned;
  turned.rotate(90, 0, 0, 1);
  EXPECT_NEAR(HalcyGlyphScale::of(turned), 1, 1e-6);
  // An item's transform is measured in double precision: 1.1 is 1.1, not its float.
  EXPECT_EQ(HalcyGlyphScale::of(QTransform::fromScale(1.1, 0.7)), 1.1);
  EXPECT_DOUBLE_EQ(HalcyGlyphScale::of(QTransform::fromScale(1.3, 1.3).rotate(30)), 1.3);

  EXPECT_EQ(HalcyGlyphScale::steps(1, 2), 64);
  EXPECT_EQ(HalcyGlyphScale::steps(2, 1), 64);
  EXPECT_EQ(HalcyGlyphScale::steps(1.3, 1.3), 0);

  struct Case {
    double speed;
    int grid;
  };
  for (const Case& c : {Case{0, 64}, Case{0.25, 32}, Case{0.49, 32}, Case{0.5, 16}, Case{10, 16}}) {
    EXPECT_EQ(HalcyGlyphPolicy::gridFor(c.speed), c.grid) << c.speed;
  }
}

TEST(HalcyGlyphTracker, ModeMatrix) {
  struct Case {
    const char* name;
    double steps;  // from the previous scale; a negative value means a first observation
    HalcyGlyphObservation observation;
    bool previousRaster;
    HalcyGlyphMode expected;
  };
  const HalcyGlyphObservation ready{.rasterPossible = true};
  const HalcyGlyphObservation covered{.rasterPossible = true, .cover = 0.5};
  const Case cases[] = {
      {"first, covered", -1, covered, false, raster},
      {"first, cover 0.4", -1, {.rasterPossible = true, .cover = 0.4}, false, live},
      {"first, covered, unstable",
       -1,
       {.rasterPossible = true, .cover = 1, .stable = false},
       false,
       live},
      {"unchanged", 0, covered, true, live},
      {"0.01 steps", 0.01, ready, false, live},
      {"0.01 steps aligned", 0.01, {.rasterPossible = true, .aligned = true}, false, snapped},
      {"0.03 steps", 0.03, ready, false, snapped},
      {"0.6 steps", 0.6, ready, false, raster},
      {"0.6 steps, no raster", 0.6, {.rasterPossible = false}, false, snapped},
      {"0.6 steps, unstable", 0.6, {.rasterPossible = true, .stable = false}, false, snapped},
      {"0.2 steps", 0.2, ready, false, snapped},
      {"0.2 steps after raster", 0.2, ready, true, raster},
      {"0.05 steps after raster", 0.05, ready, true, snapped},
      {"0.03 steps covered", 0.03, covered, false, raster},
      {"no snaps", 0.001, {.rasterPossible = true, .snaps = false}, false, raster},
      {"no snaps, no raster", 0.5, {.snaps = false}, false, live},
  };
  for (const Case& c : cases) {
    Frames frames;
    HalcyGlyphTracker tracker([] {}, frames.request());
    double scale = 2;
    if (c.steps >= 0) {
      // Set up the history: a first observation, then optionally a raster decision.
      tracker.observe(
          {.rasterPossible = true, .scale = scale, .cover = c.previousRaster ? 1.0 : 0.0});
      ASSERT_EQ(tracker.mode(), c.previousRaster ? raster : live) << c.name;
      scale = stepped(scale, c.steps);
    }
    HalcyGlyphObservation observation = c.observation;
    observation.scale = scale;
    const HalcyGlyphMode peeked = tracker.peek(observation);
    const auto lastBefore = tracker.lastScale();
    EXPECT_EQ(tracker.lastScale(), lastBefore);
    EXPECT_EQ(tracker.observe(observation), c.expected) << c.name;
    EXPECT_EQ(peeked, c.expected) << c.name;
    EXPECT_NEAR(tracker.speed(), std::max(0.0, c.steps), 1e-9) << c.name;
  }
}

TEST(HalcyGlyphTracker, PeekChangesNothing) {
  Frames frames;
  HalcyGlyphTracker tracker([] {}, frames.request());
  tracker.observe({.rasterPossible = true, .scale = 1, .cover = 1});
  const HalcyGlyphObservation next{.rasterPossible = true, .scale = 1.5};
  EXPECT_EQ(tracker.peek(next), raster);
  EXPECT_EQ(tracker.lastScale(), 1);
  EXPECT_EQ(tracker.speed(), 0);
  EXPECT_EQ(tracker.mode(), raster);
  EXPECT_FALSE(tracker.settlePending());
}

TEST(HalcyGlyphTracker, SnapHoldsItsLevelWhileTheScaleDriftsSlowly) {
  Frames frames;
  HalcyGlyphTracker tracker([] {}, frames.request());
  tracker.observe({.scale = 2.01});
  EXPECT_EQ(tracker.perOctave(), 64);
  EXPECT_DOUBLE_EQ(tracker.snap(2.01, 1), 2.0);
  tracker.observe({.scale = stepped(2.01, 0.05)});
  EXPECT_DOUBLE_EQ(tracker.snap(2.015, 1), 2.0);
  // Moving fast, the level follows the grid again (16 per octave at 0.6 steps).
  tracker.observe({.scale = stepped(2.015, 0.6)});
  EXPECT_DOUBLE_EQ(tracker.snap(2.2, 1), std::exp2(std::round(std::log2(2.2) * 16) / 16));
  EXPECT_EQ(tracker.snap(0, 1), 0);
  EXPECT_EQ(tracker.level(), 0);
  EXPECT_EQ(tracker.snap(1.3, 0), 1.3);
}

TEST(HalcyGlyphTracker, SettleRepaintsOnceNextFrameUnlessReset) {
  Frames frames;
  int repaints = 0;
  HalcyGlyphTracker tracker([&] { ++repaints; }, frames.request());
  tracker.settle();
  tracker.settle();
  EXPECT_EQ(frames.pending.size(), 1u);
  frames.next();
  EXPECT_EQ(repaints, 1);
  EXPECT_FALSE(tracker.settlePending());

  tracker.settle();
  tracker.reset();
  frames.next();
  EXPECT_EQ(repaints, 1);

  // A drawing that snapped with settle-at-once asks for one frame; live asks for none.
  tracker.observe({.scale = 1}, true);
  EXPECT_TRUE(frames.pending.empty());
  tracker.observe({.scale = stepped(1, 0.03)}, true);
  EXPECT_EQ(frames.pending.size(), 1u);

  // A tracker gone before its frame leaves a harmless callback.
  {
    HalcyGlyphTracker shortLived([&] { ++repaints; }, frames.request());
    shortLived.settle();
  }
  frames.next();
  EXPECT_EQ(repaints, 2);
}

TEST(HalcyGlyphStability, ContentChangingTwoFramesInARowIsUnstable) {
  HalcyGlyphStability stability;
  stability.contentChanged();
  EXPECT_TRUE(stability.advance(true));  // one change
  stability.contentChanged();
  EXPECT_FALSE(stability.advance(true));  // changed again the next frame
  EXPECT_TRUE(stability.advance(true));   // quiet frame
  stability.contentChanged();
  stability.advance(true);
  stability.contentChanged();
  EXPECT_TRUE(stability.advance(false));  // a first paint after a reset forgets the history
}

TEST(HalcyGlyphMath, RasterTarget) {
  struct Case {
    double scale, dpr, expected;
  };
  const Case cases[] = {
      {1.05, 1, 1},
      {1.0905, 1, 1},
      {1.1, 1, std::exp2(0.25)},
      {1.5, 1, std::exp2(0.75)},
      {3.0, 2, 2 * std::exp2(0.75)},
      {0.5, 2, 2},
      {2.0, 1, 2},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(HalcyGlyphMath::rasterTarget(c.scale, c.dpr), c.expected, 1e-12) << c.scale;
  }
  EXPECT_NEAR(std::exp2(0.75), 1.682, 1e-3);
}

TEST(HalcyGlyphMath, AtlasCellsAndPacking) {
  EXPECT_EQ(HalcyGlyphMath::atlasCell({100, 20}, 1.5), QSize(224, 96));
  EXPECT_EQ(HalcyGlyphMath::atlasCell({64, 32}, 1), QSize(128, 96));

  const auto packed = HalcyGlyphMath::pack({{100, 50}, {2100, 40}, {30, 30}}, 32);
  ASSERT_EQ(packed.rects.size(), 3u);
  EXPECT_EQ(packed.rects[0], QRect(0, 0, 100, 50));
  EXPECT_EQ(packed.rects[1], QRect(0, 64, 2100, 40));  // too wide: a row of its own
  EXPECT_EQ(packed.rects[2], QRect(0, 128, 30, 30));
  EXPECT_EQ(packed.bounds, QRect(0, 0, 2112, 160));  // height rounded up to the alignment

  const auto row = HalcyGlyphMath::pack({{1000, 10}, {1000, 20}, {48, 5}});
  EXPECT_EQ(row.rects[2], QRect(2000, 0, 48, 5));
  EXPECT_EQ(row.bounds, QRect(0, 0, 2048, 20));
  EXPECT_EQ(HalcyGlyphMath::pack({}).bounds, QRect());
}

TEST(HalcyGlyphMath, AlignmentPutsTheLeftEdgeOnASixteenthOfAPixel) {
  const QTransform moved = QTransform::fromTranslate(10.3, 4);
  const double shift = HalcyGlyphMath::alignment(moved, 100, 1.02, 1);
  EXPECT_NEAR(shift, 9.0625 - 9.3, 1e-12);
  // At a device pixel ratio of 2 the edge lands on 1/16 of a device pixel.
  const double x = (50 * (1 - 1.02) + 10.3) * 2;
  const double shift2 = HalcyGlyphMath::alignment(moved, 100, 1.02, 2);
  const double edge = x + shift2 * 2;
  EXPECT_NEAR(edge - std::floor(edge), 1.0 / 16, 1e-6);

  QTransform turned = moved;
  turned.rotate(30);
  EXPECT_EQ(HalcyGlyphMath::alignment(turned, 100, 1.02, 1), 0);
  QTransform rotated90 = moved;
  rotated90.rotate(90);
  EXPECT_EQ(HalcyGlyphMath::alignment(rotated90, 100, 1.02, 1), 0);
  const QTransform skewed(1, 0, 0.2, 1, 0, 0);
  EXPECT_EQ(HalcyGlyphMath::alignment(skewed, 100, 1.02, 1), 0);
  const QTransform mirrored = QTransform::fromScale(-1, 1);
  EXPECT_EQ(HalcyGlyphMath::alignment(mirrored, 100, 1.02, 1), 0);
}

TEST(HalcyGlyphMath, CorrectionScalesAboutTheCentre) {
  const QTransform m = HalcyGlyphMath::correction({50, 10}, 1.1, 0.25);
  EXPECT_NEAR(m.map(QPointF(50, 10)).x(), 50.25, 1e-12);
  EXPECT_NEAR(m.map(QPointF(50, 10)).y(), 10, 1e-12);
  EXPECT_NEAR(m.map(QPointF(0, 0)).x(), 50.25 - 55, 1e-12);
  EXPECT_EQ(m.m11(), 1.1);
}
