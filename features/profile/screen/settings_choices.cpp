#include "features/profile/screen/settings_choices.h"

#include "core/app/dependencies.h"
#include "core/app/locale/locale_controller.h"
#include "core/app/locale/locale_scope.h"
#include "core/app/theme/theme_state_controller.h"
#include "core/data/models/profile_records.h"
#include "core/l10n/app_localizations.h"
#include "core/scopes/dependencies_scope.h"
#include "core/utils/async/detach.h"
#include "core/widgets/toasts/toaster.h"
#include "features/profile/controllers/profile_scope.h"
#include "features/profile/screen/settings_kit.h"

namespace lyrette {

namespace SettingsChoices {

QList<ChoiceRow> themeModes(const AppLocalizations& texts) {
  return {{int(ThemeMode::light), texts.profileAppearanceLight(), {}, "light_mode"},
          {int(ThemeMode::system), texts.profileAppearanceSystem(),
           texts.profileAppearanceSystemDescription(), "brightness_auto"},
          {int(ThemeMode::dark), texts.profileAppearanceDark(), {}, "dark_mode"}};
}

QList<ChoiceRow> glassModes(const AppLocalizations& texts) {
  return {{int(AppGlassMode::flat), texts.profileGlassFlat(), texts.profileGlassFlatDescription(),
           "crop_square"},
          {int(AppGlassMode::liquid), texts.profileGlassLiquid(),
           texts.profileGlassLiquidDescription(), "water_drop"},
          {int(AppGlassMode::automatic), texts.profileGlassAutomatic(),
           texts.profileGlassAutomaticDescription(), "auto_awesome"}};
}

QList<ChoiceRow> densities(const AppLocalizations& texts) {
  return {{int(AppDensity::comfortable), texts.profileDensityComfortable(),
           texts.profileDensityComfortableDescription(), "format_size"},
          {int(AppDensity::compact), texts.profileDensityCompact(),
           texts.profileDensityCompactDescription(), "density_small"}};
}

QList<ChoiceRow> languages(const AppLocalizations& texts, const QList<QLocale>& platformLocales) {
  QList<ChoiceRow> rows;
  for (AppLocale value : AppLocales::values()) {
    if (value == AppLocale::system) {
      // The system choice names, in its own language, what it resolves to now.
      const QString name =
          AppLocales::nativeName(AppLocales::systemOn(platformLocales)).value_or(QString());
      rows.append({int(value),
                   texts.profileLanguageSystem(),
                   texts.profileLanguageSystemOnDevice(name),
                   {}});
    } else {
      rows.append({int(value), AppLocales::nativeName(value).value_or(QString()), {}, {}});
    }
  }
  return rows;
}

QString archiveLabel(LibraryAutoArchive value, const AppLocalizations& texts) {
  switch (value) {
    case LibraryAutoArchive::manual:
      return texts.profileLibraryArchiveManual();
    case LibraryAutoArchive::day:
      return texts.profileLibraryArchiveDay();
    case LibraryAutoArchive::week:
      return texts.profileLibraryArchiveWeek();
    case LibraryAutoArchive::month:
      return texts.profileLibraryArchiveMonth();
  }
  return {};
}

QList<ChoiceRow> archiveChoices(const AppLocalizations& texts) {
  QList<ChoiceRow> rows;
  for (LibraryAutoArchive value : {LibraryAutoArchive::manual, LibraryAutoArchive::day,
                                   LibraryAutoArchive::week, LibraryAutoArchive::month}) {
    rows.append({int(value),
                 archiveLabel(value, texts),
                 value == LibraryAutoArchive::manual
                     ? texts.profileLibraryArchiveManualDescription()
                     : QString(),
                 {}});
  }
  return rows;
}

QVariantList toVariant(const QList<ChoiceRow>& rows) {
  QVariantList list;
  for (const ChoiceRow& row : rows)
    list.append(QVariantMap{{"value", row.value},
                            {"label", row.label},
                            {"description", row.description},
                            {"glyph", row.glyph}});
  return list;
}

}  // namespace SettingsChoices

DeviceSettingsModel::DeviceSettingsModel(QQuickItem* parent) : QQuickItem(parent) {}

void DeviceSettingsModel::setControllers(std::shared_ptr<ThemeStateController> theme,
                                         std::shared_ptr<LocaleController> locale,
                                         const AppLocalizations* texts) {
  _theme = std::move(theme);
  _locale = std::move(locale);
  _texts = texts;
  if (_theme)
    connect(_theme.get(), &ThemeStateController::stateChanged, this, &DeviceSettingsModel::changed);
  if (_locale)
    connect(_locale.get(), &LocaleController::valueChanged, this, &DeviceSettingsModel::changed);
  Q_EMIT changed();
}

void DeviceSettingsModel::componentComplete() {
  QQuickItem::componentComplete();
  const AppLocalizations* texts = followCatalog(this, [this](const AppLocalizations* next) {
    _texts = next;
    Q_EMIT changed();
  });
  if (!findScope<DependencyInherited>(this)) {
    setControllers(nullptr, nullptr, texts);
    return;
  }
  Dependencies& dependencies = DependencyInherited::of(this);
  setControllers(
      dependencies.themeController.isSet() ? dependencies.themeController.get() : nullptr,
      dependencies.localeController.isSet() ? dependencies.localeController.get() : nullptr, texts);
}

int DeviceSettingsModel::themeMode() const {
  return _theme ? int(_theme->state().themeMode) : int(ThemeMode::system);
}
int DeviceSettingsModel::glass() const {
  return _theme ? int(_theme->state().glass) : int(AppGlassMode::flat);
}
int DeviceSettingsModel::density() const {
  return _theme ? int(_theme->state().density) : int(AppDensity::comfortable);
}
int DeviceSettingsModel::locale() const {
  return _locale ? int(_locale->value()) : int(AppLocale::system);
}

QVariantList DeviceSettingsModel::themeModes() const {
  return _texts ? SettingsChoices::toVariant(SettingsChoices::themeModes(*_texts)) : QVariantList();
}
QVariantList DeviceSettingsModel::glassModes() const {
  return _texts ? SettingsChoices::toVariant(SettingsChoices::glassModes(*_texts)) : QVariantList();
}
QVariantList DeviceSettingsModel::densities() const {
  return _texts ? SettingsChoices::toVariant(SettingsChoices::densities(*_texts)) : QVariantList();
}
QVariantList DeviceSettingsModel::languages() const {
  if (!_texts) return {};
  const QList<QLocale> platform =
      _locale ? _locale->platformLocales() : AppLocales::platformPreferredLocales();
  return SettingsChoices::toVariant(SettingsChoices::languages(*_texts, platform));
}

bool DeviceSettingsModel::chooseThemeMode(int mode) {
  if (!_theme || mode == themeMode() || mode < 0 || mode > int(ThemeMode::dark)) return false;
  detach(_theme->setThemeMode(ThemeMode(mode)));
  return true;
}

bool DeviceSettingsModel::chooseGlass(int glass) {
  if (!_theme || glass == this->glass() || glass < 0 || glass > int(AppGlassMode::automatic))
    return false;
  detach(_theme->setGlass(AppGlassMode(glass)));
  return true;
}

bool DeviceSettingsModel::chooseDensity(int density) {
  if (!_theme || density == this->density() || density < 0 || density > int(AppDensity::compact))
    return false;
  detach(_theme->setDensity(AppDensity(density)));
  return true;
}

bool DeviceSettingsModel::chooseLocale(int locale) {
  if (!_locale || locale == this->locale() || locale < 0 || locale >= AppLocales::values().size())
    return false;
  detach(_locale->setLocale(AppLocale(locale)));
  return true;
}

LibraryArchiveModel::LibraryArchiveModel(QQuickItem* parent) : QQuickItem(parent) {}

LibraryArchiveModel::~LibraryArchiveModel() {
  *_alive = false;
}

void LibraryArchiveModel::setController(ProfileStateController* controller,
                                        const AppLocalizations* texts) {
  _controller = controller;
  _texts = texts;
  if (_controller)
    connect(_controller, &ProfileStateController::stateChanged, this,
            &LibraryArchiveModel::changed);
  Q_EMIT changed();
}

void LibraryArchiveModel::componentComplete() {
  QQuickItem::componentComplete();
  const AppLocalizations* texts = followCatalog(this, [this](const AppLocalizations* next) {
    _texts = next;
    Q_EMIT changed();
  });
  if (!findScope<ProfileScope>(this) || !texts) return;
  setController(&ProfileScope::controllerOf(this), texts);
}

int LibraryArchiveModel::chosen() const {
  if (_pending) return int(*_pending);
  const auto& profile = _controller ? _controller->profile() : std::optional<UserProfile>();
  const auto value =
      resolveLibraryAutoArchive(profile ? profile->libraryAutoArchiveAfterHours : std::nullopt);
  return value ? int(*value) : -1;
}

QVariantList LibraryArchiveModel::choices() const {
  return _texts ? SettingsChoices::toVariant(SettingsChoices::archiveChoices(*_texts))
                : QVariantList();
}

void LibraryArchiveModel::select(int value) {
  if (value < 0 || value > int(LibraryAutoArchive::month)) return;
  detach(selectTask(LibraryAutoArchive(value)), QStringLiteral("LibraryArchiveModel.select"));
}

QCoro::Task<> LibraryArchiveModel::selectTask(LibraryAutoArchive value) {
  if (_saving || !_controller || chosen() == int(value)) co_return;
  _pending = value;
  _saving = true;
  Q_EMIT changed();
  const std::shared_ptr<bool> alive = _alive;
  std::exception_ptr failure;
  try {
    // Manual sends the field explicitly empty, which clears stored hours.
    auto writing = _controller->writeProfile(
        UpdateProfileRequest{.libraryAutoArchiveAfterHours = hoursOf(value)});
    co_await std::move(writing);
  } catch (const std::exception&) {
    failure = std::current_exception();
  }
  if (!*alive) co_return;
  _pending.reset();
  _saving = false;
  Q_EMIT changed();
  if (failure && _texts)
    Q_EMIT failed(Toasts::errorText(*_texts, _texts->profileLibraryArchiveFailed(), failure));
}

}  // namespace lyrette
