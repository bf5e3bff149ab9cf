#include "core/app/config/app_environment.h"

#include "core/data/sources/local/preference_store.h"

namespace lyrette::AppEnvironments {

QString name(AppEnvironment environment) {
  return environment == AppEnvironment::mock ? QStringLiteral("mock")
                                             : QStringLiteral("production");
}

AppEnvironment read(const PreferenceStore& preferences) {
  const auto stored = preferences.getString(QString::fromLatin1(preferenceKey));
  if (stored && *stored == name(AppEnvironment::mock)) return AppEnvironment::mock;
  return AppEnvironment::production;
}

QCoro::Task<bool> write(PreferenceStore& preferences, AppEnvironment environment) {
  return preferences.setString(QString::fromLatin1(preferenceKey), name(environment));
}

}  // namespace lyrette::AppEnvironments
