#include "core/app/locale/app_halcy_localizations.h"

#include "core/l10n/app_localizations.h"

namespace lyrette {

bool AppHalcyLocalizations::isSupported(const QLocale& locale) {
  return AppLocalizations::isSupported(locale);
}

AppHalcyLocalizations AppHalcyLocalizations::load(const QLocale& locale) {
  return AppHalcyLocalizations(AppLocalizations::lookup(locale));
}

QString AppHalcyLocalizations::dismissLabel() const {
  return _catalog->commonDismiss();
}

QString AppHalcyLocalizations::inProgressLabel() const {
  return _catalog->commonLoading();
}

}  // namespace lyrette
