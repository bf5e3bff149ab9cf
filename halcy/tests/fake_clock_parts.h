#pragma once

// A ticker and a one-shot timer that only record what the frame clock asks of them; a test
// fires the timer by hand.

#include "halcy/motion/clock_core.h"

#include <functional>
#include <optional>
#include <utility>

namespace halcy::testing {

struct FakeTicker final : HalcyTicker {
  bool active = false;
  int starts = 0;
  void start() override {
    active = true;
    ++starts;
  }
  void stop() override { active = false; }
  bool isActive() const override { return active; }
};

struct FakeTimer final : HalcyOneShotTimer {
  std::optional<HalcyMicros> delay;
  std::function<void()> fire;
  void start(HalcyMicros d, std::function<void()> f) override {
    delay = d;
    fire = std::move(f);
  }
  void cancel() override {
    delay.reset();
    fire = nullptr;
  }
  void expire() {
    auto f = std::move(fire);
    delay.reset();
    f();
  }
};

}  // namespace halcy::testing
