#pragma once

#include "core/data/sources/auth/auth_records.h"
#include "core/utils/app_clock.h"
#include "core/utils/controllers/state_controller.h"
#include "core/utils/quiet_retry.h"
#include "features/auth/controllers/auth_state.h"

#include <QtQml/qqmlregistration.h>
#include <QMetaObject>
#include <QUrl>

#include <memory>
#include <optional>

namespace lyrette {

class ApiError;
class AuthGateway;
class AuthProfilePort;
class AuthPushPort;
class LocalTraces;
class OrvantaAPI;
class SessionEnd;
class TokenStorage;

// The one owner of the account session of the app role: drives the gateway, turns every
// sign-in, restore, sign-out and deletion into one AuthState, and verifies the account with
// the app's server after every sign-in or restore. Only that verification makes the user
// count as signed in (the profile port then holds a profile). Handlers run one at a time;
// cancelSignIn, clearError and identity act at once, outside the queue. UI thread only.
class AuthStateController : public StateController<AuthState> {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by the app root")
  Q_PROPERTY(lyrette::AuthState state READ state NOTIFY stateChanged)

 public:
  // Starts loading and verifies the stored session (not awaited) when the gateway holds one.
  // push may be null where no push controller exists; then its steps are skipped.
  AuthStateController(std::shared_ptr<OrvantaAPI> api, std::shared_ptr<AuthGateway> gateway,
                      std::shared_ptr<AuthProfilePort> profile, std::shared_ptr<AuthPushPort> push,
                      std::shared_ptr<SessionEnd> sessionEnd,
                      std::shared_ptr<TokenStorage> tokenStorage,
                      std::shared_ptr<LocalTraces> localTraces, Clock& clock = Clock::system(),
                      QObject* parent = nullptr);
  ~AuthStateController() override;

  // None of these fails: a failure ends in the state.
  QCoro::Task<> verifyToken();
  QCoro::Task<> signInWithGoogle();
  QCoro::Task<> signInWithApple();
  // True when the user ends up verified and signed in.
  QCoro::Task<bool> signInWithEmail(QString email, QString password);
  QCoro::Task<bool> registerWithEmail(QString email, QString password);
  // True when the reset mail was requested.
  QCoro::Task<bool> resetPassword(QString email, QString languageCode);
  QCoro::Task<> logout();
  // Fails with the handler's failure; the state is then left as it was.
  QCoro::Task<> deleteAccount();

  Q_INVOKABLE void cancelSignIn();
  Q_INVOKABLE void clearError();

  // The held session's account, as the gateway reports it.
  std::optional<AuthIdentity> identity() const;
  // The page the browser wait is on, as the gateway reports it (see AuthGateway).
  std::optional<QUrl> browserPage() const;
  // The next Google or Apple sign-in hands its page to opener (see AuthGateway).
  void openNextSignInWith(std::function<QCoro::Task<bool>(const QUrl&)> opener);
  // The provider of the last Google or Apple sign-in, none before one.
  std::optional<SignInMethod> lastProvider() const { return _lastProvider; }

  // Resets the quiet retry, leaves the session-end stream, then stops the controller.
  void dispose();

 private:
  QCoro::Task<> signInWithProvider(QString handler, SignInMethod method);
  QCoro::Task<bool> signInWithPassword(QString handler, bool registering, QString email,
                                       QString password);
  QCoro::Task<> verify();
  QCoro::Task<> forgetSession();
  void onSessionEnd(const ApiError& error);
  void onVerifyFailed(const std::exception_ptr& error);
  ErrorCallback failureState();

  std::shared_ptr<OrvantaAPI> _api;
  std::shared_ptr<AuthGateway> _gateway;
  std::optional<SignInMethod> _lastProvider;
  std::shared_ptr<AuthProfilePort> _profile;
  std::shared_ptr<AuthPushPort> _push;
  std::shared_ptr<SessionEnd> _sessionEnd;
  std::shared_ptr<TokenStorage> _tokenStorage;
  std::shared_ptr<LocalTraces> _localTraces;
  QuietRetry _retry;
  QMetaObject::Connection _sessionEndConnection;
};

}  // namespace lyrette
