#include "core/data/networking/http_factory.h"
#include "core/data/networking/response_middlewares.h"
#include "core/data/networking/session_end.h"
#include "core/data/networking/tests/problem_body.h"
#include "core/data/networking/token_storage.h"
#include "core/data/sources/remote/api_error.h"
#include "core/data/sources/remote/transport_exceptions.h"
#include "core/utils/app_clock.h"
#include "net_middleware/circuit_breaker_middleware.h"
#include "net_middleware/dedup_middleware.h"
#include "net_middleware/headers_middleware.h"
#include "net_middleware/network_client.h"
#include "net_middleware/retry_middleware.h"
#include "net_middleware/stream_read_timeout_middleware.h"
#include "net_middleware/swr_cache.h"
#include "net_middleware/timeout_middleware.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/testing.h"

#include <gtest/gtest.h>

#include <vector>

using namespace lyrette;
using namespace std::chrono_literals;
using lyrette::testing::LogCapture;
using lyrette::testing::LoopbackHttpServer;
using lyrette::testing::problem;
using lyrette::testing::run;
using lyrette::testing::waitUntil;

namespace {

const QString userAgent = "lyrette/1.4.0/linux";
const QString oldToken = "tok-OLD-5f1c9e";
const QString newToken = "tok-NEW-a77d20";

QString kindOf(const netmw::HttpMiddleware& m) {
  if (dynamic_cast<const netmw::HeadersMiddleware*>(&m)) return "Headers";
  if (dynamic_cast<const SessionEndMiddleware*>(&m)) return "SessionEnd";
  if (dynamic_cast<const TokenRefreshMiddleware*>(&m)) return "TokenRefresh";
  if (dynamic_cast<const ThrowOnNon2xxMiddleware*>(&m)) return "ThrowOnNon2xx";
  if (dynamic_cast<const netmw::SwrMiddleware*>(&m)) return "Swr";
  if (dynamic_cast<const CacheBypassMiddleware*>(&m)) return "CacheBypass";
  if (dynamic_cast<const netmw::DedupMiddleware*>(&m)) return "Dedup";
  if (dynamic_cast<const netmw::RetryMiddleware*>(&m)) return "Retry";
  if (dynamic_cast<const netmw::CircuitBreakerMiddleware*>(&m)) return "CircuitBreaker";
  if (dynamic_cast<const netmw::TimeoutMiddleware*>(&m)) return "Timeout";
  if (dynamic_cast<const netmw::StreamReadTimeoutMiddleware*>(&m)) return "StreamReadTimeout";
  return "?";
}

// The API client against a loopback server: the server answers "Bearer <newToken>" with 200
// and a stale token with the given problem.
class FactoryTest : public ::testing::Test {
 protected:
  FactoryTest() {
    QObject::connect(sessionEnd.get(), &SessionEnd::ends,
                     [this](const ApiError& e) { published << e.code().wireText(); });
    server.setHandler([this](std::shared_ptr<LoopbackHttpServer::Exchange> exchange) {
      const auto authorization = exchange->request().header("Authorization");
      if (authorization == "Bearer " + newToken.toUtf8()) {
        exchange->respond(200, "ok " + exchange->request().target);
      } else {
        exchange->respond(staleStatus, problem(staleStatus, staleCode));
      }
    });
  }

  HttpFactory::Settings settings() {
    return {
        .baseClient =
            [this] {
              ++baseClients;
              return std::make_shared<netmw::NetworkClient>();
            },
        .cache = cache,
        .cacheKey = [](const netmw::HttpRequest& request) { return request.url.toString(); },
        .sessionEnd = sessionEnd,
        .tokenRefresher = [this]() -> QCoro::Task<std::optional<QString>> {
          ++refreshes;
          co_await clock.sleep(1s);
          if (refreshFailure) throw std::runtime_error(refreshFailure->toStdString());
          co_return std::optional<QString>(refreshAnswer);  // copied: co_return moves from a name
        },
        .tokenStorage = storage,
        .userAgent = userAgent,
    };
  }

