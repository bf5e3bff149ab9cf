#pragma once

#include <QDateTime>

#include <chrono>
#include <coroutine>
#include <functional>
#include <map>
#include <memory>

namespace lyrette {

// A scheduled callback; destroying the handle cancels it.
class TimerHandle {
 public:
  virtual ~TimerHandle() = default;
};

// All time goes through a Clock so that tests can move time instantly (ManualClock)
// instead of sleeping for a debounce, a back-off or a time-out.
class Clock {
 public:
  virtual ~Clock() = default;

  // Wall-clock time, local.
  virtual QDateTime now() const = 0;
  // Monotonic time since an arbitrary origin, for measuring durations.
  virtual std::chrono::microseconds elapsed() const = 0;
  // Calls fire once after delay, on the thread that scheduled it, unless the handle is gone.
  [[nodiscard]] virtual std::unique_ptr<TimerHandle> schedule(std::chrono::milliseconds delay,
                                                              std::function<void()> fire) = 0;

  // co_await clock.sleep(ms): resumes after the delay; destroying the awaiting coroutine
  // cancels the timer.
  auto sleep(std::chrono::milliseconds delay) {
    struct Awaiter {
      Clock& clock;
      std::chrono::milliseconds delay;
      std::unique_ptr<TimerHandle> timer;
      bool await_ready() const noexcept { return false; }
      void await_suspend(std::coroutine_handle<> handle) {
        timer = clock.schedule(delay, [handle] { handle.resume(); });
      }
      void await_resume() const noexcept {}
    };
    return Awaiter{*this, delay, nullptr};
  }

  // The process's real clock.
  static Clock& system();
};

// Measures a duration on a clock.
class Stopwatch {
 public:
  explicit Stopwatch(const Clock& clock) : _clock(clock), _start(clock.elapsed()) {}
  std::chrono::microseconds elapsed() const { return _clock.elapsed() - _start; }
  qint64 elapsedMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(elapsed()).count();
  }

 private:
  const Clock& _clock;
  std::chrono::microseconds _start;
};

// A clock that moves only when told; due timers fire in order of their due time.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(QDateTime start = QDateTime(QDate(2026, 1, 1), QTime(12, 0)));

  QDateTime now() const override;
  std::chrono::microseconds elapsed() const override { return _elapsed; }
  std::unique_ptr<TimerHandle> schedule(std::chrono::milliseconds delay,
                                        std::function<void()> fire) override;

  // Moves time forward, firing every timer that falls due on the way (also timers that
  // those callbacks schedule within the window).
  void advance(std::chrono::microseconds by);
  int pendingTimers() const { return static_cast<int>(_timers.size()); }

 private:
  class Handle;
  QDateTime _start;
  std::chrono::microseconds _elapsed{0};
  quint64 _nextId = 1;
  std::multimap<std::chrono::microseconds, std::pair<quint64, std::function<void()>>> _timers;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace lyrette
