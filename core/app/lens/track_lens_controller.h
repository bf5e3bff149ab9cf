#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace lyrette {

class PreferenceStore;

// The device's track-lens override: the streaming platform whose names and links the app
// shows for music, instead of the profile's primary platform. None means no override.
class TrackLensController : public QObject {
  Q_OBJECT

 public:
  static constexpr auto preferenceKey = "app.trackLensPlatform";

  explicit TrackLensController(std::shared_ptr<PreferenceStore> preferences,
                               QObject* parent = nullptr);

  const std::optional<QString>& platform() const { return _platform; }

  // Takes a different value at once (listeners hear of it before the write), then stores it,
  // or removes the key for none. The current value changes and stores nothing.
  QCoro::Task<> setPlatform(std::optional<QString> platformId);

 Q_SIGNALS:
  void platformChanged();

 private:
  std::shared_ptr<PreferenceStore> _preferences;
  std::optional<QString> _platform;
};

}  // namespace lyrette
