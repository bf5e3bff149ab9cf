#include "core/app/l10n/controllers/locale_hub.h"

#include "core/app/l10n/catalog_lookup.h"
#include "core/app/l10n/controllers/locale_controller.h"

namespace lyrette {

LocaleHub::LocaleHub(LocaleController& controller, QObject* parent)
    : QObject(parent),
      _controller(controller),
      _texts(catalogFor(controller.value(), controller.platformLocales())) {
  connect(&controller, &LocaleController::valueChanged, this, &LocaleHub::follow);
}

const AppLocalizations& LocaleHub::catalogFor(AppLocale value,
                                              const QList<QLocale>& platformLocales) {
  const auto locale = AppLocales::locale(value);
  const QLocale chosen = l10n::resolveLocale(locale ? QList<QLocale>{*locale} : platformLocales,
                                             AppLocalizations::supportedLocales());
  return AppLocalizations::lookup(chosen);
}

void LocaleHub::follow() {
  _texts.setCatalog(catalogFor(_controller.value(), _controller.platformLocales()));
}

}  // namespace lyrette
