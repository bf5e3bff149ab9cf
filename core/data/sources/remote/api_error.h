#pragma once

#include "core/data/models/json_fwd.h"
#include "core/data/models/moderation_rule.h"
#include "core/utils/errors/app_exception.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace lyrette {

// The machine-readable reason of a problem answer, with its wire text ("NO_TOKEN", …).
class ApiErrorCode {
 public:
  enum Value {
    noToken,
    expiredToken,
    invalidToken,
    userNotRegistered,
    accountSuspended,
    forbidden,
    notFound,
    conflict,
    inviteSelfUse,
    inviteLimitReached,
    usernameTaken,
    validationError,
    contentRejected,
    lastfmAuthPending,
    lastfmAuthNotStarted,
    lastfmAuthExpired,
    lastfmNotConnected,
    rateLimitExceeded,
    internalServerError,
    serviceUnavailable,
    unknown,
  };
  static constexpr int count = unknown + 1;

  constexpr ApiErrorCode(Value value) : _value(value) {}
  constexpr operator Value() const { return _value; }

  // The first code whose wire text equals the text exactly; unknown for anything else, so a code
  // from a newer server still reads.
  static ApiErrorCode fromCode(QStringView text);

  QString wireText() const;
  // The value's own name ("noToken").
  QString name() const;
  // The server refused for a reason of the domain (a name taken, a rate limit, a suspension, …):
  // an expected outcome rather than a fault.
  bool isDomainRefusal() const;
  // Codes that end the session when they survive a token refresh.
  bool endsSession() const;
  // Codes after which the access token is refreshed and the request repeated once.
  bool refreshesToken() const;

 private:
  Value _value;
};

// A problem answer of the server: HTTP status outside 200–299 with a problem object as its body.
class ApiError : public AppException {
 public:
  ApiError(QString type, int status, ApiErrorCode code, QString detail,
           std::optional<ModerationRule> rule = std::nullopt,
           std::optional<QDateTime> until = std::nullopt);

  // Throws JsonReadError naming the key when a required key is missing or of another type.
  // An unknown "rule" reads as none, an unparsable "until" as none.
  static ApiError fromJson(const Json& json);
  // None unless the text (a body decoded as UTF-8, malformed sequences replaced) is a JSON object
  // with both "code" and "status" that reads as a problem; the caller then raises its own HTTP
  // status exception.
  static std::optional<ApiError> tryParse(const QString& text);
  // Keys in the order type, status, code, detail, rule, until; the last two only when set.
  Json toJson() const;

  const QString& type() const { return _type; }
  int status() const { return _status; }
  ApiErrorCode code() const { return _code; }
  // The server's own explanation; not localized, never shown as it is.
  const QString& detail() const { return _detail; }
  const std::optional<ModerationRule>& rule() const { return _rule; }
  // Local time.
  const std::optional<QDateTime>& until() const { return _until; }

  // Same fields; "until" as the same moment in the same kind of time.
  friend bool operator==(const ApiError& a, const ApiError& b);

 private:
  QString _type;
  int _status;
  ApiErrorCode _code;
  QString _detail;
  std::optional<ModerationRule> _rule;
  std::optional<QDateTime> _until;
};

}  // namespace lyrette
