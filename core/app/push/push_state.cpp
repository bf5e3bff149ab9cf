#include "core/app/push/push_state.h"

#include "core/data/sources/local/preference_store.h"
#include "core/l10n/app_localizations.h"
#include "core/utils/async/detach.h"
#include "core/utils/errors/crash_reporter.h"
#include "core/utils/logging/logger.h"

#include <QPointer>

#include <stdexcept>

namespace lyrette {

namespace {

// Coroutine bodies build texts through this: g++ 12 fails on QStringLiteral inside them.
QString latin(const char* text) {
  return QString::fromLatin1(text);
}

PushState initialState(const PushChannel* channel, const PreferenceStore& preferences) {
  PushState state;
  if (!channel) return state;
  state.status = preferences.getBool(latin(PushStateController::enabledKey)).value_or(false)
                     ? PushStatus::on
                     : PushStatus::off;
  state.offerDismissed =
      preferences.getBool(latin(PushStateController::offerDismissedKey)).value_or(false);
  return state;
}

QCoro::Task<> nothingToDo() {
  co_return;
}

QCoro::Task<std::optional<PushStatus>> unavailable() {
  co_return PushStatus::unavailable;
}

QSet<NotificationKind> allKinds() {
  QSet<NotificationKind> kinds;
  for (const NotificationKind kind : enumValues<NotificationKind>()) kinds.insert(kind);
  return kinds;
}

}  // namespace

PushStateController::PushStateController(PushTokenServer server,
                                         std::shared_ptr<PushChannel> channel,
                                         std::shared_ptr<PreferenceStore> preferences,
                                         const Clock& clock, QObject* parent)
    : StateController(QStringLiteral("PushStateController"),
                      initialState(channel.get(), *preferences), parent),
      _server(std::move(server)),
      _channel(std::move(channel)),
      _preferences(std::move(preferences)),
      _clock(clock) {
  if (_channel) {
    connect(_channel.get(), &PushChannel::tokenRefreshed, this, [this] { _onTokenRefresh(); });
  }
}

bool PushStateController::_wanted() const {
  return _preferences->getBool(latin(enabledKey)).value_or(false);
}

bool PushStateController::_registrationDue() const {
  const auto sentAt = _preferences->getInt(latin(tokenSentAtKey));
  if (!sentAt) return true;
  const qint64 age = _clock.now().toMSecsSinceEpoch() - *sentAt;
  return age < 0 ||
         age >= std::chrono::duration_cast<std::chrono::milliseconds>(registrationLifetime).count();
}

QCoro::Task<> PushStateController::_register() {
  auto asking = _channel->token();
  const std::optional<QString> answer = co_await std::move(asking);
  if (!answer) throw std::runtime_error("Push channel returned no token");
  const QString token = *answer;
  if (!_isRegistered(token)) {
    auto registering = _server.registerToken(_channel->platform(), token);
    co_await std::move(registering);
    co_await _preferences->setString(latin(tokenKey), token);
    co_await _preferences->setInt(latin(tokenSentAtKey), _clock.now().toMSecsSinceEpoch());
    logInfo(latin("[Push] Token registered"));
  }
}

bool PushStateController::_isRegistered(const QString& token) const {
  return _preferences->getString(latin(tokenKey)) == token && !_registrationDue();
}

QCoro::Task<> PushStateController::_unregister() {
  const auto token = _preferences->getString(latin(tokenKey));
  if (!token) co_return;
  auto deleting = _server.deleteToken(*token);
  co_await std::move(deleting);
  co_await _preferences->remove(latin(tokenKey));
  co_await _preferences->remove(latin(tokenSentAtKey));
  logInfo(latin("[Push] Token deleted"));
}

QCoro::Task<QSet<NotificationKind>> PushStateController::_silenced() {
  try {
    auto reading = _channel->silencedKinds();
    co_return co_await std::move(reading);
  } catch (const std::exception& error) {
    logWarning(latin("[Push] Could not read silenced channels: ") +
               QString::fromUtf8(error.what()));
  }
  co_return state().silenced;
}

QCoro::Task<> PushStateController::_switchOn() {
  auto registering = _register();
  co_await std::move(registering);
  auto reading = _silenced();
  const auto silenced = co_await std::move(reading);
  PushState next = state();
  next.status = PushStatus::on;
  next.busy = false;
  next.silenced = silenced;
  setState(next);
}

QCoro::Task<> PushStateController::sync() {
  if (!_channel) return nothingToDo();
  return handle(
      latin("push.sync"),
      [this]() -> QCoro::Task<> {
        PushState next = state();
        if (!_wanted()) {
          next.status = PushStatus::off;
          setState(next);
          co_return;
        }
        auto asking = _channel->permission();
        const PushPermission permission = co_await std::move(asking);
        if (permission == PushPermission::granted) {
          auto switching = _switchOn();
          co_await std::move(switching);
          co_return;
        }
        next.status = permission == PushPermission::denied ? PushStatus::blocked : PushStatus::off;
        setState(next);
      },
      [](std::exception_ptr error, QString stack) -> QCoro::Task<> {
        logWarning(latin("[Push] Sync failed: ") + describeError(error), stack);
        co_return;
      });
}

QCoro::Task<std::optional<PushStatus>> PushStateController::enable() {
  if (!_channel) return unavailable();
  return outcome<PushStatus>(
      latin("push.enable"),
      [this]() -> QCoro::Task<PushStatus> {
        PushState busy = state();
        busy.busy = true;
        setState(busy);
        co_await _preferences->setBool(latin(enabledKey), true);
        auto requesting = _channel->request();
        const PushPermission permission = co_await std::move(requesting);
        if (permission == PushPermission::granted) {
          auto switching = _switchOn();
          co_await std::move(switching);
          co_return PushStatus::on;
        }
        PushState next = state();
        next.busy = false;
        if (permission == PushPermission::undecided) {
          co_await _preferences->setBool(latin(enabledKey), false);
          next.status = PushStatus::off;
        } else {
          next.status = PushStatus::blocked;  // still wanted: a later sync may turn it on
        }
        setState(next);
        co_return next.status;
      },
      [self = QPointer<PushStateController>(this)](std::exception_ptr error,
                                                   QString) -> QCoro::Task<> {
        logWarning(latin("[Push] Enable failed: ") + describeError(error));
        if (!self || self->isDisposed()) co_return;
        co_await self->_preferences->setBool(latin(enabledKey), false);
        if (!self) co_return;
        PushState next = self->state();
        next.status = PushStatus::off;
        next.busy = false;
        self->setState(next);
      });
}

QCoro::Task<bool> PushStateController::disable() {
  return succeeded(
      latin("push.disable"),
      [this]() -> QCoro::Task<bool> {
        PushState busy = state();
        busy.busy = true;
        setState(busy);
        auto unregistering = _unregister();
        co_await std::move(unregistering);
        co_await _preferences->setBool(latin(enabledKey), false);
        PushState next = state();
        next.status = _channel ? PushStatus::off : PushStatus::unavailable;
        next.busy = false;
        setState(next);
        co_return true;
      },
      whileAlive([this](std::exception_ptr error) {
        logWarning(latin("[Push] Disable failed: ") + describeError(error));
        PushState next = state();
        next.busy = false;
        setState(next);
      }));
}

QCoro::Task<> PushStateController::forget() {
  return handle(latin("push.forget"), [this]() -> QCoro::Task<> {
    if (_channel) {
      try {
        auto clearing = _channel->clearDelivered(allKinds());
        co_await std::move(clearing);
      } catch (const std::exception& error) {
        logWarning(latin("[Push] Could not clear the tray on sign-out: ") +
                   QString::fromUtf8(error.what()));
      }
    }
    try {
      auto unregistering = _unregister();
      co_await std::move(unregistering);
    } catch (const std::exception& error) {
      logWarning(latin("[Push] Could not unregister on sign-out: ") +
                 QString::fromUtf8(error.what()));
    }
    if (_channel) {
      try {
        auto dropping = _channel->deleteToken();
        co_await std::move(dropping);
      } catch (const std::exception& error) {
        logWarning(latin("[Push] Could not drop the device token: ") +
                   QString::fromUtf8(error.what()));
      }
    }
    co_await _preferences->remove(latin(enabledKey));
    co_await _preferences->remove(latin(tokenKey));
    co_await _preferences->remove(latin(tokenSentAtKey));
    if (_channel) {
      PushState next = state();
      next.status = PushStatus::off;
      setState(next);
    }
  });
}

void PushStateController::_onTokenRefresh() {
  if (!_wanted()) return;
  detach(handle(
      latin("push.refresh"),
      [this]() -> QCoro::Task<> {
        if (!_wanted()) co_return;
        auto registering = _register();
        co_await std::move(registering);
      },
      whileAlive([](std::exception_ptr error) {
        logWarning(latin("[Push] Token refresh failed: ") + describeError(error));
      })));
}

QCoro::Task<> PushStateController::dismissOffer() {
  QPointer<PushStateController> self(this);
  co_await _preferences->setBool(latin(offerDismissedKey), true);
  if (!self) co_return;
  PushState next = state();
  next.offerDismissed = true;
  setState(next);
}

QCoro::Task<> PushStateController::describe(PushVocabulary vocabulary) {
  if (!_channel || _described == vocabulary) co_return;
  _described = vocabulary;
  QPointer<PushStateController> self(this);
  try {
    auto describing = _channel->describe(vocabulary);
    co_await std::move(describing);
  } catch (const std::exception& error) {
    if (self) self->_described.reset();  // the next call tries again
    logWarning(latin("[Push] Could not describe channels: ") + QString::fromUtf8(error.what()));
  }
}

QCoro::Task<> PushStateController::clearDelivered(QSet<NotificationKind> kinds) {
  if (!_channel || state().status != PushStatus::on) co_return;
  try {
    auto clearing = _channel->clearDelivered(kinds);
    co_await std::move(clearing);
  } catch (const std::exception& error) {
    logWarning(latin("[Push] Could not clear delivered: ") + QString::fromUtf8(error.what()));
  }
}

bool PushStateController::opensSystemSettings() const {
  return _channel && _channel->opensSystemSettings();
}

QCoro::Task<bool> PushStateController::openSystemSettings() {
  if (!_channel) co_return false;
  auto opening = _channel->openSystemSettings();
  co_return co_await std::move(opening);
}

PushVocabulary PushStateController::vocabularyOf(const AppLocalizations& catalog) {
  PushVocabulary vocabulary;
  vocabulary.channels = {
      {PushChannelId::replies,
       {catalog.pushChannelReplies(), catalog.pushChannelRepliesDescription()}},
      {PushChannelId::tracks,
       {catalog.pushChannelTracks(), catalog.pushChannelTracksDescription()}},
      {PushChannelId::friends,
       {catalog.pushChannelFriends(), catalog.pushChannelFriendsDescription()}},
      {PushChannelId::digest,
       {catalog.pushChannelDigest(), catalog.pushChannelDigestDescription()}},
      {PushChannelId::account,
       {catalog.pushChannelAccount(), catalog.pushChannelAccountDescription()}},
  };
  vocabulary.replyLabel = catalog.cardActionReplyWithTrack();
  return vocabulary;
}

}  // namespace lyrette
