#include "core/app/locale/locale_hub.h"

#include "core/app/locale/locale_controller.h"
#include "core/l10n/catalog_lookup.h"

namespace lyrette {

LocaleHub::LocaleHub(LocaleController& controller, QObject* parent)
    : QObject(parent),
      _controller(controller),
      _texts(objectFor(catalogFor(controller.value(), controller.platformLocales()))) {
  connect(&controller, &LocaleController::valueChanged, this, &LocaleHub::follow);
}

LocaleHub::~LocaleHub() = default;

const AppLocalizations& LocaleHub::catalogFor(AppLocale value,
                                              const QList<QLocale>& platformLocales) {
  const auto locale = AppLocales::locale(value);
  const QLocale chosen = l10n::resolveLocale(locale ? QList<QLocale>{*locale} : platformLocales,
                                             AppLocalizations::supportedLocales());
  return AppLocalizations::lookup(chosen);
}

AppLocalizationsObject* LocaleHub::objectFor(const AppLocalizations& catalog) {
  auto& object = _objects[&catalog];
  if (!object) object = std::make_unique<AppLocalizationsObject>(catalog);
  return object.get();
}

void LocaleHub::follow() {
  AppLocalizationsObject* next =
      objectFor(catalogFor(_controller.value(), _controller.platformLocales()));
  if (next == _texts) return;
  _texts = next;
  Q_EMIT textsChanged();
}

}  // namespace lyrette
