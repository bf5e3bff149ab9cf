#include "core/data/sources/remote/api_error.h"

#include "core/data/models/json_fields.h"
#include "core/data/models/json_text.h"

#include <QRegularExpression>

#include <array>

namespace lyrette {

namespace {

struct CodeInfo {
  const char* name;
  const char* wire;
  bool domainRefusal;
  bool endsSession;
  bool refreshes;
};

// In the order of ApiErrorCode::Value; fromCode takes the first match in this order.
constexpr std::array<CodeInfo, ApiErrorCode::count> codes{{
    {"noToken", "NO_TOKEN", false, true, false},
    {"expiredToken", "EXPIRED_TOKEN", false, true, true},
    {"invalidToken", "INVALID_TOKEN", false, true, true},
    {"userNotRegistered", "USER_NOT_REGISTERED", false, false, false},
    {"accountSuspended", "ACCOUNT_SUSPENDED", true, true, false},
    {"forbidden", "FORBIDDEN", false, false, false},
    {"notFound", "NOT_FOUND", false, false, false},
    {"conflict", "CONFLICT", false, false, false},
    {"inviteSelfUse", "INVITE_SELF_USE", true, false, false},
    {"inviteLimitReached", "INVITE_LIMIT_REACHED", true, false, false},
    {"usernameTaken", "USERNAME_TAKEN", true, false, false},
    {"validationError", "VALIDATION_ERROR", false, false, false},
    {"contentRejected", "CONTENT_REJECTED", true, false, false},
    {"lastfmAuthPending", "LASTFM_AUTH_PENDING", true, false, false},
    {"lastfmAuthNotStarted", "LASTFM_AUTH_NOT_STARTED", true, false, false},
    {"lastfmAuthExpired", "LASTFM_AUTH_EXPIRED", true, false, false},
    {"lastfmNotConnected", "LASTFM_NOT_CONNECTED", true, false, false},
    {"rateLimitExceeded", "RATE_LIMIT_EXCEEDED", true, false, false},
    {"internalServerError", "INTERNAL_SERVER_ERROR", false, false, false},
    {"serviceUnavailable", "SERVICE_UNAVAILABLE", false, false, false},
    {"unknown", "UNKNOWN", false, false, false},
}};

// ISO-8601 as servers write it, leniently: a space or "T" between date and time, "," or "." before
// a fraction of any length, "z" or "Z", offsets with or without a colon. No zone means local time.
std::optional<QDateTime> parseLenientDate(const QString& text) {
  static const QRegularExpression form(QStringLiteral(
      R"(\A\s*(\d{4}-\d{2}-\d{2})(?:[T ](\d{2}:\d{2}(?::\d{2})?)(?:[.,](\d+))?)?\s*([zZ]|[+-]\d{2}(?::?\d{2})?)?\s*\z)"));
  const auto match = form.match(text);
  if (!match.hasMatch()) return std::nullopt;
  const QDate date = QDate::fromString(match.captured(1), Qt::ISODate);
  QTime time(0, 0);
  if (match.hasCaptured(2)) {
    time =
        QTime::fromString(match.captured(2), match.captured(2).size() == 5 ? "HH:mm" : "HH:mm:ss");
    if (match.hasCaptured(3)) {
      const QString fraction = (match.captured(3) + QStringLiteral("00")).left(3);
      time = time.addMSecs(fraction.toInt());
    }
  }
  if (!date.isValid() || !time.isValid()) return std::nullopt;
  const QString zone = match.captured(4);
  QDateTime moment;
  if (zone.isEmpty()) {
    moment = QDateTime(date, time, Qt::LocalTime);
  } else if (zone.compare(QLatin1String("z"), Qt::CaseInsensitive) == 0) {
    moment = QDateTime(date, time, Qt::UTC);
  } else {
    const int sign = zone.startsWith(QLatin1Char('-')) ? -1 : 1;
    const QString digits = QString(zone.mid(1)).remove(QLatin1Char(':'));
    const int hours = digits.left(2).toInt();
    const int minutes = digits.size() > 2 ? digits.mid(2, 2).toInt() : 0;
    if (hours > 23 || minutes > 59) return std::nullopt;
    moment = QDateTime(date, time, Qt::OffsetFromUTC, sign * (hours * 3600 + minutes * 60));
  }
  if (!moment.isValid()) return std::nullopt;
  return moment.toLocalTime();
}

QString textOf(ApiErrorCode code, int status, const QString& detail,
               const std::optional<ModerationRule>& rule, const std::optional<QDateTime>& until) {
  QString text = QStringLiteral("ApiError(code: %1, status: %2, detail: %3")
                     .arg(code.wireText())
                     .arg(status)
                     .arg(detail);
  if (rule) text += QStringLiteral(", rule: ") + enumNameText(*rule);
  if (until) {
    text += QStringLiteral(", until: ") +
            until->toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
  }
  return text + QLatin1Char(')');
}

bool sameMoment(const std::optional<QDateTime>& a, const std::optional<QDateTime>& b) {
  if (a.has_value() != b.has_value()) return false;
  return !a || (*a == *b && a->timeSpec() == b->timeSpec());
}

}  // namespace

ApiErrorCode ApiErrorCode::fromCode(QStringView text) {
  for (int i = 0; i < count; ++i) {
    if (text == QLatin1String(codes[i].wire)) return Value(i);
  }
  return unknown;
}

QString ApiErrorCode::wireText() const {
  return QString::fromLatin1(codes[_value].wire);
}
QString ApiErrorCode::name() const {
  return QString::fromLatin1(codes[_value].name);
}
bool ApiErrorCode::isDomainRefusal() const {
  return codes[_value].domainRefusal;
}
bool ApiErrorCode::endsSession() const {
  return codes[_value].endsSession;
}
bool ApiErrorCode::refreshesToken() const {
  return codes[_value].refreshes;
}

ApiError::ApiError(QString type, int status, ApiErrorCode code, QString detail,
                   std::optional<ModerationRule> rule, std::optional<QDateTime> until)
    : AppException(textOf(code, status, detail, rule, until)),
      _type(std::move(type)),
      _status(status),
      _code(code),
      _detail(std::move(detail)),
      _rule(rule),
      _until(until ? std::optional(until->toLocalTime()) : std::nullopt) {}

ApiError ApiError::fromJson(const Json& json) {
  using namespace jsonfields;
  const Json& object = expectObject(json, "problem");
  QString type = requiredString(object, "type");
  const int status = requiredInt(object, "status");
  const ApiErrorCode code = ApiErrorCode::fromCode(requiredString(object, "code"));
  QString detail = requiredString(object, "detail");
  const auto rule = moderationRuleFromToken(optionalString(object, "rule"));
  const auto untilText = optionalString(object, "until");
  const auto until = untilText ? parseLenientDate(*untilText) : std::nullopt;
  return ApiError(std::move(type), status, code, std::move(detail), rule, until);
}

std::optional<ApiError> ApiError::tryParse(const QString& text) {
  const auto json = parseJsonText(text.toUtf8());
  if (!json || !json->is_object() || !json->contains("code") || !json->contains("status")) {
    return std::nullopt;
  }
  try {
    return fromJson(*json);
  } catch (const JsonReadError&) {
    return std::nullopt;
  }
}

Json ApiError::toJson() const {
  using namespace jsonfields;
  Json json = objectWithRoom(6);
  json["type"] = jsonfields::text(_type);
  json["status"] = _status;
  json["code"] = jsonfields::text(_code.wireText());
  json["detail"] = jsonfields::text(_detail);
  putOptionalToken(json, "rule", _rule);
  putOptional(json, "until", _until);
  return json;
}

bool operator==(const ApiError& a, const ApiError& b) {
  return a._type == b._type && a._status == b._status && a._code == b._code &&
         a._detail == b._detail && a._rule == b._rule && sameMoment(a._until, b._until);
}

}  // namespace lyrette
