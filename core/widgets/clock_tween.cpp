#include "core/widgets/clock_tween.h"

#include <algorithm>

namespace lyrette {

void ClockTween::run(double from, double to, std::chrono::milliseconds duration,
                     std::function<void()> done) {
  _from = from;
  _to = to;
  _start = _clock.elapsed();
  _duration = duration;
  _end.reset();
  // The timer's callback clears the handle that owns it, so it moves what it needs out first.
  _end = _clock.schedule(duration, [this, done = std::move(done)]() mutable {
    auto finished = std::move(done);
    auto self = std::move(_end);
    if (finished) finished();
  });
}

double ClockTween::progress() const {
  if (!running() || _duration.count() <= 0) return 1.0;
  const double t = double((_clock.elapsed() - _start).count()) / double(_duration.count());
  return std::clamp(t, 0.0, 1.0);
}

void Debounce::schedule(std::function<void()> action) {
  _pending = _clock.schedule(_delay, [this, action = std::move(action)]() mutable {
    auto run = std::move(action);
    auto self = std::move(_pending);
    run();
  });
}

}  // namespace lyrette
