#include "features/profile/screen/notifications_model.h"

#include "core/app/date_format.h"
#include "core/app/push/push_scope.h"
#include "core/app/push/push_state.h"
#include "core/data/models/profile_records.h"
#include "core/l10n/app_localizations.h"
#include "core/scopes/dependencies_scope.h"
#include "core/utils/async/detach.h"
#include "core/widgets/toasts/toaster.h"
#include "features/profile/controllers/profile_scope.h"
#include "features/profile/controllers/profile_state_controller.h"
#include "features/profile/screen/settings_kit.h"

#include <QVariantMap>

namespace lyrette {

namespace {

constexpr std::array<NotificationKind, 3> kKinds{
    NotificationKind::replies, NotificationKind::tracks, NotificationKind::friends};

QString kindTitle(NotificationKind kind, const AppLocalizations& texts) {
  switch (kind) {
    case NotificationKind::replies:
      return texts.pushChannelReplies();
    case NotificationKind::tracks:
      return texts.pushChannelTracks();
    case NotificationKind::friends:
      return texts.pushChannelFriends();
  }
  return {};
}

QString kindIcon(NotificationKind kind) {
  switch (kind) {
    case NotificationKind::replies:
      return QStringLiteral("reply");
    case NotificationKind::tracks:
      return QStringLiteral("music_note");
    case NotificationKind::friends:
      return QStringLiteral("group");
  }
  return {};
}

std::optional<NotificationDelivery> deliveryOf(const NotificationPreferences& preferences,
                                               NotificationKind kind) {
  switch (kind) {
    case NotificationKind::replies:
      return preferences.replies;
    case NotificationKind::tracks:
      return preferences.tracks;
    case NotificationKind::friends:
      return preferences.friends;
  }
  return std::nullopt;
}

QString deliveryLabel(NotificationDelivery delivery, const AppLocalizations& texts) {
  switch (delivery) {
    case NotificationDelivery::instant:
      return texts.profileNotificationsInstant();
    case NotificationDelivery::digest:
      return texts.profileNotificationsDigest();
    case NotificationDelivery::off:
      return texts.profileNotificationsOffChoice();
  }
  return {};
}

}  // namespace

NotificationsSections NotificationsSections::of(PushStatus status,
                                                const std::optional<UserProfile>& profile) {
  if (status != PushStatus::on || !profile) return {};
  // A profile the server sent without preferences follows the defaults.
  const NotificationPreferences preferences =
      profile->notifications.value_or(NotificationPreferences{});
  return {preferences, preferences.digests()};
}

NotificationsModel::NotificationsModel(QQuickItem* parent) : QQuickItem(parent) {}

NotificationsModel::~NotificationsModel() {
  *_alive = false;
}

void NotificationsModel::componentComplete() {
  QQuickItem::componentComplete();
  const AppLocalizations* texts = followCatalog(this, [this](const AppLocalizations* next) {
    _texts = next;
    Q_EMIT changed();
  });
  PushStateController* push = _push ? _push.data() : PushScope::maybeControllerOf(this);
  ProfileStateController* profile = _profile ? _profile.data()
                                    : findScope<ProfileScope>(this)
                                        ? &ProfileScope::controllerOf(this)
                                        : nullptr;
  setControllers(push, profile, texts);
}

void NotificationsModel::setControllers(PushStateController* push, ProfileStateController* profile,
                                        const AppLocalizations* texts) {
  if (_push) disconnect(_push, nullptr, this, nullptr);
  if (_profile) disconnect(_profile, nullptr, this, nullptr);
  _push = push;
  _profile = profile;
  _texts = texts;
  if (_push) connect(_push, &PushStateController::stateChanged, this, &NotificationsModel::changed);
  if (_profile)
    connect(_profile, &ProfileStateController::stateChanged, this, &NotificationsModel::changed);
  Q_EMIT changed();
}

PushState NotificationsModel::pushState() const {
  return _push ? _push->state() : PushState{};
}

NotificationsSections NotificationsModel::sections() const {
  return NotificationsSections::of(pushState().status,
                                   _profile ? _profile->profile() : std::optional<UserProfile>());
}

bool NotificationsModel::on() const {
  return pushState().status == PushStatus::on;
}

bool NotificationsModel::busy() const {
  return pushState().busy;
}

QString NotificationsModel::hint() const {
  if (!_texts) return {};
  return pushState().status == PushStatus::blocked ? _texts->profileNotificationsBlockedHint()
                                                   : _texts->profileNotificationsWhat();
}

bool NotificationsModel::showsOpenSettings() const {
  return pushState().status == PushStatus::blocked && _push && _push->opensSystemSettings();
}

int NotificationsModel::digestHour() const {
  const NotificationsSections shown = sections();
  return shown.preferences ? shown.preferences->digestHour
                           : NotificationPreferences::kDefaultDigestHour;
}

QString NotificationsModel::digestHourText() const {
  return _texts ? ClockFormat::of(*_texts, false).time(digestHour()) : QString();
}

QVariantList NotificationsModel::kinds() const {
  const NotificationsSections shown = sections();
  if (!shown.preferences || !_texts) return {};
  const QSet<NotificationKind> silenced = pushState().silenced;
  QVariantList rows;
  for (const NotificationKind kind : kKinds) {
    const std::optional<NotificationDelivery> delivery = deliveryOf(*shown.preferences, kind);
    const bool off = silenced.contains(kind);
    rows.append(QVariantMap{
        {QStringLiteral("kind"), enumNameText(kind)},
        {QStringLiteral("title"), kindTitle(kind, *_texts)},
        {QStringLiteral("icon"), kindIcon(kind)},
        {QStringLiteral("value"), delivery ? enumNameText(*delivery) : QString()},
        // A kind switched off in the system reads so, whatever is stored.
        {QStringLiteral("valueLabel"), off ? _texts->profileNotificationsSilenced() : QString()},
        {QStringLiteral("hint"), off ? _texts->profileNotificationsSilencedHint() : QString()},
    });
  }
  return rows;
}

QVariantList NotificationsModel::choices() const {
  if (!_texts) return {};
  const AppLocalizations& t = *_texts;
  return {
      QVariantMap{{QStringLiteral("value"), enumNameText(NotificationDelivery::instant)},
                  {QStringLiteral("label"), deliveryLabel(NotificationDelivery::instant, t)},
                  {QStringLiteral("detail"), t.profileNotificationsInstantDescription()},
                  {QStringLiteral("icon"), QStringLiteral("bolt")}},
      QVariantMap{
          {QStringLiteral("value"), enumNameText(NotificationDelivery::digest)},
          {QStringLiteral("label"), deliveryLabel(NotificationDelivery::digest, t)},
          {QStringLiteral("detail"), t.profileNotificationsDigestDescription(digestHourText())},
          {QStringLiteral("icon"), QStringLiteral("schedule")}},
      QVariantMap{{QStringLiteral("value"), enumNameText(NotificationDelivery::off)},
                  {QStringLiteral("label"), deliveryLabel(NotificationDelivery::off, t)},
                  {QStringLiteral("detail"), t.profileNotificationsOffChoiceDescription()},
                  {QStringLiteral("icon"), QStringLiteral("notifications_off")}},
  };
}

QCoro::Task<> NotificationsModel::toggle(bool wanted) {
  if (!_push) co_return;
  const std::shared_ptr<bool> alive = _alive;
  const AppLocalizations* texts = _texts;
  bool done = false;
  if (wanted) {
    auto enabling = _push->enable();
    done = (co_await std::move(enabling)).has_value();
  } else {
    auto disabling = _push->disable();
    done = co_await std::move(disabling);
  }
  if (!done && *alive && texts) Toasts::showErrorToast(this, texts->profileNotificationsError());
}

QCoro::Task<bool> NotificationsModel::write(NotificationPreferencesPatch patch) {
  if (!_profile) co_return false;
  const std::shared_ptr<bool> alive = _alive;
  const AppLocalizations* texts = _texts;
  try {
    auto writing = _profile->writeProfile(UpdateProfileRequest{.notifications = patch});
    co_await std::move(writing);
  } catch (const std::exception&) {
    if (*alive && texts)
      Toasts::showErrorToast(this, texts->profileNotificationsError(), std::current_exception());
    co_return false;
  }
  co_return true;
}

void NotificationsModel::setPush(bool wanted) {
  if (busy()) return;
  detach(toggle(wanted), QStringLiteral("NotificationsModel.toggle"));
}

void NotificationsModel::openSystemSettings() {
  if (_push) detach(_push->openSystemSettings(), QStringLiteral("NotificationsModel.openSettings"));
}

void NotificationsModel::bindKindTile(ChoiceMenuTileModel* tile, const QString& kind) {
  const std::optional<NotificationKind> parsed = byToken<NotificationKind>(kind);
  if (!tile || !parsed) return;
  QPointer<NotificationsModel> self(this);
  const NotificationKind which = *parsed;
  tile->setSelector([self, which](QVariant value) -> QCoro::Task<> {
    const std::optional<NotificationDelivery> delivery =
        byToken<NotificationDelivery>(value.toString());
    if (!self || !delivery) co_return;
    auto writing =
        self->write(NotificationPreferencesPatch{.delivery = std::pair(which, *delivery)});
    co_await std::move(writing);
  });
}

void NotificationsModel::bindDigestTile(DigestHourTileModel* tile) {
  if (!tile) return;
  QPointer<NotificationsModel> self(this);
  tile->setSubmitter([self](int hour) -> QCoro::Task<bool> {
    if (!self) co_return false;
    auto writing = self->write(NotificationPreferencesPatch{.digestHour = hour});
    co_return co_await std::move(writing);
  });
}

}  // namespace lyrette
