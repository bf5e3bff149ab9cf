#pragma once

#include "halcy/theme/localizations.h"

#include <QLocale>
#include <QString>

namespace lyrette {

class AppLocalizations;

// The design system's two texts, taken from the app's catalogue.
class AppHalcyLocalizations final : public halcy::HalcyLocalizations {
 public:
  explicit AppHalcyLocalizations(const AppLocalizations& catalog) : _catalog(&catalog) {}

  // For the same languages as the app's catalogue.
  static bool isSupported(const QLocale& locale);
  static AppHalcyLocalizations load(const QLocale& locale);

  QString dismissLabel() const override;
  QString inProgressLabel() const override;

 private:
  const AppLocalizations* _catalog;
};

}  // namespace lyrette
