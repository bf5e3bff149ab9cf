#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace lyrette {

// The outcome of a gateway sign-in.
enum class AuthAttempt {
  signedIn,   // a session is now held
  cancelled,  // the user, or a newer attempt, abandoned it; no session was kept
};

// How the user signs in. The name ("google", "apple") is also the provider value of the
// browser sign-in page.
enum class SignInMethod { google, apple, email };

// The identity service's provider identifiers.
namespace ProviderIds {
inline const QString google = QStringLiteral("google.com");
inline const QString apple = QStringLiteral("apple.com");
inline const QString password = QStringLiteral("password");
}  // namespace ProviderIds

namespace SignInMethods {
// Apple wins when both providers are linked; neither means e-mail.
SignInMethod fromProviders(const QStringList& providerIds);
// "google", "apple", "email".
QString name(SignInMethod method);
// "SignInMethod.google".
QString text(SignInMethod method);
}  // namespace SignInMethods

// "AuthAttempt.signedIn".
QString authAttemptText(AuthAttempt attempt);

// The held session's account, as the gateway reports it.
struct AuthIdentity {
  std::optional<QString> email;
  SignInMethod method = SignInMethod::email;

  bool operator==(const AuthIdentity&) const = default;
};

}  // namespace lyrette
