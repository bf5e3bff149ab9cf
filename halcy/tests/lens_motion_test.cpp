// The selection lens over explicit time: taps, grabs, drags, cancels and settling.

#include "halcy/lens/lens_motion.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace halcy;

namespace {

// This value is both the rate given to each lens and, as 1 / kRate, the step runToRest advances
// by, so the simulated clock matches the rate the lens was told.
constexpr double kRate = 60;

// The slots share one width and keep the order of the list, so a centre's place in the list is the
// index the tests select and expect.
std::vector<HalcyLensSlot> slotsAt(std::initializer_list<double> centers, double width) {
  std::vector<HalcyLensSlot> slots;
  for (double center : centers) slots.push_back({center, width});
  return slots;
}

// Three segments of a 300 px control, 32 px high.
HalcyLensMotion segmented(int index = 0) {
  // The slots are 96 wide, so slot 0 spans 2 to 98 and slot 1 spans 102 to 198. The last argument
  // is the lens height, which the shape test at the end reads back as 28.
  return HalcyLensMotion(index, slotsAt({50, 150, 250}, 96), HalcyLensTuning::segmented(), kRate,
                         28);
}

// Draining empties the queue, so each check on the result covers just the events since the
// previous call. An empty result after an earlier drain therefore means that nothing new was
// reported.
std::vector<int> drained(HalcyLensMotion& lens) {
  std::vector<int> indices;
  for (const HalcyLensEvent& event : lens.drainEvents()) indices.push_back(event.index);
  return indices;
}

// Runs the lens until it settles, the way its clock does.
void runToRest(HalcyLensMotion& lens, double from, double until) {
  // If the lens has not settled by `until`, the loop ends without a failure, so a caller has to
  // check the outcome itself. settle() runs only once isSettled() holds; it is what lets callers
  // compare the resting centre and scales with exact values instead of a tolerance.
  for (double t = from; t <= until; t += 1 / kRate) {
    lens.advance(t);
    if (lens.isSettled()) {
      lens.settle();
      return;
    }
  }
}

}  // namespace

TEST(HalcyLensTuning, TheTwoTables) {
  const HalcyLensTuning& s = HalcyLensTuning::segmented();
  const HalcyLensTuning& b = HalcyLensTuning::tabBar();
  // This flag decides when the index is reported: the timing tests below see the segmented event
  // at the release and the tab bar event already at the press.
  EXPECT_FALSE(s.selectsOnPress);
  EXPECT_TRUE(b.selectsOnPress);
  EXPECT_EQ(s.liftWidth, 24);
  EXPECT_EQ(b.liftWidth, 16);
  EXPECT_EQ(s.flexSpring, HalcySpring(0.442, 0.582));
  EXPECT_EQ(b.flexSpring, HalcySpring(0.5, 0.73));
  EXPECT_EQ(s.followSpring, HalcySpring(0.225, 1.0));
  EXPECT_EQ(b.followSpring, HalcySpring(0.271, 0.803));
  // The extra parentheses are needed because the preprocessor does not treat braces as grouping:
  // without them the comma in {12, 0.55} would split the macro's arguments.
  EXPECT_EQ(s.rubberBand, (HalcyRubberBand{12, 0.55}));
  EXPECT_EQ(b.rubberBand, (HalcyRubberBand{4.55, 0.95}));
  EXPECT_TRUE(s.holdFromPress);
  // With this flag off the hold counts from the moment the press takes effect; the tab bar timing
  // test computes its end from 2.045, not from the press at 2.0.
  EXPECT_FALSE(b.holdFromPress);
  EXPECT_FALSE(s.pressesChrome);
  EXPECT_TRUE(b.pressesChrome);
  EXPECT_EQ(b.chromeLateReleaseDelay, 0.035);
  // The spring is optional. Without one a reduced-motion tap snaps to its slot, and with one the
  // lens still travels; ReducedMotionPerTuning checks both.
  EXPECT_FALSE(s.reducedTravelSpring);
  EXPECT_EQ(b.reducedTravelSpring, HalcySpring(0.2, 0.9));
}

