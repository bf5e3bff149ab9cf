// The press model of glass controls: presets, the press life cycle, stretch, glows and the
// pure squash functions.

#include "halcy/motion/flex_integrator.h"
#include "halcy/motion/flex_interaction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace halcy;

namespace {

// The checks are non-fatal, so one call reports each field that is off. The tolerance is absolute,
// and a NaN in either argument fails because its difference is never within it.
void expectValues(const HalcyFlexValues& actual, const HalcyFlexValues& expected,
                  double tolerance = 1e-9) {
  EXPECT_NEAR(actual.driftX, expected.driftX, tolerance);
  EXPECT_NEAR(actual.driftY, expected.driftY, tolerance);
  EXPECT_NEAR(actual.scaleX, expected.scaleX, tolerance);
  EXPECT_NEAR(actual.scaleY, expected.scaleY, tolerance);
}

}  // namespace

TEST(HalcyFlexSpec, PresetsBySize) {
  struct Case {
    QSizeF size;
    double lift, resistance, littleGlow, bigGlow;
    HalcySpring spring, tracking;
  };
  // The shortest side drives lift, resistance and the glows, while the springs blend by the longer
  // side: for 120 × 100 that is 56/116 ≈ 0.483 against 76/116 ≈ 0.655.
  const double u = (100.0 - 44) / 116;  // the shortest side of 120 × 100
  // The rows at 100 and 119 wide share one fixed preset; from 120 on the values are interpolated.
  // Both blends are clamped: 200 × 44 has a shortest side of 44, so its lift stays 16 and its
  // resistance 6000, yet its springs are already at their far end, as 156/116 exceeds 1. 400 × 300
  // is at the far end of both.
  const Case cases[] = {
      {{100, 100}, 16, 2000, 1.0, 1.0, {0.4, 0.375}, {0.262, 0.625}},
      {{119, 30}, 16, 2000, 1.0, 1.0, {0.4, 0.375}, {0.262, 0.625}},
      {{120, 100},
       16 - 12 * u,
       6000 + 18000 * u,
       0.3 - 0.1 * u,
       1 - u,
       HalcySpring::lerp({0.4, 0.375}, {0.36, 0.6}, (120.0 - 44) / 116),
       HalcySpring::lerp({0.262, 0.625}, {0.314, 0.625}, (120.0 - 44) / 116)},
      {{200, 44}, 16, 6000, 0.3, 1.0, {0.36, 0.6}, {0.314, 0.625}},
      {{400, 300}, 4, 24000, 0.2, 0, {0.36, 0.6}, {0.314, 0.625}},
  };
  for (const Case& c : cases) {
    const HalcyFlexSpec spec = HalcyFlexSpec::forSize(c.size);
    EXPECT_NEAR(spec.lift, c.lift, 1e-9) << c.size.width();
    EXPECT_NEAR(spec.stretchResistance, c.resistance, 1e-6) << c.size.width();
    EXPECT_NEAR(spec.littleGlowFactor, c.littleGlow, 1e-9) << c.size.width();
    EXPECT_NEAR(spec.bigGlowFactor, c.bigGlow, 1e-9) << c.size.width();
    EXPECT_NEAR(spec.spring.response(), c.spring.response(), 1e-9) << c.size.width();
    EXPECT_NEAR(spec.spring.dampingRatio(), c.spring.dampingRatio(), 1e-9) << c.size.width();
    EXPECT_NEAR(spec.trackingSpring.response(), c.tracking.response(), 1e-9) << c.size.width();
    EXPECT_EQ(spec.movementScale, 10000);
  }
  // The interpolated preset of the Part's example.
  EXPECT_NEAR(u, 0.483, 1e-3);
  // 6000 + 18000 · 56/116 ≈ 14689.7, hence the tolerance of a whole unit.
  EXPECT_NEAR(HalcyFlexSpec::forSize({120, 100}).stretchResistance, 14690, 1);
}

