#include "core/data/sources/auth/auth_records.h"

namespace lyrette {

namespace SignInMethods {

SignInMethod fromProviders(const QStringList& providerIds) {
  if (providerIds.contains(ProviderIds::apple)) return SignInMethod::apple;
  if (providerIds.contains(ProviderIds::google)) return SignInMethod::google;
  return SignInMethod::email;
}

QString name(SignInMethod method) {
  switch (method) {
    case SignInMethod::google:
      return QStringLiteral("google");
    case SignInMethod::apple:
      return QStringLiteral("apple");
    case SignInMethod::email:
      break;
  }
  return QStringLiteral("email");
}

QString text(SignInMethod method) {
  return QStringLiteral("SignInMethod.") + name(method);
}

}  // namespace SignInMethods

QString authAttemptText(AuthAttempt attempt) {
  return attempt == AuthAttempt::signedIn ? QStringLiteral("AuthAttempt.signedIn")
                                          : QStringLiteral("AuthAttempt.cancelled");
}

}  // namespace lyrette
