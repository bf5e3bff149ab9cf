// The scrim channel: delayed targets on the channel's own time, springs that start exactly at
// the due time, and the instant path when animations are disabled.

#include "halcy/flights/scrim.h"
#include "flight_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace halcy;
using halcy::testing::ManualTickers;

namespace {

struct ScrimFixture : ::testing::Test {
  ManualTickers tickers;
  bool disabled = false;
  int notifications = 0;
  HalcyScrimChannel channel{[this] { return disabled; }, tickers, HalcyScrimMotion::contextMenu()};
  void SetUp() override {
    channel.addListener([this] { ++notifications; });
  }
  void frame(double ms) { tickers.tickers.front()->frame(ms); }
};

}  // namespace

TEST(HalcyScrimMotion, ContextMenuValuesTextAndEquality) {
  const HalcyScrimMotion& motion = HalcyScrimMotion::contextMenu();
  EXPECT_EQ(motion.springs, FlightSprings::contextMenuDim());
  EXPECT_EQ(motion.openDelay, 14500);
  EXPECT_EQ(motion.closeDelay, 12500);
  EXPECT_EQ(motion.toString(),
            "HalcyScrimMotion(FlightSprings.contextMenuDim, openDelay: 0:00:00.014500, "
            "closeDelay: 0:00:00.012500)");
  HalcyScrimMotion other = motion;
  EXPECT_EQ(other, motion);
  EXPECT_EQ(other.hash(), motion.hash());
  other.closeDelay = 12000;
  EXPECT_NE(other, motion);
  EXPECT_NE(other.hash(), motion.hash());
}

TEST_F(ScrimFixture, OpenWaitsForItsDelayThenStartsAtTheDueTime) {
  EXPECT_TRUE(channel.isIdle());
  EXPECT_TRUE(tickers.tickers.empty());  // the ticker comes with the first retarget
  channel.retarget(1);
  EXPECT_EQ(notifications, 1);
  EXPECT_EQ(channel.pendingTarget(), 1.0);
  EXPECT_EQ(channel.appliedTarget(), 0);
  frame(10);
  EXPECT_EQ(channel.value(), 0);
  EXPECT_EQ(channel.pendingTarget(), 1.0);
  // The frame at 20 ms applies the target as of 14.5 ms: the spring has run 5.5 ms already.
  frame(10);
  EXPECT_FALSE(channel.pendingTarget());
  EXPECT_EQ(channel.appliedTarget(), 1);
  const HalcySpringSimulation expected(FlightSprings::contextMenuDim().open, 0, 1, 0);
  EXPECT_NEAR(channel.value(), expected.x(0.0055), 1e-12);
  EXPECT_GT(channel.value(), 0);

  double highest = 0;
  while (channel.isTicking()) {
    frame(1000.0 / 60);
    highest = std::max(highest, channel.value());
    EXPECT_LE(channel.opacity(0.5), 0.5);  // overshoot is read clamped
  }
  EXPECT_GT(highest, 1);
  EXPECT_TRUE(channel.isIdle());
  EXPECT_EQ(channel.value(), 1);
  EXPECT_EQ(channel.opacity(0.4), 0.4);
}

TEST_F(ScrimFixture, OpenThenCloseWithinTenMillisecondsNeverAppliesTheOpenTarget) {
  channel.retarget(1);
  frame(4);
  frame(4);
  channel.retarget(1);  // the same target again changes nothing
  EXPECT_EQ(notifications, 3);
  channel.retarget(0);  // at 8 ms: replaces the pending open, due at 8 + 12.5 ms
  EXPECT_EQ(channel.pendingTarget(), 0.0);
  bool openApplied = false;
  int frames = 0;
  while (channel.isTicking() && frames++ < 100) {
    frame(4);
    openApplied = openApplied || channel.appliedTarget() == 1;
    EXPECT_EQ(channel.value(), 0);
  }
  EXPECT_FALSE(openApplied);
  // Due at 20.5 ms, applied on the frame at 24 ms, done at once from 0 towards 0.
  EXPECT_EQ(channel.now(), 0.024);
  EXPECT_TRUE(channel.isIdle());
}

TEST_F(ScrimFixture, ChannelTimeResumesWhereItStopped) {
  channel.retarget(1);
  tickers.runFrames(10);
  const double stoppedAt = channel.now();
  EXPECT_GT(stoppedAt, 0.1);
  channel.retarget(0);
  frame(10);
  EXPECT_NEAR(channel.now(), stoppedAt + 0.010, 1e-12);
  EXPECT_EQ(channel.pendingTarget(), 0.0);  // due 12.5 ms after the retarget
  frame(10);
  EXPECT_FALSE(channel.pendingTarget());
  const HalcySpringSimulation expected(FlightSprings::contextMenuDim().close, 1, 0, 0);
  EXPECT_NEAR(channel.value(), expected.x(0.0075), 1e-12);
}

TEST_F(ScrimFixture, DisabledAnimationsApplyAtOnceWithInstantSprings) {
  disabled = true;
  channel.retarget(1);
  EXPECT_FALSE(channel.pendingTarget());
  EXPECT_EQ(channel.appliedTarget(), 1);
  EXPECT_FALSE(channel.isIdle());
  frame(16);
  const HalcySpringSimulation instant(FlightSprings::instant().open, 0, 1, 0);
  EXPECT_NEAR(channel.value(), instant.x(0.016), 1e-12);
}

TEST_F(ScrimFixture, RetargetMidSpringCarriesPositionAndSpeed) {
  channel.retarget(1);
  frame(20);
  frame(30);  // 35.5 ms into the opening spring
  const HalcySpringSimulation opening(FlightSprings::contextMenuDim().open, 0, 1, 0);
  channel.retarget(0);
  // The opening spring keeps running while the close waits for its delay.
  frame(10);
  EXPECT_NEAR(channel.value(), opening.x(0.0455), 1e-12);
  frame(10);  // close due at 62.5 ms; this frame is at 70 ms
  const HalcySpringSimulation closing(FlightSprings::contextMenuDim().close, opening.x(0.048), 0,
                                      opening.dx(0.048));
  EXPECT_NEAR(channel.value(), closing.x(0.0075), 1e-12);
}

TEST_F(ScrimFixture, ResetGoesBackToZeroQuietly) {
  channel.retarget(1);
  frame(30);
  const int before = notifications;
  channel.reset();
  EXPECT_EQ(notifications, before);
  EXPECT_TRUE(channel.isIdle());
  EXPECT_FALSE(channel.isTicking());
  EXPECT_EQ(channel.value(), 0);
  EXPECT_EQ(channel.appliedTarget(), 0);
  channel.dispose();
  channel.retarget(1);
  EXPECT_EQ(channel.value(), 0);
}
