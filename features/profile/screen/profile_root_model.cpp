#include "features/profile/screen/profile_root_model.h"

#include "core/app/dependencies.h"
#include "core/app/locale/locale_controller.h"
#include "core/app/locale/locale_scope.h"
#include "core/app/push/push_scope.h"
#include "core/app/theme/theme_state_controller.h"
#include "core/data/models/library_auto_archive.h"
#include "core/data/sources/remote/orvanta_api.h"
#include "core/l10n/app_localizations.h"
#include "core/scopes/dependencies_scope.h"
#include "core/utils/app_clock.h"
#include "core/utils/async/detach.h"
#include "features/profile/controllers/lastfm_scope.h"
#include "features/profile/controllers/profile_scope.h"
#include "features/profile/screen/settings_choices.h"

#include <QJSEngine>

namespace lyrette {

namespace {

// The glyphs are ligature names of the icon font.
struct DoorSpec {
  const char* route;
  int group;
  const char* glyph;
};

constexpr DoorSpec kDoors[] = {
    {"profilePlatformPicker", 2, "music_note"},
    {"profileLastfm", 2, "radio"},
    {"profileLibraryArchive", 2, "archive"},
    {"profileNotifications", 3, "notifications"},
    {"profileBlocked", 3, "block"},
    {"profileAppearance", 4, "palette"},
    {"profileLanguage", 4, "translate"},
    {"profileSectionAbout", 5, "info"},
};

const QString kEditProfile = QStringLiteral("profileEditProfile");

}  // namespace

ProfileRootModel::ProfileRootModel(QQuickItem* parent)
    : QQuickItem(parent), _retry(Clock::system()) {}

ProfileRootModel::~ProfileRootModel() {
  *_alive = false;
  _retry.cancel();
}

std::optional<QString> ProfileRootModel::musicAppValue(const Inputs& inputs,
                                                       const AppLocalizations& texts) {
  const std::optional<QString> id =
      inputs.profile ? inputs.profile->primaryPlatformId : std::optional<QString>();
  if (!id) return texts.profilePlatformNone();
  // An id the catalogue lacks (not loaded yet, or unknown) shows no value.
  const auto found = inputs.catalog.constFind(*id);
  if (found == inputs.catalog.constEnd()) return std::nullopt;
  return found->name;
}

std::optional<QString> ProfileRootModel::archiveValue(const std::optional<UserProfile>& profile,
                                                      const AppLocalizations& texts) {
  const std::optional<LibraryAutoArchive> value =
      resolveLibraryAutoArchive(profile ? profile->libraryAutoArchiveAfterHours : std::nullopt);
  if (!value) return std::nullopt;
  return SettingsChoices::archiveLabel(*value, texts);
}

QString ProfileRootModel::appearanceValue(ThemeMode mode, AppDensity density,
                                          const AppLocalizations& texts) {
  const QString theme = mode == ThemeMode::light  ? texts.profileAppearanceLight()
                        : mode == ThemeMode::dark ? texts.profileAppearanceDark()
                                                  : texts.profileAppearanceSystem();
  return texts.profileAppearanceValue(theme, density == AppDensity::compact
                                                 ? QStringLiteral("compact")
                                                 : QStringLiteral("comfortable"));
}

QString ProfileRootModel::languageValue(AppLocale locale, const AppLocalizations& texts) {
  return AppLocales::nativeName(locale).value_or(texts.profileLanguageSystem());
}

std::optional<QString> ProfileRootModel::lastfmValue(
    const std::optional<LastfmConnection>& connection, const AppLocalizations& texts) {
  if (!connection) return std::nullopt;
  if (!connection->connected) return texts.profileLastfmNotConnected();
  return connection->username;
}

QList<ProfileRootModel::Door> ProfileRootModel::doorsOf(const Inputs& inputs,
                                                        const AppLocalizations& texts,
                                                        bool masterDetail,
                                                        const QString& openedName) {
  QList<Door> doors;
  for (const DoorSpec& spec : kDoors) {
    Door door;
    // The About door's page is the route "profileAbout"; its label is the section's.
    door.route = QString::fromLatin1(spec.route);
    if (door.route == QLatin1String("profileSectionAbout"))
      door.route = QStringLiteral("profileAbout");
    door.group = spec.group;
    door.glyph = QString::fromLatin1(spec.glyph);
    if (door.route == QLatin1String("profilePlatformPicker")) {
      door.label = texts.profileDefaultMusicApp();
      door.value = musicAppValue(inputs, texts);
    } else if (door.route == QLatin1String("profileLastfm")) {
      door.label = texts.profileLastfm();
      door.value = lastfmValue(inputs.lastfm, texts);
    } else if (door.route == QLatin1String("profileLibraryArchive")) {
      door.label = texts.profileLibraryArchive();
      door.value = archiveValue(inputs.profile, texts);
    } else if (door.route == QLatin1String("profileNotifications")) {
      if (inputs.push == PushStatus::unavailable) continue;
      door.label = texts.profileNotifications();
      door.value = inputs.push == PushStatus::on        ? texts.profileNotificationsOn()
                   : inputs.push == PushStatus::blocked ? texts.profileNotificationsBlocked()
                                                        : texts.profileNotificationsOff();
    } else if (door.route == QLatin1String("profileBlocked")) {
      door.label = texts.profileBlocked();
    } else if (door.route == QLatin1String("profileAppearance")) {
      door.label = texts.profileAppearance();
      door.value = appearanceValue(inputs.themeMode, inputs.density, texts);
    } else if (door.route == QLatin1String("profileLanguage")) {
      door.label = texts.profileLanguage();
      door.value = languageValue(inputs.locale, texts);
    } else {
      door.label = texts.profileSectionAbout();
    }
    door.selected = masterDetail && openedName == door.route;
    doors.append(door);
  }
  return doors;
}

void ProfileRootModel::setInputs(Inputs inputs) {
  _inputs = std::move(inputs);
  _changed();
}

void ProfileRootModel::setTexts(const AppLocalizations* texts) {
  _texts = texts;
  _changed();
}

void ProfileRootModel::setOpenedName(const QString& name) {
  if (_openedName == name) return;
  _openedName = name;
  _changed();
}

void ProfileRootModel::setMasterDetail(bool masterDetail) {
  if (_masterDetail == masterDetail) return;
  _masterDetail = masterDetail;
  _changed();
}

void ProfileRootModel::_changed() {
  _doors.reset();
  Q_EMIT changed();
}

QJSValue ProfileRootModel::doors() const {
  _readEarly();
  // Made once per change, as script objects: each group filters the list and each door reads its
  // own, which from a list of maps would make every door's object (and its keys) again at every
  // read.
  if (_doors) return *_doors;
  QJSEngine* engine = qjsEngine(this);
  if (!engine) return {};
  const QList<Door> doors =
      _texts ? doorsOf(_inputs, *_texts, _masterDetail, _openedName) : QList<Door>();
  QJSValue list = engine->newArray(doors.size());
  for (qsizetype i = 0; i < doors.size(); ++i) {
    const Door& door = doors[i];
    QJSValue object = engine->newObject();
    object.setProperty(QStringLiteral("route"), door.route);
    object.setProperty(QStringLiteral("label"), door.label);
    object.setProperty(QStringLiteral("glyph"), door.glyph);
    object.setProperty(QStringLiteral("group"), door.group);
    object.setProperty(QStringLiteral("selected"), door.selected);
    object.setProperty(QStringLiteral("hasValue"), door.value.has_value());
    if (door.value) object.setProperty(QStringLiteral("value"), *door.value);
    list.setProperty(quint32(i), object);
  }
  _doors = list;
  return list;
}

QString ProfileRootModel::identityLabel() const {
  _readEarly();
  if (_inputs.profile) return _inputs.profile->name;
  return _texts ? _texts->profileYourName() : QString();
}

bool ProfileRootModel::identityTouched() const {
  _readEarly();
  const auto& p = _inputs.profile;
  return p && (p->avatarRemoved || p->nameRemoved || p->usernameRemoved);
}

QString ProfileRootModel::identitySubtitle() const {
  _readEarly();
  if (identityTouched()) return _texts ? _texts->moderationProfileTouched() : QString();
  if (_inputs.profile && !_inputs.profile->username.isEmpty())
    return QStringLiteral("@") + _inputs.profile->username;
  return {};
}

QString ProfileRootModel::avatarUrl() const {
  _readEarly();
  return _inputs.profile ? _inputs.profile->avatarUrl.value_or(QString()) : QString();
}

bool ProfileRootModel::identitySelected() const {
  return _masterDetail && _openedName == kEditProfile;
}

void ProfileRootModel::loadCatalog(std::shared_ptr<OrvantaAPI> api) {
  _api = std::move(api);
  detach(_loadCatalog(), QStringLiteral("ProfileRootModel.loadCatalog"));
}

QCoro::Task<> ProfileRootModel::_loadCatalog() {
  if (!_api) co_return;
  const std::shared_ptr<bool> alive = _alive;
  std::optional<QList<Platform>> platforms;
  try {
    auto loading = _api->getPlatforms();
    platforms = co_await std::move(loading);
  } catch (const std::exception&) {
    if (*alive) _retry.schedule([this] { detach(_loadCatalog()); });
    co_return;
  }
  if (!*alive) co_return;
  _retry.reset();
  _inputs.catalog.clear();
  for (const Platform& platform : *platforms) _inputs.catalog.insert(platform.id, platform);
  _changed();
}

void ProfileRootModel::componentComplete() {
  QQuickItem::componentComplete();
  _attach();
}

void ProfileRootModel::_attach() {
  Dependencies* dependencies = nullptr;
  if (findScope<DependencyInherited>(this)) dependencies = &DependencyInherited::of(this);
  if (auto* scope = findScope<ProfileScope>(this))
    _connections << connect(scope, &ProfileScope::stateChanged, this,
                            &ProfileRootModel::_readScopes);
  if (auto* scope = findScope<LastfmScope>(this))
    _connections << connect(scope, &LastfmScope::stateChanged, this,
                            &ProfileRootModel::_readScopes);
  if (auto* scope = findScope<PushScope>(this))
    _connections << connect(scope, &PushScope::stateChanged, this, &ProfileRootModel::_readScopes);
  if (auto* scope = findScope<LocaleScope>(this))
    _connections << connect(scope, &LocaleScope::textsChanged, this,
                            &ProfileRootModel::_readScopes);
  if (dependencies) {
    if (dependencies->themeController.isSet())
      _connections << connect(dependencies->themeController.get().get(),
                              &ThemeStateController::stateChanged, this,
                              &ProfileRootModel::_readScopes);
    if (dependencies->localeController.isSet())
      _connections << connect(dependencies->localeController.get().get(),
                              &LocaleController::valueChanged, this,
                              &ProfileRootModel::_readScopes);
  }
  _readScopes();
  if (dependencies) {
    if (dependencies->api.isSet()) loadCatalog(dependencies->api.get());
  }
}

ProfileRootModel::Inputs ProfileRootModel::_scopedInputs() const {
  Inputs inputs = _inputs;
  if (findScope<ProfileScope>(this)) inputs.profile = ProfileScope::profileOf(this);
  if (const auto push = PushScope::maybeStateOf(this)) inputs.push = push->status;
  if (const auto lastfm = LastfmScope::maybeStateOf(this)) inputs.lastfm = lastfm->connection;
  if (findScope<DependencyInherited>(this)) {
    Dependencies& dependencies = DependencyInherited::of(this);
    if (dependencies.themeController.isSet()) {
      inputs.themeMode = dependencies.themeController.get()->state().themeMode;
      inputs.density = dependencies.themeController.get()->state().density;
    }
    if (dependencies.localeController.isSet())
      inputs.locale = dependencies.localeController.get()->value();
  }
  return inputs;
}

void ProfileRootModel::_readEarly() const {
  if (_readOnce || isComponentComplete()) return;
  _readOnce = true;
  // Not placed yet: the scopes are read at completion.
  if (!findScope<LocaleScope>(this)) return;
  _texts = &LocaleScope::catalogOf(this);
  _inputs = _scopedInputs();
  _doors.reset();
}

void ProfileRootModel::_readScopes() {
  const AppLocalizations* texts =
      findScope<LocaleScope>(this) ? &LocaleScope::catalogOf(this) : _texts;
  Inputs inputs = _scopedInputs();
  // What the page read in its place already.
  if (texts == _texts && inputs == _inputs) return;
  _texts = texts;
  setInputs(std::move(inputs));
}

}  // namespace lyrette
