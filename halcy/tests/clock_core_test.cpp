// The frame clock on a fake ticker, timer and time base: grid snapping, doze and wake timing,
// glow-only ticks, pointer stamps and the rate table.

#include "halcy/motion/clock_core.h"
#include "halcy/tests/fake_clock_parts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace halcy;
using halcy::testing::FakeTicker;
using halcy::testing::FakeTimer;

namespace {

struct FakeTimeBase final : HalcyTimeBase {
  HalcyMicros trace = 10'000'000;
  HalcyMicros traceNow() override { return trace; }
  HalcyMicros pointerOffset() override { return 0; }
};

struct FakeHost final : HalcyMotionHost {
  std::vector<double> advanced;
  bool settled = false;
  bool glowOnly = false;
  int settles = 0;
  std::optional<double> wakeTime;
  void advanceMotion(double now) override { advanced.push_back(now); }
  bool motionSettled() override { return settled; }
  bool motionGlowOnly() override { return glowOnly; }
  void settleMotion() override { ++settles; }
  std::optional<double> motionWakeTime() override { return wakeTime; }
};

// A clock and the real-time frame source that drives it: each frame moves the trace clock and
// ticks with fresh stamps and the elapsed time since the ticker's last start.
struct Rig {
  FakeHost host;
  FakeTicker ticker;
  FakeTimer timer;
  FakeTimeBase time;
  HalcyClockCore clock{host, ticker, timer, time};
  HalcyMicros tickerStart = 0;
  int seenStarts = 0;

  void frameAt(HalcyMicros trace) {
    time.trace = trace;
    if (ticker.starts != seenStarts) {
      seenStarts = ticker.starts;
      tickerStart = trace;
    }
    ASSERT_TRUE(ticker.active);
    clock.onTick(trace - tickerStart, trace, trace);
  }
  void frameAfter(HalcyMicros micros) { frameAt(time.trace + micros); }
};

}  // namespace

TEST(HalcyFrameGrid, SnapsJitteredFramesToTheMeasuredGrid) {
  HalcyFrameGrid grid;
  const double period = 1.0 / 120;
  // Jitter of up to 0.3 ms around exact 1/120 s frames.
  const double jitter[] = {0, 0.0003, -0.0002, 0.0001, -0.0003, 0.0002, 0, 0.0001, -0.0001, 0.0002};
  double previous = 0;
  int snapped = 0;
  for (int i = 0; i < 10; ++i) {
    const double t = 2.0 + i * period + jitter[i];
    const std::optional<double> origin = grid.origin();
    const std::optional<double> gridPeriod = grid.period();
    const double out = grid.snap(t);
    EXPECT_LT(std::abs(out - t), 0.001);
    EXPECT_GE(out, previous);
    if (out != t) {
      // A snapped time lies exactly on the grid it was snapped to.
      ++snapped;
      ASSERT_TRUE(origin && gridPeriod);
      const double k = std::round((out - *origin) / *gridPeriod);
      EXPECT_DOUBLE_EQ(out, *origin + k * *gridPeriod) << i;
    }
    previous = out;
  }
  EXPECT_GE(snapped, 4);
  ASSERT_TRUE(grid.period().has_value());
  EXPECT_NEAR(*grid.period(), period, 0.0004);
}

TEST(HalcyFrameGrid, ExactFramesSnapAfterThreeIntervalsAndPausesReset) {
  HalcyFrameGrid grid;
  const double period = 1.0 / 120;
  for (int i = 0; i < 3; ++i) grid.snap(i * period);
  EXPECT_FALSE(grid.period().has_value());  // two intervals are not enough
  grid.snap(3 * period);
  ASSERT_TRUE(grid.period().has_value());
  EXPECT_DOUBLE_EQ(*grid.period(), period);
  EXPECT_EQ(grid.snap(4 * period + 0.0004), 3 * period + period);

  grid.snap(4 * period + 0.06);  // a pause of 50 ms or more
  EXPECT_EQ(grid.count(), 0);
  const int before = grid.count();
  grid.snap(4 * period + 0.06);  // a gap of exactly 0 keeps the count
  EXPECT_EQ(grid.count(), before);
}

