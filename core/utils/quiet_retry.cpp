#include "core/utils/quiet_retry.h"

#include <algorithm>

namespace lyrette {

std::chrono::seconds QuietRetry::delayAfter(int attempts) {
  // Capped at 60 s, so the sixth wait is 60 rather than 64.
  return std::chrono::seconds(std::min(60, 2 << std::clamp(attempts, 0, 5)));
}

void QuietRetry::schedule(std::function<void()> action) {
  _timer.reset();
  const auto delay = delayAfter(_attempts);
  ++_attempts;
  _timer = _clock.schedule(delay, [this, action = std::move(action)] {
    // The action may schedule again, which replaces (and so destroys) this timer's handle.
    const auto run = action;
    const auto fired = std::move(_timer);
    run();
  });
}

void QuietRetry::reset() {
  _timer.reset();
  _attempts = 0;
}

void QuietRetry::cancel() {
  _timer.reset();
}

}  // namespace lyrette
