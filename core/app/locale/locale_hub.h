#pragma once

#include "core/app/locale/app_locale.h"
#include "core/l10n/app_localizations_object.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>

#include <map>
#include <memory>

namespace lyrette {

class LocaleController;

// Turns the language choice into the catalogue in force. QML reads every text through
// `texts`, which becomes another object whenever the language changes, so that every binding
// over it (properties and message calls alike) is evaluated again.
class LocaleHub : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made with the application view")
  Q_PROPERTY(lyrette::AppLocalizationsObject* texts READ texts NOTIFY textsChanged)

 public:
  explicit LocaleHub(LocaleController& controller, QObject* parent = nullptr);
  ~LocaleHub() override;

  AppLocalizationsObject* texts() const { return _texts; }
  const AppLocalizations& catalog() const { return _texts->catalog(); }

  // The catalogue for a choice: its locale, or the platform's preferred locales for system,
  // resolved against the catalogues of this build (English when none serves).
  static const AppLocalizations& catalogFor(AppLocale value, const QList<QLocale>& platformLocales);

 Q_SIGNALS:
  void textsChanged();

 private:
  AppLocalizationsObject* objectFor(const AppLocalizations& catalog);
  void follow();

  LocaleController& _controller;
  // One object per catalogue used so far; catalogues are few and live for the process.
  std::map<const AppLocalizations*, std::unique_ptr<AppLocalizationsObject>> _objects;
  AppLocalizationsObject* _texts;
};

}  // namespace lyrette