// These presets are compared exactly, since the fields checked are constants and not results of a
// blend.
TEST(HalcyFlexSpec, LoupeAndConstantPresets) {
  const HalcyFlexSpec narrow = HalcyFlexSpec::loupeForSize({100, 30});
  EXPECT_EQ(narrow.movementScale, 2000);
  EXPECT_EQ(narrow.maxGrowth, 10);
  EXPECT_EQ(narrow.spring, HalcySpring(0.444, 0.56));
  const HalcyFlexSpec wide = HalcyFlexSpec::loupeForSize({200, 80});
  EXPECT_EQ(wide.movementScale, 2500);
  EXPECT_EQ(wide.minScale, 0.75);
  EXPECT_EQ(wide.maxScale, 1.15);
  EXPECT_EQ(wide.trackingSpring, HalcySpring(0.5, 0.9));
  EXPECT_EQ(HalcyFlexSpec::lensStart().velocityKick, 0.032);
  EXPECT_EQ(HalcyFlexSpec::menuPress().pulseVelocityScale, 8000);
  EXPECT_EQ(HalcyFlexSpec::menuPress().maxGrowth, 5);
}

// An empty size must give 1 and not divide by zero. Otherwise the scale is the side plus the lift
// over the side: 116/100 for the first control, 216/200 for the second.
TEST(HalcyFlexSpec, LiftScale) {
  EXPECT_EQ(HalcyFlexSpec::liftScaleFor({0, 0}), 1);
  EXPECT_DOUBLE_EQ(HalcyFlexSpec::liftScaleFor({100, 50}), 1.16);
  EXPECT_DOUBLE_EQ(HalcyFlexSpec::liftScaleFor({200, 44}), 216.0 / 200);
}

// The press still activates the model; only its targets stay at rest, so nothing has to animate
// and it counts as settled at once.
TEST(HalcyFlexInteraction, AZeroSizedModelStaysAtRest) {
  HalcyFlexInteraction model({0, 0});
  EXPECT_EQ(model.liftedScale(), 1);
  model.pointerDown({5, 5}, 0);
  model.pointerMove({50, 5}, 0.1);
  EXPECT_TRUE(model.isActivated());
  expectValues(model.targets(), {});
  EXPECT_TRUE(model.isSettled(0.2));
}

TEST(HalcyFlexInteraction, StretchTowardsADraggedPointer) {
  struct Case {
    double toX, stretch;
  };
  // Pressed at x = 50 in a control 200 wide (resistance 6000): a quarter of the travel inside
  // counts, and all of it beyond the edge.
  for (const Case& c : {Case{150, 25}, Case{200, 37.5}, Case{250, 87.5}, Case{50, 0}}) {
    // Each case needs a fresh model, as the stretch depends on where the press began. For x = 250
    // the pointer travels 150 inside, which counts 37.5, and 50 beyond the edge, which counts in
    // full: 87.5.
    HalcyFlexInteraction model({200, 44});
    model.pointerDown({50, 22}, 0);
    model.pointerMove({c.toX, 22}, 0.1);
    // The stretch over the resistance is one fraction used three times: 87.5/6000 ≈ 0.0146 drifts
    // the control by 0.0146 · 200 ≈ 2.92, adds to the lifted scale along the drag and is taken off
    // across it, giving about 1.095 and 1.065.
    const double f = c.stretch / 6000;
    const double lift = 216.0 / 200;
    expectValues(model.targets(), {f * 200, 0, lift + f, lift - f});
  }
  // Leftwards and upwards drift the other way.
  HalcyFlexInteraction model({200, 44});
  model.pointerDown({50, 22}, 0);
  model.pointerMove({-50, 22}, 0.1);
  // The 50 up to the left edge count as 12.5 and the 50 beyond it in full, so the drift is
  // −62.5/6000 · 200 ≈ −2.08.
  EXPECT_NEAR(model.targets().driftX, -(12.5 + 50) / 6000 * 200, 1e-9);
  EXPECT_EQ(HalcyFlexInteraction::stretchOf(0, 0, 6000), 0);
}

TEST(HalcyFlexInteraction, WithoutStretchingOnlyLifts) {
  HalcyFlexInteraction model({200, 44}, {.stretches = false});
  model.pointerDown({50, 22}, 0);
  // The pointer ends outside the control on both axes, which would stretch it if stretching were
  // on.
  model.pointerMove({250, 80}, 0.1);
  const double lift = 216.0 / 200;
  expectValues(model.targets(), {0, 0, lift, lift});
  // The channels get there and the model settles.
  EXPECT_FALSE(model.isSettled(0.1));
  // Targets change at once, but the values spring towards them, so settling can only be seen at a
  // later time.
  EXPECT_TRUE(model.isSettled(5));
  EXPECT_NEAR(model.scale(5), lift, 1e-3);
}

