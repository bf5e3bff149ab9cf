#pragma once

#include <QDateTime>

#include <chrono>
#include <coroutine>
#include <functional>
#include <memory>

namespace netmw {

// A scheduled callback; destroying the handle cancels it.
class TimerHandle {
 public:
  virtual ~TimerHandle() = default;
};

// The package's only source of time: every back-off, breaker window and time-out goes
// through it, so that a host can hand in its own clock and tests can move time instantly.
class Clock {
 public:
  virtual ~Clock() = default;

  // Wall-clock time (the system clock answers in UTC).
  virtual QDateTime now() const = 0;
  // Monotonic time since an arbitrary origin, for measuring durations.
  virtual std::chrono::microseconds elapsed() const = 0;
  // Calls fire once after delay, on the scheduling thread, unless the handle is gone first.
  [[nodiscard]] virtual std::unique_ptr<TimerHandle> schedule(std::chrono::milliseconds delay,
                                                              std::function<void()> fire) = 0;

  // co_await clock.sleep(ms): resumes after the delay; destroying the awaiting coroutine
  // cancels the timer.
  auto sleep(std::chrono::milliseconds delay) {
    struct Awaiter {
      Clock& clock;
      std::chrono::milliseconds delay;
      std::unique_ptr<TimerHandle> timer;
      bool await_ready() const noexcept { return delay.count() <= 0; }
      void await_suspend(std::coroutine_handle<> handle) {
        timer = clock.schedule(delay, [handle] { handle.resume(); });
      }
      void await_resume() const noexcept {}
    };
    return Awaiter{*this, delay, nullptr};
  }

  // The process's real clock (QElapsedTimer, and one Qt timer per thread for callbacks).
  static Clock& system();
};

}  // namespace netmw
