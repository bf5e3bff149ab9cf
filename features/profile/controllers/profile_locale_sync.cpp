#include "features/profile/controllers/profile_locale_sync.h"

#include "core/app/locale/locale_controller.h"
#include "core/data/models/profile_records.h"
#include "core/utils/async/detach.h"
#include "core/utils/logging/logger.h"
#include "features/profile/controllers/profile_state_controller.h"

#include <QGuiApplication>
#include <QTimeZone>

namespace lyrette {

QCoro::Task<std::optional<QString>> deviceTimeZone() {
  const QByteArray id = QTimeZone::systemTimeZoneId();
  if (id.isEmpty() || !QTimeZone(id).isValid()) {
    logWarning(QStringLiteral("[ProfileLocaleSync] Device time zone unavailable: no zone id"));
    co_return std::nullopt;
  }
  co_return QString::fromLatin1(id);
}

ProfileLocaleSync::ProfileLocaleSync(ProfileStateController& profiles, LocaleController& locale,
                                     TimeZoneSource timeZone, QObject* parent)
    : QObject(parent), _profiles(profiles), _locale(locale), _timeZone(std::move(timeZone)) {
  connect(&profiles, &ProfileStateController::stateChanged, this, &ProfileLocaleSync::_sync);
  connect(&locale, &LocaleController::valueChanged, this, &ProfileLocaleSync::_sync);
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    connect(app, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
              if (state == Qt::ApplicationActive) resume();
            });
  }
  _sync();
}

void ProfileLocaleSync::setPushOn(bool on) {
  if (_pushOn == on) return;
  _pushOn = on;
  _sync();
}

void ProfileLocaleSync::resume() {
  detach(_timeZoneRule(), QStringLiteral("ProfileLocaleSync"));
}

void ProfileLocaleSync::_sync() {
  const auto& profile = _profiles.profile();
  const std::optional<QString> id = profile ? std::optional(profile->id) : std::nullopt;
  if (id != _seenId) {
    _seenId = id;
    _sentTag.reset();
    _sentZone.reset();
  }
  _languageRule();
  resume();
}

void ProfileLocaleSync::_languageRule() {
  const auto& profile = _profiles.profile();
  if (!profile) return;
  const QString tag = AppLocales::languageTag(_locale.spoken());
  if (profile->locale == tag || _sentTag == tag) return;
  _sentTag = tag;
  // A failed write stays remembered: it is tried again only for a new id or a new tag.
  detach([](ProfileStateController& profiles, QString tag) -> QCoro::Task<> {
    try {
      auto writing = profiles.writeProfile(UpdateProfileRequest{.locale = tag});
      co_await std::move(writing);
    } catch (...) {
      // The controller observer has logged it.
    }
  }(_profiles, tag));
}

QCoro::Task<> ProfileLocaleSync::_timeZoneRule() {
  const auto& start = _profiles.profile();
  if (!start || !start->notifications || !_pushOn) co_return;
  const QString id = start->id;
  QPointer<ProfileLocaleSync> self(this);
  auto asking = _timeZone();
  const std::optional<QString> zone = co_await std::move(asking);
  if (!self || !zone) co_return;
  const auto& profile = _profiles.profile();
  if (!profile || profile->id != id) co_return;
  if (profile->timeZone == zone || _sentZone == zone) co_return;
  _sentZone = zone;
  try {
    auto writing = _profiles.writeProfile(UpdateProfileRequest{.timeZone = zone});
    co_await std::move(writing);
  } catch (...) {
    // The controller observer has logged it.
  }
}

}  // namespace lyrette
