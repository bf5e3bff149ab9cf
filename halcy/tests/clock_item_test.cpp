// The item clock over its window's frame driver, paced by a manual animation driver so frames
// come only when the test says.

#include "halcy/live/frame_sync.h"
#include "halcy/motion/item_clock.h"
#include "halcy/motion/pointer_clock_io.h"

#include <QAnimationDriver>
#include <QCoreApplication>
#include <QQuickWindow>

#include <gtest/gtest.h>

using namespace halcy;

namespace {

class ManualAnimationDriver final : public QAnimationDriver {
 public:
  qint64 elapsed() const override { return _elapsed; }
  // One frame of ms milliseconds; the trace clock moves in step.
  void frame(qint64 ms) {
    _elapsed += ms;
    QAnimationDriver::advance();
  }

 private:
  qint64 _elapsed = 0;
};

// A host whose motion settles at a given motion time.
class MovingItem final : public QQuickItem, public HalcyMotionHost {
 public:
  double settlesAt = 0.05;
  std::vector<double> advanced;
  HalcyClock clock{this, *this};

  void advanceMotion(double now) override { advanced.push_back(now); }
  bool motionSettled() override { return !advanced.empty() && advanced.back() >= settlesAt; }
  bool motionGlowOnly() override { return false; }
  void settleMotion() override {}
  std::optional<double> motionWakeTime() override { return std::nullopt; }
};

class ClockItemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    driver.install();
    setHalcyClockNow([this] { return driver.elapsed() * 1000; });
  }
  void TearDown() override {
    setHalcyClockNow(nullptr);
    driver.uninstall();
  }
  // Frames only advance animations that have started; starting is a queued step.
  void frame(qint64 ms = 16) {
    QCoreApplication::processEvents();
    driver.frame(ms);
  }

  ManualAnimationDriver driver;
  QQuickWindow window;
};

}  // namespace

TEST_F(ClockItemTest, TicksFromWakeUntilSettledThenStopsThePulse) {
  MovingItem item;
  item.setParentItem(window.contentItem());
  HalcyFrameDriver* frames = HalcyFrameDriver::of(&window);
  EXPECT_FALSE(frames->isPulsing());

  item.clock.wake();
  EXPECT_TRUE(frames->isPulsing());
  for (int i = 0; i < 6; ++i) frame();
  ASSERT_GE(item.advanced.size(), 4u);
  EXPECT_EQ(item.advanced.front(), 0.0);
  EXPECT_GE(item.advanced.back(), 0.05);
  EXPECT_FALSE(item.clock.isTicking());
  EXPECT_FALSE(frames->isPulsing());
  const auto ticks = item.advanced.size();
  frame();
  EXPECT_EQ(item.advanced.size(), ticks);
  for (std::size_t i = 1; i < ticks; ++i) EXPECT_GT(item.advanced[i], item.advanced[i - 1]);
}

TEST_F(ClockItemTest, AFrameSyncFollowingTheTickSyncsInTheSameFrame) {
  MovingItem item;
  item.settlesAt = 10;
  item.setParentItem(window.contentItem());
  int reads = 0;
  int notified = 0;
  HalcyFrameSync<int> sync([](const int&) {}, [&] { return ++reads > 0 ? 1 : 0; });
  sync.addListener([&] { ++notified; });
  sync.follow(&item.clock.frameTick());
  item.clock.wake();
  frame();
  // The tick bumped frameTick; the sync ran in the drain of that same pulse.
  EXPECT_EQ(item.clock.frameTick().value(), 1);
  EXPECT_EQ(reads, 1);
  frame();
  EXPECT_EQ(reads, 2);
  EXPECT_EQ(notified, 1);
}

TEST_F(ClockItemTest, AnItemWithoutAWindowTicksOnceItHasOne) {
  MovingItem item;
  item.clock.wake();
  EXPECT_TRUE(item.clock.isTicking());
  frame();
  EXPECT_TRUE(item.advanced.empty());
  item.setParentItem(window.contentItem());
  frame();
  frame();
  EXPECT_FALSE(item.advanced.empty());
}
