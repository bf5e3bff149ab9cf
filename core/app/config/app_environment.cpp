#include "core/app/config/app_environment.h"

#include "core/data/sources/local/preference_store.h"

namespace lyrette::AppEnvironments {

QString name(AppEnvironment environment) {
  return enumNameText(environment);
}

AppEnvironment read(const PreferenceStore& preferences) {
  return byToken<AppEnvironment>(preferences.getString(QString::fromLatin1(preferenceKey)))
      .value_or(AppEnvironment::production);
}

QCoro::Task<bool> write(PreferenceStore& preferences, AppEnvironment environment) {
  return preferences.setString(QString::fromLatin1(preferenceKey), name(environment));
}

}  // namespace lyrette::AppEnvironments