  LoopbackHttpServer server;
  ManualClock clock;
  std::shared_ptr<netmw::InMemorySwrCache> cache = std::make_shared<netmw::InMemorySwrCache>();
  std::shared_ptr<SessionEnd> sessionEnd = std::make_shared<SessionEnd>();
  std::shared_ptr<TokenStorage> storage = std::make_shared<TokenStorage>();
  HttpFactory factory{settings(), clock};
  QStringList published;
  int baseClients = 0;
  int refreshes = 0;
  std::optional<QString> refreshAnswer = newToken;
  std::optional<QString> refreshFailure;
  int staleStatus = 401;
  const char* staleCode = "EXPIRED_TOKEN";
};

template <typename T>
std::chrono::milliseconds timeoutLimitOf(QCoro::Task<T> task) {
  try {
    run(std::move(task));
  } catch (const TimeoutException& e) {
    return e.limit();
  }
  ADD_FAILURE() << "did not time out";
  return {};
}

// Wraps a middleware and notes what the request looked like when it reached it.
class Recorder final : public netmw::HttpMiddleware {
 public:
  Recorder(std::shared_ptr<netmw::HttpMiddleware> inner, QStringList& seen)
      : _inner(std::move(inner)), _seen(seen) {}
  QCoro::Task<netmw::MiddlewareResponse> process(netmw::ContextPtr context,
                                                 netmw::Next next) override {
    QStringList names;
    for (const auto& [name, value] : context->request.headers.fields())
      names << QString::fromUtf8(name);
    _seen << kindOf(*_inner) + " [" + names.join(',') + "]";
    co_return co_await _inner->process(std::move(context), std::move(next));
  }
  void onBackgroundError(const netmw::ContextPtr& context) override {
    _inner->onBackgroundError(context);
  }

