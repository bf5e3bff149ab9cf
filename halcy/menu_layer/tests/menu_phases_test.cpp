// The menu's phases over explicit time: opening, closing, reopening, the content fade, the
// kicks and settling.

#include "halcy/menu_layer/tests/menu_motion_fixture.h"

#include <gtest/gtest.h>

using namespace halcy;
using namespace halcy::testing;
using Phase = HalcyMenuMotion::Phase;

namespace {

// The first frame time from `from` at which the predicate holds.
template <typename Predicate>
double frameWhen(HalcyMenuMotion& motion, double from, Predicate holds) {
  for (double t = from; t < from + 5; t += 0.001) {
    motion.advance(t);
    if (holds()) return t;
  }
  ADD_FAILURE() << "the condition never held";
  return from;
}

// A flight whose spring never reports rest, to keep a menu closing.
class RestlessProgress : public HalcyMenuFlightProgress {
 public:
  using HalcyMenuFlightProgress::HalcyMenuFlightProgress;
  bool restsWithin(double, double) const override { return false; }
};

}  // namespace

TEST(HalcyMenuPhases, OpeningTwiceOnlyClearsThePendingOpen) {
  MenuFixture f;
  f.motion.open(1.0);
  ASSERT_EQ(f.motion.phase(), Phase::opening);
  runFrames(f.motion, 1.0, 1.2);
  const double progress = f.motion.progress();
  const HalcyMenuBlob blob = f.motion.rootBlob();
  f.motion.open(1.2);
  EXPECT_EQ(f.motion.phase(), Phase::opening);
  EXPECT_EQ(f.motion.progress(), progress);
  EXPECT_EQ(f.motion.rootBlob(), blob);
  EXPECT_EQ(f.motion.fusionTurns(), 1u);
}

TEST(HalcyMenuPhases, ClosingWhileIdleDropsScheduledStepsOnly) {
  MenuFixture f;
  f.motion.pointerDown(MenuFixture::sourceCentre(), 1.0);
  ASSERT_GT(f.motion.scheduledActions(), 0u);
  f.motion.close(1.05);
  EXPECT_EQ(f.motion.phase(), Phase::idle);
  EXPECT_EQ(f.motion.scheduledActions(), 0u);
  EXPECT_FALSE(f.motion.pointer());
  f.motion.advance(1.5);  // the hold would have opened it at 1.22
  EXPECT_EQ(f.motion.phase(), Phase::idle);
}

TEST(HalcyMenuPhases, ReopeningAtThirtyPercentOfACloseContinuesTheShape) {
  MenuFixture f;
  f.motion.open(0);
  runFrames(f.motion, 0, 1.5);
  f.motion.close(1.5);
  const double t = frameWhen(f.motion, 1.5, [&] { return f.motion.progress() <= 0.7; });
  const HalcyMenuBlob menu = f.motion.rootBlob();
  const HalcyMenuBlob button = f.motion.buttonBlob();
  const double opacity = f.motion.contentOpacityAt(t);
  const double progress = f.motion.progress();
  ASSERT_GT(opacity, 0.05);
  ASSERT_LT(opacity, 0.95);

  f.motion.open(t);
  EXPECT_EQ(f.motion.phase(), Phase::opening);
  EXPECT_DOUBLE_EQ(f.motion.progress(), progress);
  EXPECT_NEAR(f.motion.rootBlob().radius, menu.radius, 1e-9);
  EXPECT_NEAR(f.motion.rootBlob().rect.width(), menu.rect.width(), 1e-9);
  EXPECT_NEAR(f.motion.buttonBlob().scale, button.scale, 1e-9);
  EXPECT_NEAR(f.motion.contentOpacityAt(t), opacity, 1e-9);
  // The fade runs on from there to full opacity at progress 1.
  runFrames(f.motion, t, t + 2);
  EXPECT_NEAR(f.motion.contentOpacityAt(t + 2), 1.0, 1e-3);
  EXPECT_NEAR(f.motion.rootBlob().radius, 32, 0.5);
}

