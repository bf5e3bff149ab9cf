#include "core/app/config/debug_access.h"

#include "core/data/sources/local/preference_store.h"
#include "core/utils/logging/logger.h"

namespace lyrette {

DebugAccess::DebugAccess(std::shared_ptr<PreferenceStore> preferences, const Clock& clock,
                         QObject* parent)
    : QObject(parent),
      _preferences(std::move(preferences)),
      _clock(clock),
      _value(read(*_preferences)) {}

bool DebugAccess::read(const PreferenceStore& preferences) {
  return preferences.getBool(QString::fromLatin1(preferenceKey)).value_or(false);
}

QCoro::Task<bool> DebugAccess::knock() {
  // Monotonic time, so a wall-clock jump cannot pair two distant taps.
  const auto now = _clock.elapsed();
  if (!_lastKnock || now - *_lastKnock > knockWindow) {
    _lastKnock = now;
    co_return false;
  }
  _lastKnock.reset();
  _value = !_value;
  const bool unlocked = _value;
  Q_EMIT valueChanged(unlocked);
  // Held locally: this object may be gone when the write completes.
  const auto preferences = _preferences;
  auto write = preferences->setBool(QString::fromLatin1(preferenceKey), unlocked);
  if (!co_await std::move(write)) {
    logWarning(QStringLiteral("[DebugAccess] The switch could not be stored"));
  }
  co_return true;
}

}  // namespace lyrette
