#include "core/data/sources/auth/mock_auth_gateway.h"

#include "core/data/sources/local/preference_store.h"

namespace lyrette {

// {"alg":"none","typ":"JWT"} . {"iss":"lyrette-mock","sub":"me","aud":"lyrette-app"} . "mock"
const QString MockAuthGateway::mockIdToken = QStringLiteral(
    "eyJhbGciOiJub25lIiwidHlwIjoiSldUIn0"
    ".eyJpc3MiOiJseXJldHRlLW1vY2siLCJzdWIiOiJtZSIsImF1ZCI6Imx5cmV0dGUtYXBwIn0"
    ".mock");

MockAuthGateway::MockAuthGateway(std::shared_ptr<PreferenceStore> preferences)
    : _preferences(std::move(preferences)),
      _signedIn(_preferences->getBool(QString::fromLatin1(sessionKey)).value_or(false)) {}

QCoro::Task<std::optional<QString>> MockAuthGateway::idToken(bool) {
  if (!_signedIn) co_return std::nullopt;
  co_return std::optional<QString>(mockIdToken);
}

}  // namespace lyrette
