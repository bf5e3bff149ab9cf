// Where a menu goes, how its height follows the content, and its shapes.

#include "halcy/menu_layer/tests/menu_motion_fixture.h"

#include <gtest/gtest.h>

using namespace halcy;
using namespace halcy::testing;
using Phase = HalcyMenuMotion::Phase;

namespace {

class RecordingFusion : public HalcyMenuFusion {
 public:
  bool prefetches() const override { return true; }
  void prefetch(const HalcyRoundedRect& a, const HalcyRoundedRect&, bool optics,
                double radius) override {
    calls.push_back({a, optics, radius});
  }
  struct Call {
    HalcyRoundedRect menu;
    bool optics;
    double radius;
  };
  std::vector<Call> calls;
};

}  // namespace

TEST(HalcyMenuPlacement, PlaceAgainstTheSource) {
  struct Case {
    const char* name;
    QSizeF overlay;
    QRectF source;
    QMarginsF insets;
    double height;
    bool downward;
    QRectF rect;
  };
  const Case cases[] = {
      {"centred under a source mid-screen",
       {800, 800},
       {380, 100, 40, 40},
       {},
       146,
       true,
       {275, 100, 250, 146}},
      {"near the left edge: aligned to the source's left",
       {400, 800},
       {20, 100, 44, 44},
       {},
       146,
       true,
       {20, 100, 250, 146}},
      {"20 px from the right edge: aligned to its right",
       {400, 800},
       {336, 100, 44, 44},
       {},
       146,
       true,
       {130, 100, 250, 146}},
      {"exactly at the middle opens downwards",
       {800, 800},
       {380, 380, 40, 40},
       {},
       100,
       true,
       {275, 380, 250, 100}},
      {"below the middle opens upwards from the source's bottom",
       {800, 800},
       {380, 381, 40, 40},
       {},
       100,
       false,
       {275, 321, 250, 100}},
      {"the middle of the safe area, not of the overlay",
       {800, 800},
       {380, 380, 40, 40},
       {0, 0, 0, 100},
       100,
       false,
       {275, 320, 250, 100}},
      {"clamped into the safe area at the left",
       {400, 800},
       {0, 100, 30, 30},
       {12, 0, 0, 0},
       100,
       true,
       {12, 100, 250, 100}},
      {"clamped at the bottom",
       {800, 800},
       {380, 300, 40, 40},
       {0, 0, 0, 500},
       150,
       false,
       {275, 150, 250, 150}},
      {"a very short overlay holds the top at the inset",
       {800, 50},
       {380, 0, 40, 20},
       {0, 4, 0, 0},
       62,
       true,
       {275, 4, 250, 62}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto placed =
        HalcyMenuMotion::place(c.overlay, c.source, c.insets, QSizeF(250, c.height));
    EXPECT_EQ(placed.downward, c.downward);
    EXPECT_EQ(placed.rect, c.rect);
  }
}

TEST(HalcyMenuPlacement, PlaceUnderALiftedPreview) {
  struct Case {
    const char* name;
    QRectF preview;
    double height;
    bool downward;
    QRectF rect;
    QPointF shift;
  };
  // A 400 × 800 overlay without insets: limits 16 and 784.
  const Case cases[] = {
      {"room below: the preview stays", {100, 100, 200, 100}, 200, true, {75, 216, 250, 200}, {}},
      {"no room below but room above: the menu goes above",
       {100, 600, 200, 150},
       300,
       false,
       {75, 284, 250, 300},
       {}},
      {"no room either way: the preview rises, never above the limit",
       {100, 200, 200, 500},
       300,
       true,
       {75, 484, 250, 300},
       {0, -184}},
      {"no room either way, a small rise is enough",
       {100, 300, 200, 200},
       400,
       true,
       {75, 384, 250, 400},
       {0, -132}},
      {"past the right edge: shifted in",
       {300, 100, 150, 100},
       100,
       true,
       {134, 216, 250, 100},
       {-66, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HalcyMenuAttachment attachment;
    attachment.previewRect = c.preview;
    attachment.sourceRect = c.preview;
    const auto placed = HalcyMenuMotion::placeAttached(attachment, QSizeF(400, 800), QMarginsF(),
                                                       QSizeF(250, c.height));
    EXPECT_EQ(placed.downward, c.downward);
    EXPECT_EQ(placed.rect, c.rect);
    EXPECT_EQ(placed.shift, c.shift);
  }
}

TEST(HalcyMenuPlacement, GainsFollowTheVisibleHeight) {
  EXPECT_EQ(HalcyMenuMotion::kickAmplitude(20), 0.814);
  EXPECT_DOUBLE_EQ(HalcyMenuMotion::kickAmplitude(125), 0.907);
  EXPECT_EQ(HalcyMenuMotion::kickAmplitude(600), 1.481);
  EXPECT_DOUBLE_EQ(HalcyMenuMotion::closeGainAt(188), 1.322);
  EXPECT_DOUBLE_EQ(HalcyMenuMotion::followGainAt(335), 1.6325);
}

TEST(HalcyMenuPlacement, AMenuThatOpensUpwardsListsItsRowsReversed) {
  HalcyMenuMotion motion(
      std::nullopt, QSizeF(400, 800), QRectF(20, 700, 44, 44),
      [](bool reversed) { return rowsLayout(3, reversed); }, QMarginsF(), nullptr,
      HalcyMenuTuning::source());
  EXPECT_FALSE(motion.downward());
  EXPECT_EQ(motion.root()->targets.front().entry->asItem()->title, "Row 2");
  EXPECT_EQ(motion.menu(), QRectF(20, 744 - 146, 250, 146));
}

TEST(HalcyMenuPlacement, HeightChangesAreDelayedAndCoalesced) {
  {
    SCOPED_TRACE("grow then shrink within 45 ms keeps the height");
    MenuFixture f;
    f.motion.open(0);
    runFrames(f.motion, 0, 1);
    const double h = f.motion.rootHeight();
    *f.rowCount = 6;
    f.motion.updateLayout(true, 1.0);
    *f.rowCount = 4;
    f.motion.updateLayout(true, 1.02);
    runFrames(f.motion, 1.02, 1.5);
    EXPECT_EQ(f.motion.rootHeight(), h);
    EXPECT_EQ(f.motion.rootHeightTarget(), h);
  }
  {
    SCOPED_TRACE("two growths retarget once, 45 ms after the first, to the latest height");
    MenuFixture f;
    f.motion.open(0);
    runFrames(f.motion, 0, 1);
    *f.rowCount = 5;
    f.motion.updateLayout(true, 1.0);
    *f.rowCount = 6;
    f.motion.updateLayout(true, 1.02);
    f.motion.advance(1.044);
    EXPECT_EQ(f.motion.rootHeightTarget(), 188);
    f.motion.advance(1.046);
    EXPECT_EQ(f.motion.rootHeightTarget(), 272);
    runFrames(f.motion, 1.046, 3);
    EXPECT_NEAR(f.motion.rootHeight(), 272, 0.01);
  }
  {
    SCOPED_TRACE("a shrink follows after 30 ms; a close drops a waiting change");
    MenuFixture f;
    f.motion.open(0);
    runFrames(f.motion, 0, 1);
    *f.rowCount = 2;
    f.motion.updateLayout(true, 1.0);
    f.motion.advance(1.031);
    EXPECT_EQ(f.motion.rootHeightTarget(), 104);
    *f.rowCount = 5;
    f.motion.updateLayout(true, 1.1);
    f.motion.close(1.12);
    runFrames(f.motion, 1.12, 1.3);
    EXPECT_EQ(f.motion.rootHeightTarget(), 104);
  }
  {
    SCOPED_TRACE("while idle the height snaps and the menu is placed again");
    MenuFixture f;
    *f.rowCount = 2;
    f.motion.updateLayout(true, 0.5);
    EXPECT_EQ(f.motion.rootHeight(), 104);
    EXPECT_EQ(f.motion.menu(), QRectF(20, 100, 250, 104));
  }
}

TEST(HalcyMenuPlacement, TheVisibleHeightIsCapped) {
  HalcyMenuMotion tall(
      std::nullopt, QSizeF(400, 800), QRectF(20, 100, 44, 44),
      [](bool reversed) { return rowsLayout(20, reversed); }, QMarginsF(), nullptr,
      HalcyMenuTuning::source());
  EXPECT_EQ(tall.rootHeight(), 520);
  HalcyMenuMotion squat(
      std::nullopt, QSizeF(400, 40), QRectF(20, 0, 44, 20),
      [](bool reversed) { return rowsLayout(3, reversed); }, QMarginsF(), nullptr,
      HalcyMenuTuning::source());
  EXPECT_EQ(squat.rootHeight(), 62);
  EXPECT_EQ(squat.menu().top(), 0);
}

TEST(HalcyMenuPlacement, BlobsGrowOutOfTheButtonAndReachTheFrame) {
  MenuFixture f;
  f.motion.open(0);
  f.motion.advance(0);
  // At progress 0 the menu blob is a square of half the source's height, centred on it.
  HalcyMenuBlob blob = f.motion.rootBlob();
  EXPECT_NEAR(blob.rect.width(), 22, 1e-9);
  EXPECT_NEAR(blob.rect.height(), 22, 1e-9);
  EXPECT_EQ(blob.rect.center(), QPointF(42, 122));
  EXPECT_NEAR(blob.radius, 11, 1e-9);
  EXPECT_EQ(f.motion.buttonBlob().rect, QRectF(20, 100, 44, 44));
  EXPECT_EQ(f.motion.contentBlur(), 8);

  runFrames(f.motion, 0, 3);
  blob = f.motion.rootBlob();
  EXPECT_NEAR(blob.rect.left(), 20, 0.01);
  EXPECT_NEAR(blob.rect.top(), 100, 0.01);
  EXPECT_NEAR(blob.rect.width(), 250, 0.01);
  EXPECT_NEAR(blob.rect.height(), 188, 0.01);
  EXPECT_NEAR(blob.radius, 32, 0.01);
  const HalcyMenuBlob button = f.motion.buttonBlob();
  EXPECT_NEAR(button.scale, 0.25, 1e-3);
  EXPECT_NEAR(button.rect.width(), 11, 0.01);
  // A quarter of the way towards the menu's centre (145, 194).
  EXPECT_NEAR(button.rect.center().x(), 42 + (145 - 42) * 0.25, 0.01);
  EXPECT_NEAR(f.motion.contentScale(), 1, 1e-3);
  EXPECT_NEAR(f.motion.contentRect().left(), 20, 0.01);
  EXPECT_EQ(f.motion.contentStretch(), QPointF(1, 1));
  EXPECT_NEAR(f.motion.contentBlur(), 0, 0.01);
  ASSERT_EQ(f.motion.cards().size(), 1u);
  EXPECT_EQ(f.motion.cards()[0].rect, QRectF(0, 0, 250, 188));
}

TEST(HalcyMenuPlacement, SilhouetteIsNoneWhileIdle) {
  MenuFixture f;
  EXPECT_EQ(f.motion.silhouetteFor(true), nullptr);
  f.motion.open(0);
  f.motion.advance(0.05);
  EXPECT_NE(f.motion.silhouetteFor(true), nullptr);
}

TEST(HalcyMenuPlacement, APrefetchLeavesTheMotionBitIdentical) {
  auto recording = std::make_unique<RecordingFusion>();
  RecordingFusion* fusion = recording.get();
  MenuFixture prefetching(4, HalcyMenuTuning::source(), nullptr, std::move(recording));
  MenuFixture plain;
  for (HalcyMenuMotion* motion : {&prefetching.motion, &plain.motion}) {
    motion->frameTime = 0;
    motion->framePeriod = 1.0 / 60;
    motion->open(0);
  }
  for (int frame = 1; frame <= 30; ++frame) {
    const double t = frame / 60.0;
    prefetching.motion.advance(t);
    plain.motion.advance(t);
    prefetching.motion.frameTime = t;
    prefetching.motion.silhouetteFor(true);
    ASSERT_EQ(prefetching.motion.kick1(), plain.motion.kick1()) << frame;
    ASSERT_EQ(prefetching.motion.kickVelocity1(), plain.motion.kickVelocity1()) << frame;
    ASSERT_EQ(prefetching.motion.kick2(), plain.motion.kick2()) << frame;
    ASSERT_EQ(prefetching.motion.lastSampleTime(), plain.motion.lastSampleTime()) << frame;
    ASSERT_EQ(prefetching.motion.progress(), plain.motion.progress()) << frame;
    ASSERT_EQ(prefetching.motion.rootBlob(), plain.motion.rootBlob()) << frame;
  }
  // Three coming frames asked for per frame, while the fusion radius is at least 1.
  ASSERT_GE(fusion->calls.size(), 3u);
  EXPECT_TRUE(fusion->calls.front().optics);
  EXPECT_GE(fusion->calls.front().radius, 1);
  // The first frame's prefetches look ahead to the next three frames' shapes.
  MenuFixture ahead;
  ahead.motion.open(0);
  ahead.motion.advance(1.0 / 60);
  ahead.motion.advance(2.0 / 60);
  EXPECT_EQ(fusion->calls.front().menu, ahead.motion.rootBlob().rrect());
}
