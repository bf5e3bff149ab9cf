#pragma once

#include "net_middleware/clock_port.h"

#include <QDateTime>

#include <chrono>
#include <coroutine>
#include <functional>
#include <map>
#include <memory>

namespace lyrette {

// The app's clock is the HTTP package's clock port, so the whole process (and every test)
// moves on one clock: production uses Clock::system(), tests a ManualClock.
using Clock = netmw::Clock;
using TimerHandle = netmw::TimerHandle;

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
  // Handles that outlive the clock (work still in flight) then cancel nothing.
  ~ManualClock() override;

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
