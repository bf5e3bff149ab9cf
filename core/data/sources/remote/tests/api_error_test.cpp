#include "core/data/sources/remote/api_error.h"

#include "core/data/models/tests/json_test_support.h"

#include "tests/support/testing.h"

#include <gtest/gtest.h>

#include <ctime>

using namespace lyrette;

namespace {

class ApiErrorTest : public ::testing::Test {
 protected:
  // Dates are read back as local time; a zone with an offset shows the conversion.
  static void SetUpTestSuite() {
    qputenv("TZ", "Europe/Berlin");
    tzset();
  }
};

QString problem(const char* code, int status = 400) {
  return QString::fromStdString(
      Json{{"type", "about:blank"}, {"status", status}, {"code", code}, {"detail", "why"}}.dump());
}

std::string readFailure(const char* wire) {
  return lyrette::testing::readError([&] { ApiError::fromJson(Json::parse(wire)); }).what();
}

TEST_F(ApiErrorTest, EveryCodeReadsFromItsWireTextWithItsClassification) {
  struct Case {
    ApiErrorCode code;
    const char* wire;
    bool domainRefusal;
    bool endsSession;
    bool refreshes;
  };
  const Case cases[] = {
      {ApiErrorCode::noToken, "NO_TOKEN", false, true, false},
      {ApiErrorCode::expiredToken, "EXPIRED_TOKEN", false, true, true},
      {ApiErrorCode::invalidToken, "INVALID_TOKEN", false, true, true},
      {ApiErrorCode::userNotRegistered, "USER_NOT_REGISTERED", false, false, false},
      {ApiErrorCode::accountSuspended, "ACCOUNT_SUSPENDED", true, true, false},
      {ApiErrorCode::forbidden, "FORBIDDEN", false, false, false},
      {ApiErrorCode::notFound, "NOT_FOUND", false, false, false},
      {ApiErrorCode::conflict, "CONFLICT", false, false, false},
      {ApiErrorCode::inviteSelfUse, "INVITE_SELF_USE", true, false, false},
      {ApiErrorCode::inviteLimitReached, "INVITE_LIMIT_REACHED", true, false, false},
      {ApiErrorCode::usernameTaken, "USERNAME_TAKEN", true, false, false},
      {ApiErrorCode::validationError, "VALIDATION_ERROR", false, false, false},
      {ApiErrorCode::contentRejected, "CONTENT_REJECTED", true, false, false},
      {ApiErrorCode::lastfmAuthPending, "LASTFM_AUTH_PENDING", true, false, false},
      {ApiErrorCode::lastfmAuthNotStarted, "LASTFM_AUTH_NOT_STARTED", true, false, false},
      {ApiErrorCode::lastfmAuthExpired, "LASTFM_AUTH_EXPIRED", true, false, false},
      {ApiErrorCode::lastfmNotConnected, "LASTFM_NOT_CONNECTED", true, false, false},
      {ApiErrorCode::rateLimitExceeded, "RATE_LIMIT_EXCEEDED", true, false, false},
      {ApiErrorCode::internalServerError, "INTERNAL_SERVER_ERROR", false, false, false},
      {ApiErrorCode::serviceUnavailable, "SERVICE_UNAVAILABLE", false, false, false},
      {ApiErrorCode::unknown, "UNKNOWN", false, false, false},
  };
  ASSERT_EQ(std::size(cases), size_t(ApiErrorCode::count));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.wire);
    const auto error = ApiError::tryParse(problem(c.wire, 409));
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->code(), c.code);
    EXPECT_EQ(error->status(), 409);
    EXPECT_EQ(error->type(), "about:blank");
    EXPECT_EQ(error->detail(), "why");
    EXPECT_EQ(error->code().wireText(), c.wire);
    EXPECT_EQ(error->code().isDomainRefusal(), c.domainRefusal);
    EXPECT_EQ(error->code().endsSession(), c.endsSession);
    EXPECT_EQ(error->code().refreshesToken(), c.refreshes);
    EXPECT_EQ(QString::fromStdString(error->toJson().dump()), problem(c.wire, 409));
  }
}

TEST_F(ApiErrorTest, UnknownCodesReadAsUnknown) {
  const struct {
    const char* wire;
  } cases[] = {{"SOMETHING_NEW"}, {"no_token"}, {""}, {" NO_TOKEN"}};
  for (const auto& c : cases) {
    const auto error = ApiError::tryParse(problem(c.wire, 400));
    ASSERT_TRUE(error.has_value()) << c.wire;
    EXPECT_EQ(error->code(), ApiErrorCode::unknown) << c.wire;
    EXPECT_EQ(error->status(), 400);
  }
}

