#include "core/data/sources/auth/mock_auth_gateway.h"

#include "core/data/sources/local/preference_store.h"
#include "core/utils/async/detach.h"
#include "core/utils/logging/logger.h"

namespace lyrette {

// {"alg":"none","typ":"JWT"} . {"iss":"lyrette-mock","sub":"me","aud":"lyrette-app"} . "mock"
const QString MockAuthGateway::mockIdToken = QStringLiteral(
    "eyJhbGciOiJub25lIiwidHlwIjoiSldUIn0"
    ".eyJpc3MiOiJseXJldHRlLW1vY2siLCJzdWIiOiJtZSIsImF1ZCI6Imx5cmV0dGUtYXBwIn0"
    ".mock");

MockAuthGateway::MockAuthGateway(std::shared_ptr<PreferenceStore> preferences, Clock& clock)
    : _preferences(std::move(preferences)),
      _clock(clock),
      _signedIn(_preferences->getBool(QString::fromLatin1(sessionKey)).value_or(false)) {}

std::optional<AuthIdentity> MockAuthGateway::identity() const {
  if (!_signedIn) return std::nullopt;
  return AuthIdentity{std::nullopt, _method};
}

QCoro::Task<std::optional<QString>> MockAuthGateway::idToken(bool) {
  if (!_signedIn) co_return std::nullopt;
  co_return std::optional<QString>(mockIdToken);
}

QCoro::Task<AuthAttempt> MockAuthGateway::signIn(SignInMethod method, Confirm confirm) {
  co_await _clock.sleep(signInPause);
  _signedIn = true;
  _method = method;
  detach(_preferences->setBool(QString::fromLatin1(sessionKey), true));
  logInfo(QStringLiteral("[MockAuthGateway] Signed in via ") + SignInMethods::name(method));
  if (confirm) co_await confirm();
  co_return AuthAttempt::signedIn;
}

QCoro::Task<AuthAttempt> MockAuthGateway::signInWithGoogle(Confirm confirm) {
  return signIn(SignInMethod::google, std::move(confirm));
}

QCoro::Task<AuthAttempt> MockAuthGateway::signInWithApple(Confirm confirm) {
  return signIn(SignInMethod::apple, std::move(confirm));
}

QCoro::Task<AuthAttempt> MockAuthGateway::signInWithEmail(QString, QString) {
  return signIn(SignInMethod::email, {});
}

QCoro::Task<AuthAttempt> MockAuthGateway::registerWithEmail(QString, QString) {
  return signIn(SignInMethod::email, {});
}

QCoro::Task<> MockAuthGateway::sendPasswordReset(QString email, QString) {
  // The address is the user's own input: only its length reaches the log.
  logInfo(QStringLiteral("[MockAuthGateway] Password reset requested for %1 (no mail is sent "
                         "in the mock world)")
              .arg(redacted(email)));
  co_return;
}

QCoro::Task<> MockAuthGateway::revokeProviderAccess() {
  logInfo(QStringLiteral("[MockAuthGateway] Nothing to revoke in the mock world"));
  co_return;
}

QCoro::Task<> MockAuthGateway::signOut() {
  _signedIn = false;
  detach(_preferences->remove(QString::fromLatin1(sessionKey)));
  logInfo(QStringLiteral("[MockAuthGateway] Signed out"));
  co_return;
}

}  // namespace lyrette