TEST(HalcyLensMotion, FollowsADragWithARubberBandPastTheEnds) {
  // These repeat the segmented rubber band from the tuning table, so a change there must be made
  // here as well.
  const double l = 12, k = 0.55;
  const auto band = [&](double o) {
    // The resistance grows with the overshoot and the result never reaches l. For o = 50 it is 50
    // * 12 * 0.55 / (12 + 27.5) = 330 / 39.5, about 8.35; for a huge o it approaches 12. copysign
    // gives the same distance on the left side, so o = -50 puts the target near 41.65.
    return std::copysign(std::abs(o) * l * k / (l + k * std::abs(o)), o);
  };
  struct Case {
    double x;
    double target;
  };
  const Case cases[] = {
      {200, 150 + band(50)},  // ≈ 158.35
      {120, 120},             // between the slots nothing resists
      {0, 50 + band(-50)},    // past the first slot
      {1e6, 150 + band(1e6 - 150)},
  };
  for (const Case& c : cases) {
    // A new lens for each case keeps the drag of one from shifting the start of the next.
    HalcyLensMotion lens(1, slotsAt({50, 150}, 96), HalcyLensTuning::segmented(), kRate, 28);
    lens.advance(0.5);
    lens.pointerDown(1.0, 150, 14);  // on the lens's centre: grab offset 0
    lens.pointerMove(1.01, c.x, 14);
    // A move is only taken up by the next advance, so the target is read after this step.
    lens.advance(1.05);
    EXPECT_NEAR(lens.travelChannel().target(), c.target, 1e-9) << c.x;
    // The target stays within the slot span of 100 plus the band limit of 12. The closest case is
    // x = 0, about 108.35 away from 150.
    EXPECT_LT(std::abs(lens.travelChannel().target() - 150), 150 - 50 + l) << c.x;
  }
  EXPECT_NEAR(150 + band(50), 158.35, 0.005);
}

TEST(HalcyLensMotion, AMidpointPressSelectsTheLowerSlot) {
  HalcyLensMotion lens(1, slotsAt({50, 150}, 94), HalcyLensTuning::tabBar(), kRate, 54,
                       QSizeF(216, 62));
  // 100 is 50 away from both centres, and the tie goes to the lower index; the smallest step to
  // the right tips it to slot 1.
  EXPECT_EQ(lens.slotAt(100), 0);
  EXPECT_EQ(lens.slotAt(100.001), 1);
  // The lens starts on slot 1, so choosing slot 0 is a real change and produces an event.
  lens.pointerDown(1.0, 100, 31);
  EXPECT_EQ(lens.selectedIndex(), 0);
  EXPECT_EQ(drained(lens), std::vector<int>{0});
}

TEST(HalcyLensMotion, SegmentedTapTimings) {
  HalcyLensMotion lens = segmented(0);
  lens.advance(0.5);
  lens.pointerDown(1.0, 150, 14);
  EXPECT_TRUE(drained(lens).empty());  // the segmented lens waits for the release
  lens.pointerUp(1.0, 150, 14);
  EXPECT_EQ(drained(lens), std::vector<int>{1});
  // lifted() turns true with the tap itself, while the target of the lift channel stays 0 until
  // 1.04. The two are separate states and are checked separately below.
  EXPECT_TRUE(lens.lifted());

  struct Step {
    double t;
    double travel;
    double lift;
    bool lifted;
  };
  // Each change is bracketed by a time just before it and the time it is due, which shows that an
  // action runs when advance reaches its exact time. Travel and lift start 40 ms after the tap,
  // lifted() ends at 1.225, and the lift drops 25 ms later at 1.25. The times must rise, because
  // one lens is advanced through them all.
  const Step steps[] = {
      {1.0399, 50, 0, true},  {1.04, 150, 1, true},    {1.2249, 150, 1, true},
      {1.225, 150, 1, false}, {1.2499, 150, 1, false}, {1.25, 150, 0, false},
  };
  for (const Step& s : steps) {
    lens.advance(s.t);
    EXPECT_EQ(lens.travelChannel().target(), s.travel) << s.t;
    EXPECT_EQ(lens.liftChannel().target(), s.lift) << s.t;
    EXPECT_EQ(lens.lifted(), s.lifted) << s.t;
  }
  EXPECT_DOUBLE_EQ(lens.travelChannel().startTime(), 1.04);
  EXPECT_DOUBLE_EQ(lens.liftChannel().startTime(), 1.25);
  EXPECT_EQ(lens.travelChannel().spring(), HalcyLensTuning::segmented().travelSpring);
  EXPECT_FALSE(lens.chromeInteraction().isPressed());  // the segmented lens never presses chrome
  runToRest(lens, 1.25, 4);
  EXPECT_TRUE(lens.isSettled());
  EXPECT_DOUBLE_EQ(lens.center(), 150);
}

