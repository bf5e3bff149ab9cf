// The flight controller: spring progress, open and close velocities, the hand-off.

#include "halcy/flights/controller.h"
#include "flight_test_support.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace halcy;
using halcy::testing::ManualTickers;

namespace {

struct ControllerFixture : ::testing::Test {
  ManualTickers tickers;
  int handoffs = 0;
  std::vector<std::string> log;
  HalcyController controller{FlightSprings::contextMenu(),
                             [this] {
                               ++handoffs;
                               log.push_back("handoff");
                             },
                             tickers};
  void SetUp() override {
    controller.addListener([this] { log.push_back("notify"); });
  }
  void frame(double ms = 1000.0 / 60) { tickers.tickers.front()->frame(ms); }
};

}  // namespace

TEST(FlightSprings, PresetsAndNames) {
  EXPECT_EQ(FlightSprings::instant().open, HalcySpring(0.281, 1.0));
  EXPECT_EQ(FlightSprings::contextMenu().close, HalcySpring(0.284, 0.81));
  EXPECT_EQ(FlightSprings::contextMenuDim().open, HalcySpring(0.32, 0.8));
  EXPECT_EQ(FlightSprings::contextMenuDim().close, HalcySpring(0.35, 0.85));
  EXPECT_EQ(FlightSprings::contextMenuDim().toString(), "FlightSprings.contextMenuDim");
  const FlightSprings menu = FlightSprings::menu({0.3, 0.9}, {0.25, 1});
  EXPECT_EQ(menu, FlightSprings::menu({0.3, 0.9}, {0.25, 1}));
  EXPECT_NE(menu, FlightSprings::menu({0.3, 0.9}, {0.26, 1}));
  // Same springs, other name: not equal.
  EXPECT_NE((FlightSprings{"a", {0.281, 1.0}, {0.281, 1.0}}), FlightSprings::instant());
}

TEST_F(ControllerFixture, OpensOvershootsAndProgressIsClamped) {
  EXPECT_EQ(controller.progress(), 0);
  EXPECT_TRUE(controller.handedOff());
  controller.open();
  EXPECT_FALSE(controller.handedOff());
  EXPECT_TRUE(controller.isAnimating());
  double highest = 0;
  while (controller.isAnimating()) {
    frame();
    highest = std::max(highest, controller.position());
    EXPECT_LE(controller.progress(), 1);
    EXPECT_GE(controller.progress(), 0);
  }
  EXPECT_GT(highest, 1);  // ζ 0.81 overshoots; progress does not
  EXPECT_EQ(controller.position(), 1);
  EXPECT_EQ(controller.velocity(), 0);
  EXPECT_EQ(handoffs, 0);
}

TEST_F(ControllerFixture, CloseFromRestStartsStill_CloseWhileOpeningKeepsVelocity) {
  controller.open();
  tickers.runFrames();
  controller.close();
  EXPECT_EQ(controller.velocity(), 0);
  EXPECT_TRUE(controller.isAnimating());

  ManualTickers other;
  HalcyController opening(
      FlightSprings::contextMenu(), [] {}, other);
  opening.open();
  other.tickers.front()->frame(30);
  const double v = opening.velocity();
  ASSERT_GT(v, 0);
  opening.close();
  EXPECT_EQ(opening.velocity(), v);
  EXPECT_EQ(opening.target(), 0);
}

TEST_F(ControllerFixture, HandsOffOnceWhenHomeBeforeListenersHear) {
  controller.open();
  tickers.runFrames();
  log.clear();
  controller.close();
  bool undershot = false;
  while (controller.isAnimating()) {
    frame();
    if (controller.position() < 0) {
      undershot = true;
      EXPECT_EQ(controller.progress(), 0);
    }
  }
  EXPECT_TRUE(undershot);
  EXPECT_EQ(handoffs, 1);
  // The hand-off came before the notification of the same tick.
  const auto at = std::find(log.begin(), log.end(), "handoff");
  ASSERT_NE(at, log.end());
  ASSERT_NE(at + 1, log.end());
  EXPECT_EQ(*(at + 1), "notify");
  EXPECT_EQ(controller.progress(), 0);
  controller.close();
  EXPECT_EQ(handoffs, 1);
}

TEST_F(ControllerFixture, ACloseDoneAtOnceHandsOffInsideClose) {
  controller.open();
  controller.close();  // still at 0, no velocity: done at its first instant
  EXPECT_EQ(handoffs, 1);
  EXPECT_FALSE(controller.isAnimating());
  EXPECT_EQ(log, (std::vector<std::string>{"notify", "handoff", "notify"}));
}

TEST_F(ControllerFixture, DisablingAnimationsMidCloseTakesTheInstantSpring) {
  controller.open();
  tickers.runFrames();
  controller.close();
  frame(50);
  const double position = controller.position();
  controller.setDisableAnimations(true);
  EXPECT_EQ(controller.position(), position);
  EXPECT_TRUE(controller.isAnimating());
  // The instant close spring (0.281, 1.0) from here: critically damped, no undershoot below 0.
  double lowest = 1;
  while (controller.isAnimating()) {
    frame();
    lowest = std::min(lowest, controller.position());
  }
  EXPECT_GE(lowest, -0.001);
  EXPECT_EQ(handoffs, 1);
  // An equal motion changes nothing; the flag set again does nothing.
  controller.setMotion(FlightSprings::contextMenu());
  controller.setDisableAnimations(true);
  EXPECT_FALSE(controller.isAnimating());
}

TEST_F(ControllerFixture, StopKeepsThePositionAndDisposeStopsTicking) {
  controller.open();
  frame(40);
  const double position = controller.position();
  controller.stop();
  EXPECT_FALSE(controller.isAnimating());
  EXPECT_EQ(controller.position(), position);
  controller.dispose();
  controller.open();
  EXPECT_FALSE(controller.isAnimating());
}