TEST(HalcyClockCore, RateTable) {
  struct Case {
    std::optional<double> hz;
    double rate;
  };
  for (const Case& c : {Case{59.94, 60}, Case{60, 60}, Case{60.4, 60}, Case{90, 120},
                        Case{144, 120}, Case{std::nullopt, 120}, Case{30, 120}}) {
    EXPECT_EQ(HalcyClockCore::rateFor(c.hz), c.rate) << c.hz.value_or(-1);
  }
}

TEST(HalcyClockCore, TicksUntilSettledThenStopsAndKeepsTimeContinuous) {
  Rig rig;
  EXPECT_FALSE(rig.ticker.active);
  rig.clock.wake();
  EXPECT_TRUE(rig.ticker.active);
  for (int i = 0; i < 6; ++i) rig.frameAfter(8333);
  EXPECT_TRUE(rig.clock.running());
  const double last = rig.clock.now();
  EXPECT_NEAR(last, 5 * 0.008333, 1e-6);
  EXPECT_EQ(rig.clock.frameTick().value(), 6);

  rig.host.settled = true;
  rig.frameAfter(8333);
  EXPECT_FALSE(rig.ticker.active);
  EXPECT_FALSE(rig.clock.running());
  EXPECT_EQ(rig.host.settles, 1);
  const double settledAt = rig.clock.now();

  // A second later the ticker restarts from 0 elapsed; motion time goes on from where it
  // stopped instead of jumping by the idle second or going back.
  rig.host.settled = false;
  rig.time.trace += 1'000'000;
  rig.clock.wake();
  rig.frameAfter(0);
  EXPECT_DOUBLE_EQ(rig.clock.now(), settledAt);
  rig.frameAfter(8333);
  EXPECT_NEAR(rig.clock.now(), settledAt + 0.008333, 1e-6);
  for (std::size_t i = 1; i < rig.host.advanced.size(); ++i) {
    EXPECT_GE(rig.host.advanced[i], rig.host.advanced[i - 1]);
  }
}