TEST(HalcyLensMotion, TabBarPressDragAndReleaseTimings) {
  // Two tabs 200 px apart.
  HalcyLensMotion lens(0, slotsAt({50, 250}, 94), HalcyLensTuning::tabBar(), kRate, 54,
                       QSizeF(300, 62));
  lens.advance(1.5);
  lens.pointerDown(2.0, 250, 31);
  EXPECT_EQ(drained(lens), std::vector<int>{1});  // selected at the press
  EXPECT_TRUE(lens.lifted());

  // The press has already selected tab 1, but travel and lift wait for 45 ms: at 2.0449 both
  // targets are still the old ones.
  lens.advance(2.0449);
  EXPECT_EQ(lens.travelChannel().target(), 50);
  EXPECT_EQ(lens.liftChannel().target(), 0);
  lens.advance(2.045);
  EXPECT_EQ(lens.travelChannel().target(), 250);
  EXPECT_EQ(lens.liftChannel().target(), 1);
  EXPECT_DOUBLE_EQ(lens.travelChannel().startTime(), 2.045);
  lens.advance(2.06);
  EXPECT_GT(lens.chrome().scaleX, 1);  // the whole bar swells once its press activates

  lens.pointerUp(2.1, 250, 31);
  EXPECT_TRUE(drained(lens).empty());
  // The chrome lets go 18.5 ms after the release; the hold had not run out.
  lens.advance(2.1184);
  EXPECT_TRUE(lens.chromeInteraction().isPressed());
  // 2.1 + 0.0185 = 2.1185 lies between this time and the previous one, with 0.1 ms on either side.
  lens.advance(2.1186);
  EXPECT_FALSE(lens.chromeInteraction().isPressed());
  lens.advance(2.13);
  // The travel channel starts anew 30 ms after the release, replacing its start at 2.045.
  EXPECT_DOUBLE_EQ(lens.travelChannel().startTime(), 2.13);

  // The terms add up to 2.045 + 0.215 + 0.03562 = 2.29562, counted from the start of the travel.
  const double holdEnd = 2.045 + 0.215 + 0.000274 * 130;
  EXPECT_NEAR(holdEnd, 2.2956, 5e-5);

  // lifted() ends 25 ms before the hold does, as in the segmented tap. The microsecond on each
  // side keeps rounding in the sum from deciding the result.
  lens.advance(holdEnd - 0.025 - 1e-6);
  EXPECT_TRUE(lens.lifted());
  lens.advance(holdEnd - 0.025 + 1e-6);
  EXPECT_FALSE(lens.lifted());
  lens.advance(holdEnd - 1e-6);
  EXPECT_EQ(lens.liftChannel().target(), 1);
  lens.advance(holdEnd + 1e-6);
  EXPECT_EQ(lens.liftChannel().target(), 0);
  EXPECT_NEAR(lens.liftChannel().startTime(), holdEnd, 1e-9);
  // The drop is the last scheduled action, so nothing may be left once it has run.
  EXPECT_TRUE(lens.timeline().isEmpty());
}

