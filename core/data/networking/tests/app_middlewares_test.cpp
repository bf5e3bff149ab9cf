#include "core/data/networking/response_middlewares.h"
#include "core/data/networking/session_end.h"
#include "core/data/networking/tests/problem_body.h"
#include "core/data/networking/token_storage.h"
#include "core/data/sources/remote/api_error.h"
#include "core/data/sources/remote/transport_exceptions.h"
#include "net_middleware/middleware_client.h"
#include "net_middleware/network_client.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/testing.h"

#include <gtest/gtest.h>

using namespace lyrette;
using lyrette::testing::LogCapture;
using lyrette::testing::LoopbackHttpServer;
using lyrette::testing::problem;
using lyrette::testing::run;

namespace {

TEST(TokenStorageTest, GenerationLogsAndAuthorization) {
  TokenStorage storage;
  LogCapture log;
  EXPECT_EQ(storage.accessToken(), QString());
  EXPECT_TRUE(storage.authorization().isEmpty());

  storage.setAccessToken("tok-alpha");
  storage.setAccessToken("tok-alpha");  // counted, not logged
  EXPECT_EQ(storage.generation(), 2u);
  EXPECT_EQ(storage.authorization(), (netmw::HttpHeaders{{"Authorization", "Bearer tok-alpha"}}));

  storage.setAccessToken("");
  storage.setAccessToken("");
  EXPECT_EQ(storage.generation(), 4u);
  EXPECT_TRUE(storage.authorization().isEmpty());
  EXPECT_EQ(log.lines(), (QStringList{"verbose1 [TokenStorage] Access token updated",
                                      "verbose1 [TokenStorage] Access token cleared"}));
}

TEST(SessionEndTest, BroadcastsToEveryListenerUntilClosed) {
  SessionEnd channel;
  QList<ApiErrorCode> first, second;
  QObject::connect(&channel, &SessionEnd::ends, [&](const ApiError& e) { first << e.code(); });
  QObject::connect(&channel, &SessionEnd::ends, [&](const ApiError& e) { second << e.code(); });
  channel.report(ApiError("about:blank", 401, ApiErrorCode::invalidToken, "d"));
  channel.close();
  channel.report(ApiError("about:blank", 403, ApiErrorCode::accountSuspended, "d"));
  EXPECT_TRUE(channel.isClosed());
  EXPECT_EQ(first, QList<ApiErrorCode>{ApiErrorCode::invalidToken});
  EXPECT_EQ(second, first);
}

// A chain of one app middleware over the real network client, against a loopback server.
class OverLoopback : public ::testing::Test {
 protected:
  std::shared_ptr<netmw::MiddlewareClient> clientWith(
      netmw::MiddlewareClient::Middlewares middlewares) {
    return std::make_shared<netmw::MiddlewareClient>(std::make_shared<netmw::NetworkClient>(),
                                                     std::move(middlewares));
  }
  template <typename T>
  std::exception_ptr failureOf(QCoro::Task<T> task) {
    try {
      run(std::move(task));
    } catch (...) {
      return std::current_exception();
    }
    return {};
  }

