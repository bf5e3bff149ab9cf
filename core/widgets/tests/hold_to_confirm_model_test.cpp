#include "core/widgets/hold/hold_to_confirm_model.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace lyrette;
using namespace std::chrono_literals;
using Haptic = HoldToConfirmModel::Haptic;

namespace {

class HoldToConfirmTest : public ::testing::Test {
 protected:
  HoldToConfirmTest() {
    QObject::connect(&hold, &HoldToConfirmModel::haptic, &hold,
                     [this](Haptic kind) { haptics.push_back(kind); });
  }
  // Moves time in frames, as the view would.
  void hold_for(std::chrono::milliseconds duration) {
    for (auto left = duration; left > 0ms; left -= 50ms) {
      clock.advance(std::min<std::chrono::milliseconds>(50ms, left));
      hold.tick();
    }
  }

  ManualClock clock;
  HoldToConfirmModel hold{clock};
  QSignalSpy confirmed{&hold, &HoldToConfirmModel::confirmed};
  std::vector<Haptic> haptics;
};

TEST(HoldStrokeTest, TwoThirdsInTheFirst40PercentThenSlowing) {
  const std::pair<double, double> cases[] = {
      {0, 0}, {0.2, 0.335}, {0.4, 0.67}, {0.7, 0.9175}, {1, 1}};
  for (const auto& [t, progress] : cases) EXPECT_NEAR(holdStroke(t), progress, 1e-9) << t;
}

TEST_F(HoldToConfirmTest, AnEarlyReleaseDrainsProportionallyAndTicksAgainNextTime) {
  hold.press();
  hold_for(1200ms);
  EXPECT_NEAR(hold.value(), 0.4, 1e-9);
  EXPECT_NEAR(hold.progress(), 0.67, 1e-9);
  EXPECT_EQ(haptics, (std::vector{Haptic::SelectionClick, Haptic::SelectionClick}));
  hold.release();
  clock.advance(79ms);
  EXPECT_GT(hold.value(), 0);
  clock.advance(1ms);
  EXPECT_EQ(hold.value(), 0);
  EXPECT_EQ(hold.progress(), 0);
  EXPECT_EQ(hold.passedThresholds(), 0);
  EXPECT_EQ(confirmed.count(), 0);

  hold.press();
  hold_for(1200ms);
  EXPECT_EQ(haptics.size(), 4u);
}

TEST_F(HoldToConfirmTest, LettingGoAtOnceHoldsNothing) {
  hold.press();
  hold.release();
  hold_for(4s);
  EXPECT_FALSE(hold.running());
  EXPECT_EQ(hold.value(), 0);
  EXPECT_EQ(confirmed.count(), 0);
}

TEST_F(HoldToConfirmTest, PressingDuringADrainResumesFromThere) {
  hold.press();
  hold_for(1200ms);
  hold.release();
  clock.advance(40ms);
  hold.press();
  EXPECT_NEAR(hold.value(), 0.2, 1e-9);
  hold_for(2399ms);
  EXPECT_EQ(confirmed.count(), 0);
  hold_for(1ms);
  EXPECT_EQ(confirmed.count(), 1);
  EXPECT_EQ(haptics.size(), 5u);  // the first two ticks were not replayed: the fill never emptied
}

TEST_F(HoldToConfirmTest, AFullHoldFiresOnceAndStaysFull) {
  hold.press();
  hold_for(3s);
  EXPECT_EQ(confirmed.count(), 1);
  EXPECT_TRUE(hold.fired());
  EXPECT_EQ(hold.progress(), 1);
  EXPECT_EQ(haptics,
            (std::vector{Haptic::SelectionClick, Haptic::SelectionClick, Haptic::SelectionClick,
                         Haptic::LightImpact, Haptic::MediumImpact}));
  hold.release();
  hold.press();
  hold_for(4s);
  EXPECT_EQ(confirmed.count(), 1);
  EXPECT_EQ(hold.progress(), 1);
  EXPECT_EQ(haptics.size(), 5u);
}

TEST_F(HoldToConfirmTest, ThresholdsReachedInOneFrameEachPlayInOrder) {
  hold.press();
  clock.advance(2800ms);
  hold.tick();
  EXPECT_EQ(haptics, (std::vector{Haptic::SelectionClick, Haptic::SelectionClick,
                                  Haptic::SelectionClick, Haptic::LightImpact}));
}

TEST_F(HoldToConfirmTest, SpaceOrEnterHoldsAndRepeatsChangeNothing) {
  EXPECT_TRUE(hold.keyPress(Qt::Key_Space, false));
  hold_for(1000ms);
  EXPECT_TRUE(hold.keyPress(Qt::Key_Space, true));
  hold_for(500ms);
  EXPECT_NEAR(hold.value(), 0.5, 1e-9);
  EXPECT_FALSE(hold.keyPress(Qt::Key_A, false));
  EXPECT_FALSE(hold.keyRelease(Qt::Key_A, false));
  EXPECT_TRUE(hold.keyRelease(Qt::Key_Space, true));  // a repeat's release lets nothing go
  hold_for(1500ms);
  EXPECT_EQ(confirmed.count(), 1);
  EXPECT_TRUE(hold.keyRelease(Qt::Key_Space, false));
  EXPECT_EQ(hold.progress(), 1);

  HoldToConfirmModel other(clock);
  EXPECT_TRUE(other.keyPress(Qt::Key_Return, false));
  clock.advance(600ms);
  other.focusLost();
  clock.advance(40ms);
  EXPECT_EQ(other.value(), 0);
  EXPECT_FALSE(other.running());
}

TEST_F(HoldToConfirmTest, BusyRefusesPressesFocusAndTheLongPress) {
  hold.setBusy(true);
  EXPECT_FALSE(hold.focusable());
  EXPECT_EQ(hold.progress(), 1);
  hold.press();
  EXPECT_TRUE(hold.keyPress(Qt::Key_Space, false));
  hold.accessibilityConfirm();
  hold_for(4s);
  EXPECT_FALSE(hold.running());
  EXPECT_EQ(hold.value(), 0);
  EXPECT_EQ(confirmed.count(), 0);
  EXPECT_TRUE(haptics.empty());

  hold.setBusy(false);
  EXPECT_EQ(hold.progress(), 0);
  hold.accessibilityConfirm();
  EXPECT_EQ(confirmed.count(), 1);
}

}  // namespace