TEST(HalcyLensMotion, ADragFromTheFirstTabToTheThirdReportsBoth) {
  HalcyLensMotion lens(1, slotsAt({51, 137, 223}, 94), HalcyLensTuning::tabBar(), kRate, 54,
                       QSizeF(274, 62));
  lens.advance(0.9);
  lens.pointerDown(1.0, 51, 31);
  EXPECT_EQ(drained(lens), std::vector<int>{0});
  // The moves go from 60 to 220 at 20 ms intervals, the last at about 1.18, and so cross the
  // middle tab.
  for (double x = 60, t = 1.02; x <= 230; x += 20, t += 0.02) lens.pointerMove(t, x, 31);
  lens.advance(1.2);
  EXPECT_GT(lens.travelChannel().value(1.2), 137);  // the lens follows the finger
  lens.pointerUp(1.21, 225, 31);
  // Only the tab nearest the release is reported: 225 is closest to 223. The middle tab passed on
  // the way leaves no event.
  EXPECT_EQ(drained(lens), std::vector<int>{2});
  runToRest(lens, 1.21, 5);
  EXPECT_TRUE(lens.isSettled());
  EXPECT_DOUBLE_EQ(lens.center(), 223);
  EXPECT_EQ(lens.chrome(), HalcyFlexValues{});
}

TEST(HalcyLensMotion, ReducedMotionPerTuning) {
  {
    // Segmented: taps snap, the selected slot cannot be grabbed, the lift stays 0.
    HalcyLensMotion lens = segmented(0);
    lens.setReducedMotion(true);
    lens.advance(0.5);
    lens.pointerDown(1.0, 250, 14);
    lens.pointerUp(1.0, 250, 14);
    lens.advance(1.04);
    EXPECT_EQ(lens.travelChannel().value(1.04), 250);
    // A reach of 0 at the very moment the travel is due shows a jump, not a fast spring.
    EXPECT_EQ(lens.travelChannel().reach(1.04), 0);
    lens.advance(1.1);
    EXPECT_EQ(lens.lift(), 0);
    EXPECT_EQ(lens.scaleX(), 1);
    lens.advance(2.0);
    lens.pointerDown(2.0, 250, 14);
    // The second press is on the slot that is now selected, which would be a grab with full
    // motion. Here the move to 100 must leave the target at 250.
    lens.pointerMove(2.02, 100, 14);
    lens.advance(2.2);
    EXPECT_EQ(lens.travelChannel().target(), 250);
    EXPECT_EQ(lens.lift(), 0);
    lens.pointerUp(2.2, 100, 14);
  }
  {
    // Tab bar: the lens still travels, on the reduced spring.
    HalcyLensMotion lens(0, slotsAt({51, 137, 223}, 94), HalcyLensTuning::tabBar(), kRate, 54,
                         QSizeF(274, 62));
    lens.setReducedMotion(true);
    lens.advance(0.5);
    lens.pointerDown(1.0, 223, 31);
    lens.pointerUp(1.01, 223, 31);
    lens.advance(1.1);
    EXPECT_EQ(lens.travelChannel().target(), 223);
    EXPECT_EQ(lens.travelChannel().spring(), HalcySpring(0.2, 0.9));
    // 100 ms after the press the lens still has more than 1 px to go, so it is really travelling.
    // The lift and the chrome stay at rest all the same.
    EXPECT_GT(lens.travelChannel().reach(1.1), 1);
    EXPECT_EQ(lens.liftChannel().target(), 0);
    EXPECT_EQ(lens.chrome(), HalcyFlexValues{});
  }
}

