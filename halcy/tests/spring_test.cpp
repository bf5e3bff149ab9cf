// Springs against their differential equation, the reach bound, the critical band and
// retargeting.

#include "halcy/motion/spring_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using halcy::HalcySpring;
using halcy::HalcySpringState;

namespace {

constexpr double kRatios[] = {0.375, 0.56, 1.0, 1.3};

// A state travelling from 3 towards -1 with an initial kick, started at t = 0.5.
HalcySpringState moving(const HalcySpring& spring) {
  HalcySpringState state(spring, 3.0);
  state.setState(3.0, 0.5, 4.0);
  state.retarget(0.5, -1.0);
  return state;
}

}  // namespace

TEST(HalcySpring, DerivedValuesAndTextForm) {
  const HalcySpring spring(0.5, 0.8);
  const double omega = 2 * std::numbers::pi / 0.5;
  EXPECT_DOUBLE_EQ(spring.stiffness(), omega * omega);
  EXPECT_DOUBLE_EQ(spring.damping(), 0.8 * 2 * omega);
  EXPECT_EQ(HalcySpring(1, 0.5).toString(), "HalcySpring(response: 1.0, dampingRatio: 0.5)");
  EXPECT_EQ(HalcySpring(0.574, 0.548), HalcySpring(0.574, 0.548));
  EXPECT_NE(HalcySpring(0.574, 0.548), HalcySpring(0.574, 0.549));
  EXPECT_EQ(HalcySpring(0.3, 1).hash(), HalcySpring(0.3, 1).hash());

  const HalcySpring far = HalcySpring::lerp(HalcySpring(0.2, 0.5), HalcySpring(0.4, 1.0), 1.5);
  EXPECT_DOUBLE_EQ(far.response(), 0.5);
  EXPECT_DOUBLE_EQ(far.dampingRatio(), 1.25);
}

TEST(HalcySpring, DescriptionMakesNearCriticalRatiosExactlyCritical) {
  const HalcySpring nearly(0.4, 1.0000000005);
  const auto d = nearly.description();
  EXPECT_EQ(d.damping * d.damping - 4 * d.stiffness, 0.0);
  EXPECT_NE(nearly.damping(), d.damping);  // damping itself is not replaced
  const auto over = HalcySpring(0.4, 1.000000002).description();
  EXPECT_GT(over.damping * over.damping - 4 * over.stiffness, 0.0);
}

TEST(HalcySpringState, FollowsItsDifferentialEquation) {
  for (double ratio : kRatios) {
    SCOPED_TRACE(ratio);
    const HalcySpring spring(0.45, ratio);
    const HalcySpringState state = moving(spring);
    const auto d = spring.description();
    constexpr double h = 1e-5;
    for (double t : {0.52, 0.6, 0.75, 1.0, 1.4}) {
      const double x = state.value(t) - state.target();
      const double v = state.velocity(t);
      const double dx = (state.value(t + h) - state.value(t - h)) / (2 * h);
      const double dv = (state.velocity(t + h) - state.velocity(t - h)) / (2 * h);
      EXPECT_NEAR(dx, v, 1e-4 * (1 + std::abs(v)));
      // x'' + c x' + k x = 0, relative to the size of the terms.
      const double scale = std::abs(dv) + std::abs(d.damping * v) + std::abs(d.stiffness * x) + 1;
      EXPECT_NEAR(dv + d.damping * v + d.stiffness * x, 0.0, 1e-5 * scale);
    }
    // It starts where it was put, with the velocity it was given.
    EXPECT_DOUBLE_EQ(state.value(0.5), 3.0);
    EXPECT_DOUBLE_EQ(state.velocity(0.5), 4.0);
  }
}

TEST(HalcySpringState, ReachBoundsEveryLaterExcursion) {
  for (double ratio : {0.375, 0.56, 1.0, 1.0000000005, 1.3}) {
    SCOPED_TRACE(ratio);
    const HalcySpringState state = moving(HalcySpring(0.45, ratio));
    for (double t = 0.5; t < 2.0; t += 0.05) {
      const double bound = state.reach(t);
      for (double later = t; later < 3.0; later += 0.004) {
        ASSERT_LE(std::abs(state.value(later) - state.target()), bound + 1e-9)
            << "from " << t << " at " << later;
      }
    }
  }
}

TEST(HalcySpringState, ReachTakesTheCriticalFormInsideTheBandOnly) {
  const double omega = 2 * std::numbers::pi / 0.45;
  HalcySpringState critical(HalcySpring(0.45, 1.0000000005), 1.0);
  critical.retarget(0, 0);
  EXPECT_NEAR(critical.reach(0), 1 + omega / (omega * 2.718281828459045), 1e-12);

  // Just outside the band the overdamped form is taken: near-equal roots give a bound far
  // larger than the critical one.
  HalcySpringState over(HalcySpring(0.45, 1.000000002), 1.0);
  over.retarget(0, 0);
  EXPECT_GT(over.reach(0), 100.0);
}

TEST(HalcySpringState, RestAndTimeGuard) {
  HalcySpringState state(HalcySpring(0.3, 0.7), 5.0);
  for (double t : {-1.0, 0.0, 10.0}) {
    EXPECT_EQ(state.value(t), 5.0);
    EXPECT_EQ(state.velocity(t), 0.0);
    EXPECT_EQ(state.reach(t), 0.0);
  }

  state.retarget(2.0, 9.0);
  EXPECT_EQ(state.value(1.0), 5.0);  // no extrapolation before the start
  const double at2 = state.value(2.2);
  const double v2 = state.velocity(2.2);
  state.retarget(2.2, 0.0);
  // A retarget dated before the current start takes effect at the start.
  state.retarget(1.0, 1.0);
  EXPECT_EQ(state.startTime(), 2.2);
  EXPECT_DOUBLE_EQ(state.startValue(), at2);
  EXPECT_DOUBLE_EQ(state.startVelocity(), v2);

  state.settle(3.0);
  EXPECT_EQ(state.value(3.0), 1.0);
  EXPECT_EQ(state.reach(3.0), 0.0);
  EXPECT_EQ(state.reach(7.0), 0.0);
}

TEST(HalcySpringState, RetargetWithANewSpringKeepsPositionAndVelocity) {
  HalcySpringState state(HalcySpring(0.5, 0.5), 0.0);
  state.retarget(0, 10);
  const double x = state.value(0.1);
  const double v = state.velocity(0.1);
  state.retarget(0.1, 10, HalcySpring(0.2, 1.0));
  EXPECT_EQ(state.spring(), HalcySpring(0.2, 1.0));
  EXPECT_DOUBLE_EQ(state.value(0.1), x);
  EXPECT_DOUBLE_EQ(state.velocity(0.1), v);
  // The new, stiffer spring arrives much sooner than the old one would have.
  EXPECT_LT(state.reach(0.5), 0.01);
}

TEST(HalcySpringState, DegenerateResponsesStayFinite) {
  for (double response : {0.0, -1.0, std::nan("")}) {
    SCOPED_TRACE(response);
    const HalcySpring spring(response, 1.0);
    EXPECT_TRUE(std::isfinite(spring.stiffness()));
    HalcySpringState state(spring, 0.0);
    state.retarget(0, 1);
    for (double t : {0.0, 1e-7, 0.01, 1.0}) {
      EXPECT_TRUE(std::isfinite(state.value(t)));
      EXPECT_TRUE(std::isfinite(state.reach(t)));
    }
    EXPECT_NEAR(state.value(0.01), 1.0, 1e-9);
  }
}
