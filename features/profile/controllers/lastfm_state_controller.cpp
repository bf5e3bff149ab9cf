#include "features/profile/controllers/lastfm_state_controller.h"

#include "core/data/sources/local/preference_store.h"
#include "core/data/sources/remote/api_error.h"
#include "core/data/sources/remote/orvanta_api.h"
#include "core/utils/async/detach.h"
#include "core/utils/logging/logger.h"

#include <QPointer>

namespace lyrette {

LastfmState LastfmState::copyWith(const Changes& changes) const {
  return LastfmState{
      .stateType = changes.stateType.valueOr(stateType),
      .connection = changes.connection.valueOr(connection),
      .awaiting = changes.awaiting.valueOr(awaiting),
      .expired = changes.expired.valueOr(expired),
      .error = changes.error.valueOr(error),
      .approvalPage = changes.approvalPage.valueOr(approvalPage),
  };
}

LastfmPhase LastfmState::phase() const {
  if (!connection)
    return stateType == StateType::failure ? LastfmPhase::failed : LastfmPhase::loading;
  // An approval under way wins over a connection the server already reports.
  if (awaiting) return LastfmPhase::awaiting;
  return connection->connected ? LastfmPhase::connected : LastfmPhase::invitation;
}

QString LastfmState::phaseName() const {
  switch (phase()) {
    case LastfmPhase::loading:
      return QStringLiteral("loading");
    case LastfmPhase::failed:
      return QStringLiteral("failed");
    case LastfmPhase::invitation:
      return QStringLiteral("invitation");
    case LastfmPhase::awaiting:
      return QStringLiteral("awaiting");
    case LastfmPhase::connected:
      return QStringLiteral("connected");
  }
  return {};
}

namespace {

std::optional<ApiErrorCode> apiCodeOf(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const ApiError& apiError) {
    return apiError.code();
  } catch (...) {
    return std::nullopt;
  }
}

// Only a web page over https with a host is handed to the browser.
bool isApprovalPage(const QUrl& url) {
  return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

}  // namespace

LastfmStateController::LastfmStateController(std::shared_ptr<OrvantaAPI> api, Launcher launcher,
                                             std::shared_ptr<PreferenceStore> preferences,
                                             QObject* parent)
    : StateController(QStringLiteral("LastfmStateController"),
                      LastfmState{.awaiting = preferences &&
                                              preferences->getBool(kAwaitingKey).value_or(false)},
                      parent),
      _api(std::move(api)),
      _launcher(std::move(launcher)),
      _preferences(std::move(preferences)) {}

void LastfmStateController::_set(LastfmState next) {
  const bool storeAwaiting = next.awaiting != state().awaiting;
  setState(next);
  if (storeAwaiting && _preferences)
    detach(_preferences->setBool(QString::fromLatin1(kAwaitingKey), next.awaiting),
           QStringLiteral("LastfmStateController"));
}

StateType LastfmStateController::_settled() const {
  // A connection already on screen keeps the page out of its failed phase.
  return state().connection ? StateType::success : StateType::failure;
}

QCoro::Task<> LastfmStateController::_sync() {
  QPointer<LastfmStateController> self(this);
  auto stream = _api->watchLastfmConnection();
  auto it = co_await stream.begin();
  while (it != stream.end()) {
    if (!self) co_return;
    _set(state().copyWith({.stateType = StateType::success,
                           .connection = std::optional<LastfmConnection>(*it),
                           .error = std::exception_ptr()}));
    co_await ++it;
  }
}

// GCC 12 destroys temporaries of a co_await expression twice: every call is made into a task
// first, and the task is awaited on its own.
QCoro::Task<> LastfmStateController::load() {
  auto loading = handle(
      QStringLiteral("load lastfm connection"),
      [this]() -> QCoro::Task<> {
        QPointer<LastfmStateController> self(this);
        _set(state().copyWith({.stateType = StateType::loading}));
        auto reading = _sync();
        co_await std::move(reading);
        if (!self) co_return;
        logInfo(QStringLiteral("[LastfmStateController] Connection: ") +
                (state().connected() ? state().username() : QStringLiteral("none")));
      },
      whileAlive([this](std::exception_ptr error) {
        _set(state().copyWith({.stateType = _settled(), .error = error}));
      }));
  co_await std::move(loading);
}

QCoro::Task<LastfmCheck> LastfmStateController::check() {
  auto checking = outcome<LastfmCheck>(
      QStringLiteral("complete lastfm"),
      [this]() -> QCoro::Task<LastfmCheck> {
        QPointer<LastfmStateController> self(this);
        _set(state().copyWith({.stateType = StateType::loading, .error = std::exception_ptr()}));
        std::exception_ptr failure;
        std::optional<LastfmConnection> answer;
        try {
          auto completing = _api->completeLastfmAuth();
          answer = co_await std::move(completing);
        } catch (...) {
          failure = std::current_exception();
        }
        if (!self) co_return LastfmCheck::failed;
        if (answer) {
          _set(state().copyWith(
              {.stateType = StateType::success, .connection = answer, .awaiting = false}));
          logInfo(QStringLiteral("[LastfmStateController] Connected as ") +
                  answer->username.value_or(QString()));
          co_return LastfmCheck::connected;
        }
        const auto code = apiCodeOf(failure);
        if (code == ApiErrorCode::lastfmAuthPending) {
          _set(state().copyWith({.stateType = _settled()}));
          co_return LastfmCheck::pending;
        }
        if (code == ApiErrorCode::lastfmAuthNotStarted || code == ApiErrorCode::lastfmAuthExpired) {
          _set(state().copyWith({.stateType = _settled(), .awaiting = false, .expired = true}));
          co_return LastfmCheck::expired;
        }
        std::rethrow_exception(failure);
      },
      whileAlive([this](std::exception_ptr error) {
        _set(state().copyWith({.stateType = _settled(), .error = error}));
      }));
  const std::optional<LastfmCheck> result = co_await std::move(checking);
  co_return result.value_or(LastfmCheck::failed);
}

QCoro::Task<> LastfmStateController::connect() {
  auto connecting = rethrowing(
      QStringLiteral("connect lastfm"),
      [this]() -> QCoro::Task<> {
        // No second approval and no second browser window.
        if (state().awaiting) co_return;
        QPointer<LastfmStateController> self(this);
        _set(state().copyWith(
            {.stateType = StateType::loading, .expired = false, .error = std::exception_ptr()}));
        auto starting = _api->startLastfmAuth();
        const QUrl page = co_await std::move(starting);
        if (!self) co_return;
        // The address is the server's: it is never logged, and only a web page is opened.
        if (!isApprovalPage(page)) {
          logWarning(
              QStringLiteral("[LastfmStateController] Refused an approval page that is "
                             "not an https address"));
          throw LastfmAuthUrlRefused();
        }
        bool opened = false;
        if (_launcher) {
          auto opening = _launcher(page);
          opened = co_await std::move(opening);
        }
        if (!self) co_return;
        // Kept for the user to open by hand.
        _set(state().copyWith({.approvalPage = page}));
        if (!opened) throw BrowserUnavailableException();
        _set(state().copyWith({.stateType = _settled(), .awaiting = true, .approvalPage = page}));
        logInfo(QStringLiteral("[LastfmStateController] Awaiting approval on Last.fm"));
      },
      whileAlive([this](std::exception_ptr error) {
        _set(state().copyWith({.stateType = _settled(), .awaiting = false, .error = error}));
      }));
  co_await std::move(connecting);
}

QCoro::Task<> LastfmStateController::disconnect() {
  auto disconnecting = rethrowing(
      QStringLiteral("disconnect lastfm"),
      [this]() -> QCoro::Task<> {
        if (!state().connected()) co_return;
        QPointer<LastfmStateController> self(this);
        _set(state().copyWith({.stateType = StateType::loading, .error = std::exception_ptr()}));
        auto sending = _api->disconnectLastfm();
        co_await std::move(sending);
        if (!self) co_return;
        _set(state().copyWith({.stateType = StateType::success,
                               .connection = std::optional(LastfmConnection{.connected = false}),
                               .awaiting = false}));
      },
      whileAlive([this](std::exception_ptr error) {
        _set(state().copyWith({.stateType = _settled(), .error = error}));
      }));
  co_await std::move(disconnecting);
}

void LastfmStateController::cancel() {
  _set(state().copyWith({.awaiting = false, .expired = false}));
}

void LastfmStateController::awaitByHand() {
  if (state().awaiting || state().approvalPage.isEmpty()) return;
  _set(
      state().copyWith({.stateType = _settled(), .awaiting = true, .error = std::exception_ptr()}));
  logInfo(QStringLiteral("[LastfmStateController] Awaiting approval on Last.fm, opened by hand"));
}

}  // namespace lyrette
