// Timeline ordering and stopping, the sub-clock's step cap and the event queue.

#include "halcy/motion/timeline.h"
#include "halcy/motion/motion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using halcy::HalcyMotionEvents;
using halcy::HalcySubClock;
using halcy::HalcyTimeline;

TEST(HalcyTimeline, RunsInTimeOrderFifoOnTies) {
  HalcyTimeline timeline;
  std::vector<std::string> ran;
  auto log = [&](std::string name) {
    return [&ran, name](double t) { ran.push_back(name + "@" + std::to_string(t).substr(0, 4)); };
  };
  timeline.at(log("c"), 0.3);
  timeline.at(log("a"), 0.1);
  timeline.at(log("b1"), 0.2);
  timeline.at(log("b2"), 0.2);
  EXPECT_EQ(timeline.nextDue(), 0.1);
  EXPECT_TRUE(timeline.runDue(0.25));
  EXPECT_EQ(ran, (std::vector<std::string>{"a@0.10", "b1@0.20", "b2@0.20"}));
  EXPECT_EQ(timeline.time(), 0.25);
  EXPECT_FALSE(timeline.isEmpty());
  timeline.clear();
  EXPECT_TRUE(timeline.isEmpty());
  EXPECT_EQ(timeline.nextDue(), std::nullopt);
}

TEST(HalcyTimeline, AtNotLaterThanItsTimeRunsAtOnceWithThatTime) {
  HalcyTimeline timeline;
  timeline.runDue(1.0);
  double received = -1;
  timeline.at([&](double t) { received = t; }, 0.4);
  EXPECT_EQ(received, 1.0);
  received = -1;
  timeline.at([&](double t) { received = t; }, 1.0);
  EXPECT_EQ(received, 1.0);

  // A timeline at minus infinity schedules everything until its first run.
  HalcyTimeline glow = HalcyTimeline::startingAtMinusInfinity();
  bool ran = false;
  glow.at([&](double) { ran = true; }, -1e9);
  EXPECT_FALSE(ran);
  EXPECT_EQ(glow.size(), 1u);
}

TEST(HalcyTimeline, UntilStopsAfterTheEntryThatSatisfiesIt) {
  HalcyTimeline timeline;
  int ran = 0;
  for (double t : {0.1, 0.2, 0.3}) timeline.at([&](double) { ++ran; }, t);
  EXPECT_FALSE(timeline.runDue(1.0, [&] { return ran == 2; }));
  EXPECT_EQ(ran, 2);
  EXPECT_EQ(timeline.time(), 0.2);
  EXPECT_EQ(timeline.nextDue(), 0.3);
}

TEST(HalcyTimeline, ActionsScheduledWhileRunningRunInTheSameCall) {
  HalcyTimeline timeline;
  std::vector<double> ran;
  timeline.at(
      [&](double t) {
        ran.push_back(t);
        timeline.at([&](double u) { ran.push_back(u); }, t + 0.1);
        timeline.at([&](double u) { ran.push_back(u); }, t + 5);
      },
      0.1);
  timeline.runDue(0.5);
  ASSERT_EQ(ran.size(), 2u);
  EXPECT_DOUBLE_EQ(ran[1], 0.2);
  EXPECT_EQ(timeline.size(), 1u);
}

TEST(HalcyTimeline, ANaNTimeDoesNotBlockLaterEntries) {
  HalcyTimeline timeline;
  std::vector<int> ran;
  timeline.at([&](double) { ran.push_back(1); }, 0.1);
  timeline.at([&](double) { ran.push_back(0); }, std::nan(""));
  timeline.insert([&](double) { ran.push_back(0); }, std::nan(""));
  timeline.at([&](double) { ran.push_back(2); }, 0.2);
  timeline.runDue(1.0);
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
  EXPECT_TRUE(timeline.isEmpty());  // nothing left to keep its owner from settling
}

TEST(HalcySubClock, RunsEvenStepsAndCapsALongGap) {
  HalcySubClock clock(60);
  std::vector<double> steps;
  auto record = [&](double t) { steps.push_back(t); };
  clock.run(record, 0.0);  // starts, no call
  EXPECT_TRUE(steps.empty());
  EXPECT_EQ(clock.index(), 0);

  clock.run(record, 0.05);  // steps 1..3 (0.05 × 60 = 3 exactly, absorbed by the 1e-6)
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_DOUBLE_EQ(steps.back(), 3.0 / 60);
  clock.run(record, 0.051);
  EXPECT_EQ(steps.size(), 3u);

  HalcySubClock capped(60);
  capped.start(0);
  steps.clear();
  capped.run(record, 20);
  ASSERT_EQ(steps.size(), 600u);
  EXPECT_DOUBLE_EQ(steps.front(), 601.0 / 60);
  EXPECT_DOUBLE_EQ(steps.back(), 1200.0 / 60);
  EXPECT_EQ(capped.index(), 1200);
}

TEST(HalcyMotionEvents, DrainReturnsTheQueueInOrder) {
  HalcyMotionEvents<int> events;
  EXPECT_TRUE(events.drainEvents().empty());
  events.addEvent(1);
  events.addEvent(2);
  EXPECT_EQ(events.drainEvents(), (std::vector<int>{1, 2}));
  EXPECT_TRUE(events.drainEvents().empty());
}
