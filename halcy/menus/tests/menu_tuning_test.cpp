// The two menu tunings and the fusion envelope.

#include "halcy/menus/menu_tuning.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace halcy;

TEST(HalcyMenuTuning, TwoInstancesThatDifferOnlyInTheirFlight) {
  const HalcyMenuTuning& source = HalcyMenuTuning::source();
  const HalcyMenuTuning& context = HalcyMenuTuning::contextMenu();
  EXPECT_EQ(&source, &HalcyMenuTuning::source());
  EXPECT_NE(&source, &context);
  EXPECT_EQ(&source.metrics, &HalcyMenuMetrics::standard());
  EXPECT_EQ(&context.metrics, &source.metrics);
  EXPECT_EQ(source.metrics.maxHeight, 520);
  EXPECT_EQ(source.menuWidth, source.metrics.width);

  EXPECT_EQ(source.spec, (HalcyMenuHalcySpec{{0.5, 0.75}, {0.7, 0.8}, 0.7, true, true}));
  EXPECT_EQ(context.spec, (HalcyMenuHalcySpec{{0.284, 0.81}, {0.284, 0.81}, 1.0, false, false}));
  EXPECT_EQ(source.tapOpenDelay, context.tapOpenDelay);
  EXPECT_EQ(source.pressSpec, context.pressSpec);
}

TEST(HalcyMenuTuning, SpringsTakenAtSpeed) {
  const HalcyMenuTuning& source = HalcyMenuTuning::source();
  EXPECT_NEAR(source.closeSpring().response(), 0.49, 1e-12);
  EXPECT_EQ(source.closeSpring().dampingRatio(), 0.8);
  EXPECT_NEAR(source.spec.atSpeed(source.spec.open).response(), 0.35, 1e-12);
  EXPECT_EQ(HalcyMenuTuning::contextMenu().closeSpring(), HalcySpring(0.284, 0.81));
}

TEST(HalcyMenuTuning, FusionEnvelope) {
  const HalcyMenuTuning& tuning = HalcyMenuTuning::source();
  for (bool opening : {true, false}) {
    SCOPED_TRACE(opening ? "opening" : "closing");
    const double gain = opening ? 20 : 20.95;
    const double rise = opening ? 0.0161 : 0.0213;
    const double delay = opening ? 0.199 : 0.057;
    EXPECT_EQ(tuning.fusionEnvelope(opening, 0), 0);
    EXPECT_EQ(tuning.fusionEnvelope(opening, -1), 0);
    EXPECT_NEAR(tuning.fusionEnvelope(opening, delay), gain * (1 - std::exp(-delay / rise)), 1e-12);
    // After the delay, a critically damped decay with w = 2π / 0.4286.
    const double w = 14.659788397525867;
    const double later = delay + 0.1;
    EXPECT_NEAR(tuning.fusionEnvelope(opening, later),
                gain * (1 - std::exp(-later / rise)) * (1 + w * 0.1) * std::exp(-w * 0.1), 1e-9);
    // Never ended before its delay, however small the envelope.
    EXPECT_FALSE(tuning.fusionEnded(opening, 0));
    EXPECT_FALSE(tuning.fusionEnded(opening, 1e-6));
    EXPECT_FALSE(tuning.fusionEnded(opening, delay));
    EXPECT_FALSE(tuning.fusionEnded(opening, delay + 0.1));
    EXPECT_TRUE(tuning.fusionEnded(opening, delay + 1));
  }
}

TEST(HalcyMenuTuning, TouchGlowFromTheTuning) {
  HalcyTouchGlowMotion glow = HalcyMenuTuning::source().touchGlow();
  EXPECT_TRUE(glow.isSettled(0));
  glow.pointerDown(QPointF(10, 10), 0);
  EXPECT_FALSE(glow.isSettled(0.01));
}
