#pragma once

#include "core/utils/errors/app_exception.h"

#include <QString>

#include <optional>

namespace lyrette {

// An account or identity failure, with a lower-case hyphenated code in the identity service's
// style ("wrong-password") and an optional detail for logs. The detail never carries a token,
// a key, a password or a request's query.
class AuthFailure : public AppException {
 public:
  explicit AuthFailure(QString code, std::optional<QString> message = std::nullopt);

  const QString& code() const { return _code; }
  const std::optional<QString>& message() const { return _message; }
  // One of the expected refusals, logged as warnings rather than crashes.
  bool isRefusal() const;

  // "AuthFailure(<code>)" or "AuthFailure(<code>: <message>)".
  static QString textOf(const QString& code, const std::optional<QString>& message);

  friend bool operator==(const AuthFailure& a, const AuthFailure& b) {
    return a._code == b._code && a._message == b._message;
  }

 private:
  QString _code;
  std::optional<QString> _message;
};

}  // namespace lyrette
