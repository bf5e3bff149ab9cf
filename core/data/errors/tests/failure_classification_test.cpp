#include "core/data/errors/failure_classification.h"
#include "core/data/sources/auth/auth_failure.h"
#include "core/data/sources/remote/api_error.h"
#include "core/data/sources/remote/response_exceptions.h"
#include "core/data/sources/remote/transport_exceptions.h"
#include "core/utils/controllers/app_controller_observer.h"
#include "core/utils/errors/crash_reporter.h"
#include "tests/support/testing.h"

#include <QQmlComponent>
#include <QQmlEngine>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <memory>

using namespace lyrette;
using namespace std::chrono_literals;
using lyrette::testing::LogCapture;
using lyrette::testing::run;

namespace {

const QUrl apiUrl("https://api.example/api/tracks/v1/search?q=my+secret+words");
const QString inviteToken = "k3Jf9aQ2-77ZxYw0-secret-token";

template <typename E>
std::exception_ptr error(E e) {
  return std::make_exception_ptr(std::move(e));
}

ApiError apiError(int status, ApiErrorCode code) {
  return ApiError("about:blank", status, code, "detail of the server");
}

std::exception_ptr jsonReadError() {
  try {
    [[maybe_unused]] auto json = nlohmann::json::parse("{not json");
  } catch (...) {
    return std::current_exception();
  }
  return {};
}

struct Case {
  const char* name;
  std::exception_ptr error;
  std::optional<QString> expected;
  bool transient;
};

// One row per kind of failure: its expected-failure tag and whether it is worth repeating.
TEST(FailureClassificationTest, EveryKindHasItsTagAndTransience) {
  const Case cases[] = {
      {"status 500", error(HttpStatusException(500, "<html/>", "GET", apiUrl)), std::nullopt, true},
      {"status 503", error(HttpStatusException(503, "", "GET", apiUrl)), std::nullopt, true},
      {"status 408", error(HttpStatusException(408, "", "GET", apiUrl)), std::nullopt, true},
      {"status 404", error(HttpStatusException(404, "", "GET", apiUrl)), std::nullopt, false},
      {"status 429", error(HttpStatusException(429, "", "GET", apiUrl)), std::nullopt, false},
      {"409 refusal", error(apiError(409, ApiErrorCode::usernameTaken)),
       "ApiError(USERNAME_TAKEN 409)", false},
      {"429 refusal", error(apiError(429, ApiErrorCode::rateLimitExceeded)),
       "ApiError(RATE_LIMIT_EXCEEDED 429)", false},
      {"403 suspended", error(apiError(403, ApiErrorCode::accountSuspended)),
       "ApiError(ACCOUNT_SUSPENDED 403)", false},
      {"409 not a refusal", error(apiError(409, ApiErrorCode::conflict)), std::nullopt, false},
      {"401 expired token", error(apiError(401, ApiErrorCode::expiredToken)), std::nullopt, false},
      {"503 refusal code", error(apiError(503, ApiErrorCode::rateLimitExceeded)), std::nullopt,
       true},
      {"500 problem", error(apiError(500, ApiErrorCode::internalServerError)), std::nullopt, true},
      {"408 problem", error(apiError(408, ApiErrorCode::unknown)), std::nullopt, true},
      {"399 refusal code", error(apiError(399, ApiErrorCode::usernameTaken)), std::nullopt, false},
      {"aborted", error(RequestAbortedException("Request aborted", apiUrl)), "cancelled", true},
      {"socket", error(TransportException("Connection refused", apiUrl)), "network", true},
      {"tls", error(TransportException("SSL handshake failed", apiUrl)), "network", true},
      {"redirect", error(netmw::RedirectException("Too many redirects", apiUrl)), "network", true},
      {"body too large", error(netmw::BodyTooLargeException(16, apiUrl)), "network", true},
      {"timeout", error(TimeoutException("No response head", 10s)), "timeout", true},
      {"circuit open", error(CircuitOpenException("https://api.example:443", 30s)), "circuit-open",
       true},
      {"malformed", error(MalformedResponseException("GET", "/me/v1", "not an object")),
       std::nullopt, false},
      {"empty", error(EmptyResponseException("GET", "/me/v1")), std::nullopt, false},
      {"format", error(FormatException("Unexpected character")), std::nullopt, false},
      {"json reader", jsonReadError(), std::nullopt, false},
      {"record reader",
       error(std::invalid_argument("Invalid argument (id): required field is missing")),
       std::nullopt, false},
      {"state error", error(std::logic_error("Bad state: disposed")), std::nullopt, false},
      {"out of range", error(std::out_of_range("index 3")), std::nullopt, false},
      {"other exception", error(std::runtime_error("disk full")), std::nullopt, true},
      {"auth refusal", error(AuthFailure("user-cancelled")), "AuthFailure(user-cancelled)", false},
      {"auth offline", error(AuthFailure("network-request-failed", "host down")),
       "AuthFailure(network-request-failed)", true},
      {"auth unavailable", error(AuthFailure("service-unavailable", "HTTP 503")),
       "AuthFailure(service-unavailable)", true},
      {"auth not a refusal", error(AuthFailure("internal-error")), std::nullopt, false},
      {"auth case differs", error(AuthFailure("User-Cancelled")), std::nullopt, false},
      {"not an exception", error(QStringLiteral("thrown text")), std::nullopt, false},
      {"nothing", std::exception_ptr(), std::nullopt, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(expectedFailure(c.error), c.expected) << c.name;
    EXPECT_EQ(isTransientFailure(c.error), c.transient) << c.name;
  }
}

QString outwardText(const std::exception_ptr& e) {
  const OutwardError outward = outwardError(e);
  const auto* text = std::get_if<QString>(&outward);
  return text ? *text : QStringLiteral("<the error itself>");
}

TEST(FailureClassificationTest, OutwardErrorsCarryNoQueriesBodiesOrTokens) {
  const QUrl invite("https://api.example/api/invites/v1/preview/" + inviteToken + "?hl=en");
  const auto readerFailure = error(std::invalid_argument("required field is missing"));
  const std::pair<std::exception_ptr, QString> cases[] = {
      {error(HttpStatusException(500, "<html>secret body</html>", "GET", apiUrl)),
       "HttpStatusException(500 GET /api/tracks/v1/search)"},
      {error(HttpStatusException(404, "", "GET", invite)),
       "HttpStatusException(404 GET /api/invites/v1/preview/k3Jf…(29 chars))"},
      {error(apiError(409, ApiErrorCode::usernameTaken)), "ApiError(USERNAME_TAKEN 409)"},
      {error(MalformedResponseException("GET", "/library/v2?cursor=abc", "expected an object")),
       "MalformedResponseException(GET /library/v2: expected an object)"},
      {error(MalformedResponseException("GET", "/library/v2?cursor=abc",
                                        error(HttpStatusException(502, "body", "GET", apiUrl)))),
       "MalformedResponseException(GET /library/v2: HttpStatusException(502 GET "
       "/api/tracks/v1/search))"},
      {error(MalformedResponseException("PUT", "/me/v1", readerFailure)),
       "MalformedResponseException(PUT /me/v1: required field is missing)"},
      {error(EmptyResponseException("GET", "/invites/v1/preview/" + inviteToken + "?x=1")),
       "EmptyResponseException(GET /invites/v1/preview/k3Jf…(29 chars))"},
      {error(RequestAbortedException("Request aborted", apiUrl)),
       "RequestAbortedException(/api/tracks/v1/search)"},
      {error(TransportException("Connection refused", apiUrl)),
       "ClientException(/api/tracks/v1/search)"},
      {error(TransportException("Connection refused")), "ClientException()"},
      {error(netmw::RedirectException("Redirect to another origin refused", invite)),
       "HttpException(/api/invites/v1/preview/k3Jf…(29 chars))"},
      {error(FormatException("Unexpected character")), "FormatException(Unexpected character)"},
  };
  for (const auto& [e, text] : cases) EXPECT_EQ(outwardText(e), text);

  // Any other error is handed back unchanged.
  for (const auto& other : {error(TimeoutException("late", 1s)), error(std::logic_error("bug"))}) {
    const OutwardError outward = outwardError(other);
    ASSERT_TRUE(std::holds_alternative<std::exception_ptr>(outward));
    EXPECT_EQ(std::get<std::exception_ptr>(outward), other);
  }
}

TEST(CrashReporterTest, ReportLogsTheContextAndTheErrorAtErrorLevel) {
  LogCapture log;
  CrashReporter::report(error(std::logic_error("Bad state: no profile")), "#0 main",
                        QStringLiteral("startup"));
  CrashReporter::report(error(std::logic_error("Bad state: no profile")));
  CrashReporter::breadcrumb("Controller | X.load | network");
  CrashReporter::identify(QStringLiteral("user-1"));
  EXPECT_EQ(log.lines(),
            (QStringList{"error startup | Bad state: no profile", "error Bad state: no profile"}));
}

TEST(CrashReporterTest, ErrorsOfTheQmlEngineAreReportedWithTheirPlace) {
  QQmlEngine engine;
  CrashReporter::watch(engine);
  LogCapture log;
  QQmlComponent component(&engine);
  component.setData("import QtQml\nQtObject {\n  property int size: missingThing.width\n}\n",
                    QUrl("qrc:/Broken.qml"));
  std::unique_ptr<QObject> object(component.create());
  ASSERT_TRUE(object);
  const QStringList reports = log.matching("error ");
  ASSERT_EQ(reports.size(), 1) << log.lines().join('\n').toStdString();
  EXPECT_EQ(reports[0], "error qrc:/Broken.qml:3 | ReferenceError: missingThing is not defined");
}

// The observer of the process is built over this classifier: refusals and network trouble in
// a handler are warnings with a breadcrumb, server faults are crash reports.
class Probe : public StateController<int> {
 public:
  Probe() : StateController("ProbeStateController", 0) {}
};

TEST(CrashReporterTest, ControllerFailuresAreRoutedByTheirClassification) {
  AppControllerObserver observer(expectedFailure);
  StateControllerBase::setObserver(&observer);
  const struct {
    std::exception_ptr error;
    QString line;
  } cases[] = {
      {error(apiError(409, ApiErrorCode::usernameTaken)),
       "warning Controller | ProbeStateController.submit | "},
      {error(TransportException("Connection refused", apiUrl)),
       "warning Controller | ProbeStateController.submit | Connection refused"},
      {error(HttpStatusException(500, "", "GET", apiUrl)),
       "error Controller | ProbeStateController.submit | HTTP 500 for GET "
       "https://api.example/api/tracks/v1/search"},
  };
  for (const auto& c : cases) {
    Probe probe;
    LogCapture log;
    run(probe.handle("submit", [e = c.error]() -> QCoro::Task<> {
      std::rethrow_exception(e);
      co_return;
    }));
    QStringList failures = log.matching("warning ") + log.matching("error ");
    ASSERT_EQ(failures.size(), 1) << log.lines().join('\n').toStdString();
    EXPECT_TRUE(failures[0].startsWith(c.line)) << failures[0].toStdString();
  }
  StateControllerBase::setObserver(nullptr);
}

}  // namespace
