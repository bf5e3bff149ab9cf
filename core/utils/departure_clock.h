#pragma once

#include "core/utils/app_clock.h"

#include <QHash>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

namespace lyrette {

// Lets a row that has left a list linger briefly before it is dropped: one one-shot timer per
// row key. Owned by a controller, which disposes it with itself. UI thread only.
class DepartureClock {
 public:
  static constexpr std::chrono::milliseconds linger{300};

  explicit DepartureClock(Clock& clock) : _clock(clock) {}
  ~DepartureClock() { dispose(); }
  DepartureClock(const DepartureClock&) = delete;
  DepartureClock& operator=(const DepartureClock&) = delete;

  // Re-arming a key restarts its wait; when the timer fires the key is forgotten before the
  // callback runs, so the callback may arm the key again.
  void arm(const QString& key, std::function<void()> onDeparted);
  void disarm(const QString& key);
  // Cancels every timer; no callback runs afterwards.
  void dispose();

  bool isArmed(const QString& key) const { return _timers.contains(key); }

 private:
  Clock& _clock;
  // Dropping a handle cancels its timer.
  QHash<QString, std::shared_ptr<TimerHandle>> _timers;
};

}  // namespace lyrette
