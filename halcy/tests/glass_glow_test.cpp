// The touch glow's timing, levels and record.

#include "halcy/glass/glass_glow.h"

#include <gtest/gtest.h>

using namespace halcy;

namespace {

// Samples every millisecond up to end; true when any glow showed.
bool anyGlow(HalcyTouchGlowMotion& motion, double from, double end) {
  // Steps through the whole span instead of asking once at its end, because a glow could light and
  // go dark again in between. Time only moves forward across the calls.
  for (double t = from; t <= end; t += 0.001) {
    if (motion.glowAt(HalcyBrightness::dark, t)) return true;
  }
  return false;
}

}  // namespace

TEST(HalcyTouchGlowMotion, TapTimingWithAndWithoutMinimumLit) {
  HalcyTouchGlowMotion quick(93, 0.042, 1, 1);
  quick.pointerDown({10, 10}, 0);
  // The up at 0.02 comes before the rise is due at 0.042, so without a minimum lit time this tap
  // must not light at all.
  quick.pointerUp(0.02);
  EXPECT_FALSE(anyGlow(quick, 0.02, 1.5));
  EXPECT_TRUE(quick.isSettled(1.5));

  // The fifth argument is the minimum lit time. The rise still comes at 0.042 although the finger
  // left at 0.02, and the fade waits until 0.042 + 0.1 = 0.142.
  HalcyTouchGlowMotion held(160, 0.042, 1, 1, 0.1);
  held.pointerDown({10, 10}, 0);
  held.pointerUp(0.02);
  EXPECT_NEAR(held.nextDue().value_or(0), 0.042, 1e-12);  // the rise still comes
  EXPECT_EQ(held.washOpacity(0.041), 0);
  EXPECT_GT(held.washOpacity(0.1), 0.3);
  EXPECT_NEAR(held.nextDue().value_or(0), 0.142, 1e-12);  // then the fade
  const double before = held.washOpacity(0.142);
  EXPECT_LT(held.washOpacity(0.3), before);
  EXPECT_FALSE(held.isSettled(0.3));
  EXPECT_TRUE(held.isSettled(4));
  EXPECT_FALSE(held.glowAt(HalcyBrightness::dark, 4));

  HalcyTouchGlowMotion long_(93, 0.042, 1, 1);
  long_.pointerDown({10, 10}, 0);
  long_.pointerUp(1);
  // This press outlasted its rise, so the fade is due 0.02 s after the up: 1 + 0.02 = 1.02. At
  // 1.01 the wash is therefore still full.
  EXPECT_NEAR(long_.nextDue().value_or(0), 1.02, 1e-12);
  EXPECT_NEAR(long_.washOpacity(1.01), 1, 1e-3);
  EXPECT_NEAR(long_.spotScale(1.02), 1, 1e-9);
  EXPECT_GT(long_.spotScale(1.5), 2);  // the spot swells while it fades
}

TEST(HalcyTouchGlowMotion, TravelSpreadsAndDimsTheSpot) {
  // The two distances straddle the limit: a move of 49 leaves the spot as it was, and 50 already
  // spreads it.
  for (const auto& [distance, spreads] : {std::pair{49.0, false}, std::pair{50.0, true}}) {
    HalcyTouchGlowMotion motion(93, 0.042, 1, 1);
    motion.pointerDown({0, 0}, 0);
    motion.pointerMove({distance, 0}, 1);
    EXPECT_EQ(motion.position(), QPointF(distance, 0));
    EXPECT_NEAR(motion.spotScale(1.04), 1, 1e-9) << distance;  // not before the rise delay
    EXPECT_EQ(motion.spotScale(3) > 1.9, spreads) << distance;
    EXPECT_EQ(motion.spotOpacity(3) < 0.6, spreads) << distance;
    motion.pointerMove({0, 0}, 3);  // later moves only move the spot
    EXPECT_EQ(motion.spotScale(5) > 1.9, spreads) << distance;
    EXPECT_EQ(motion.glowAt(HalcyBrightness::dark, 5)->center, QPointF(0, 0));
  }
}

TEST(HalcyTouchGlowMotion, LevelsAndRecord) {
  // A delay of 0 starts the rise at the down itself, so the sample times below count straight from
  // it.
  HalcyTouchGlowMotion faint(93, 0, 1, 1);
  faint.pointerDown({0, 0}, 0);
  // 1.4 ms in, the rise is about 0.004: still dark.
  EXPECT_EQ(faint.washOpacity(0.0014), 0);
  EXPECT_GT(faint.washOpacity(0.003), 0.005);

  HalcyTouchGlowMotion motion(93, 0, 1, 1);
  motion.pointerDown({30, 20}, 0);
  const auto dark = motion.glowAt(HalcyBrightness::dark, 5);
  const auto light = motion.glowAt(HalcyBrightness::light, 5);
  ASSERT_TRUE(dark && light);
  EXPECT_NEAR(dark->spot, 1.14, 1e-6);
  EXPECT_NEAR(light->spot, 0.25346, 1e-6);
  // The radius scales with the first constructor argument: 93 × 0.568 = 52.824.
  EXPECT_NEAR(dark->radius, 52.824, 1e-6);
  EXPECT_NEAR(dark->opacity, 0.05, 1e-6);
  EXPECT_EQ(dark->center, QPointF(30, 20));
  EXPECT_TRUE(motion.isSettled(5));  // lit and still under a resting finger
}

TEST(HalcyTouchGlowMotion, MovesAndUpsWithoutADownChangeNothing) {
  HalcyTouchGlowMotion motion(93, 0.042, 1, 1);
  motion.pointerMove({80, 80}, 0.1);
  motion.pointerUp(0.2);
  EXPECT_EQ(motion.position(), QPointF(0, 0));
  // With no down there is no pending change, so a stray move or up cannot keep a clock running.
  EXPECT_FALSE(motion.nextDue());
  EXPECT_FALSE(motion.glowAt(HalcyBrightness::light, 1));
  EXPECT_TRUE(motion.isSettled(1));
}
