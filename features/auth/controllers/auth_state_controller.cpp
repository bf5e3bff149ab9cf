#include "features/auth/controllers/auth_state_controller.h"

#include "core/data/errors/failure_classification.h"
#include "core/data/models/introspect_response.h"
#include "core/data/networking/session_end.h"
#include "core/data/networking/token_storage.h"
#include "core/data/sources/auth/auth_gateway.h"
#include "core/data/sources/local/local_traces.h"
#include "core/data/sources/remote/api_error.h"
#include "core/data/sources/remote/orvanta_api.h"
#include "core/utils/async/detach.h"
#include "core/utils/errors/crash_reporter.h"
#include "core/utils/logging/logger.h"
#include "features/auth/data/auth_ports.h"

#include <QPointer>

namespace lyrette {

namespace {

// A log line's view of an error: no query strings, no bodies.
QString errorText(const std::exception_ptr& error) {
  const OutwardError outward = outwardError(error);
  if (const auto* text = std::get_if<QString>(&outward)) return *text;
  return describeError(error);
}

}  // namespace

AuthStateController::AuthStateController(
    std::shared_ptr<OrvantaAPI> api, std::shared_ptr<AuthGateway> gateway,
    std::shared_ptr<AuthProfilePort> profile, std::shared_ptr<AuthPushPort> push,
    std::shared_ptr<SessionEnd> sessionEnd, std::shared_ptr<TokenStorage> tokenStorage,
    std::shared_ptr<LocalTraces> localTraces, Clock& clock, QObject* parent)
    : StateController(QStringLiteral("AuthStateController"),
                      gateway->hasSession() ? AuthState::loading() : AuthState::idle(), parent),
      _api(std::move(api)),
      _gateway(std::move(gateway)),
      _profile(std::move(profile)),
      _push(std::move(push)),
      _sessionEnd(std::move(sessionEnd)),
      _tokenStorage(std::move(tokenStorage)),
      _localTraces(std::move(localTraces)),
      _retry(clock) {
  _sessionEndConnection =
      connect(_sessionEnd.get(), &SessionEnd::ends, this, &AuthStateController::onSessionEnd);
  if (_gateway->hasSession()) detach(verifyToken(), QStringLiteral("AuthStateController"));
}

AuthStateController::~AuthStateController() {
  dispose();
}

void AuthStateController::dispose() {
  _retry.reset();
  disconnect(_sessionEndConnection);
  StateControllerBase::dispose();
}

std::optional<AuthIdentity> AuthStateController::identity() const {
  return _gateway->identity();
}

StateControllerBase::ErrorCallback AuthStateController::failureState() {
  return [self = QPointer(this)](std::exception_ptr error, QString) -> QCoro::Task<> {
    if (self) {
      self->setState(self->state().copyWith({.stateType = StateType::failure, .error = error}));
    }
    co_return;
  };
}

QCoro::Task<> AuthStateController::verify() {
  QPointer self(this);
  const std::optional<QString> token = co_await _gateway->idToken(false);
  if (!self) co_return;
  if (!token || token->isEmpty()) {
    throw ApiError(QStringLiteral("about:blank"), 401, ApiErrorCode::noToken,
                   QStringLiteral("No session token"));
  }
  _tokenStorage->setAccessToken(*token);
  logDebug(QStringLiteral("[AuthStateController] Token saved to storage"));
  const IntrospectResponse account = co_await _api->authIntrospectWithAutoRegister();
  if (!self) co_return;
  co_await _localTraces->claim(account.uid);
  if (!self) co_return;
  _profile->setProfile(account.user);
  setState(state().copyWith({.stateType = StateType::idle, .restoreStalled = false}));
  if (_push) detach(_push->sync(), QStringLiteral("AuthStateController.push"));
  logInfo(QStringLiteral("[AuthStateController] User verified: ") + account.uid);
}

QCoro::Task<> AuthStateController::verifyToken() {
  return handle(
      QStringLiteral("verify token"),
      [this]() -> QCoro::Task<> {
        QPointer self(this);
        _retry.cancel();
        setState(state().copyWith({.stateType = StateType::loading, .error = nullptr}));
        co_await verify();
        if (self) _retry.reset();
      },
      [self = QPointer(this)](std::exception_ptr error, QString) -> QCoro::Task<> {
        if (self) self->onVerifyFailed(error);
        co_return;
      });
}

void AuthStateController::onVerifyFailed(const std::exception_ptr& error) {
  // A session the gateway dropped (a refused refresh) is never retried.
  const bool stalled = _gateway->hasSession() && isTransientFailure(error);
  setState(state().copyWith(
      {.stateType = StateType::failure, .error = error, .restoreStalled = stalled}));
  if (!stalled) return;
  logWarning(QStringLiteral("[AuthStateController] Session check stalled, retrying: ") +
             errorText(error));
  _retry.schedule([this] { detach(verifyToken(), QStringLiteral("AuthStateController")); });
}

QCoro::Task<> AuthStateController::signInWithGoogle() {
  return signInWithProvider(QStringLiteral("sign in with google"), SignInMethod::google);
}

QCoro::Task<> AuthStateController::signInWithApple() {
  return signInWithProvider(QStringLiteral("sign in with apple"), SignInMethod::apple);
}

QCoro::Task<> AuthStateController::signInWithProvider(QString handler, SignInMethod method) {
  return handle(
      std::move(handler),
      [this, method]() -> QCoro::Task<> {
        QPointer self(this);
        _lastProvider = method;
        setState(state().copyWith({.stateType = StateType::loading,
                                   .error = nullptr,
                                   .awaitingBrowser = _gateway->usesBrowser()}));
        // Runs once the gateway holds the new session and before it answers the browser, so
        // the browser's closing page tells whether the app accepted the account.
        AuthGateway::Confirm confirm = [self]() -> QCoro::Task<> {
          if (!self) co_return;
          self->setState(self->state().copyWith({.awaitingBrowser = false}));
          co_await self->verify();
        };
        std::optional<AuthAttempt> attempt;
        try {
          // Not a conditional inside co_await: g++ 12 destroys such a temporary twice.
          auto call = method == SignInMethod::apple ? _gateway->signInWithApple(confirm)
                                                    : _gateway->signInWithGoogle(confirm);
          attempt = co_await std::move(call);
        } catch (...) {
          if (self) setState(state().copyWith({.awaitingBrowser = false}));
          throw;
        }
        if (!self) co_return;
        setState(state().copyWith({.awaitingBrowser = false}));
        if (*attempt == AuthAttempt::cancelled) {
          setState(state().copyWith({.stateType = StateType::idle}));
        }
      },
      failureState());
}

QCoro::Task<bool> AuthStateController::signInWithEmail(QString email, QString password) {
  return signInWithPassword(QStringLiteral("sign in with email"), false, std::move(email),
                            std::move(password));
}

QCoro::Task<bool> AuthStateController::registerWithEmail(QString email, QString password) {
  return signInWithPassword(QStringLiteral("register with email"), true, std::move(email),
                            std::move(password));
}

QCoro::Task<bool> AuthStateController::signInWithPassword(QString handler, bool registering,
                                                          QString email, QString password) {
  return succeeded(
      std::move(handler),
      [this, registering, email = std::move(email),
       password = std::move(password)]() -> QCoro::Task<bool> {
        QPointer self(this);
        setState(state().copyWith({.stateType = StateType::loading, .error = nullptr}));
        auto call = registering ? _gateway->registerWithEmail(email, password)
                                : _gateway->signInWithEmail(email, password);
        const AuthAttempt attempt = co_await std::move(call);
        if (!self) co_return false;
        if (attempt == AuthAttempt::cancelled) {
          setState(state().copyWith({.stateType = StateType::idle}));
          co_return false;
        }
        co_await verify();
        co_return static_cast<bool>(self);
      },
      failureState());
}

QCoro::Task<bool> AuthStateController::resetPassword(QString email, QString languageCode) {
  return succeeded(
      QStringLiteral("reset password"),
      [this, email = std::move(email),
       languageCode = std::move(languageCode)]() -> QCoro::Task<bool> {
        QPointer self(this);
        setState(state().copyWith({.stateType = StateType::loading, .error = nullptr}));
        co_await _gateway->sendPasswordReset(email, languageCode);
        if (!self) co_return false;
        setState(state().copyWith({.stateType = StateType::idle}));
        co_return true;
      },
      failureState());
}

void AuthStateController::cancelSignIn() {
  _gateway->abandonSignIn();
  if (state().awaitingBrowser) {
    setState(state().copyWith({.stateType = StateType::idle, .awaitingBrowser = false}));
  }
}

std::optional<QUrl> AuthStateController::browserPage() const {
  return _gateway->browserPage();
}

void AuthStateController::openNextSignInWith(std::function<QCoro::Task<bool>(const QUrl&)> opener) {
  _gateway->openNextSignInWith(std::move(opener));
}

void AuthStateController::clearError() {
  if (state().error) setState(state().copyWith({.error = nullptr}));
}

QCoro::Task<> AuthStateController::forgetSession() {
  QPointer self(this);
  // No pending check of the stored session may run after this.
  _retry.reset();
  if (_push) {
    co_await _push->forget();
    if (!self) co_return;
  }
  co_await _gateway->signOut();
  if (!self) co_return;
  _tokenStorage->setAccessToken(QString());
  _profile->clearProfile();
  co_await _localTraces->wipe();
  if (!self) co_return;
  setState(AuthState::idle());
}

QCoro::Task<> AuthStateController::logout() {
  // A browser wait must not hold the queue.
  _gateway->abandonSignIn();
  return handle(
      QStringLiteral("logout"),
      [this]() -> QCoro::Task<> {
        co_await forgetSession();
        logInfo(QStringLiteral("[AuthStateController] Logged out"));
      },
      failureState());
}

QCoro::Task<> AuthStateController::deleteAccount() {
  return rethrowing(QStringLiteral("delete account"), [this]() -> QCoro::Task<> {
    QPointer self(this);
    co_await _gateway->revokeProviderAccess();
    if (!self) co_return;
    co_await _api->deleteAccount();
    if (!self) co_return;
    co_await forgetSession();
    logInfo(QStringLiteral("[AuthStateController] Account deleted"));
  });
}

void AuthStateController::onSessionEnd(const ApiError& error) {
  if (isDisposed() || !_profile->hasProfile()) return;
  const bool suspended = error.code() == ApiErrorCode::accountSuspended;
  // A token problem while the gateway still holds its session is the token refresh's to
  // deal with.
  if (!suspended && _gateway->hasSession()) return;
  _gateway->abandonSignIn();
  detach(handle(
      QStringLiteral("session ended"),
      [this, error, suspended]() -> QCoro::Task<> {
        QPointer self(this);
        logWarning(QStringLiteral("[AuthStateController] Session ended by server: ") +
                   error.code().wireText());
        co_await forgetSession();
        if (self && suspended) {
          setState(state().copyWith(
              {.stateType = StateType::failure, .error = std::make_exception_ptr(error)}));
        }
      },
      failureState()));
}

}  // namespace lyrette
