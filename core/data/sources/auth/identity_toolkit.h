#pragma once

#include "core/data/sources/auth/provider_credential.h"
#include "core/utils/app_clock.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>

namespace netmw {
class HttpClient;
}

namespace lyrette {

// The two base addresses of the identity and token services. Production's are https on the
// hosts the build configures; only tests may point them at a loopback http server.
class IdentityEndpoints {
 public:
  static IdentityEndpoints configured();
  // Plain http is accepted only for a loopback host (tests' fake servers).
  static IdentityEndpoints loopbackForTests(const QUrl& identity, const QUrl& token);

  const QUrl& identity() const { return _identity; }
  const QUrl& token() const { return _token; }

 private:
  IdentityEndpoints(QUrl identity, QUrl token)
      : _identity(std::move(identity)), _token(std::move(token)) {}
  QUrl _identity;
  QUrl _token;
};

// A provider credential the identity service declined because an account with its e-mail
// address exists with another credential.
class IdpCollision : public std::runtime_error {
 public:
  IdpCollision(std::optional<QString> email, ProviderCredential credential);
  const std::optional<QString>& email() const { return _email; }
  const ProviderCredential& credential() const { return _credential; }

 private:
  std::optional<QString> _email;
  ProviderCredential _credential;
};

// The desktop gateway's client of the identity service (sign-in, registration, lookup,
// password-reset mail, linking, provider-token revocation) and the token service (ID token
// refresh). One POST per call, 20 s at most; every failure becomes an AuthFailure with a
// hyphenated code, except a credential collision (IdpCollision). Keeps no state between calls.
// The web API key goes as the query parameter "key" and never reaches a log line or a
// failure's text; neither does a token, a password or a body.
class IdentityToolkit {
 public:
  static constexpr std::chrono::seconds timeLimit{20};

  struct Tokens {
    std::chrono::seconds expiresIn{3600};
    QString idToken;
    QString refreshToken;
    QString uid;
  };
  struct SignInResult {
    std::optional<QString> email;
    QString providerId;
    Tokens tokens;
  };
  struct Account {
    std::optional<QString> email;
    QStringList providerIds;
  };

  IdentityToolkit(QString apiKey, std::shared_ptr<netmw::HttpClient> http,
                  IdentityEndpoints endpoints = IdentityEndpoints::configured(),
                  Clock& clock = Clock::system());
  ~IdentityToolkit();

  QCoro::Task<SignInResult> signInWithPassword(QString email, QString password);
  QCoro::Task<SignInResult> signUp(QString email, QString password);
  // Throws IdpCollision when the account exists with another credential. linkTo: the ID token
  // of the account to link the credential to.
  QCoro::Task<SignInResult> signInWithIdp(ProviderCredential credential,
                                          std::optional<QString> linkTo = std::nullopt);
  QCoro::Task<Account> lookup(QString idToken);
  QCoro::Task<> sendPasswordReset(QString email, QString languageCode);
  QCoro::Task<> revokeAppleToken(QString token, QString idToken);
  QCoro::Task<Tokens> refresh(QString refreshToken);

 private:
  struct Answer;
  QCoro::Task<Answer> post(QUrl url, QByteArray body, QByteArray contentType,
                           QList<QPair<QByteArray, QByteArray>> extraHeaders);
  QCoro::Task<Answer> postJson(QString operationPath, QByteArray body,
                               QList<QPair<QByteArray, QByteArray>> extraHeaders = {});
  QCoro::Task<SignInResult> accountsSignIn(QString operation, QString email, QString password);
  QUrl address(const QUrl& base, const QString& path) const;

  QString _apiKey;
  std::shared_ptr<netmw::HttpClient> _http;
  IdentityEndpoints _endpoints;
  Clock& _clock;
};

}  // namespace lyrette
