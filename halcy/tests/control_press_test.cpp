// The press tracker and the glass button's delayed press motion.

#include "halcy/controls/control_state.h"
#include "halcy/controls/glass_button_motion.h"

#include <gtest/gtest.h>

#include <limits>

using namespace halcy;

TEST(HalcyPressTracker, WhereAPressEnds) {
  struct Case {
    double slop;
    QPointF up;
    HalcyPressEnd end;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {70, {100 + 69, 20}, HalcyPressEnd::inside},   // 69 past the right edge
      {70, {100 + 70, 20}, HalcyPressEnd::outside},  // the right edge is exclusive
      {70, {-70, -70}, HalcyPressEnd::inside},       // the top-left edges are in
      {70, {20, 40 + 70}, HalcyPressEnd::outside},   // the bottom edge too is out
      {inf, {5000, -9000}, HalcyPressEnd::inside},   // an infinite slop holds everything
  };
  for (const Case& c : cases) {
    HalcyPressTracker tracker;
    tracker.setSlop(c.slop);
    ASSERT_TRUE(tracker.down(7, HalcyPressTracker::kPrimaryButton, {100, 40}));
    EXPECT_EQ(tracker.up(7, c.up), c.end) << c.up.x() << "," << c.up.y();
    EXPECT_FALSE(tracker.tracking());
  }
}

TEST(HalcyPressTracker, OnePointerAndThePrimaryButtonOnly) {
  HalcyPressTracker tracker;
  tracker.setSlop(70);
  EXPECT_FALSE(tracker.down(1, 2, {100, 40}));  // a secondary button is ignored
  EXPECT_FALSE(tracker.up(1, {10, 10}));
  ASSERT_TRUE(tracker.down(1, 1, {100, 40}));
  EXPECT_FALSE(tracker.down(2, 1, {100, 40}));  // a second finger too
  EXPECT_FALSE(tracker.move(2, {500, 500}));
  EXPECT_FALSE(tracker.cancel(2, HalcyPressLoss::scroll));
  EXPECT_EQ(tracker.move(1, {200, 10}), HalcyPressEdge::exit);
  EXPECT_FALSE(tracker.move(1, {210, 10}));
  EXPECT_EQ(tracker.move(1, {20, 10}), HalcyPressEdge::enter);
  EXPECT_EQ(tracker.cancelActive(), HalcyPressLoss::disabled);
  EXPECT_FALSE(tracker.cancelActive());
  ASSERT_TRUE(tracker.down(3, 1, {100, 40}));
  EXPECT_EQ(tracker.cancel(3, HalcyPressLoss::platform), HalcyPressLoss::platform);
  EXPECT_FALSE(tracker.owns(3));
}

TEST(HalcyGlassButtonMotion, StepsReachTheInteraction26msLate) {
  HalcyGlassButtonMotion motion;
  motion.setSize({120, 44});
  motion.pointerDown({60, 22}, 1.0);
  EXPECT_TRUE(motion.pressed());
  EXPECT_FALSE(motion.interaction().isPressed());
  motion.advance(1.025);
  EXPECT_FALSE(motion.interaction().isPressed());
  motion.advance(1.026);
  EXPECT_TRUE(motion.interaction().isPressed());
  EXPECT_FALSE(motion.isAtRest());

  // The up answers at once; the interaction releases 26 ms later.
  EXPECT_TRUE(motion.pointerUp({60 + 69 + 60, 22}, 2.0));
  EXPECT_FALSE(motion.pressed());
  EXPECT_TRUE(motion.interaction().isPressed());
  motion.advance(2.026);
  EXPECT_FALSE(motion.interaction().isPressed());
  motion.advance(10);
  EXPECT_TRUE(motion.isAtRest());
}

TEST(HalcyGlassButtonMotion, ReleaseOutsideAndCancel) {
  HalcyGlassButtonMotion motion;
  motion.setSize({120, 44});
  motion.pointerDown({60, 22}, 0);
  EXPECT_FALSE(motion.pointerUp({120 + 70, 22}, 0.5));  // 70 past the right edge
  EXPECT_FALSE(motion.pointerUp({60, 22}, 0.6));        // no press any more
  motion.pointerDown({60, 22}, 1);
  motion.pointerCancel(1.1);
  EXPECT_FALSE(motion.pressed());
  EXPECT_FALSE(motion.pointerUp({60, 22}, 1.2));
}

TEST(HalcyGlassButtonMotion, ReducedMotionKeepsTheGlow) {
  for (const bool reduced : {false, true}) {
    HalcyGlassButtonMotion motion;
    motion.setSize({120, 44});
    motion.setReducedMotion(reduced);
    motion.pointerDown({30, 22}, 0);
    motion.advance(0.5);
    const auto glow = motion.glowAt(HalcyBrightness::dark);
    ASSERT_TRUE(glow) << reduced;
    EXPECT_GT(glow->spot, 0) << reduced;
    EXPECT_EQ(motion.scale() > 1.001, !reduced) << reduced;
    EXPECT_EQ(motion.lift() > 0, !reduced) << reduced;
    // Light glass gets 0.667 / 3 of the dark spot.
    EXPECT_NEAR(motion.glowAt(HalcyBrightness::light)->spot, glow->spot * 0.667 / 3, 1e-9);
  }
}

TEST(HalcyGlassButtonMotion, CapsuleShape) {
  const HalcyRoundedRect circle = halcyCapsuleShape({44, 44});
  EXPECT_EQ(circle.topLeft.x, 22);
  EXPECT_EQ(circle.bottomRight.y, 22);
  EXPECT_EQ(halcyCapsuleShape({120, 44}).topRight.x, 22);
}