TEST(HalcyFlexInteraction, AStaleActivationIsIgnored) {
  HalcyFlexInteraction model({100, 100}, {.activationDelay = 0.1});
  model.pointerDown({50, 50}, 0);
  EXPECT_FALSE(model.isActivated());
  EXPECT_FALSE(model.isSettled(0.01));  // an action is pending
  model.release(0.05);
  // The release at 0.05 came before the activation was due at 0.1. Advancing past that time runs
  // the queue, and the action must find its press gone.
  model.advance(0.2);
  EXPECT_FALSE(model.isActivated());
  expectValues(model.values(0.2), {});
  EXPECT_TRUE(model.isSettled(0.2));

  // A second press is activated by its own action only.
  model.pointerDown({50, 50}, 0.3);
  model.release(0.35);
  // This press has its own activation due at 0.46. Checks at 0.41 and 0.47 bracket it, so an
  // activation by the earlier press's action would show at the first.
  model.pointerDown({50, 50}, 0.36);
  model.advance(0.41);  // the second press's action was due at 0.4, but it is stale
  EXPECT_FALSE(model.isActivated());
  model.advance(0.47);
  EXPECT_TRUE(model.isActivated());
  EXPECT_NEAR(model.targets().scaleX, 1.16, 1e-9);
}

TEST(HalcyFlexInteraction, ASharedTimelineIsRunByItsOwnerOnly) {
  // The timeline is declared before the model that gets a pointer to it, so it is destroyed after
  // it.
  HalcyTimeline timeline;
  HalcyFlexInteraction model({100, 100}, {.activationDelay = 0.1, .timeline = &timeline});
  EXPECT_FALSE(model.ownsTimeline());
  model.pointerDown({50, 50}, 0);
  // Well past the delay, yet advancing a model on a shared timeline does not run what is due
  // there; only runDue on the timeline itself does.
  model.advance(0.5);
  EXPECT_FALSE(model.isActivated());
  // Not owned: the pending action does not hold the shape unsettled.
  EXPECT_TRUE(model.isSettled(0.5));
  timeline.runDue(0.5);
  EXPECT_TRUE(model.isActivated());
}

TEST(HalcyFlexInteraction, ReducedMotionKeepsRestTargetsWhileTheGlowRuns) {
  HalcyFlexInteraction model({100, 100}, {.glows = true});
  model.setReducedMotion(true);
  model.pointerDown({20, 30}, 0);
  model.pointerMove({90, 30}, 0.05);
  expectValues(model.targets(), {});
  expectValues(model.values(0.05), {});
  // The glow rises as 1 − e^(−t/0.023), so after 23 ms it is at about 0.63; by 0.1 it is at about
  // 0.987, which the next check relies on.
  EXPECT_NEAR(model.glow(0.023), 1 - std::exp(-1.0), 1e-9);
  EXPECT_GT(model.littleGlowOpacity(0.1), 0.98);
  // The shape has no motion under reduced motion, so the running glow is all that keeps the model
  // unsettled.
  EXPECT_TRUE(model.isGlowOnly(0.01));
  EXPECT_FALSE(model.isSettled(0.01));
}