TEST(HalcyLensMotion, ACancelReturnsTheLensAndDropsIt) {
  HalcyLensMotion lens = segmented(0);
  lens.advance(0.5);
  lens.pointerDown(1.0, 50, 14);
  for (double x = 70, t = 1.02; x <= 230; x += 40, t += 0.04) lens.pointerMove(t, x, 14);
  lens.advance(1.3);
  EXPECT_GT(lens.travelChannel().value(1.3), 120);
  EXPECT_EQ(lens.liftChannel().target(), 1);

  lens.pointerCancel(1.3);
  // The cancel acts at once: the new targets are checked with no advance in between. The drag had
  // selected nothing yet, so the lens goes back to slot 0.
  EXPECT_EQ(lens.travelChannel().target(), 50);
  EXPECT_EQ(lens.liftChannel().target(), 0);
  EXPECT_FALSE(lens.lifted());
  EXPECT_EQ(lens.selectedIndex(), 0);
  EXPECT_TRUE(drained(lens).empty());
  runToRest(lens, 1.3, 5);
  EXPECT_TRUE(lens.isSettled());
  EXPECT_DOUBLE_EQ(lens.center(), 50);
}

TEST(HalcyLensMotion, APendingLiftOfACancelledPressDoesNothing) {
  {
    HalcyLensMotion lens = segmented(0);  // a grab: the lift is 47 ms away
    lens.advance(0.5);
    lens.pointerDown(1.0, 50, 14);
    lens.pointerCancel(1.02);
    // This passes 1.047, when the lift would have come, so a leftover action would show up in the
    // checks below.
    lens.advance(1.2);
    EXPECT_EQ(lens.liftChannel().target(), 0);
    EXPECT_EQ(lens.lift(), 0);
  }
  {
    // A tab press lifts 45 ms after it selects; cancelled earlier, the lens must not be left
    // lifted with no drop to follow.
    HalcyLensMotion lens(0, slotsAt({51, 137, 223}, 94), HalcyLensTuning::tabBar(), kRate, 54,
                         QSizeF(274, 62));
    lens.advance(0.5);
    lens.pointerDown(1.0, 223, 31);
    lens.pointerCancel(1.01);
    lens.advance(1.2);
    EXPECT_EQ(lens.liftChannel().target(), 0);
    runToRest(lens, 1.2, 5);
    EXPECT_TRUE(lens.isSettled());
    EXPECT_EQ(lens.lift(), 0);
    // The tab was selected at the press, and the cancel does not undo that: the lens comes to rest
    // on 223, not back on 51.
    EXPECT_DOUBLE_EQ(lens.center(), 223);
  }
}

TEST(HalcyLensMotion, NotSettledWhileActionsPend) {
  HalcyLensMotion lens(0, slotsAt({51, 137, 223}, 94), HalcyLensTuning::tabBar(), kRate, 54,
                       QSizeF(274, 62));
  lens.advance(0.5);
  EXPECT_TRUE(lens.isSettled());
  lens.pointerDown(1.0, 51, 31);  // a grab of the shown tab
  lens.pointerMove(1.01, 60, 31);
  EXPECT_FALSE(lens.isSettled());  // a fresh move waits for the next step
  lens.pointerUp(1.02, 51, 31);
  lens.advance(1.2);
  lens.settle();  // every spring at rest, the drop still ahead
  EXPECT_FALSE(lens.timeline().isEmpty());
  // Resting springs are not enough; the timeline must be empty too. Otherwise a clock that stops
  // on isSettled() would stop before the drop and leave the lens lifted.
  EXPECT_FALSE(lens.isSettled());
  lens.advance(1.26);
  EXPECT_TRUE(lens.timeline().isEmpty());
  runToRest(lens, 1.26, 4);
  EXPECT_TRUE(lens.isSettled());
}

