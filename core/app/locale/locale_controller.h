#pragma once

#include "core/app/locale/app_locale.h"

#include <QCoroTask>
#include <QObject>

#include <functional>
#include <memory>

namespace lyrette {

class PreferenceStore;

// The app language for the whole process, kept in the preference "app_locale" (absent for
// system). One instance lives in Dependencies and is never disposed. UI thread only.
class LocaleController : public QObject {
  Q_OBJECT

 public:
  static constexpr auto preferenceKey = "app_locale";

  // Reads the stored choice; an absent or unknown entry gives system. Writes nothing.
  explicit LocaleController(std::shared_ptr<PreferenceStore> localStorage,
                            QObject* parent = nullptr);

  AppLocale value() const { return _value; }
  const std::shared_ptr<PreferenceStore>& localStorage() const { return _localStorage; }

  // Takes the new value at once (listeners hear of it before the write), then removes the
  // preference for system or stores the value's name. Nothing happens for the current value.
  // A failed write throws after the value has changed for this run.
  QCoro::Task<> setLocale(AppLocale value);

  // The language actually spoken: the value resolved on the platform's preferred locales.
  AppLocale spoken() const;

  // Where spoken() reads the platform's preferred locales; tests set fixed ones.
  void setPlatformLocales(std::function<QList<QLocale>()> source);
  QList<QLocale> platformLocales() const { return _platformLocales(); }

 Q_SIGNALS:
  void valueChanged(lyrette::AppLocale value);

 private:
  std::shared_ptr<PreferenceStore> _localStorage;
  AppLocale _value;
  std::function<QList<QLocale>()> _platformLocales;
};

}  // namespace lyrette
