#pragma once

#include "core/utils/app_clock.h"

#include <chrono>
#include <functional>
#include <memory>

namespace lyrette {

// Reschedules a background write with a growing delay (2, 4, 8, 16, 32, then 60 s) without
// telling the user. The action decides itself whether to reset (success) or schedule again
// (a transient failure). Owned by one controller, which cancels it on dispose. UI thread only.
class QuietRetry {
 public:
  explicit QuietRetry(Clock& clock) : _clock(clock) {}
  QuietRetry(const QuietRetry&) = delete;
  QuietRetry& operator=(const QuietRetry&) = delete;

  // The wait before the run after `attempts` earlier schedules.
  static std::chrono::seconds delayAfter(int attempts);

  // Replaces a pending run with one after the current back-off, and counts the attempt.
  void schedule(std::function<void()> action);
  // After a success: cancels a pending run and starts the back-off again from 2 s.
  void reset();
  // Cancels a pending run and keeps the back-off where it is.
  void cancel();

  int attempts() const { return _attempts; }
  bool isPending() const { return _timer != nullptr; }

 private:
  Clock& _clock;
  std::unique_ptr<TimerHandle> _timer;
  int _attempts = 0;
};

}  // namespace lyrette