TEST_F(ApiErrorTest, TryParseGivesNoneForAnythingButAProblem) {
  const char* bodies[] = {
      "<html>Bad gateway</html>",
      "",
      R"([{"code": "NOT_FOUND", "status": 404}])",
      R"({"type": "about:blank", "code": "NOT_FOUND", "detail": "x"})",  // no status
      R"({"type": "about:blank", "status": 404, "detail": "x"})",        // no code
      R"({"type": "about:blank", "status": "404", "code": "NOT_FOUND", "detail": "x"})",
      R"({"status": 404, "code": "NOT_FOUND", "detail": "x"})",  // no type
      R"({"type": "about:blank", "status": 404, "code": "NOT_FOUND", "detail": "x", "rule": 3})",
      R"({"type": "about:blank", "status": 404, "code": "NOT_FOUND")",  // cut short
  };
  for (const char* body : bodies) {
    EXPECT_FALSE(ApiError::tryParse(QString::fromUtf8(body)).has_value()) << body;
  }
  // A body decoded with replacement characters still reads.
  const auto decoded =
      ApiError::tryParse(QString::fromUtf8("{\"type\": \"t\", \"status\": 429, \"code\": "
                                           "\"RATE_LIMIT_EXCEEDED\", \"detail\": \"\xff\"}"));
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(decoded->detail(), QString(QChar::ReplacementCharacter));
  // Every error answer passes here: a detail nested 100,000 deep before the code is none.
  const QByteArray deep =
      "{\"type\":\"t\",\"detail\":" + lyrette::testing::deeplyNestedJson(100'000) +
      ",\"status\":500,\"code\":\"INTERNAL\"}";
  EXPECT_FALSE(ApiError::tryParse(QString::fromLatin1(deep)).has_value());
}

TEST_F(ApiErrorTest, ReadFailuresNameTheKey) {
  EXPECT_EQ(readFailure(R"({"status": 400, "code": "X", "detail": ""})"),
            R"("type": missing, expected string)");
  EXPECT_EQ(readFailure(R"({"type": "t", "status": 400.0, "code": "X", "detail": ""})"),
            R"("status": found double, expected integer)");
  EXPECT_EQ(readFailure(R"({"type": "t", "status": 400, "code": null, "detail": ""})"),
            R"("code": found null, expected string)");
  EXPECT_EQ(readFailure(R"({"type": "t", "status": 400, "code": "X", "detail": ["a"]})"),
            R"("detail": found array, expected string)");
  EXPECT_EQ(readFailure(R"({"type": "t", "status": 400, "code": "X", "detail": "", "until": 5})"),
            R"("until": found integer, expected string)");
  EXPECT_EQ(readFailure(R"("text")"), "found string, expected problem object");
}

TEST_F(ApiErrorTest, RuleAndUntilAreOptionalAndLenient) {
  const auto read = [](const char* extra) {
    return ApiError::fromJson(Json::parse(
        std::string(R"({"type": "about:blank", "status": 403, "code": "ACCOUNT_SUSPENDED",)") +
        R"("detail": "suspended")" + extra + "}"));
  };
  const auto full = read(R"(, "rule": "spam", "until": "2026-12-17T10:00:00Z")");
  EXPECT_EQ(full.rule(), ModerationRule::spam);
  ASSERT_TRUE(full.until().has_value());
  EXPECT_EQ(full.until()->timeSpec(), Qt::LocalTime);
  EXPECT_EQ(*full.until(), QDateTime(QDate(2026, 12, 17), QTime(10, 0), Qt::UTC));
  EXPECT_EQ(full.toJson().dump(),
            R"({"type":"about:blank","status":403,"code":"ACCOUNT_SUSPENDED","detail":"suspended",)"
            R"("rule":"spam","until":"2026-12-17T10:00:00.000Z"})");
  EXPECT_EQ(ApiError::fromJson(full.toJson()), full);

  const auto none = read(R"(, "rule": "Spam", "until": "next tuesday")");
  EXPECT_FALSE(none.rule().has_value());
  EXPECT_FALSE(none.until().has_value());
  EXPECT_EQ(
      none.toJson().dump(),
      R"({"type":"about:blank","status":403,"code":"ACCOUNT_SUSPENDED","detail":"suspended"})");
  EXPECT_EQ(read(R"(, "rule": null, "until": null)"), none);

  const struct {
    const char* until;
    QDateTime utc;
  } dates[] = {
      {"2026-07-01T12:30:00+02:00", QDateTime(QDate(2026, 7, 1), QTime(10, 30), Qt::UTC)},
      {"2026-07-01T12:30:00-0130", QDateTime(QDate(2026, 7, 1), QTime(14, 0), Qt::UTC)},
      {"2026-07-01 12:30:00.123456z", QDateTime(QDate(2026, 7, 1), QTime(12, 30, 0, 123), Qt::UTC)},
      // No zone: local time, summer time in Berlin.
      {"2026-07-01T12:30:00", QDateTime(QDate(2026, 7, 1), QTime(10, 30), Qt::UTC)},
      {"2026-07-01", QDateTime(QDate(2026, 6, 30), QTime(22, 0), Qt::UTC)},
  };
  for (const auto& d : dates) {
    const auto error = read((std::string(R"(, "until": ")") + d.until + "\"").c_str());
    ASSERT_TRUE(error.until().has_value()) << d.until;
    EXPECT_EQ(error.until()->toUTC(), d.utc) << d.until;
  }
  for (const char* bad :
       {"2026-13-01T00:00:00Z", "2026-02-30", "2026-07-01T25:00:00Z", "", "12:00"}) {
    EXPECT_FALSE(read((std::string(R"(, "until": ")") + bad + "\"").c_str()).until().has_value())
        << bad;
  }
}

TEST_F(ApiErrorTest, TextForm) {
  EXPECT_STREQ(ApiError("about:blank", 404, ApiErrorCode::notFound, "no such share").what(),
               "ApiError(code: NOT_FOUND, status: 404, detail: no such share)");
  const ApiError full("about:blank", 403, ApiErrorCode::accountSuspended, "suspended",
                      ModerationRule::harmfulContent,
                      QDateTime(QDate(2026, 12, 17), QTime(10, 0, 0, 5), Qt::UTC));
  EXPECT_STREQ(full.what(),
               "ApiError(code: ACCOUNT_SUSPENDED, status: 403, detail: suspended, "
               "rule: harmfulContent, until: 2026-12-17 11:00:00.005)");
  // A refusal is a recoverable failure, never a programming error.
  try {
    throw full;
  } catch (const AppException& e) {
    EXPECT_EQ(e.text(), QString::fromUtf8(full.what()));
  }
}

}  // namespace
