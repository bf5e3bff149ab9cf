// Channels: equal targets, the velocity kick, tracking and the stepped variant.

#include "halcy/motion/channel.h"

#include <gtest/gtest.h>

#include <cmath>

using halcy::HalcyChannel;
using halcy::HalcySpring;

TEST(HalcyChannel, EqualTargetDoesNothing) {
  for (bool tracking : {false, true}) {
    HalcyChannel channel(HalcySpring(0.444, 0.8), HalcySpring(0.2, 1), 1.0, 0.032);
    EXPECT_FALSE(channel.set(0.5, 1.0, tracking));
    EXPECT_EQ(channel.velocity(0.5), 0.0);
    EXPECT_EQ(channel.state().startTime(), 0.0);
  }
}

TEST(HalcyChannel, KickAddsVelocityProportionalToTheJump) {
  struct Case {
    double kick, jump, expected;
  };
  // ω² × kick × jump with ω = 2π / 0.444.
  for (const Case& c : {Case{0.032, 1, 6.408}, Case{0.032, -2, -12.816}, Case{0, 1, 0}}) {
    HalcyChannel channel(HalcySpring(0.444, 0.8), HalcySpring(0.1, 1), 0.0, c.kick);
    ASSERT_TRUE(channel.set(0.25, c.jump));
    EXPECT_NEAR(channel.velocity(0.25), c.expected, 1e-3) << c.kick << " " << c.jump;
    EXPECT_EQ(channel.target(), c.jump);
  }
}

TEST(HalcyChannel, TrackingRetargetsWithTheTrackingSpring) {
  HalcyChannel channel(HalcySpring(0.6, 0.5), HalcySpring(0.15, 0.5), 0.0);
  channel.set(0, 10, /*tracking=*/true);
  EXPECT_EQ(channel.state().spring(), HalcySpring(0.15, 0.5));
  channel.set(1, 20);
  EXPECT_EQ(channel.state().spring(), HalcySpring(0.6, 0.5));
  EXPECT_FALSE(channel.isWithin(1.0, 0.1));
  EXPECT_TRUE(channel.isWithin(10.0, 0.1));
}

TEST(HalcyChannel, SteppedAdvancesItsOwnTime) {
  HalcyChannel channel = HalcyChannel::stepped();
  EXPECT_EQ(channel.spring(), HalcySpring(0.574, 0.548));
  EXPECT_EQ(channel.fixedStep(), 1.0 / 60.0);

  // A changed target advances exactly one step, however much owner time passed.
  channel.step(5.0, 100);
  EXPECT_DOUBLE_EQ(channel.steppedTime(), 1.0 / 60.0);
  const double published = channel.value(123.0);
  EXPECT_EQ(channel.value(0.0), published);  // t is ignored between steps
  EXPECT_GT(published, 0.0);

  // An unchanged target advances by the owner time since the last step.
  channel.step(5.25, 100);
  EXPECT_DOUBLE_EQ(channel.steppedTime(), 1.0 / 60.0 + 0.25);
  EXPECT_EQ(channel.lastStepTime(), 5.25);

  channel.clearPublishedVelocity();
  EXPECT_EQ(channel.velocity(9), 0.0);

  channel.snap(6.0, 40);
  EXPECT_EQ(channel.value(6.0), 40.0);
  EXPECT_EQ(channel.lastStepTime(), 6.0);
  EXPECT_TRUE(channel.isWithin(6.0, 1e-9));
}

TEST(HalcyChannel, HoldsWithin) {
  HalcyChannel channel = HalcyChannel::stepped();
  EXPECT_TRUE(channel.holdsWithin(0, 0.0068));
  EXPECT_FALSE(channel.holdsWithin(1, 0.0068));  // another target
  channel.step(0, 50);
  // Far from the target: ω × 50 × dt is well above 0.25.
  EXPECT_FALSE(channel.holdsWithin(50, 0.0068));
  for (int i = 1; i < 400; ++i) channel.step(i / 60.0, 50);
  EXPECT_TRUE(channel.holdsWithin(50, 0.0068));
}