TEST(HalcyMenuPhases, TheContentFadeEndsByWhereTheCloseBegan) {
  struct Probe {
    double leading;  // the first frame whose leading progress is at or below this
    bool visible;
  };
  struct Case {
    double closeAt;
    std::vector<Probe> probes;
  };
  // Closed well open: transparent at 0.53. Closed early: fading over the whole way back.
  const std::vector<Case> cases = {
      {0.9, {{0.6, true}, {0.53, false}, {0.2, false}}},
      {0.4, {{0.2, true}, {0.05, true}, {0.0, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.closeAt);
    MenuFixture f;
    f.motion.open(0);
    double t = frameWhen(f.motion, 0, [&] { return f.motion.progress() >= c.closeAt; });
    f.motion.close(t);
    for (const Probe& probe : c.probes) {
      t = frameWhen(f.motion, t, [&] { return f.motion.leadingProgress() <= probe.leading; });
      if (probe.visible)
        EXPECT_GT(f.motion.contentOpacityAt(t), 0.01) << probe.leading;
      else
        EXPECT_EQ(f.motion.contentOpacityAt(t), 0.0) << probe.leading;
    }
  }
}

TEST(HalcyMenuPhases, TheContextTuningMovesNoKicksAndRecordsNoTurns) {
  MenuFixture f(4, HalcyMenuTuning::contextMenu());
  f.motion.open(0);
  double maxKick = 0;
  for (double t = 0; t < 1; t += 1.0 / 60) {
    f.motion.advance(t);
    maxKick = std::max({maxKick, std::abs(f.motion.kick1()), std::abs(f.motion.kick2())});
  }
  f.motion.close(1);
  const double idle = frameWhen(f.motion, 1, [&] { return f.motion.phase() == Phase::idle; });
  EXPECT_EQ(maxKick, 0.0);
  EXPECT_EQ(f.motion.kickSteps(), 0u);
  EXPECT_EQ(f.motion.fusionTurns(), 0u);
  // Idle as soon as the progress rests.
  HalcyMenuFlightProgress reference(HalcyMenuTuning::contextMenu());
  reference.open(0);
  reference.close(1);
  const double rest = 0.1 / 250;
  EXPECT_TRUE(reference.restsWithin(idle, rest));
  EXPECT_FALSE(reference.restsWithin(idle - 0.001, rest));
}

TEST(HalcyMenuPhases, TheSourceTuningKicksAndGoesIdleOnceEverythingRests) {
  MenuFixture f;
  f.motion.open(0);
  runFrames(f.motion, 0, 0.2);
  EXPECT_GT(std::abs(f.motion.kick1()), 0.5);
  runFrames(f.motion, 0.2, 2);
  f.motion.close(2);
  runFrames(f.motion, 2, 2.1);
  EXPECT_GT(std::abs(f.motion.kick2()), 0.1);
  EXPECT_EQ(f.motion.phase(), Phase::closing);
  frameWhen(f.motion, 2.1, [&] { return f.motion.phase() == Phase::idle; });
  EXPECT_EQ(f.motion.kick1(), 0.0);
  EXPECT_EQ(f.motion.kick2(), 0.0);
  EXPECT_EQ(f.motion.fusionTurns(), 0u);
  EXPECT_TRUE(f.motion.isSettled());
}

TEST(HalcyMenuPhases, ALongGapAtRestIntegratesNothing) {
  MenuFixture f(4, HalcyMenuTuning::source(),
                std::make_unique<RestlessProgress>(HalcyMenuTuning::source()));
  f.motion.open(0);
  runFrames(f.motion, 0, 2);
  f.motion.close(2);
  runFrames(f.motion, 2, 6);
  ASSERT_EQ(f.motion.phase(), Phase::closing);
  ASSERT_LT(std::abs(f.motion.kick1()), 0.01);
  ASSERT_LT(std::abs(f.motion.kick2()), 0.01);
  const auto steps = f.motion.kickSteps();
  f.motion.advance(11);
  EXPECT_EQ(f.motion.kickSteps(), steps);
  EXPECT_EQ(f.motion.lastSampleTime(), 11);
  // A short step is still integrated.
  f.motion.advance(11.5);
  EXPECT_EQ(f.motion.kickSteps(), steps + 2 * 500);
}

TEST(HalcyMenuPhases, ADeferredCloseStopsTheRunUntilItIsAdmitted) {
  MenuFixture f;
  f.motion.open(0);
  runFrames(f.motion, 0, 1);
  f.motion.drainEvents();
  f.motion.select(0, 1.0);   // activation 1.016, close 1.059
  f.motion.select(1, 1.01);  // activation 1.026, close 1.069
  EXPECT_FALSE(f.motion.advanceToRequest(1.2));
  const auto events = f.motion.drainEvents();
  const auto activated = eventsOf<HalcyMenuActivated>(events);
  const auto requests = eventsOf<HalcyMenuCloseRequested>(events);
  ASSERT_EQ(activated.size(), 2u);
  EXPECT_DOUBLE_EQ(activated[0]->time, 1.016);
  EXPECT_DOUBLE_EQ(activated[1]->time, 1.026);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_DOUBLE_EQ(requests[0]->time, 1.059);
  EXPECT_EQ(f.motion.phase(), Phase::opening);
  EXPECT_EQ(f.motion.scheduledActions(), 1u);  // the second close waits behind the request

  EXPECT_FALSE(f.motion.admitClose(std::make_shared<HalcyMenuCloseRequested>(1.059)));
  EXPECT_TRUE(f.motion.admitClose(requests[0]));
  EXPECT_EQ(f.motion.phase(), Phase::closing);
  EXPECT_TRUE(f.motion.advanceToRequest(1.2));
  EXPECT_TRUE(eventsOf<HalcyMenuCloseRequested>(f.motion.drainEvents()).empty());
}

TEST(HalcyMenuPhases, WithoutDeferralAChoiceClosesAtItsTime) {
  MenuFixture f;
  f.motion.open(0);
  runFrames(f.motion, 0, 1);
  f.motion.select(2, 1.0);
  f.motion.advance(1.058);
  EXPECT_EQ(f.motion.phase(), Phase::opening);
  f.motion.advance(1.06);
  EXPECT_EQ(f.motion.phase(), Phase::closing);
}

TEST(HalcyMenuPhases, GoingIdleClearsTheHighlightSilently) {
  MenuFixture f;
  f.motion.open(0);
  runFrames(f.motion, 0, 1);
  f.motion.highlight(1, 1);
  f.motion.close(1);
  f.motion.drainEvents();
  frameWhen(f.motion, 1, [&] { return f.motion.phase() == Phase::idle; });
  EXPECT_FALSE(f.motion.highlightRow());
  EXPECT_TRUE(eventsOf<HalcyMenuHighlightChanged>(f.motion.drainEvents()).empty());
}

TEST(HalcyMenuPhases, TheSourceScaleJoinsThePressScaleWhileClosing) {
  MenuFixture f;
  f.motion.pointerDown(MenuFixture::sourceCentre(), 0);
  runFrames(f.motion, 0, 0.21);
  const double pressed = f.motion.pressScale();
  f.motion.advance(0.221);  // the hold opens with the pressed scale
  ASSERT_EQ(f.motion.phase(), Phase::opening);
  f.motion.pointerUp(MenuFixture::sourceCentre(), 0.3);
  runFrames(f.motion, 0.3, 1.5);
  f.motion.close(1.5);
  // At the close the button blob starts from the scale the menu was placed with.
  const double p = f.motion.progress();
  EXPECT_NEAR(f.motion.buttonBlob().scale, pressed + (0.25 - pressed) * p, 1e-3);
}

TEST(HalcyMenuTuningValues, FusionEnvelopeAndCloseSpring) {
  const HalcyMenuTuning& tuning = HalcyMenuTuning::source();
  EXPECT_EQ(tuning.fusionEnvelope(true, 0), 0);
  EXPECT_EQ(tuning.fusionEnvelope(false, -1), 0);
  EXPECT_NEAR(tuning.fusionEnvelope(true, 0.199), 20 * (1 - std::exp(-0.199 / 0.0161)), 1e-12);
  EXPECT_FALSE(tuning.fusionEnded(false, 0.05));
  EXPECT_TRUE(tuning.fusionEnded(false, 1.0));
  EXPECT_NEAR(tuning.closeSpring().response(), 0.49, 1e-12);
  EXPECT_EQ(tuning.closeSpring().dampingRatio(), 0.8);
}