TEST(HalcyLensMotion, TheLensStretchesWhileItTravels) {
  HalcyLensMotion lens = segmented(0);
  lens.advance(0.5);
  lens.select(2, 1.0);
  // Starting from 1 means a lens that never stretches fails the check after the loop.
  double widest = 1;
  for (double t = 1.0; t < 1.6; t += 1 / kRate) {
    lens.advance(t);
    widest = std::max(widest, lens.scaleX());
  }
  EXPECT_GT(widest, 1.005);
  runToRest(lens, 1.6, 6);
  EXPECT_EQ(lens.scaleX(), 1);
  EXPECT_EQ(lens.scaleY(), 1);
}

TEST(HalcyLensMotion, NewSlotsJumpAndClamp) {
  HalcyLensMotion lens = segmented(2);
  lens.advance(0.5);
  // Index 2 no longer exists with two slots, so it is clamped to 1. The lens takes the new centre
  // and width without a spring, which is why it is settled at once.
  lens.setSlots(slotsAt({60, 180}, 116));
  EXPECT_EQ(lens.selectedIndex(), 1);
  EXPECT_DOUBLE_EQ(lens.center(), 180);
  EXPECT_DOUBLE_EQ(lens.size().width(), 116);
  EXPECT_TRUE(lens.isSettled());

  lens.setSlots({});
  EXPECT_EQ(lens.selectedIndex(), -1);
  // With no slots there is nothing to hit: the press is not recorded, the selection is ignored and
  // neither reports an event.
  lens.pointerDown(1.0, 60, 14);
  lens.select(0, 1.0);
  EXPECT_FALSE(lens.pointerIsDown());
  EXPECT_TRUE(drained(lens).empty());
  EXPECT_EQ(lens.slotAt(10), -1);
}

TEST(HalcyLensMotion, PlaceJumpsAndDropsThePress) {
  HalcyLensMotion lens = segmented(0);
  lens.advance(0.5);
  lens.pointerDown(1.0, 50, 14);
  // Advancing past the lift of the grab gives place() a held pointer and a raised lens to clear.
  lens.advance(1.1);
  lens.place(2, 1.1);
  EXPECT_FALSE(lens.pointerIsDown());
  EXPECT_EQ(lens.selectedIndex(), 2);
  EXPECT_DOUBLE_EQ(lens.center(), 250);
  EXPECT_EQ(lens.lift(), 0);
  EXPECT_TRUE(lens.timeline().isEmpty());
  EXPECT_TRUE(drained(lens).empty());
}

TEST(HalcyLensMotion, ReconcileGoesBackToTheShownIndex) {
  HalcyLensMotion lens = segmented(1);
  lens.advance(0.5);
  lens.select(2, 1.0);  // a keyboard choice, reported
  EXPECT_EQ(drained(lens), std::vector<int>{2});
  EXPECT_FALSE(lens.reconcile(2, 1.02));  // adopted
  // The result tells whether the lens had to change its index. No event is queued for the way
  // back, so the owner does not receive its own value as a new choice.
  EXPECT_TRUE(lens.reconcile(1, 1.03));   // not adopted: back, without a report
  EXPECT_EQ(lens.selectedIndex(), 1);
  EXPECT_EQ(lens.travelChannel().target(), 150);
  EXPECT_TRUE(drained(lens).empty());
}

TEST(HalcyLensShape, ACapsuleAcrossTheMiddle) {
  HalcyLensMotion lens = segmented(0);
  lens.advance(0.5);
  const HalcyRoundedRect shape = halcyLensShape(lens, QSizeF(300, 32), false);
  // The lens is 96 x 28 about (50, 16): left is 50 - 48 = 2 and top is (32 - 28) / 2 = 2. The
  // radius of 14 is half the height, which makes the ends round.
  EXPECT_EQ(shape.outerRect(), QRectF(2, 2, 96, 28));
  EXPECT_EQ(shape.topLeft.x, 14);
  EXPECT_EQ(shape.bottomRight.y, 14);
  // The last argument mirrors the shape across the width: 300 - 2 - 96 = 202.
  EXPECT_EQ(halcyLensShape(lens, QSizeF(300, 32), true).outerRect(), QRectF(202, 2, 96, 28));
}
