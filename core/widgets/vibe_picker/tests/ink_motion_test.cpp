// The blob's physics on a 600 px strip of six stops (centres 50, 150, ... 550).

#include "core/widgets/vibe_picker/ink_motion.h"
#include "core/widgets/vibe_picker/tests/ink_frames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace lyrette;
using lyrette::testing::InkFrames;

namespace {

struct Reached {
  double x;
  bool byCarry;
};

struct Strip {
  std::vector<Reached> reached;
  int notifications = 0;
  VibeInkMotion motion{
      [](double x) { return (std::clamp(std::floor(x / 100), 0.0, 5.0) + 0.5) * 100; },
      [this](double x, bool byCarry) {
        reached.push_back({x, byCarry});
      },
      [](double x) { return (std::clamp(std::ceil(x / 100) - 1, 0.0, 5.0) + 0.5) * 100; }};
  InkFrames frames;
  Strip() {
    motion.onChanged = [this] { ++notifications; };
  }
};

}  // namespace

TEST(InkMotion, ATapOnTheRestingStopLiftsAndDropsWithoutMoving) {
  Strip s;
  s.motion.jumpTo(150);
  s.motion.down(160);
  EXPECT_FALSE(s.motion.settling);
  s.frames.run(s.motion, 0.1);
  EXPECT_GT(s.motion.liftHeight, 0.3);
  s.motion.up();
  ASSERT_EQ(s.reached.size(), 1u);
  EXPECT_EQ(s.reached[0].x, 150);
  EXPECT_FALSE(s.reached[0].byCarry);
  double furthest = 0;
  for (int i = 0; i < 300 && s.motion.ticking(); ++i) {
    s.frames.run(s.motion, InkFrames::kFrame);
    furthest = std::max(furthest, std::abs(s.motion.position - 150));
  }
  EXPECT_EQ(furthest, 0);
  // It sleeps by itself once it has sunk and stopped squashing.
  EXPECT_FALSE(s.motion.ticking());
  EXPECT_EQ(s.motion.liftWidth, 0);
  EXPECT_EQ(s.motion.liftHeight, 0);
  const int before = s.notifications;
  s.frames.run(s.motion, 0.5);
  EXPECT_EQ(s.notifications, before);
}

TEST(InkMotion, APressOnAnotherStopSlidesAtOnceAndAMoveCarriesFromThere) {
  Strip s;
  s.motion.jumpTo(50);
  s.motion.down(350);
  EXPECT_TRUE(s.motion.settling);
  EXPECT_EQ(s.motion.target, 350);
  s.frames.run(s.motion, 0.05);
  const double slid = s.motion.position;
  EXPECT_GT(slid, 50);
  s.motion.move(353);
  EXPECT_FALSE(s.motion.carrying) << "4 px is not yet a carry";
  s.motion.move(356);
  EXPECT_TRUE(s.motion.carrying);
  EXPECT_FALSE(s.motion.settling);
  EXPECT_EQ(s.motion.carryX, slid);
  // The carry counts from the pressed stop's centre, not from where the blob was.
  EXPECT_EQ(s.motion.carryGoal, 356);
  s.frames.run(s.motion, 0.5);
  EXPECT_NEAR(s.motion.carryX, 356, 0.5);
}

TEST(InkMotion, TheCarriedBlobStaysBetweenTheFirstAndLastCentres) {
  Strip s;
  s.motion.jumpTo(250);
  s.motion.down(250);
  s.motion.move(-5000);
  EXPECT_EQ(s.motion.carryGoal, 50);
  s.motion.move(5000);
  EXPECT_EQ(s.motion.carryGoal, 550);
  s.frames.run(s.motion, 1);
  EXPECT_LE(s.motion.carryX, 550);
}

TEST(InkMotion, ReleasesReportTheStopByTravel) {
  struct Row {
    const char* name;
    double to;
    double expectedX;
    bool byCarry;
  };
  for (const Row& row : {Row{"tap", 250, 250, false}, Row{"short carry is a tap", 260, 250, false},
                         Row{"far carry snaps to the nearest stop", 440, 450, true}}) {
    Strip s;
    s.motion.jumpTo(250);
    s.motion.down(250);
    s.motion.move(row.to);
    s.frames.run(s.motion, 0.4);
    s.motion.up();
    ASSERT_EQ(s.reached.size(), 1u) << row.name;
    EXPECT_EQ(s.reached[0].x, row.expectedX) << row.name;
    EXPECT_EQ(s.reached[0].byCarry, row.byCarry) << row.name;
    s.frames.run(s.motion, 3);
    EXPECT_EQ(s.motion.position, row.expectedX) << row.name;
    EXPECT_FALSE(s.motion.ticking()) << row.name;
  }
}

TEST(InkMotion, ACancelledCarryReturnsToTheSettledPlace) {
  Strip s;
  s.motion.jumpTo(250);
  s.motion.down(450);
  s.motion.move(520);
  s.frames.run(s.motion, 0.3);
  s.motion.cancel();
  ASSERT_EQ(s.reached.size(), 1u);
  EXPECT_EQ(s.reached[0].x, 250);
  EXPECT_FALSE(s.reached[0].byCarry);
  s.frames.run(s.motion, 3);
  EXPECT_EQ(s.motion.position, 250);
}

TEST(InkMotion, AGapOfMoreThanASecondFinishesInOneStep) {
  Strip s;
  s.motion.jumpTo(50);
  s.motion.settleTo(550);
  s.motion.tick(0);
  s.motion.tick(0.016);
  EXPECT_LT(s.motion.position, 100);
  s.motion.tick(1.5);
  EXPECT_EQ(s.motion.position, 550);
  EXPECT_EQ(s.motion.liftWidth, 0);
  EXPECT_EQ(s.motion.squash, 0);
  EXPECT_FALSE(s.motion.ticking());
}

TEST(InkMotion, ASettleSquashesAndLeansThenRests) {
  Strip s;
  s.motion.jumpTo(550);
  s.motion.settleTo(50);
  EXPECT_EQ(s.motion.leanGoal, -1);
  double most = 0;
  for (int i = 0; i < 30; ++i) {
    s.frames.run(s.motion, InkFrames::kFrame);
    most = std::max(most, std::abs(s.motion.squash));
  }
  EXPECT_GT(most, 0.01);
  EXPECT_LE(most, 0.3);
  const QSizeF size = s.motion.resolveSize({92, 52}, {92, 40});
  EXPECT_GT(size.width(), 0);
  s.frames.run(s.motion, 3);
  EXPECT_FALSE(s.motion.ticking());
  // Asleep with a squash too small to see.
  const QSizeF rest = s.motion.resolveSize({92, 52}, {92, 40});
  EXPECT_NEAR(rest.width(), 92, 0.05);
  EXPECT_NEAR(rest.height(), 40, 0.05);
}
