#include "features/profile/screen/platform_picker_model.h"

#include "core/app/dependencies.h"
#include "core/app/lens/track_lens_controller.h"
#include "core/data/models/profile_records.h"
#include "core/data/sources/remote/orvanta_api.h"
#include "core/l10n/app_localizations.h"
#include "core/scopes/dependencies_scope.h"
#include "core/utils/async/detach.h"
#include "core/utils/logging/logger.h"
#include "core/widgets/sheets/sheet_stack.h"
#include "core/widgets/toasts/toaster.h"
#include "features/profile/controllers/profile_scope.h"
#include "features/profile/controllers/profile_state_controller.h"
#include "features/profile/screen/settings_kit.h"

#include <QQmlComponent>
#include <QQmlEngine>

namespace lyrette {

PlatformPickerModel::PlatformPickerModel(QQuickItem* parent) : QQuickItem(parent) {}

PlatformPickerModel::~PlatformPickerModel() {
  *_alive = false;
}

void PlatformPickerModel::setControllers(ProfileStateController* profile,
                                         std::shared_ptr<TrackLensController> lens,
                                         const AppLocalizations* texts) {
  _lens = std::move(lens);
  _texts = texts;
  setProfile(profile);
  if (_lens)
    connect(_lens.get(), &TrackLensController::platformChanged, this,
            &PlatformPickerModel::changed);
  Q_EMIT changed();
}

ProfileStateController* PlatformPickerModel::profile() const {
  return _profile;
}

void PlatformPickerModel::setProfile(ProfileStateController* profile) {
  if (_profile) disconnect(_profile, nullptr, this, nullptr);
  _profile = profile;
  if (_profile)
    connect(_profile, &ProfileStateController::stateChanged, this, &PlatformPickerModel::changed);
  Q_EMIT changed();
}

void PlatformPickerModel::componentComplete() {
  QQuickItem::componentComplete();
  // A sheet is placed in its stack after it is made: look the scopes up from there.
  if (findScope<DependencyInherited>(this)) {
    attach();
  } else {
    QMetaObject::invokeMethod(this, &PlatformPickerModel::attach, Qt::QueuedConnection);
  }
}

void PlatformPickerModel::attach() {
  const AppLocalizations* texts = followCatalog(this, [this](const AppLocalizations* next) {
    _texts = next;
    Q_EMIT changed();
  });
  if (!findScope<DependencyInherited>(this)) return;
  Dependencies& dependencies = DependencyInherited::of(this);
  if (dependencies.api.isSet()) _api = dependencies.api.get();
  ProfileStateController* profile = _profile;
  if (!profile) {
    if (ProfileScope* scope = ProfileScope::servingOf(this)) profile = scope->controller();
  }
  setControllers(
      profile,
      dependencies.trackLensController.isSet() ? dependencies.trackLensController.get() : nullptr,
      texts);
  load();
}

void PlatformPickerModel::load() {
  detach(_load(), QStringLiteral("PlatformPickerModel.load"));
}

QCoro::Task<> PlatformPickerModel::_load() {
  _loadState = 0;
  Q_EMIT changed();
  const std::shared_ptr<bool> alive = _alive;
  QList<Platform> platforms;
  bool ok = false;
  if (_api) {
    try {
      auto loading = _api->getPlatforms();
      platforms = co_await std::move(loading);
      ok = true;
    } catch (const std::exception&) {
    }
  }
  if (!*alive) co_return;
  show(platforms, ok);
}

void PlatformPickerModel::show(const QList<Platform>& platforms, bool loaded) {
  _platforms.clear();
  _records = platforms;
  for (const Platform& platform : platforms)
    _platforms.append(
        QVariantMap{{"id", platform.id}, {"name", platform.name}, {"logoUrl", platform.logoUrl}});
  _loadState = loaded && !_platforms.isEmpty() ? 2 : 1;
  Q_EMIT changed();
}

void PlatformPickerModel::showSample(const QVariantList& platforms) {
  QList<Platform> records;
  for (const QVariant& each : platforms) {
    const QVariantMap map = each.toMap();
    records.append(Platform{map.value("id").toString(), map.value("name").toString(),
                            map.value("logoUrl").toString(), static_cast<int>(records.size())});
  }
  show(records, true);
}

QVariant PlatformPickerModel::recordOf(const QString& platformId) const {
  for (const Platform& platform : _records) {
    if (platform.id == platformId) return QVariant::fromValue(platform);
  }
  return {};
}

void PlatformPickerModel::pick(const QString& platformId) {
  detach(_pick(platformId), QStringLiteral("PlatformPickerModel.pick"));
}

QCoro::Task<> PlatformPickerModel::_pick(QString platformId) {
  const std::shared_ptr<bool> alive = _alive;
  auto selecting = select(platformId);
  const bool saved = co_await std::move(selecting);
  if (saved && *alive) Q_EMIT this->saved(platformId);
}

void PlatformPickerModel::setAxis(int axis) {
  if (axis == _axis || (axis != listening && axis != covers)) return;
  _axis = axis;
  Q_EMIT changed();
}

std::optional<QString> PlatformPickerModel::_primary() const {
  const auto& profile = _profile ? _profile->profile() : std::optional<UserProfile>();
  return profile ? profile->primaryPlatformId : std::nullopt;
}

QString PlatformPickerModel::selectedId() const {
  if (_axis == covers) {
    const std::optional<QString> override = _lens ? _lens->platform() : std::nullopt;
    return override.value_or(_primary().value_or(QString()));
  }
  return _pending.value_or(_primary().value_or(QString()));
}

QCoro::Task<bool> PlatformPickerModel::select(QString platformId) {
  if (_axis == covers) {
    auto setting = _selectCovers(platformId);
    co_await std::move(setting);
    co_return false;
  }
  auto saving = _selectListening(platformId);
  co_return co_await std::move(saving);
}

QCoro::Task<> PlatformPickerModel::_selectCovers(QString platformId) {
  if (!_lens) co_return;
  // The primary platform itself clears the override rather than repeating it.
  std::optional<QString> id = platformId;
  if (id == _primary()) id.reset();
  if (_lens->platform() == id) co_return;
  auto setting = _lens->setPlatform(id);
  co_await std::move(setting);
}

QCoro::Task<bool> PlatformPickerModel::_selectListening(QString platformId) {
  const std::optional<QString> current = _pending ? _pending : _primary();
  if (_saving || !_profile || current == platformId) co_return false;
  _pending = platformId;
  _saving = true;
  Q_EMIT changed();
  const std::shared_ptr<bool> alive = _alive;
  const AppLocalizations* texts = _texts;
  std::exception_ptr failure;
  try {
    auto writing = _profile->writeProfile(UpdateProfileRequest{.primaryPlatformId = platformId});
    co_await std::move(writing);
  } catch (const std::exception&) {
    failure = std::current_exception();
  }
  if (!*alive) co_return false;
  _pending.reset();
  _saving = false;
  Q_EMIT changed();
  if (failure) {
    if (texts)
      Q_EMIT failed(Toasts::errorText(*texts, texts->profilePlatformUpdateFailed(), failure));
    co_return false;
  }
  co_return true;
}

QCoro::Task<std::optional<Platform>> askPrimaryPlatform(QPointer<QQuickItem> context) {
  SheetStack* stack = context ? SheetStack::of(context) : nullptr;
  QQmlEngine* engine = context ? qmlEngine(context) : nullptr;
  ProfileScope* scope = ProfileScope::servingOf(context);
  if (!stack || !engine || !scope || !scope->controller()) {
    logWarning(QStringLiteral("[PlatformPicker] Nothing to ask for a primary platform with"));
    co_return std::nullopt;
  }
  static const QString name = QStringLiteral("profile:PlatformPickerCard");
  auto* card = stack->findChild<QQmlComponent*>(name, Qt::FindDirectChildrenOnly);
  if (!card) {
    card = new QQmlComponent(
        engine, QUrl(QStringLiteral("qrc:/Lyrette/Profile/views/PlatformPickerCard.qml")), stack);
    card->setObjectName(name);
  }
  // Sheets lie outside the app's scopes: the card is handed the profile it writes.
  const QVariantMap properties{
      {QStringLiteral("profile"), QVariant::fromValue(scope->controller())}};
  QVariant result;
  try {
    auto asking = stack->sheet(context, card, properties);
    result = co_await std::move(asking);
  } catch (const SheetStackGone&) {
    co_return std::nullopt;
  }
  if (result.metaType() != QMetaType::fromType<Platform>()) co_return std::nullopt;
  co_return result.value<Platform>();
}

}  // namespace lyrette