 private:
  std::shared_ptr<netmw::HttpMiddleware> _inner;
  QStringList& _seen;
};

TEST_F(FactoryTest, TheApiChainRunsInItsFixedOrder) {
  storage->setAccessToken(newToken);
  QStringList seen;
  netmw::MiddlewareClient::Middlewares recorded;
  for (const auto& middleware : factory.middlewares())
    recorded << std::make_shared<Recorder>(middleware, seen);
  netmw::MiddlewareClient client(std::make_shared<netmw::NetworkClient>(), recorded);

  run(client.get(server.url("/library/v2"), {{"X-Skip-Cache", "true"}}));
  EXPECT_EQ(seen, (QStringList{
                      "Headers [X-Skip-Cache]",
                      "Headers [X-Skip-Cache,Accept,User-Agent]",
                      "SessionEnd [X-Skip-Cache,Accept,User-Agent,Authorization]",
                      "TokenRefresh [X-Skip-Cache,Accept,User-Agent,Authorization]",
                      "ThrowOnNon2xx [X-Skip-Cache,Accept,User-Agent,Authorization]",
                      "Swr [X-Skip-Cache,Accept,User-Agent,Authorization]",
                      "CacheBypass [X-Skip-Cache,Accept,User-Agent,Authorization]",
                      "Dedup [Accept,User-Agent,Authorization]",
                      "Retry [Accept,User-Agent,Authorization]",
                      "CircuitBreaker [Accept,User-Agent,Authorization]",
                      "Timeout [Accept,User-Agent,Authorization]",
                      "StreamReadTimeout [Accept,User-Agent,Authorization]",
                  }));
}

TEST_F(FactoryTest, TheServerSeesTheDefaultHeadersAndTheToken) {
  storage->setAccessToken(newToken);
  auto api = factory.api();
  EXPECT_EQ(run(api->get(server.url("/me/v1"))).body, "ok /me/v1");
  const auto& request = server.requests().last();
  EXPECT_EQ(request.header("Accept"), QByteArray("application/json"));
  EXPECT_EQ(request.header("User-Agent"), QByteArray("lyrette/1.4.0/linux"));
  EXPECT_EQ(request.header("Authorization"), "Bearer " + newToken.toUtf8());
  EXPECT_FALSE(request.header("X-Skip-Cache"));

  // A request's own values win.
  run(api->post(server.url("/upload"), {{"accept", "text/plain"}, {"User-Agent", "probe/1"}}, "x"));
  EXPECT_EQ(server.requests().last().header("Accept"), QByteArray("text/plain"));
  EXPECT_EQ(server.requests().last().header("User-Agent"), QByteArray("probe/1"));

  // One client for the process.
  EXPECT_EQ(factory.api(), api);
  EXPECT_EQ(baseClients, 1);
}

TEST_F(FactoryTest, CachedAnswersAreBypassedOnRequest) {
  storage->setAccessToken(newToken);
  auto api = factory.api();
  run(api->get(server.url("/library/v2")));
  ASSERT_EQ(server.requestCount(), 1);
  EXPECT_EQ(cache->size(), 1);
  // Asked to skip the cache: the answer comes from the network, never from the store.
  run(api->get(server.url("/library/v2"), {{"X-Skip-Cache", "true"}}));
  EXPECT_EQ(server.requestCount(), 2);
  EXPECT_FALSE(server.requests().last().header("X-Skip-Cache"));
}

TEST_F(FactoryTest, ConcurrentExpiredTokensShareOneRefresh) {
  storage->setAccessToken(oldToken);
  auto api = factory.api();
  LogCapture log;
  std::vector<QCoro::Task<netmw::Response>> calls;
  for (const char* path : {"/a", "/b", "/c"}) calls.push_back(api->get(server.url(path)));
  ASSERT_TRUE(waitUntil([&] { return log.matching("Token expired, refreshing...").size() == 3; }));
  EXPECT_EQ(refreshes, 1);

  clock.advance(1s);
  QStringList bodies;
  for (auto& call : calls) bodies << QString::fromUtf8(run(std::move(call)).body);
  EXPECT_EQ(bodies, (QStringList{"ok /a", "ok /b", "ok /c"}));
  EXPECT_EQ(refreshes, 1);
  EXPECT_EQ(storage->accessToken(), newToken);
  EXPECT_EQ(server.requestCount(), 6);
  for (int i = 3; i < 6; ++i)
    EXPECT_EQ(server.requests()[i].header("Authorization"), "Bearer " + newToken.toUtf8());
  EXPECT_TRUE(published.isEmpty());
  EXPECT_EQ(log.matching("Token refreshed, retrying request").size(), 3);

  // The refresh is over: a later expiry starts a new one.
  storage->setAccessToken(oldToken);
  auto later = api->get(server.url("/d"));
  ASSERT_TRUE(waitUntil([&] { return refreshes == 2; }));
  clock.advance(1s);
  EXPECT_EQ(run(std::move(later)).body, "ok /d");
}

TEST_F(FactoryTest, AFailedRefreshHandsBackTheFirstFailureAndEndsTheSession) {
  storage->setAccessToken(oldToken);
  refreshAnswer = std::nullopt;
  LogCapture log;
  auto call = factory.api()->get(server.url("/me/v1"));
  ASSERT_TRUE(waitUntil([&] { return refreshes == 1; }));
  clock.advance(1s);
  try {
    run(std::move(call));
    ADD_FAILURE() << "did not fail";
  } catch (const ApiError& e) {
    EXPECT_EQ(e.code(), ApiErrorCode::expiredToken);
  }
  EXPECT_EQ(published, QStringList{"EXPIRED_TOKEN"});
  EXPECT_EQ(server.requestCount(), 1);
  EXPECT_EQ(log.matching("[TokenRefreshMiddleware]"),
            (QStringList{"info [TokenRefreshMiddleware] Token expired, refreshing...",
                         "warning [TokenRefreshMiddleware] Failed to refresh token"}));
}

TEST_F(FactoryTest, ASignOutDuringTheRefreshWins) {
  storage->setAccessToken(oldToken);
  staleCode = "INVALID_TOKEN";
  LogCapture log;
  auto call = factory.api()->get(server.url("/me/v1"));
  ASSERT_TRUE(waitUntil([&] { return refreshes == 1; }));
  storage->setAccessToken("");
  clock.advance(1s);
  EXPECT_THROW(run(std::move(call)), ApiError);
  EXPECT_EQ(storage->accessToken(), QString());
  EXPECT_EQ(server.requestCount(), 1);
  EXPECT_EQ(published, QStringList{"INVALID_TOKEN"});
  EXPECT_EQ(log.matching("Session ended while refreshing").size(), 1);
}

// The repeat after a refresh still answers the caller, so the caller can still cancel it.
TEST_F(FactoryTest, ACancelDuringTheRefreshStopsTheRepeat) {
  storage->setAccessToken(oldToken);
  auto abort = std::make_shared<netmw::AbortSignal>();
  netmw::HttpRequest request("POST", server.url("/letters"), {}, "{}");
  request.setAbortSignal(abort);
  auto call = factory.api()->send(request);
  ASSERT_TRUE(waitUntil([&] { return refreshes == 1; }));
  abort->abort();
  clock.advance(1s);
  EXPECT_THROW(run(std::move(call)), RequestAbortedException);
  EXPECT_EQ(server.requestCount(), 1);
  EXPECT_EQ(storage->accessToken(), newToken);
}

TEST_F(FactoryTest, WithoutATokenOneIsFetchedBeforeSending) {
  auto api = factory.api();
  auto call = api->get(server.url("/me/v1"));
  ASSERT_TRUE(waitUntil([&] { return refreshes == 1; }));
  EXPECT_EQ(server.requestCount(), 0);
  clock.advance(1s);
  EXPECT_EQ(run(std::move(call)).body, "ok /me/v1");
  EXPECT_EQ(server.requests().last().header("Authorization"), "Bearer " + newToken.toUtf8());

  // When the refresher fails the request goes without a token and the server decides.
  storage->setAccessToken("");
  refreshFailure = "identity service unreachable";
  staleStatus = 401;
  staleCode = "NO_TOKEN";
  LogCapture log;
  auto bare = api->get(server.url("/me/v2"));
  ASSERT_TRUE(waitUntil([&] { return refreshes == 2; }));
  clock.advance(1s);
  EXPECT_THROW(run(std::move(bare)), ApiError);
  EXPECT_FALSE(server.requests().last().header("Authorization"));
  EXPECT_EQ(
      log.matching("Refresh failed"),
      QStringList{"error [TokenRefreshMiddleware] Refresh failed: identity service unreachable"});
  EXPECT_EQ(published, QStringList{"NO_TOKEN"});
}

TEST_F(FactoryTest, NoLogLineEverHoldsAToken) {
  LogCapture log;
  auto api = factory.api();
  // A first token fetched, then an expired-token round trip with a refresh.
  auto first = api->get(server.url("/me/v1"));
  ASSERT_TRUE(waitUntil([&] { return refreshes == 1; }));
  clock.advance(1s);
  run(std::move(first));
  storage->setAccessToken(oldToken);
  auto second = api->get(server.url("/library/v2"));
  ASSERT_TRUE(waitUntil([&] { return refreshes == 2; }));
  clock.advance(1s);
  EXPECT_EQ(run(std::move(second)).body, "ok /library/v2");
  storage->setAccessToken("");

  ASSERT_FALSE(log.matching("[TokenStorage]").isEmpty());
  ASSERT_FALSE(log.matching("[TokenRefreshMiddleware]").isEmpty());
  for (const QString& line : log.lines()) {
    EXPECT_FALSE(line.contains(oldToken) || line.contains(newToken) || line.contains("Bearer"))
        << line.toStdString();
  }
}

TEST_F(FactoryTest, TheHeadOfAnApiCallIsLimitedToTenSeconds) {
  storage->setAccessToken(newToken);
  server.setHandler([](std::shared_ptr<LoopbackHttpServer::Exchange>) {});  // never answers
  auto call = factory.api()->post(server.url("/letters"), {}, "{}");
  ASSERT_TRUE(waitUntil([&] { return server.requestCount() == 1; }));
  clock.advance(10s);
  EXPECT_EQ(timeoutLimitOf(std::move(call)), 10s);
}

TEST_F(FactoryTest, TransferClientsCarryOnlyTheirOwnChain) {
  auto api = factory.api();
  auto transfer = factory.transfer();
  EXPECT_EQ(baseClients, 2);
  QStringList kinds;
  for (const auto& m : transfer->middlewares()) kinds << kindOf(*m);
  EXPECT_EQ(kinds, (QStringList{"ThrowOnNon2xx", "Timeout", "StreamReadTimeout"}));

  server.answerAll(200, "stored");
  storage->setAccessToken(newToken);
  EXPECT_EQ(run(transfer->put(server.url("/bucket/object?sig=abc"), {}, "bytes")).body, "stored");
  const auto& upload = server.requests().last();
  EXPECT_FALSE(upload.header("Authorization"));
  EXPECT_FALSE(upload.header("User-Agent").value_or("").startsWith("lyrette/"));
  EXPECT_FALSE(upload.header("Accept").value_or("") == "application/json");

  server.answerAll(403, "<Error>SignatureDoesNotMatch</Error>");
  EXPECT_THROW(run(transfer->put(server.url("/bucket/object"), {}, "bytes")), HttpStatusException);

  // A transfer waits a minute for its head, not ten seconds.
  server.setHandler([](std::shared_ptr<LoopbackHttpServer::Exchange>) {});
  auto stalled = transfer->put(server.url("/bucket/slow"), {}, "bytes");
  const auto sent = server.requestCount();
  ASSERT_TRUE(waitUntil([&] { return server.requestCount() == sent + 1; }));
  clock.advance(60s);
  EXPECT_EQ(timeoutLimitOf(std::move(stalled)), 60s);

  // Each transfer has a base client of its own; closing one leaves the API client working.
  auto another = factory.transfer();
  EXPECT_EQ(baseClients, 3);
  transfer->close();
  another->close();
  server.answerAll(200, "still here");
  EXPECT_EQ(run(api->get(server.url("/me/v1"))).body, "still here");
}

}  // namespace
