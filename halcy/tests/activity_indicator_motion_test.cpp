// The spinner's phase and spoke maths, and its clock dozing between 50 ms steps.

#include "halcy/activity_indicator/activity_indicator_motion.h"
#include "halcy/tests/fake_clock_parts.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace halcy;
using halcy::testing::FakeTicker;
using halcy::testing::FakeTimer;
using Motion = HalcyActivityIndicatorMotion;

TEST(HalcyActivityIndicatorMotion, PhaseAndSpokeFactors) {
  struct Case {
    double t;
    int phase;
    double factors[8];
  };
  const Case cases[] = {
      {0, 0, {0.843, 0.275, 0.275, 0.275, 0.275, 0.417, 0.559, 0.701}},
      {0.05, 1, {0.772, 0.275, 0.275, 0.275, 0.275, 0.346, 0.488, 0.63}},
      {0.0499, 0, {0.843, 0.275, 0.275, 0.275, 0.275, 0.417, 0.559, 0.701}},
      {0.8, 0, {0.843, 0.275, 0.275, 0.275, 0.275, 0.417, 0.559, 0.701}},
      {0.1, 2, {0.701, 0.843, 0.275, 0.275, 0.275, 0.275, 0.417, 0.559}},
      {0.75, 15, {0.275, 0.275, 0.275, 0.275, 0.346, 0.488, 0.63, 0.772}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Motion::phaseAt(c.t), c.phase) << c.t;
    for (int i = 0; i < 8; ++i) {
      EXPECT_NEAR(Motion::spokeFactor(c.phase, i), c.factors[i], 1e-9) << c.t << " spoke " << i;
    }
  }
  // Only whole phases light a spoke fully.
  for (int i = 0; i < 8; ++i) EXPECT_LT(Motion::spokeFactor(1, i), 0.843);
}

TEST(HalcyActivityIndicatorMotion, SpokesGoClockwiseFromUp) {
  EXPECT_NEAR(Motion::spokeDirection(0).x(), 0, 1e-12);
  EXPECT_NEAR(Motion::spokeDirection(0).y(), -1, 1e-12);
  EXPECT_NEAR(Motion::spokeDirection(2).x(), 1, 1e-12);
  EXPECT_NEAR(Motion::spokeDirection(4).y(), 1, 1e-12);
}

namespace {

struct FakeTime final : HalcyTimeBase {
  HalcyMicros now = 0;
  HalcyMicros traceNow() override { return now; }
  HalcyMicros pointerOffset() override { return 0; }
};

}  // namespace

TEST(HalcyActivityIndicatorMotion, TheClockDozesUntilTheNextStep) {
  EXPECT_NEAR(Motion::wakeTimeAfter(0.0501, 120), 0.10417, 1e-5);

  FakeTicker ticker;
  FakeTimer timer;
  FakeTime time;
  HalcyClockCore* clock = nullptr;
  Motion motion([&] { return clock->rate(); });
  HalcyClockCore core(motion, ticker, timer, time);
  clock = &core;
  core.setRefreshRate(120);
  int phaseChanges = 0;
  motion.phase().addListener([&] { ++phaseChanges; });

  core.wake();
  ASSERT_TRUE(ticker.active);
  // A tick at 50.1 ms: phase 1, then the clock stops and dozes for about 49.9 ms.
  time.now = 50100;
  core.onTick(50100, 50100, 50100);
  EXPECT_EQ(motion.phase().value(), 1);
  EXPECT_EQ(phaseChanges, 1);
  EXPECT_FALSE(ticker.active);
  ASSERT_TRUE(timer.delay);
  EXPECT_NEAR(static_cast<double>(*timer.delay), 49900, 2);
}
