#include "features/auth/screen/auth_error_text.h"

#include "core/data/sources/auth/auth_failure.h"
#include "core/data/sources/remote/api_error.h"
#include "core/data/sources/remote/response_exceptions.h"
#include "core/data/sources/remote/transport_exceptions.h"
#include "core/l10n/app_localizations.h"
#include "tests/support/testing.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace lyrette;
using namespace lyrette::testing;

namespace {

const AppLocalizations& english() {
  return AppLocalizations::lookup(QLocale(QLocale::English));
}

template <typename E>
std::exception_ptr error(E e) {
  return std::make_exception_ptr(std::move(e));
}

ApiError apiError(int status, ApiErrorCode code, std::optional<ModerationRule> rule = std::nullopt,
                  std::optional<QDateTime> until = std::nullopt) {
  return ApiError(QStringLiteral("about:blank"), status, code, QStringLiteral("detail"), rule,
                  until);
}

const QDateTime suspensionEnd(QDate(2027, 3, 5), QTime(10, 30));

struct Row {
  const char* name;
  std::exception_ptr error;
  QString text;
};

TEST(AuthErrorText, NoErrorGivesNoText) {
  EXPECT_EQ(authErrorText(nullptr, english()), std::nullopt);
}

TEST(AuthErrorText, MapsEveryKindOfFailure) {
  const QString generic = QStringLiteral("Couldn't sign in. Try again.");
  const QString server = QStringLiteral("Something went wrong on our side. Try again later.");
  const QString noConnection = QStringLiteral("No connection");
  const QString emailInUse = QStringLiteral(
      "An account already uses this email. Sign in with the method you used before.");
  const std::vector<Row> rows{
      {"user-not-found", error(AuthFailure("user-not-found")), "No account found with this email"},
      {"wrong-password", error(AuthFailure("wrong-password")), "Incorrect password."},
      {"invalid-credential", error(AuthFailure("invalid-credential")),
       "Incorrect email or password."},
      {"email-already-in-use", error(AuthFailure("email-already-in-use")), emailInUse},
      {"account-exists", error(AuthFailure("account-exists-with-different-credential")),
       emailInUse},
      {"credential-already-in-use", error(AuthFailure("credential-already-in-use")), emailInUse},
      {"weak-password", error(AuthFailure("weak-password")), "Use a stronger password."},
      {"invalid-email", error(AuthFailure("invalid-email")), "Enter a valid email address."},
      {"too-many-requests", error(AuthFailure("too-many-requests")),
       "Too many attempts. Try again later."},
      {"network-request-failed", error(AuthFailure("network-request-failed", "no connection")),
       noConnection},
      {"service-unavailable", error(AuthFailure("service-unavailable")), server},
      {"browser-unavailable", error(AuthFailure("browser-unavailable")),
       "Couldn't open your browser. Try again or sign in with email."},
      {"provider-failed", error(AuthFailure("provider-failed")),
       "Couldn't sign in. Try again or use another sign-in method."},
      {"user-disabled", error(AuthFailure("user-disabled")),
       "This account is disabled. Email support@lyrette.app if you think this is a mistake."},
      {"user-token-expired", error(AuthFailure("user-token-expired")), "Sign in again"},
      {"popup-blocked", error(AuthFailure("popup-blocked")),
       "Your browser blocked the sign-in window. Allow pop-ups for this site, then try again."},
      {"unknown code", error(AuthFailure("internal-error")), generic},
      {"suspended without rule", error(apiError(403, ApiErrorCode::accountSuspended)),
       "This account is closed for breaking our rules. If this seems wrong, email "
       "support@lyrette.app."},
      {"closed for a rule",
       error(apiError(403, ApiErrorCode::accountSuspended, ModerationRule::spam)),
       "This account is closed for spam or advertising. If this seems wrong, email "
       "support@lyrette.app."},
      {"suspended until",
       error(apiError(403, ApiErrorCode::accountSuspended, ModerationRule::harassment,
                      suspensionEnd)),
       "This account is suspended until March 5, 2027 for harassment or bullying. If this seems "
       "wrong, email support@lyrette.app."},
      // An end date without a rule still reads as closed for breaking the rules.
      {"end date without rule",
       error(apiError(403, ApiErrorCode::accountSuspended, std::nullopt, suspensionEnd)),
       "This account is closed for breaking our rules. If this seems wrong, email "
       "support@lyrette.app."},
      {"expired token", error(apiError(401, ApiErrorCode::expiredToken)), "Sign in again"},
      {"rate limit", error(apiError(429, ApiErrorCode::rateLimitExceeded)),
       "Too many attempts. Try again later."},
      // The code decides, even under a status that is not a server fault.
      {"internal server error code", error(apiError(400, ApiErrorCode::internalServerError)),
       server},
      {"service unavailable code", error(apiError(400, ApiErrorCode::serviceUnavailable)), server},
      {"503 unknown code", error(apiError(503, ApiErrorCode::unknown)), server},
      {"408 unknown code", error(apiError(408, ApiErrorCode::unknown)), noConnection},
      {"404 not found", error(apiError(404, ApiErrorCode::notFound)), generic},
      {"HTTP 502", error(HttpStatusException(502, {}, "GET", QUrl("https://a.invalid/x"))), server},
      {"HTTP 408", error(HttpStatusException(408, {}, "GET", QUrl("https://a.invalid/x"))),
       noConnection},
      {"HTTP 403", error(HttpStatusException(403, {}, "GET", QUrl("https://a.invalid/x"))),
       generic},
      {"malformed answer", error(MalformedResponseException("GET", "/me", "not JSON")), generic},
      {"empty answer", error(EmptyResponseException("GET", "/me")), generic},
      {"time-out", error(TimeoutException("time-out", std::chrono::seconds(20))), noConnection},
      {"other exception", error(std::runtime_error("socket closed")), noConnection},
      {"programming error", error(std::logic_error("bug")), generic},
      {"not an exception", error(42), generic},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(authErrorText(row.error, english()), row.text) << row.name;
  }
}

TEST(AuthErrorText, CodesCompareCaseSensitivelyAndUnknownCodesAreLogged) {
  LogCapture log;
  EXPECT_EQ(authErrorText(error(AuthFailure("User-Not-Found", "odd case")), english()),
            QStringLiteral("Couldn't sign in. Try again."));
  EXPECT_EQ(log.matching("[authErrorText] Unmapped auth failure User-Not-Found: odd case").size(),
            1);
  // A mapped code logs nothing.
  authErrorText(error(AuthFailure("user-not-found")), english());
  EXPECT_EQ(log.matching("[authErrorText]").size(), 1);
}

TEST(AuthErrorText, SuspensionEndIsALongDateOfTheLocale) {
  const auto& german = AppLocalizations::lookup(QLocale(QStringLiteral("de")));
  const auto text = authErrorText(
      error(apiError(403, ApiErrorCode::accountSuspended, ModerationRule::spam, suspensionEnd)),
      german);
  ASSERT_TRUE(text);
  EXPECT_TRUE(text->contains(QStringLiteral("5. März 2027"))) << text->toStdString();
  EXPECT_TRUE(text->contains(QStringLiteral("support@lyrette.app")));
}

TEST(AuthErrorText, SupportMailOnlyForTextsWithTheAddress) {
  const struct {
    std::exception_ptr error;
    bool offers;
  } rows[] = {
      {error(AuthFailure("user-disabled")), true},
      {error(apiError(403, ApiErrorCode::accountSuspended)), true},
      {error(apiError(403, ApiErrorCode::accountSuspended, ModerationRule::spam)), true},
      {error(apiError(403, ApiErrorCode::accountSuspended, ModerationRule::spam, suspensionEnd)),
       true},
      {error(AuthFailure("wrong-password")), false},
      {error(apiError(503, ApiErrorCode::unknown)), false},
      {error(std::runtime_error("x")), false},
  };
  for (const auto& row : rows) {
    const auto text = authErrorText(row.error, english());
    ASSERT_TRUE(text);
    EXPECT_EQ(offersSupportMail(*text), row.offers) << text->toStdString();
  }
}

}  // namespace
