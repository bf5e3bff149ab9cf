#include "core/mock/mock_choices.h"

#include "core/data/sources/local/preference_store.h"
#include "core/utils/errors/app_exception.h"

namespace lyrette {

namespace {

template <typename E>
E readChoice(const PreferenceStore& preferences, const char* key, E fallback) {
  return byToken<E>(preferences.getString(QString::fromLatin1(key))).value_or(fallback);
}

template <typename E>
QCoro::Task<> writeChoice(PreferenceStore& preferences, const char* key, E value) {
  const QString name = enumNameText(value);
  if (!co_await preferences.setString(QString::fromLatin1(key), name)) {
    throw AppException(QStringLiteral("Preference \"%1\" was not stored").arg(QLatin1String(key)));
  }
}

}  // namespace

namespace MockScenarios {

DebugChoice choice(MockScenario scenario) {
  const char* detail = "";
  switch (scenario) {
    case MockScenario::lived:
      detail = "a person with history";
      break;
    case MockScenario::newcomer:
      detail = "just signed up, nothing yet";
      break;
    case MockScenario::quiet:
      detail = "friends, but nothing new";
      break;
    case MockScenario::resolving:
      detail = "tracks stuck and one failed";
      break;
    case MockScenario::moderated:
      detail = "moderation removed some of your content";
      break;
  }
  return {enumNameText(scenario), QString::fromLatin1(detail)};
}

MockScenario read(const PreferenceStore& preferences) {
  return readChoice(preferences, preferenceKey, MockScenario::lived);
}

QCoro::Task<> write(PreferenceStore& preferences, MockScenario scenario) {
  return writeChoice(preferences, preferenceKey, scenario);
}

}  // namespace MockScenarios

namespace MockLinks {

DebugChoice choice(MockLink link) {
  const char* detail = "";
  switch (link) {
    case MockLink::healthy:
      detail = "every request reaches the world";
      break;
    case MockLink::offline:
      detail = "no connection: every request fails in transport";
      break;
    case MockLink::flaky:
      detail = "every third request drops: a cut, then a 503";
      break;
  }
  return {enumNameText(link), QString::fromLatin1(detail)};
}

MockLink read(const PreferenceStore& preferences) {
  return readChoice(preferences, preferenceKey, MockLink::healthy);
}

QCoro::Task<> write(PreferenceStore& preferences, MockLink link) {
  return writeChoice(preferences, preferenceKey, link);
}

}  // namespace MockLinks

}  // namespace lyrette
