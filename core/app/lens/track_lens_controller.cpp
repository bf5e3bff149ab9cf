#include "core/app/lens/track_lens_controller.h"

#include "core/data/sources/local/preference_store.h"
#include "core/utils/logging/logger.h"

namespace lyrette {

TrackLensController::TrackLensController(std::shared_ptr<PreferenceStore> preferences,
                                         QObject* parent)
    : QObject(parent),
      _preferences(std::move(preferences)),
      _platform(_preferences->getString(QString::fromLatin1(preferenceKey))) {}

QCoro::Task<> TrackLensController::setPlatform(std::optional<QString> platformId) {
  if (platformId == _platform) co_return;
  _platform = platformId;
  Q_EMIT platformChanged();
  // Held locally: this object may be gone when the write completes.
  const auto preferences = _preferences;
  const QString key = QString::fromLatin1(preferenceKey);
  auto write = platformId ? preferences->setString(key, *platformId) : preferences->remove(key);
  if (!co_await std::move(write)) {
    logWarning(QStringLiteral("[TrackLens] The platform choice could not be stored"));
  }
}

}  // namespace lyrette
