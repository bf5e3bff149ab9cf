#include "core/app/config/api_endpoint.h"
#include "core/data/models/blocked_user.h"
#include "core/data/models/introspect_response.h"
#include "core/data/models/user_profile.h"
#include "core/data/sources/auth/mock_auth_gateway.h"
#include "core/data/sources/remote/api_error.h"
#include "core/data/sources/remote/response_exceptions.h"
#include "core/di/tests/mock_api_fixture.h"
#include "core/utils/build_info.h"
#include "net_middleware/exceptions.h"
#include "tests/support/loopback_http_server.h"

#include <QUrl>

using namespace lyrette;
using lyrette::testing::run;

namespace {

// The mock gateway, noting every token request and its refresh flag.
class RecordingGateway final : public MockAuthGateway {
 public:
  using MockAuthGateway::MockAuthGateway;
  QCoro::Task<std::optional<QString>> idToken(bool forceRefresh) override {
    refreshFlags.append(forceRefresh);
    return MockAuthGateway::idToken(forceRefresh);
  }
  QList<bool> refreshFlags;
};

class ApiAssemblyTest : public lyrette::testing::MockApiFixture {
 protected:
  std::shared_ptr<MockAuthGateway> signedInGateway() {
    EXPECT_TRUE(run(preferences->setBool("mock.session", true)));
    return std::make_shared<MockAuthGateway>(preferences);
  }
};

TEST_F(ApiAssemblyTest, TheMockEnvironmentNeedsAScenarioController) {
  try {
    assembleApi(networkCache, AppEnvironment::mock, signedInGateway(), nullptr, sessionEnd,
                tokenStorage, "lyrette/0.1.0/linux", clock);
    FAIL() << "assembled without scenarios";
  } catch (const std::invalid_argument& e) {
    const QString message = QString::fromUtf8(e.what());
    EXPECT_TRUE(message.contains("scenarios")) << e.what();
    EXPECT_TRUE(message.contains("Must not be null")) << e.what();
  }
}

TEST_F(ApiAssemblyTest, EachEnvironmentHasItsOwnBaseUrlUnderApi) {
  const auto production =
      assembleApi(networkCache, AppEnvironment::production, signedInGateway(), nullptr, sessionEnd,
                  tokenStorage, "lyrette/0.1.0/linux", clock);
  EXPECT_EQ(production->baseUrl(),
            QStringLiteral("https://%1/api").arg(QString::fromUtf8(BuildInfo::apiHost)));
  assemble(MockScenario::lived, signedInGateway());
  EXPECT_EQ(api->baseUrl(), ApiEndpoint::mockOrigin() + "/api");
  // A host no network resolves: only the in-process backend can answer it.
  EXPECT_TRUE(QUrl(api->baseUrl()).host().endsWith(".invalid")) << api->baseUrl().toStdString();
  EXPECT_EQ(QUrl(api->baseUrl()).scheme(), "https");
}

TEST_F(ApiAssemblyTest, EveryRequestReachesTheMockBackendOfTheCurrentWorld) {
  assemble(MockScenario::lived, signedInGateway());
  const auto introspection = drive(api->authIntrospect());
  EXPECT_EQ(introspection.uid, "me");
  EXPECT_EQ(introspection.user.username, world().me().username);

  // The link the backend asks sits in front of every route: offline cuts the request there.
  selectLink(MockLink::offline);
  try {
    drive(api->authIntrospect());
    FAIL() << "an offline link let a request through";
  } catch (const netmw::TransportException& e) {
    EXPECT_EQ(e.message(), "Mock link offline: connection failed");
  }

  // The deleted account lives in this world only: after a restart the same client answers
  // from the new world at once.
  selectLink(MockLink::healthy);
  drive(api->deleteAccount());
  try {
    drive(api->authIntrospect());
    FAIL() << "introspection of a deleted account succeeded";
  } catch (const ApiError& e) {
    EXPECT_EQ(e.code(), ApiErrorCode::userNotRegistered);
  }
  run(scenarios->restart(MockScenario::newcomer, []() -> QCoro::Task<> { co_return; }));
  EXPECT_EQ(drive(api->authIntrospect()).user.username, world().me().username);
}

TEST_F(ApiAssemblyTest, TheChainAsksTheGatewayForAForcedRefresh) {
  ASSERT_TRUE(run(preferences->setBool("mock.session", true)));
  auto recording = std::make_shared<RecordingGateway>(preferences);
  assemble(MockScenario::lived, recording);
  ASSERT_TRUE(tokenStorage->accessToken().isEmpty());
  // Without a token the chain fetches one before sending.
  drive(api->authIntrospect());
  EXPECT_EQ(recording->refreshFlags, QList<bool>{true});
  EXPECT_EQ(tokenStorage->accessToken(), MockAuthGateway::mockIdToken);
  // With a token in place, the gateway is not asked again.
  drive(api->authIntrospect());
  EXPECT_EQ(recording->refreshFlags, QList<bool>{true});
}

// The production chain over the cache file, started afresh each time as the app starts.
TEST_F(ApiAssemblyTest, AStoredAnswerTooDeepToReadIsDroppedAndNeverServedAgain) {
  lyrette::testing::LoopbackHttpServer server;
  int status = 200;
  QByteArray body = R"({"items":[]})";
  server.setHandler([&](std::shared_ptr<lyrette::testing::LoopbackHttpServer::Exchange> exchange) {
    exchange->respond(status, body, {{"Content-Type", "application/json"}});
  });
  const QString cacheFile = dir.filePath("network_cache.sqlite");
  const auto rows = [&] {
    return run(database->run<qint64>([](SqlConnection& c) {
      qint64 n = 0;
      c.query(QStringLiteral("SELECT count(*) FROM http_cache_entries"), {},
              [&](const SqlRow& row) { n = row.integer(0); });
      return n;
    }));
  };
  const auto gateway = signedInGateway();
  const auto start = [&] {
    database = std::make_shared<CacheDatabase>(cacheFile);
    networkCache = std::make_shared<NetworkCache>(database);
    return assembleApi(networkCache, AppEnvironment::production, gateway, nullptr, sessionEnd,
                       tokenStorage, "lyrette/0.1.0/linux", Clock::system(),
                       server.url("/api").toString());
  };
  const QByteArray deep =
      R"({"items":[{"id":"b1","note":)" + lyrette::testing::deeplyNestedJson(100'000) + "}]}";

  // An answer stored as an earlier version stored it, before its body was looked at.
  EXPECT_EQ(run(lyrette::testing::collect(start()->watchBlocks())).last(), QList<BlockedUser>{});
  ASSERT_EQ(rows(), 1);
  run(database->run<void>([deep](SqlConnection& c) {
    c.execute(QStringLiteral("UPDATE http_cache_entries SET body = ?"), {deep});
  }));

  // The next start reads it, drops it and asks the server, which fails now.
  status = 404;
  body = R"({"type":"about:blank","status":404,"code":"NOT_FOUND","detail":"gone"})";
  EXPECT_THROW(run(lyrette::testing::collect(start()->watchBlocks())), ApiError);
  EXPECT_EQ(rows(), 0);

  // Answered that deep by the server, it fails the read once and is not kept.
  status = 200;
  body = deep;
  EXPECT_THROW(run(lyrette::testing::collect(start()->watchBlocks())), MalformedResponseException);
  EXPECT_EQ(rows(), 0);
  EXPECT_THROW(run(lyrette::testing::collect(start()->watchBlocks())), MalformedResponseException);
  EXPECT_EQ(server.requestCount(), 4);

  // Stored as no JSON at all (a proxy's page): the watch drops it and shows what the user then
  // sees, the server's value alone and no error; the server's answer is stored in its place.
  body = R"({"items":[]})";
  run(lyrette::testing::collect(start()->watchBlocks()));
  run(database->run<void>([](SqlConnection& c) {
    c.execute(QStringLiteral("UPDATE http_cache_entries SET body = ?"),
              {QByteArray("<html>502 Bad Gateway</html>")});
  }));
  lyrette::testing::LogCapture log;
  EXPECT_EQ(run(lyrette::testing::collect(start()->watchBlocks())),
            QList<QList<BlockedUser>>{QList<BlockedUser>{}});
  EXPECT_EQ(log.matching("Dropped a stored answer that is not JSON").size(), 1);
  EXPECT_EQ(server.requestCount(), 6);
  EXPECT_EQ(rows(), 1);
}

}  // namespace
