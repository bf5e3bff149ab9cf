// The keyboard's learned open height on a fake timer, and the items that publish it.

#include "keyboard_metrics/live_keyboard.h"

#include <gtest/gtest.h>

#include <optional>

using namespace keyboard_metrics;

namespace {

struct FakeTimer final : KeyboardTimer {
  std::optional<int> armed;
  std::function<void()> fire;
  void start(int ms, std::function<void()> f) override {
    armed = ms;
    fire = std::move(f);
  }
  void cancel() override {
    armed.reset();
    fire = nullptr;
  }
  void expire() {
    auto f = std::move(fire);
    armed.reset();
    f();
  }
};

struct Rig {
  FakeTimer timer;
  bool dragging = false;
  int changes = 0;
  LiveKeyboardModel model{timer, [this] { return dragging; }, [this] { ++changes; }};
};

}  // namespace

TEST(KeyboardMetrics, ProgressAndText) {
  struct Case {
    KeyboardMetrics metrics;
    double progress;
  };
  for (const Case& c : {Case{{100, 200, false}, 0.5}, Case{{300, 200, false}, 1.0},
                        Case{{100, 0, false}, 0.0}, Case{{-5, 100, false}, 0.0}}) {
    EXPECT_DOUBLE_EQ(c.metrics.progress(), c.progress) << c.metrics.toString().toStdString();
  }
  EXPECT_EQ(KeyboardMetrics({250, 300, true}).toString(),
            "KeyboardMetrics(height: 250.0, openHeight: 300.0, dragging: true)");
}

TEST(LiveKeyboardModel, GrowsAtOnceAndStaysOpenThroughSteps) {
  Rig rig;
  for (double h : {100.0, 200.0, 300.0}) {
    const KeyboardMetrics m = rig.model.update(h);
    EXPECT_EQ(m.openHeight, h);
    EXPECT_EQ(m.progress(), 1.0);
  }
  EXPECT_FALSE(rig.timer.armed);
}

TEST(LiveKeyboardModel, LowersOnlyAfterTheSmallerHeightHeld) {
  Rig rig;
  rig.model.update(300);
  KeyboardMetrics m = rig.model.update(250);
  EXPECT_DOUBLE_EQ(m.progress(), 250.0 / 300.0);
  ASSERT_EQ(rig.timer.armed, 120);
  rig.timer.expire();
  EXPECT_EQ(rig.changes, 1);
  EXPECT_EQ(rig.model.metrics().openHeight, 250);
  EXPECT_EQ(rig.model.metrics().progress(), 1.0);

  // A drag holds the learned height.
  rig.model.update(200);
  rig.dragging = true;
  rig.timer.expire();
  EXPECT_EQ(rig.model.openHeight(), 250);
}

TEST(LiveKeyboardModel, ClosingKeepsTheOpenHeight) {
  Rig rig;
  rig.model.update(300);
  KeyboardMetrics m = rig.model.update(0);
  EXPECT_EQ(m.progress(), 0.0);
  EXPECT_EQ(m.openHeight, 300);
  EXPECT_FALSE(rig.timer.armed);
  m = rig.model.update(150);
  EXPECT_EQ(m.progress(), 0.5);
  // A new height cancels the pending lowering.
  rig.model.update(160);
  EXPECT_EQ(rig.timer.armed, 120);
  rig.model.update(300);
  EXPECT_FALSE(rig.timer.armed);
}

TEST(LiveKeyboard, ItemsFindTheNearestKeyboard) {
  LiveKeyboard keyboard;
  QQuickItem child;
  child.setParentItem(&keyboard);
  keyboard.setBottomInset(120);
  EXPECT_EQ(LiveKeyboard::of(&child), (KeyboardMetrics{120, 120, false}));

  QQuickItem loose;
  EXPECT_EQ(LiveKeyboard::of(&loose, 80), (KeyboardMetrics{80, 80, false}));
  EXPECT_EQ(LiveKeyboard::of(&loose, -10).progress(), 0.0);
  EXPECT_EQ(LiveKeyboard::of(&loose, -10).openHeight, 0.0);
}

TEST(KeyboardDismissArea, TakesConsecutiveNumbers) {
  KeyboardDismissArea first;
  KeyboardDismissArea second;
  EXPECT_EQ(second.number(), first.number() + 1);
}
