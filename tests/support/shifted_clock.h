#pragma once

#include "core/utils/app_clock.h"

#include <chrono>

namespace lyrette::testing {

// The real clock, moved on when told: the app on it lives in real time, and a test can let a
// pause measured on the clock (a circuit's reset time-out) pass at once. Timers stay real.
class ShiftedClock final : public Clock {
 public:
  QDateTime now() const override {
    return Clock::system().now().addMSecs(
        std::chrono::duration_cast<std::chrono::milliseconds>(_shift).count());
  }
  std::chrono::microseconds elapsed() const override { return Clock::system().elapsed() + _shift; }
  std::unique_ptr<TimerHandle> schedule(std::chrono::milliseconds delay,
                                        std::function<void()> fire) override {
    return Clock::system().schedule(delay, std::move(fire));
  }
  void shift(std::chrono::microseconds by) { _shift += by; }

 private:
  std::chrono::microseconds _shift{0};
};

}  // namespace lyrette::testing
