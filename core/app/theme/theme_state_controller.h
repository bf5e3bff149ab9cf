#pragma once

#include "core/app/theme/app_density.h"
#include "core/app/theme/theme_mode.h"
#include "core/utils/controllers/state_controller.h"
#include "core/utils/controllers/state_type.h"
#include "core/utils/patch.h"

#include <QtQml/qqmlregistration.h>

#include <exception>
#include <memory>

namespace lyrette {

class PreferenceStore;

// The appearance the user chose, and how the last change of it went.
struct ThemeState {
  Q_GADGET
  QML_VALUE_TYPE(themeState)
  Q_PROPERTY(lyrette::AppThemeEnums::ThemeMode themeMode MEMBER themeMode CONSTANT)
  Q_PROPERTY(lyrette::AppThemeEnums::AppDensity density MEMBER density CONSTANT)
  Q_PROPERTY(lyrette::AppThemeEnums::AppGlassMode glass MEMBER glass CONSTANT)
  Q_PROPERTY(lyrette::StateTypes::StateType stateType MEMBER stateType CONSTANT)

 public:
  ThemeMode themeMode = ThemeMode::dark;
  AppDensity density = AppDensity::comfortable;
  AppGlassMode glass = AppGlassMode::flat;
  StateType stateType = StateType::idle;
  std::exception_ptr error;

  struct Changes {
    Patch<ThemeMode> themeMode{};
    Patch<AppDensity> density{};
    Patch<AppGlassMode> glass{};
    Patch<StateType> stateType{};
    Patch<std::exception_ptr> error{};
  };
  ThemeState copyWith(const Changes& changes) const;

  bool operator==(const ThemeState&) const = default;
};

// Owns the theme mode, density and glass mode; reads them from the preferences once at start-up
// and writes every change back before showing it.
class ThemeStateController : public StateController<ThemeState> {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by the start-up load")
  Q_PROPERTY(lyrette::ThemeState state READ state NOTIFY stateChanged)

 public:
  static constexpr auto themeModeKey = "theme_mode";
  static constexpr auto densityKey = "app_density";
  static constexpr auto glassKey = "app_glass";
  // A setting of earlier versions, dropped at load.
  static constexpr auto legacyColorPresetKey = "color_preset";

  explicit ThemeStateController(std::shared_ptr<PreferenceStore> preferences,
                                QObject* parent = nullptr);

  // None of these fails: a failure ends in the state.
  QCoro::Task<> loadPreferences();
  QCoro::Task<> setThemeMode(ThemeMode mode);
  QCoro::Task<> setDensity(AppDensity density);
  QCoro::Task<> setGlass(AppGlassMode glass);

 private:
  QCoro::Task<> _settle(QString handler, Body<ThemeState> body);

  std::shared_ptr<PreferenceStore> _preferences;
};

}  // namespace lyrette
