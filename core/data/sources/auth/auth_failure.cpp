#include "core/data/sources/auth/auth_failure.h"

#include <QSet>

namespace lyrette {

AuthFailure::AuthFailure(QString code, std::optional<QString> message)
    : AppException(textOf(code, message)), _code(std::move(code)), _message(std::move(message)) {}

QString AuthFailure::textOf(const QString& code, const std::optional<QString>& message) {
  return message ? QStringLiteral("AuthFailure(%1: %2)").arg(code, *message)
                 : QStringLiteral("AuthFailure(%1)").arg(code);
}

bool AuthFailure::isRefusal() const {
  static const QSet<QString> refusals = {
      QStringLiteral("user-not-found"),
      QStringLiteral("wrong-password"),
      QStringLiteral("invalid-credential"),
      QStringLiteral("invalid-email"),
      QStringLiteral("weak-password"),
      QStringLiteral("email-already-in-use"),
      QStringLiteral("account-exists-with-different-credential"),
      QStringLiteral("credential-already-in-use"),
      QStringLiteral("user-disabled"),
      QStringLiteral("user-token-expired"),
      QStringLiteral("user-cancelled"),
      QStringLiteral("too-many-requests"),
      QStringLiteral("network-request-failed"),
      QStringLiteral("service-unavailable"),
      QStringLiteral("popup-blocked"),
  };
  return refusals.contains(_code);
}

}  // namespace lyrette
