#include "core/app/locale/locale_controller.h"

#include "core/data/sources/local/preference_store.h"

#include <stdexcept>

namespace lyrette {

namespace {
QString key() {
  return QString::fromLatin1(LocaleController::preferenceKey);
}
}  // namespace

LocaleController::LocaleController(std::shared_ptr<PreferenceStore> localStorage, QObject* parent)
    : QObject(parent),
      _localStorage(std::move(localStorage)),
      _value(AppLocales::byCode(_localStorage->getString(key()))),
      _platformLocales(&AppLocales::platformPreferredLocales) {}

QCoro::Task<> LocaleController::setLocale(AppLocale value) {
  if (value == _value) co_return;
  _value = value;
  Q_EMIT valueChanged(value);
  // The store outlives the controller's users; hold it across the write all the same.
  const auto store = _localStorage;
  const bool written = value == AppLocale::system
                           ? co_await store->remove(key())
                           : co_await store->setString(key(), AppLocales::name(value));
  if (!written) {
    throw std::runtime_error("[LocaleController] Couldn't store the app language");
  }
}

AppLocale LocaleController::spoken() const {
  return AppLocales::resolvedOn(_value, _platformLocales());
}

void LocaleController::setPlatformLocales(std::function<QList<QLocale>()> source) {
  _platformLocales = std::move(source);
}

}  // namespace lyrette
