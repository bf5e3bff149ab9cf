#include "core/utils/departure_clock.h"

namespace lyrette {

void DepartureClock::arm(const QString& key, std::function<void()> onDeparted) {
  disarm(key);
  std::shared_ptr<TimerHandle> timer =
      _clock.schedule(linger, [this, key, onDeparted = std::move(onDeparted)] {
        // Kept alive past the erase: the handle may own this very callback.
        const auto callback = onDeparted;
        const auto fired = _timers.take(key);
        callback();
      });
  _timers.insert(key, std::move(timer));
}

void DepartureClock::disarm(const QString& key) {
  _timers.remove(key);
}

void DepartureClock::dispose() {
  _timers.clear();
}

}  // namespace lyrette
