#pragma once

#include "core/app/l10n/app_localizations_object.h"
#include "core/app/l10n/controllers/app_locale.h"

#include <QObject>

namespace lyrette {

class LocaleController;

// Turns the language choice into the catalogue in force. QML reads every text through
// `texts`, one object that notifies its bindings whenever the language changes.
class LocaleHub : public QObject {
  Q_OBJECT
  Q_PROPERTY(lyrette::AppLocalizationsObject* texts READ texts CONSTANT)

 public:
  explicit LocaleHub(LocaleController& controller, QObject* parent = nullptr);

  AppLocalizationsObject* texts() { return &_texts; }
  const AppLocalizations& catalog() const { return _texts.catalog(); }

  // The catalogue for a choice: its locale, or the platform's preferred locales for system,
  // resolved against the catalogues of this build (English when none serves).
  static const AppLocalizations& catalogFor(AppLocale value, const QList<QLocale>& platformLocales);

 private:
  void follow();

  LocaleController& _controller;
  AppLocalizationsObject _texts;
};

}  // namespace lyrette
