#pragma once

#include "core/utils/app_clock.h"

#include <QCoroTask>
#include <QObject>

#include <chrono>
#include <memory>
#include <optional>

namespace lyrette {

class PreferenceStore;

// The hidden developer switch: two taps within 3 s on the About page's version line flip it.
// It only decides whether the About page shows its debug group; it guards nothing else.
class DebugAccess : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool unlocked READ value NOTIFY valueChanged)

 public:
  static constexpr auto preferenceKey = "debug.unlocked";
  static constexpr std::chrono::microseconds knockWindow{3'000'000};

  DebugAccess(std::shared_ptr<PreferenceStore> preferences, const Clock& clock,
              QObject* parent = nullptr);

  // The stored switch; false when absent or not a boolean.
  static bool read(const PreferenceStore& preferences);

  bool value() const { return _value; }

  // One tap. The first of a pair only arms and yields false; a second within 3 s flips the
  // switch (listeners hear of it at once), stores it, and yields true. A third tap arms again.
  QCoro::Task<bool> knock();

 Q_SIGNALS:
  void valueChanged(bool unlocked);

 private:
  std::shared_ptr<PreferenceStore> _preferences;
  const Clock& _clock;
  bool _value;
  std::optional<std::chrono::microseconds> _lastKnock;
};

}  // namespace lyrette