TEST(HalcyFlexInteraction, GlowRisesFollowsAndFades) {
  HalcyFlexInteraction model({100, 100}, {.glows = true});
  EXPECT_EQ(model.glow(0), 0);
  model.pointerDown({-20, 130}, 0);
  // The little glow starts at the press, clamped into the control.
  EXPECT_EQ(model.littleGlowCenter(0), QPointF(0, 100));
  EXPECT_EQ(model.littleGlowScale(0), 1);
  model.pointerMove({60, 40}, 0.1);
  EXPECT_NEAR(model.littleGlowCenter(3).x(), 60, 0.01);
  const double pressed = model.glow(0.2);
  EXPECT_NEAR(pressed, 1, 1e-3);
  EXPECT_NEAR(model.bigGlowOpacity(0.2), pressed * 1.0, 1e-12);

  model.release(0.2);
  // The fade must begin at the level reached, without a jump at the moment of release.
  EXPECT_NEAR(model.glow(0.2), pressed, 1e-12);
  EXPECT_LT(model.glow(0.5), pressed);
  EXPECT_GT(model.littleGlowScale(0.5), 1);  // widens while it fades
  EXPECT_FALSE(model.isSettled(0.5));
  EXPECT_TRUE(model.isSettled(5));
  EXPECT_NEAR(model.glow(5), 0, 0.002);

  // A new press during the fade starts from the level showing.
  HalcyFlexInteraction again({100, 100}, {.glows = true});
  again.pointerDown({50, 50}, 0);
  again.release(0.1);
  const double showing = again.glow(0.3);
  again.pointerDown({50, 50}, 0.3);
  EXPECT_NEAR(again.glow(0.3), showing, 1e-12);
}

TEST(HalcyFlexInteraction, SettleDuringAPressKeepsTheGlowFull) {
  HalcyFlexInteraction model({100, 100}, {.glows = true});
  model.pointerDown({50, 50}, 0);
  model.pointerMove({80, 50}, 0.01);
  // The press is two seconds old, so its glow has risen fully. Settling puts the shape on its
  // targets and leaves the glow at 1, because the pointer is still down.
  model.settle(2);
  EXPECT_NEAR(model.scaleX(2), model.targets().scaleX, 1e-12);
  EXPECT_EQ(model.glow(2), 1);
  EXPECT_EQ(model.glow(2.5), 1);
  EXPECT_TRUE(model.isSettled(2));

  // Early in a press the glow is not settled, so settle leaves it rising.
  HalcyFlexInteraction early({100, 100}, {.glows = true});
  early.pointerDown({50, 50}, 0);
  early.settle(0.01);
  // After 10 ms the glow is at 1 − e^(−10/23) ≈ 0.35; had settle completed it, it would read 1.
  EXPECT_LT(early.glow(0.01), 0.5);
}

TEST(HalcyFlexInteraction, ANewSizeBringsNewSprings) {
  HalcyFlexInteraction model({100, 100});
  model.pointerDown({50, 50}, 0);
  // Resizing in the middle of a press must replace the whole spec and the lifted scale, and the
  // model must still come to rest after the release.
  model.setSize({300, 100});
  EXPECT_EQ(model.spec(), HalcyFlexSpec::forSize({300, 100}));
  EXPECT_NEAR(model.liftedScale(), HalcyFlexSpec::forSize({300, 100}).liftScale({300, 100}), 0);
  model.release(0.1);
  EXPECT_TRUE(model.isSettled(5));
}

TEST(HalcyFlexInteraction, SoftClamp) {
  struct Case {
    double x, lo, hi, expected;
  };
  // The most a value may pass a bound, here a third of the range's width of 0.2. For 1.3 the
  // excess of 0.2 gives 0.0667 · tanh(1.65) ≈ 0.062, so about 1.162. Values on or within the
  // bounds are unchanged, and an empty range returns its bound without dividing by zero.
  const double k = 0.2 / 3;
  const Case cases[] = {
      {1.3, 0.9, 1.1, 1.1 + k * std::tanh(0.2 * 0.55 / k)},
      {0.7, 0.9, 1.1, 0.9 - k * std::tanh(0.2 * 0.55 / k)},
      {1.0, 0.9, 1.1, 1.0},
      {1.1, 0.9, 1.1, 1.1},
      {5, 1, 1, 1},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(HalcyFlexInteraction::softClamp(c.x, c.lo, c.hi), c.expected, 1e-12) << c.x;
  }
  EXPECT_NEAR(HalcyFlexInteraction::softClamp(1.3, 0.9, 1.1), 1.162, 5e-4);
}

