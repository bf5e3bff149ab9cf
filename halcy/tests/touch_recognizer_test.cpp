// Who wins a touch: the control claiming along its axis or by maturity, or the scroll view.

#include "halcy/controls/touch_recognizer.h"

#include <gtest/gtest.h>

#include <vector>

using namespace halcy;

namespace {

// What a timer was asked, kept past the timer (the recognizer owns and drops its timers).
struct TimerState {
  std::optional<HalcyMicros> delay;
  std::function<void()> fire;
};

struct KeptStateTimer final : HalcyOneShotTimer {
  std::shared_ptr<TimerState> state = std::make_shared<TimerState>();
  void start(HalcyMicros d, std::function<void()> f) override {
    state->delay = d;
    state->fire = std::move(f);
  }
  void cancel() override {
    state->delay.reset();
    state->fire = nullptr;
  }
};

// A recognizer whose claims are granted at once, as a kept grab is in Qt.
struct Arena {
  std::vector<std::shared_ptr<TimerState>> timers;
  std::vector<std::pair<int, HalcyMicros>> owned;
  std::vector<int> lost;
  std::vector<int> claims;
  HalcyTouchRecognizer recognizer;

  explicit Arena(bool claimsOnDelay = true)
      : recognizer(
            [this] {
              auto timer = std::make_unique<KeptStateTimer>();
              timers.push_back(timer->state);
              return timer;
            },
            claimsOnDelay) {
    recognizer.onClaim = [this](int pointer) {
      claims.push_back(pointer);
      recognizer.accepted(pointer);
    };
    recognizer.onOwned = [this](int pointer, HalcyMicros time) {
      owned.emplace_back(pointer, time);
    };
    recognizer.onLost = [this](int pointer) { lost.push_back(pointer); };
  }

  void mature() {
    TimerState* timer = timers.back().get();
    ASSERT_EQ(timer->delay, HalcyTouchRecognizer::kMaturity);
    auto fire = std::move(timer->fire);
    timer->delay.reset();
    fire();
  }
};

}  // namespace

TEST(HalcyTouchRecognizer, HorizontalControlInAVerticalList) {
  Arena along;
  along.recognizer.claimAxis = HalcyAxis::horizontal;
  along.recognizer.addPointer(1, {0, 0}, 1000, false);
  along.recognizer.move(1, {18, 0}, 2000);  // not beyond the touch slop yet
  EXPECT_TRUE(along.owned.empty());
  along.recognizer.move(1, {19, 3}, 3000);
  ASSERT_EQ(along.owned.size(), 1u);
  EXPECT_EQ(along.owned.front(), std::make_pair(1, HalcyMicros(3000)));
  EXPECT_FALSE(along.timers.back()->fire);  // maturity is off

  Arena across;
  across.recognizer.claimAxis = HalcyAxis::horizontal;
  across.recognizer.addPointer(1, {0, 0}, 1000, false);
  across.recognizer.move(1, {2, 30}, 2000);
  EXPECT_TRUE(across.recognizer.isMoved(1));
  EXPECT_TRUE(across.claims.empty());
  across.recognizer.rejected(1);  // the list took it
  EXPECT_EQ(across.lost, std::vector<int>{1});
  EXPECT_FALSE(across.recognizer.tracks(1));
}

TEST(HalcyTouchRecognizer, MaturityClaimsAtTheDownPlus150ms) {
  Arena arena;  // no claim axis: a horizontal scroll view around a horizontal control
  arena.recognizer.addPointer(4, {10, 10}, 5'000'000, false);
  arena.recognizer.move(4, {60, 10}, 5'050'000);  // moving never claims without an axis
  EXPECT_TRUE(arena.claims.empty());
  arena.mature();
  ASSERT_EQ(arena.owned.size(), 1u);
  EXPECT_EQ(arena.owned.front().second, 5'000'000 + HalcyTouchRecognizer::kMaturity);
}

TEST(HalcyTouchRecognizer, WithoutClaimsOnDelayAStillTouchIsHeld) {
  Arena still(false);
  still.recognizer.addPointer(1, {0, 0}, 0, false);
  still.mature();
  EXPECT_TRUE(still.recognizer.isHeld(1));
  EXPECT_TRUE(still.claims.empty());
  still.recognizer.move(1, {0, 19}, 200'000);  // any direction, once held
  EXPECT_EQ(still.owned, (std::vector<std::pair<int, HalcyMicros>>{{1, 200'000}}));

  Arena moved(false);
  moved.recognizer.addPointer(1, {0, 0}, 0, false);
  moved.recognizer.move(1, {0, 19}, 100'000);
  moved.mature();
  EXPECT_FALSE(moved.recognizer.isHeld(1));
  moved.recognizer.move(1, {0, 80}, 200'000);
  EXPECT_TRUE(moved.claims.empty());
}

TEST(HalcyTouchRecognizer, MouseSlopIsOnePixel) {
  Arena arena;
  arena.recognizer.claimAxis = HalcyAxis::horizontal;
  arena.recognizer.addPointer(1, {0, 0}, 0, true);
  arena.recognizer.move(1, {2, 0}, 1000);
  EXPECT_EQ(arena.claims, std::vector<int>{1});
}

TEST(HalcyTouchRecognizer, EndsAndNewDownsCancelTheTimer) {
  Arena arena;
  arena.recognizer.addPointer(1, {0, 0}, 0, false);
  const std::shared_ptr<TimerState> first = arena.timers.back();
  arena.recognizer.addPointer(1, {5, 5}, 10, false);  // the same id again
  EXPECT_FALSE(first->fire);
  arena.recognizer.end(1);
  EXPECT_FALSE(arena.timers.back()->fire);
  EXPECT_FALSE(arena.recognizer.tracks(1));
  arena.recognizer.rejected(1);  // no longer tracked: nothing to lose
  EXPECT_TRUE(arena.lost.empty());
}
