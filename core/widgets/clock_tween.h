#pragma once

#include "core/utils/app_clock.h"
#include "core/utils/smooth_step.h"

#include <chrono>
#include <functional>
#include <memory>

namespace lyrette {

constexpr double linear(double t) {
  return t;
}

// A value moving from one number to another on the injectable clock: views read it on their
// frames; the end is a clock timer, so the run completes even when no frame asks.
class ClockTween {
 public:
  explicit ClockTween(Clock& clock) : _clock(clock) {}

  // Starts a run (replacing any running one); done runs once when it ends, not when stopped.
  void run(double from, double to, std::chrono::milliseconds duration,
           std::function<void()> done = {});
  void stop() { _end.reset(); }
  bool running() const { return _end != nullptr; }
  // The run's progress from 0 to 1; 1 when no run is under way.
  double progress() const;
  // The value now along the curve; the end value once the run is over.
  double value(double (*curve)(double) = linear) const {
    return _from + (_to - _from) * curve(progress());
  }

 private:
  Clock& _clock;
  double _from = 0;
  double _to = 0;
  std::chrono::microseconds _start{0};
  std::chrono::microseconds _duration{0};
  std::unique_ptr<TimerHandle> _end;
};

// One pending action that a newer one replaces: the debounce of the dragged sizes' writes.
// Destroying it drops what is pending.
class Debounce {
 public:
  Debounce(Clock& clock, std::chrono::milliseconds delay) : _clock(clock), _delay(delay) {}
  void schedule(std::function<void()> action);
  void cancel() { _pending.reset(); }
  bool pending() const { return _pending != nullptr; }

 private:
  Clock& _clock;
  std::chrono::milliseconds _delay;
  std::unique_ptr<TimerHandle> _pending;
};

}  // namespace lyrette