TEST(HalcyFlexInteraction, WithMovementSquashesAlongTheMotion) {
  const HalcyFlexSpec spec = HalcyFlexSpec::loupeForSize({80, 40});
  // A drift other than zero shows that movement adds to the base and does not replace it.
  const HalcyFlexValues base{3, 0, 1, 1};
  expectValues(HalcyFlexInteraction::withMovement(base, {0, 0}, {80, 40}, spec, {1, 0}), base);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // A NaN velocity must leave the base as it was; one leaking into any field would fail the
  // comparison.
  expectValues(HalcyFlexInteraction::withMovement(base, {nan, 0}, {80, 40}, spec, {1, 0}), base);

  const HalcyFlexValues fast =
      HalcyFlexInteraction::withMovement(base, {spec.movementScale, 0}, {80, 40}, spec, {1, 0});
  EXPECT_GT(fast.scaleX, 1);
  EXPECT_LT(fast.scaleY, 1);
  EXPECT_LT(fast.driftX, 3);  // shifted against the motion
  // The direction is a negative zero, so its sign bit must be read: a plain test for less than
  // zero would not tell it from zero. The shift is then the mirror of the one above.
  const HalcyFlexValues back =
      HalcyFlexInteraction::withMovement(base, {spec.movementScale, 0}, {80, 40}, spec, {-0.0, 0});
  EXPECT_NEAR(back.driftX - 3, -(fast.driftX - 3), 1e-12);
  // However hard, the growth stays near its bound.
  const HalcyFlexValues hard =
      HalcyFlexInteraction::withMovement(base, {1e9, 0}, {80, 40}, spec, {1, 0});
  // The tighter of two limits applies: the largest scale, or the growth in pixels relative to the
  // width of 80. The check below allows for the soft clamp's overshoot.
  const double hiX = std::min(spec.maxScale, (80 + spec.maxGrowth) / 80);
  EXPECT_LE(hard.scaleX, hiX + spec.maxScale / 3);
}

TEST(HalcyFlexInteraction, MenuTargetsStayWithinTheirBounds) {
  for (double velocity : {-1e6, -8000.0, 0.0, 8000.0, 1e6}) {
    for (double direction : {-1.0, 1.0}) {
      const HalcyFlexValues v =
          HalcyFlexInteraction::menuTargets({10, 5}, {200, 300}, {60, 5}, direction, velocity);
      // Unlike the soft clamp, these bounds are hard: even a velocity of a million may not pass
      // them.
      EXPECT_GE(v.scaleX, 0.9);
      EXPECT_LE(v.scaleX, 1.1);
      EXPECT_GE(v.scaleY, 0.9);
      EXPECT_LE(v.scaleY, 1.1);
    }
  }
  // Without pulse: σx = (60 − 10 + 40·10/200) / 6000.
  const HalcyFlexValues still =
      HalcyFlexInteraction::menuTargets({10, 0}, {200, 300}, {60, 0}, 1, 0);
  // This is 52/6000 ≈ 0.00867, so the menu drifts by about 1.73 and its scales are about 1.0087
  // and 0.9913.
  const double sx = (60 - 10 + 40.0 * 10 / 200) / 6000;
  expectValues(still, {sx * 200, 0, 1 + sx, 1 - sx});
}

TEST(HalcyFlexIntegrator, SmoothsFromTheFirstSample) {
  HalcyFlexIntegrator integrator;
  EXPECT_FALSE(integrator.position());
  // The first sample only sets the position; with nothing before it, a speed would be invented.
  EXPECT_EQ(integrator.step(100, 1.0 / 60), 0);
  EXPECT_EQ(integrator.velocity(), 0);
  EXPECT_EQ(integrator.position(), 100);
  integrator.step(110, 0.1);
  EXPECT_DOUBLE_EQ(integrator.position().value(), 103);
  // Each stage keeps 0.3 of the new reading. The position moves 3 of the 10, a raw velocity of 30
  // is smoothed to 9, and that change over 0.1 s, 90, is smoothed to an acceleration of 27.
  EXPECT_DOUBLE_EQ(integrator.velocity(), 0.3 * 3 / 0.1);
  EXPECT_DOUBLE_EQ(integrator.acceleration(), 0.3 * 9 / 0.1);
  // Slowing down in the negative direction is a negative acceleration of the speed.
  HalcyFlexIntegrator reverse;
  // Seeding the position makes the next step count as movement and not as a first sample.
  reverse.reset(0);
  reverse.step(-10, 0.1);
  EXPECT_LT(reverse.velocity(), 0);
  // The velocity goes from 0 to −9, but the speed grows from 0 to 9, and the acceleration follows
  // the speed.
  EXPECT_GT(reverse.acceleration(), 0);
}