  LoopbackHttpServer server;
};

TEST_F(OverLoopback, EveryAnswerOutside2xxBecomesAFailure) {
  auto client = clientWith({std::make_shared<ThrowOnNon2xxMiddleware>()});
  const QUrl url = server.url("/api/library/v2?cursor=abc");

  server.answerAll(204);
  EXPECT_EQ(run(client->get(url)).statusCode, 204);
  server.answerAll(299, "fine");
  EXPECT_EQ(run(client->get(url)).body, "fine");

  const struct {
    int status;
    QByteArray body;
    QString text;
  } statusCases[] = {
      {500, "<html>oops</html>",
       "HTTP 500 for GET " + server.url("/api/library/v2").toString() + "\n<html>oops</html>"},
      {502, "", "HTTP 502 for GET " + server.url("/api/library/v2").toString()},
      {404, R"({"code":"NOT_FOUND"})",
       "HTTP 404 for GET " + server.url("/api/library/v2").toString() +
           "\n{\"code\":\"NOT_FOUND\"}"},
      {400, "caf\xC3\xA9 \xFF!",
       "HTTP 400 for GET " + server.url("/api/library/v2").toString() + "\ncafé \uFFFD!"},
      {304, "", "HTTP 304 for GET " + server.url("/api/library/v2").toString()},
  };
  for (const auto& c : statusCases) {
    server.answerAll(c.status, c.body);
    try {
      run(client->get(url));
      ADD_FAILURE() << c.status << " did not fail";
    } catch (const HttpStatusException& e) {
      EXPECT_EQ(e.statusCode(), c.status);
      EXPECT_EQ(e.method(), "GET");
      EXPECT_EQ(e.url(), url);
      EXPECT_EQ(e.text(), c.text);
    }
  }

  server.answerAll(404, problem(404, "NOT_FOUND"));
  try {
    run(client->post(url, {}, "{}"));
    ADD_FAILURE() << "a problem answer did not fail";
  } catch (const ApiError& e) {
    EXPECT_EQ(e.status(), 404);
    EXPECT_EQ(e.code(), ApiErrorCode::notFound);
    EXPECT_EQ(e.detail(), "from the server");
  }
}

TEST_F(OverLoopback, AnErrorBodyIsReadOnlyUpToItsCap) {
  auto client = clientWith({std::make_shared<ThrowOnNon2xxMiddleware>()});
  server.answerAll(500, QByteArray(3 * kMaxErrorBodyBytes, 'x'));
  try {
    run(client->get(server.url("/big")));
    ADD_FAILURE() << "did not fail";
  } catch (const HttpStatusException& e) {
    EXPECT_EQ(e.body().size(), kMaxErrorBodyBytes);
  }
}

TEST_F(OverLoopback, CacheBypassHeaderNeverReachesTheNetwork) {
  QList<bool> requested;
  // Stands where the cache reads the header: above the bypass.
  class Probe : public netmw::HttpMiddleware {
   public:
    explicit Probe(QList<bool>& seen) : _seen(seen) {}
    QCoro::Task<netmw::MiddlewareResponse> process(netmw::ContextPtr context,
                                                   netmw::Next next) override {
      _seen << CacheBypassMiddleware::requested(context->request);
      co_return co_await next(std::move(context));
    }
    QList<bool>& _seen;
  };
  auto client =
      clientWith({std::make_shared<Probe>(requested), std::make_shared<CacheBypassMiddleware>()});
  const std::pair<std::optional<QByteArray>, bool> cases[] = {
      {QByteArray("true"), true}, {QByteArray("false"), false}, {QByteArray("TRUE"), false},
      {QByteArray(""), false},    {std::nullopt, false},
  };
  for (const auto& [value, expected] : cases) {
    netmw::HttpHeaders headers{{"X-Other", "kept"}};
    if (value) headers.set("x-skip-cache", *value);
    run(client->get(server.url("/library"), headers));
    ASSERT_FALSE(requested.isEmpty());
    EXPECT_EQ(requested.takeLast(), expected) << value.value_or("<none>").toStdString();
    const auto& seen = server.requests().last();
    EXPECT_FALSE(seen.header("X-Skip-Cache")) << value.value_or("<none>").toStdString();
    EXPECT_EQ(seen.header("X-Other"), QByteArray("kept"));
  }
}

TEST_F(OverLoopback, SessionEndingFailuresArePublishedAndStillThrown) {
  auto channel = std::make_shared<SessionEnd>();
  QStringList published;
  QObject::connect(channel.get(), &SessionEnd::ends,
                   [&](const ApiError& e) { published << e.code().wireText(); });
  auto client = clientWith({std::make_shared<SessionEndMiddleware>(channel),
                            std::make_shared<ThrowOnNon2xxMiddleware>()});
  const struct {
    int status;
    const char* code;
    bool publishes;
  } cases[] = {
      {403, "ACCOUNT_SUSPENDED", true}, {401, "NO_TOKEN", true},   {401, "EXPIRED_TOKEN", true},
      {401, "INVALID_TOKEN", true},     {404, "NOT_FOUND", false}, {409, "USERNAME_TAKEN", false},
  };
  for (const auto& c : cases) {
    published.clear();
    server.answerAll(c.status, problem(c.status, c.code));
    EXPECT_THROW(run(client->get(server.url("/me"))), ApiError) << c.code;
    EXPECT_EQ(published, c.publishes ? QStringList{c.code} : QStringList{}) << c.code;
  }
  // A status without a problem body never ends the session.
  published.clear();
  server.answerAll(401, "nope");
  EXPECT_THROW(run(client->get(server.url("/me"))), HttpStatusException);
  EXPECT_TRUE(published.isEmpty());
}

}  // namespace