TEST(HalcyClockCore, ElapsedThatWouldGoBackIsClamped) {
  Rig rig;
  rig.clock.wake();
  rig.frameAfter(0);
  rig.clock.onTick(40'000, rig.time.trace, rig.time.trace);
  const double now = rig.clock.now();
  rig.clock.onTick(10'000, rig.time.trace, rig.time.trace);
  EXPECT_EQ(rig.clock.now(), now);
}

TEST(HalcyClockCore, DozesOnlyWhenTheWakeTimeIsMoreThanTwoFramesAhead) {
  struct Case {
    double ahead;
    std::optional<HalcyMicros> timer;
  };
  // ⌊(w − now − 0.5/120) × 1e6⌋: 54 ms ahead gives about 49.8 ms; 10 ms ahead does not doze.
  for (const Case& c : {Case{0.054, 49833}, Case{0.010, std::nullopt}, Case{0.0167, 12533}}) {
    Rig rig;
    rig.clock.wake();
    rig.frameAfter(0);
    rig.host.wakeTime = rig.clock.now() + c.ahead;
    rig.frameAfter(0);
    EXPECT_EQ(rig.timer.delay, c.timer) << c.ahead;
    EXPECT_EQ(rig.ticker.active, !c.timer.has_value());
  }
}

TEST(HalcyClockCore, DozeResumesAtTheFrameTimeThatPassed) {
  Rig rig;
  rig.clock.wake();
  rig.frameAfter(0);
  rig.host.wakeTime = 0.1;
  rig.frameAfter(8000);
  const double dozeTime = rig.clock.now();
  ASSERT_TRUE(rig.timer.delay.has_value());
  EXPECT_TRUE(rig.clock.dozing());
  EXPECT_TRUE(rig.clock.running());  // still running while dozing

  const HalcyMicros slept = *rig.timer.delay;
  EXPECT_EQ(slept, 87833);
  rig.time.trace += slept;
  rig.timer.expire();
  EXPECT_TRUE(rig.ticker.active);
  rig.host.wakeTime.reset();
  // The restarted ticker reports 0 elapsed; motion time is the doze time plus the frame time
  // that passed since the doze began.
  rig.frameAfter(1000);
  EXPECT_NEAR(rig.clock.now(), dozeTime + (slept + 1000) / 1e6, 1e-9);

  // A wake during a doze cancels the timer.
  rig.host.wakeTime = rig.clock.now() + 0.2;
  rig.frameAfter(8000);
  ASSERT_TRUE(rig.timer.delay.has_value());
  rig.clock.wake();
  EXPECT_FALSE(rig.timer.delay.has_value());
  EXPECT_TRUE(rig.ticker.active);
}

TEST(HalcyClockCore, GlowOnlyTicksAdvanceTheGlowCounterFromTheSecondOn) {
  Rig rig;
  rig.clock.wake();
  rig.host.glowOnly = true;
  rig.frameAfter(8333);
  EXPECT_EQ(rig.clock.frameTick().value(), 1);
  EXPECT_EQ(rig.clock.glowTick().value(), 0);
  rig.frameAfter(8333);
  rig.frameAfter(8333);
  EXPECT_EQ(rig.clock.frameTick().value(), 1);
  EXPECT_EQ(rig.clock.glowTick().value(), 2);
  EXPECT_EQ(rig.host.settles, 3);

  rig.clock.wake();
  rig.frameAfter(8333);
  EXPECT_EQ(rig.clock.frameTick().value(), 2);
  EXPECT_EQ(rig.clock.glowTick().value(), 2);
}

TEST(HalcyClockCore, EventsWhileStoppedAreSpacedByTheirOwnStamps) {
  Rig rig;
  const double now = rig.clock.now();
  const HalcyMicros first = rig.time.trace - 2000;
  EXPECT_EQ(rig.clock.stamp(first), now);
  EXPECT_TRUE(rig.ticker.active);  // stamping wakes
  EXPECT_DOUBLE_EQ(rig.clock.stamp(first + 8000), now + 0.008);
}

TEST(HalcyClockCore, TheFirstFrameAfterAWakeCatchesUpWithTheEvent) {
  Rig rig;
  const double before = rig.clock.now();
  rig.clock.stamp(rig.time.trace);
  // The first frame comes 30 ms after the waking event, with 0 elapsed on the ticker.
  rig.frameAfter(30'000);
  EXPECT_NEAR(rig.clock.now(), before + 0.03, 1e-9);
}

TEST(HalcyClockCore, EventsWhileRunningAreTimedAgainstTheLastFrame) {
  Rig rig;
  rig.clock.wake();
  rig.frameAfter(0);
  rig.frameAfter(8333);
  const double rawNow = rig.clock.rawNow();
  const HalcyMicros frame = rig.time.trace;
  rig.time.trace += 3000;
  EXPECT_NEAR(rig.clock.stamp(frame + 2000), rawNow + 0.002, 1e-9);
  // A stamp from the future is implausible: it counts as one frame after the trace clock.
  EXPECT_NEAR(rig.clock.stamp(frame + 500'000), rawNow + 0.003 + 1.0 / 120, 1e-6);
  // Stale vsync stamps (not on the trace base): the current motion time.
  rig.clock.onTick(16'666, frame + 16'666, frame - 1'000'000);
  EXPECT_EQ(rig.clock.stamp(frame + 4000), rig.clock.now());
}

TEST(HalcyClockCore, FramePeriodIsKnownOnceMeasured) {
  Rig rig;
  rig.clock.wake();
  EXPECT_FALSE(rig.clock.framePeriod());
  for (int i = 0; i < 6; ++i) rig.frameAfter(16'667);
  ASSERT_TRUE(rig.clock.framePeriod());
  EXPECT_NEAR(*rig.clock.framePeriod(), 0.016667, 1e-6);
}
