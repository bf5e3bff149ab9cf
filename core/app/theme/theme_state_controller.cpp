#include "core/app/theme/theme_state_controller.h"

#include "core/data/sources/local/preference_store.h"
#include "core/utils/enum_tokens.h"

#include <QPointer>

namespace lyrette {

namespace {

// Stored as its position: 0 system, 1 light, 2 dark.
ThemeMode themeModeFrom(const std::optional<PreferenceStore::Value>& stored) {
  const qint64* position = stored ? std::get_if<qint64>(&*stored) : nullptr;
  if (!position || *position < 0 || *position > 2) return ThemeMode::dark;
  return ThemeModes::all[*position];
}

EnumToken tokenOf(const std::optional<PreferenceStore::Value>& stored) {
  if (!stored) return {};
  if (const auto* text = std::get_if<QString>(&*stored)) return EnumToken(*text);
  return {};
}

}  // namespace

ThemeState ThemeState::copyWith(const Changes& changes) const {
  ThemeState copy;
  copy.themeMode = changes.themeMode.valueOr(themeMode);
  copy.density = changes.density.valueOr(density);
  copy.glass = changes.glass.valueOr(glass);
  copy.stateType = changes.stateType.valueOr(stateType);
  copy.error = changes.error.valueOr(error);
  return copy;
}

ThemeStateController::ThemeStateController(std::shared_ptr<PreferenceStore> preferences,
                                           QObject* parent)
    : StateController(QStringLiteral("ThemeStateController"), ThemeState{}, parent),
      _preferences(std::move(preferences)) {}

QCoro::Task<> ThemeStateController::_settle(QString handler, Body<ThemeState> body) {
  return handle(
      std::move(handler),
      [this, body = std::move(body)]() -> QCoro::Task<> {
        QPointer<ThemeStateController> self(this);
        const ThemeState next = co_await body();
        if (!self) co_return;
        setState(next.copyWith({.stateType = StateType::idle, .error = std::exception_ptr()}));
      },
      [self = QPointer<ThemeStateController>(this)](std::exception_ptr error,
                                                    QString) -> QCoro::Task<> {
        if (self)
          self->setState(self->state().copyWith({.stateType = StateType::failure, .error = error}));
        co_return;
      });
}

QCoro::Task<> ThemeStateController::loadPreferences() {
  return _settle(QStringLiteral("load theme preferences"), [this]() -> QCoro::Task<ThemeState> {
    QPointer<ThemeStateController> self(this);
    auto preferences = _preferences;
    const ThemeMode mode = themeModeFrom(preferences->get(QString::fromLatin1(themeModeKey)));
    const QString legacy = QString::fromLatin1(legacyColorPresetKey);
    if (preferences->containsKey(legacy)) co_await preferences->remove(legacy);
    if (!self) co_return ThemeState{};  // gone: nobody reads the result
    const AppDensity density =
        byToken<AppDensity>(tokenOf(preferences->get(QString::fromLatin1(densityKey))))
            .value_or(AppDensity::compact);
    const AppGlassMode glass =
        byToken<AppGlassMode>(tokenOf(preferences->get(QString::fromLatin1(glassKey))))
            .value_or(AppGlassMode::flat);
    co_return state().copyWith({.themeMode = mode, .density = density, .glass = glass});
  });
}

QCoro::Task<> ThemeStateController::setThemeMode(ThemeMode mode) {
  return _settle(QStringLiteral("set theme mode"), [this, mode]() -> QCoro::Task<ThemeState> {
    QPointer<ThemeStateController> self(this);
    co_await _preferences->commit(QString::fromLatin1(themeModeKey), static_cast<qint64>(mode));
    if (!self) co_return ThemeState{};
    co_return state().copyWith({.themeMode = mode});
  });
}

QCoro::Task<> ThemeStateController::setDensity(AppDensity density) {
  return _settle(QStringLiteral("set density"), [this, density]() -> QCoro::Task<ThemeState> {
    QPointer<ThemeStateController> self(this);
    co_await _preferences->commit(QString::fromLatin1(densityKey), AppDensities::name(density));
    if (!self) co_return ThemeState{};
    co_return state().copyWith({.density = density});
  });
}

QCoro::Task<> ThemeStateController::setGlass(AppGlassMode glass) {
  return _settle(QStringLiteral("set glass"), [this, glass]() -> QCoro::Task<ThemeState> {
    QPointer<ThemeStateController> self(this);
    co_await _preferences->commit(QString::fromLatin1(glassKey), AppGlassModes::name(glass));
    if (!self) co_return ThemeState{};
    co_return state().copyWith({.glass = glass});
  });
}

}  // namespace lyrette
