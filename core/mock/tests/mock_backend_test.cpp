#include "core/mock/tests/mock_backend_fixture.h"

#include "core/data/networking/response_middlewares.h"
#include "net_middleware/exceptions.h"
#include "net_middleware/middleware_client.h"

#include <QRegularExpression>

using namespace lyrette;
using namespace lyrette::testing;
using namespace std::chrono_literals;

namespace {

using Captures = std::optional<QHash<QString, QString>>;

class MockBackendTest : public MockBackendFixture {};

TEST(MockRouteTest, MatchesSegmentsAndCapturesThemUndecoded) {
  const MockRoute route(QStringLiteral("GET"),
                        QStringLiteral("/mail/v2/correspondents/{id}/shares"), 0ms, nullptr);
  const QHash<QString, QString> f1{{QStringLiteral("id"), QStringLiteral("f1")}};
  const struct {
    const char* path;
    Captures captures;
  } cases[] = {
      {"/mail/v2/correspondents/f1/shares", f1},
      {"mail/v2/correspondents/f1/shares/", f1},
      {"//mail/v2//correspondents/f1/shares//", f1},
      {"/mail/v2/correspondents/a%20b/shares",
       QHash<QString, QString>{{QStringLiteral("id"), QStringLiteral("a%20b")}}},
      {"/mail/v2/correspondents/f1", std::nullopt},
      {"/mail/v2/correspondents/f1/shares/more", std::nullopt},
      {"/Mail/v2/correspondents/f1/shares", std::nullopt},
      {"/mail/v2/correspondent/f1/shares", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(route.match(QString::fromLatin1(c.path)), c.captures) << c.path;

  const MockRoute fixed(QStringLiteral("GET"), QStringLiteral("/reads/v1"), 0ms, nullptr);
  EXPECT_EQ(fixed.match(u"/reads/v1"), (QHash<QString, QString>()));
}

TEST(MockRouteTableTest, EveryRouteMatchesOnlyItsOwnRequests) {
  const std::vector<MockRoute> routes = _buildRoutes();
  ASSERT_EQ(routes.size(), 39u);
  for (const MockRoute& route : routes) {
    QString path = route.pattern();
    path.replace(QRegularExpression(QStringLiteral("\\{[a-zA-Z]+\\}")), QStringLiteral("x"));
    int matches = 0;
    for (const MockRoute& other : routes) {
      matches += other.method() == route.method() && other.match(path).has_value();
    }
    EXPECT_EQ(matches, 1) << route.method().toStdString() << " " << path.toStdString();
  }
}

TEST_F(MockBackendTest, EachRouteWaitsItsOwnLatency) {
  const struct {
    const char* method;
    const char* path;
    int latency;
  } routes[] = {
      {"PUT", "/uploads/avatars/1", 400},
      {"POST", "/api/auth/v1/introspect", 250},
      {"POST", "/api/auth/v1/register", 300},
      {"GET", "/api/platforms/v1", 200},
      {"PATCH", "/api/users/v1", 300},
      {"POST", "/api/files/v1/avatars/upload-url", 200},
      {"POST", "/api/notifications/v1/fcm-token", 200},
      {"DELETE", "/api/notifications/v1/fcm-token", 200},
      {"POST", "/api/lastfm/v1/auth/start", 250},
      {"POST", "/api/lastfm/v1/auth/complete", 300},
      {"GET", "/api/lastfm/v1/connection", 150},
      {"GET", "/api/lastfm/v1/recent-tracks", 500},
      {"DELETE", "/api/lastfm/v1/connection", 200},
      {"GET", "/api/tracks/v1/search", 700},
      {"POST", "/api/media/v1/resolve", 600},
      {"GET", "/api/media/v1/x", 150},
      {"GET", "/api/media/v1/x/sends", 200},
      {"POST", "/api/shares/v2", 500},
      {"PUT", "/api/shares/v2/x/reaction", 300},
      {"DELETE", "/api/shares/v2/x/reaction", 300},
      {"PATCH", "/api/shares/v2/x", 250},
      {"GET", "/api/library/v2/shares", 500},
      {"GET", "/api/library/v2/suggestions", 200},
      {"GET", "/api/mail/v2/correspondents", 600},
      {"PATCH", "/api/mail/v2/correspondents/x", 200},
      {"GET", "/api/mail/v2/correspondents/x/shares", 400},
      {"GET", "/api/mail/v1/blocks", 250},
      {"POST", "/api/mail/v1/blocks", 350},
      {"DELETE", "/api/mail/v1/blocks/x", 300},
      {"POST", "/api/moderation/v1/reports", 400},
      {"GET", "/api/invites/v1", 250},
      {"POST", "/api/invites/v1", 400},
      {"DELETE", "/api/invites/v1/x", 300},
      {"GET", "/api/invites/v1/preview/x", 250},
      {"POST", "/api/invites/v1/accept", 500},
      {"GET", "/api/reads/v1", 150},
      {"PUT", "/api/reads/v1/library", 150},
      {"PUT", "/api/reads/v1/conversations/x", 150},
      {"DELETE", "/api/users/v1", 600},  // last: it empties the account
  };
  for (const auto& route : routes) {
    auto task = backend.send(request(route.method, QLatin1String(route.path)));
    clock.advance(std::chrono::milliseconds(route.latency - 1));
    EXPECT_FALSE(task.isReady()) << route.method << " " << route.path;
    clock.advance(1ms);
    ASSERT_TRUE(task.isReady()) << route.method << " " << route.path;
    run(std::move(task));  // routed: an unroutable request would have answered at once
  }
}

TEST_F(MockBackendTest, PrefixAndTrailingSlashReachTheSameRoute) {
  const Json marks = world().readMarks().toJson();
  for (const char* path : {"/api/reads/v1", "/reads/v1", "/api/reads/v1/"}) {
    const MockAnswer answer = send("GET", QLatin1String(path));
    EXPECT_EQ(answer.status, 200) << path;
    EXPECT_EQ(answer.json, marks) << path;
  }
}

TEST_F(MockBackendTest, UnroutableRequestsAnswerMockNoRouteAtOnceWithTheFullPath) {
  LogCapture log;
  const struct {
    const char* method;
    const char* path;
    const char* detail;
  } cases[] = {
      {"get", "/api/reads/v1", "Mock backend has no route for get /api/reads/v1"},
      {"POST", "/reads/v1", "Mock backend has no route for POST /reads/v1"},
      {"GET", "/nowhere/v1", "Mock backend has no route for GET /nowhere/v1"},
  };
  for (const auto& c : cases) {
    auto task = backend.send(request(c.method, QLatin1String(c.path)));
    EXPECT_TRUE(task.isReady()) << "no latency for " << c.path;
    const MockAnswer answer = this->answer(std::move(task));
    EXPECT_EQ(answer.status, 404);
    const Json expected = {
        {"type", "about:blank"}, {"status", 404}, {"code", "MOCK_NO_ROUTE"}, {"detail", c.detail}};
    EXPECT_EQ(answer.json, expected);
    EXPECT_EQ(answer.json.dump(), expected.dump()) << "key order";
  }
  EXPECT_EQ(worldCalls, 0);
  EXPECT_EQ(log.matching(QStringLiteral("[MockBackend] no route for get /api/reads/v1")).size(), 1);
}

TEST_F(MockBackendTest, BodyIsReadAndCheckedAfterTheLatency) {
  const struct {
    const char* method;
    const char* path;
    QByteArray body;
    std::optional<QByteArray> contentType;
    int status;
    const char* detail;
  } cases[] = {
      // A route that reads no body still refuses one that is not JSON.
      {"GET", "/api/reads/v1", " ", std::nullopt, 422, "body is not valid JSON"},
      {"GET", "/api/reads/v1", "{", "application/json", 422, "body is not valid JSON"},
      {"GET", "/api/reads/v1", "{\"a\": \"\xff\"}", std::nullopt, 422, "body is not valid JSON"},
      {"GET", "/api/reads/v1", "\xEF\xBB\xBF{}", std::nullopt, 422, "body is not valid JSON"},
      // Nested past any record before another key: refused before it is built.
      {"PUT", "/api/reads/v1/library",
       "{\"seen\":" + lyrette::testing::deeplyNestedJson(100'000) + ",\"x\":1}", "application/json",
       422, "body is not valid JSON"},
      {"PUT", "/api/reads/v1/library", "[1]", "application/json; charset=utf-8", 422,
       "body must be a JSON object"},
      {"PUT", "/api/reads/v1/library", "null", "application/json", 422,
       "body must be a JSON object"},
      {"PUT", "/api/reads/v1/library", "{\"seen\": 5}", "application/json", 422,
       "seen must not be int"},
      // JSON under another type is no body: the route sees nothing to read.
      {"PUT", "/api/reads/v1/library", "{\"seen\": [[1, 2]]}", "text/plain", 422,
       "seen must be up to 64 [lo, hi] pairs with 1 <= lo <= hi"},
      // The prefix test is case-sensitive.
      {"PUT", "/api/reads/v1/library", "{\"seen\": [[1, 2]]}", "Application/json", 422,
       "seen must be up to 64 [lo, hi] pairs with 1 <= lo <= hi"},
      {"PUT", "/api/reads/v1/library", "{\"seen\": [[1, 2]]}", std::nullopt, 200, ""},
      // An empty body is never parsed.
      {"GET", "/api/reads/v1", "", "application/json", 200, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body.toStdString() + " " + c.contentType.value_or("none").toStdString());
    auto task = backend.send(request(c.method, QLatin1String(c.path), c.body, c.contentType));
    clock.advance(149ms);
    EXPECT_FALSE(task.isReady()) << "answered before the route's latency";
    const MockAnswer answer = this->answer(std::move(task));
    EXPECT_EQ(answer.status, c.status);
    if (c.status != 200) {
      EXPECT_EQ(answer.code(), QStringLiteral("VALIDATION_ERROR"));
      EXPECT_EQ(answer.detail(), QLatin1String(c.detail));
    }
  }
}

TEST_F(MockBackendTest, BytesUnderAnotherContentTypeReachTheHandlerUnparsed) {
  const MockAnswer slot = send("POST", QStringLiteral("/api/files/v1/avatars/upload-url"),
                               Json{{"contentType", "image/png"}});
  ASSERT_EQ(slot.status, 200) << slot.bytes.toStdString();
  const QUrl uploadUrl(QString::fromStdString(slot.json["uploadUrl"].get<std::string>()));
  const QString number = uploadUrl.path().section(u'/', -1);
  const QByteArray json = "{\"looks\": \"like JSON\"}";
  const MockAnswer upload = send("PUT", uploadUrl.path(), json, "text/plain; charset=utf-8");
  EXPECT_EQ(upload.status, 200);
  EXPECT_TRUE(upload.bytes.isEmpty());
  const auto received = world().upload(number);
  ASSERT_TRUE(received);
  EXPECT_EQ(received->contentType, QStringLiteral("text/plain; charset=utf-8"));
  EXPECT_EQ(received->size, json.size());
}

TEST_F(MockBackendTest, AnswersAreJsonWithOneContentTypeAndTheirLength) {
  const MockAnswer ok = send("GET", QStringLiteral("/api/reads/v1"));
  const QString blocked = world().blocks().first().id;
  const MockAnswer empty = send("DELETE", QStringLiteral("/api/mail/v1/blocks/") + blocked);
  for (const MockAnswer* answer : {&ok, &empty}) {
    EXPECT_EQ(answer->response.headers.size(), 1);
    EXPECT_EQ(answer->response.headers.value("content-type"), QByteArray("application/json"));
    EXPECT_EQ(answer->response.contentLength, answer->bytes.size());
  }
  EXPECT_FALSE(ok.bytes.isEmpty());
  EXPECT_EQ(empty.status, 204);
  EXPECT_TRUE(empty.bytes.isEmpty());
  EXPECT_EQ(ok.response.request.url.path(), QStringLiteral("/api/reads/v1"));
}

TEST_F(MockBackendTest, LogLinesShortenInviteTokens) {
  LogCapture log;
  const QString token = QStringLiteral("mock-invite-secret-token-1234567890");
  send("GET", "/api/invites/v1/preview/" + token);
  send("get", "/api/invites/v1/preview/" + token);
  const QStringList lines = log.matching(QStringLiteral("[MockBackend]"));
  ASSERT_EQ(lines.size(), 2);
  for (const QString& line : lines) EXPECT_FALSE(line.contains(token)) << line.toStdString();
}

TEST_F(MockBackendTest, OfflineCutsEveryRequestAtOnceWithoutTouchingTheWorld) {
  run(scenarios.link().select(MockLink::offline));
  LogCapture log;
  for (const char* path : {"/api/reads/v1", "/api/nowhere"}) {
    const auto sent = request("GET", QLatin1String(path));
    auto task = backend.send(sent);
    ASSERT_TRUE(task.isReady()) << "a cut waits no latency";
    try {
      run(std::move(task));
      ADD_FAILURE() << "no transport failure for " << path;
    } catch (const netmw::TransportException& error) {
      EXPECT_EQ(error.message(), QStringLiteral("Mock link offline: connection failed"));
      EXPECT_EQ(error.url(), sent.url);
      EXPECT_TRUE(netmw::isTransportFailure(std::current_exception()));
    }
  }
  EXPECT_EQ(worldCalls, 0);
  EXPECT_EQ(log.matching(QStringLiteral("[MockBackend] GET /reads/v1 -> cut (offline)")).size(), 1);

  run(scenarios.link().select(MockLink::healthy));
  EXPECT_EQ(send("GET", QStringLiteral("/api/reads/v1")).status, 200);
}

TEST_F(MockBackendTest, FlakyLinkCutsThenRefusesAndTheRefusalBeatsNoRoute) {
  run(scenarios.link().select(MockLink::flaky));
  LogCapture log;
  std::vector<QString> outcomes;
  for (int i = 1; i <= 6; ++i) {
    // The sixth request matches no route, yet the link refuses it first.
    const QString path = i == 6 ? QStringLiteral("/api/nowhere") : QStringLiteral("/api/reads/v1");
    auto task = backend.send(request("GET", path));
    try {
      const MockAnswer answer = this->answer(std::move(task));
      outcomes.push_back(QString::number(answer.status));
      if (answer.status == 503) {
        const Json expected = {{"type", "about:blank"},
                               {"status", 503},
                               {"code", "SERVICE_UNAVAILABLE"},
                               {"detail", "Mock link dropped the request"}};
        EXPECT_EQ(answer.json.dump(), expected.dump());
      }
    } catch (const netmw::TransportException& error) {
      outcomes.push_back(error.message());
    }
  }
  EXPECT_EQ(outcomes, (std::vector<QString>{"200", "200", "Mock link flaky: connection failed",
                                            "200", "200", "503"}));
  EXPECT_EQ(log.matching(QStringLiteral("[MockBackend] GET /nowhere -> 503 (flaky)")).size(), 1);
  EXPECT_EQ(log.matching(QStringLiteral("[MockBackend] GET /reads/v1 -> 200")).size(), 4);
}

TEST_F(MockBackendTest, AClosedBackendFailsEverySendWithoutAskingTheLink) {
  run(scenarios.link().select(MockLink::flaky));
  backend.close();
  for (const char* path : {"/api/reads/v1", "/api/nowhere"}) {
    const auto sent = request("GET", QLatin1String(path));
    try {
      run(backend.send(sent));
      ADD_FAILURE() << "sent through a closed backend";
    } catch (const netmw::TransportException& error) {
      EXPECT_EQ(error.message(), QStringLiteral("HTTP request failed. Client is already closed."));
      EXPECT_EQ(error.url(), sent.url);
    }
  }
  EXPECT_EQ(scenarios.link().requestCount(), 0);
}

TEST_F(MockBackendTest, ARequestWaitingItsLatencyIsAnsweredFromTheWorldAfterARestart) {
  const auto live = MockBackend::live(scenarios, clock);
  auto task = live->send(request("GET", QStringLiteral("/api/mail/v2/correspondents")));
  run(scenarios.restart(MockScenario::newcomer, []() -> QCoro::Task<> { co_return; }));
  const MockAnswer answer = this->answer(std::move(task));
  ASSERT_EQ(answer.status, 200);
  ASSERT_EQ(answer.json["items"].size(), 1u);
  EXPECT_EQ(answer.json["items"][0]["id"], "me");
}

TEST_F(MockBackendTest, RequestsInFlightFinishInTheOrderOfTheirLatencies) {
  auto slow = backend.send(request("GET", QStringLiteral("/api/library/v2/shares")));  // 500 ms
  auto quick = backend.send(request("GET", QStringLiteral("/api/reads/v1")));          // 150 ms
  clock.advance(150ms);
  EXPECT_TRUE(quick.isReady());
  EXPECT_FALSE(slow.isReady());
  clock.advance(350ms);
  EXPECT_TRUE(slow.isReady());
  EXPECT_EQ(run(std::move(slow)).statusCode, 200);
  EXPECT_EQ(run(std::move(quick)).statusCode, 200);
}

TEST_F(MockBackendTest, AnAbortDuringTheLatencyEndsTheRequestBeforeTheWorldIsAsked) {
  const QString friendId = world().friendsDirectory().first().id;
  ASSERT_TRUE(world().isFriend(friendId));
  auto sent = request("POST", QStringLiteral("/api/mail/v1/blocks"),
                      QByteArray("{\"userId\": \"") + friendId.toUtf8() + "\"}");
  auto signal = std::make_shared<netmw::AbortSignal>();
  sent.setAbortSignal(signal);
  auto task = backend.send(sent);
  clock.advance(100ms);
  ASSERT_FALSE(task.isReady());
  signal->abort();
  ASSERT_TRUE(task.isReady());
  EXPECT_THROW(run(std::move(task)), netmw::RequestAbortedException);
  clock.advance(1s);
  EXPECT_EQ(worldCalls, 0);
  EXPECT_FALSE(world().isBlocked(friendId));

  // Already aborted: refused before the link is asked.
  run(scenarios.link().select(MockLink::flaky));
  EXPECT_THROW(run(backend.send(sent)), netmw::RequestAbortedException);
  EXPECT_EQ(scenarios.link().requestCount(), 0);
}

TEST_F(MockBackendTest, ZeroLatencyAnswersAtOnce) {
  MockBackend instant([this]() -> MockWorld& { return world(); }, scenarios.link(), clock,
                      MockLatency::none);
  auto task = instant.send(request("GET", QStringLiteral("/api/library/v2/shares")));
  ASSERT_TRUE(task.isReady());
  EXPECT_EQ(run(std::move(task)).statusCode, 200);
}

TEST_F(MockBackendTest, RefusalsTravelUpTheChainAsApiErrors) {
  run(scenarios.link().select(MockLink::flaky));
  netmw::MiddlewareClient chain(MockBackend::live(scenarios, clock),
                                {std::make_shared<ThrowOnNon2xxMiddleware>()});
  const auto refusal = [&](const QByteArray& method, const QString& path) -> ApiError {
    netmw::HttpRequest sent = request(method, path);
    auto task = chain.send(sent);
    clock.advance(std::chrono::seconds(1));
    try {
      run(std::move(task));
    } catch (const ApiError& error) {
      return error;
    }
    throw std::logic_error("no refusal for " + path.toStdString());
  };
  const ApiError notFound = refusal("DELETE", QStringLiteral("/api/mail/v1/blocks/stranger"));
  EXPECT_EQ(notFound.status(), 404);
  EXPECT_EQ(notFound.code(), ApiErrorCode::notFound);
  EXPECT_EQ(notFound.detail(), QStringLiteral("User is not blocked"));
  const ApiError unroutable = refusal("GET", QStringLiteral("/api/nowhere"));
  EXPECT_EQ(unroutable.code(), ApiErrorCode::unknown);
  EXPECT_EQ(unroutable.detail(), QStringLiteral("Mock backend has no route for GET /api/nowhere"));
  EXPECT_THROW(refusal("GET", QStringLiteral("/api/reads/v1")), netmw::TransportException);
  // The flaky link's third request was cut; two more bring it to its first refusal.
  (void)refusal("GET", QStringLiteral("/api/nowhere"));
  (void)refusal("GET", QStringLiteral("/api/nowhere"));
  const ApiError dropped = refusal("GET", QStringLiteral("/api/reads/v1"));
  EXPECT_EQ(dropped.status(), 503);
  EXPECT_EQ(dropped.code(), ApiErrorCode::serviceUnavailable);
}

TEST(MockPagingTest, CursorAndLimitCutTheListAsAnOffset) {
  Json::array_t five;
  for (int i = 1; i <= 5; ++i) five.push_back(i);
  const struct {
    std::vector<std::pair<const char*, const char*>> query;
    Json items;
    std::optional<std::string> next;
  } cases[] = {
      {{}, {1, 2, 3, 4, 5}, std::nullopt},
      {{{"limit", "2"}}, {1, 2}, "2"},
      {{{"cursor", "2"}, {"limit", "2"}}, {3, 4}, "4"},
      {{{"cursor", "4"}, {"limit", "2"}}, {5}, std::nullopt},
      {{{"limit", "5"}}, {1, 2, 3, 4, 5}, std::nullopt},
      {{{"limit", "0"}}, {1, 2, 3, 4, 5}, std::nullopt},
      {{{"limit", "-1"}}, {1, 2, 3, 4, 5}, std::nullopt},
      {{{"limit", "many"}}, {1, 2, 3, 4, 5}, std::nullopt},
      {{{"cursor", "9"}}, Json::array(), std::nullopt},
      {{{"cursor", "-3"}, {"limit", "1"}}, {1}, "1"},
      {{{"cursor", "abc"}, {"limit", "4"}}, {1, 2, 3, 4}, "4"},
  };
  for (const auto& c : cases) {
    MockRouteRequest request;
    std::string shown;
    for (const auto& [name, value] : c.query) {
      request.query.insert(QLatin1String(name), QLatin1String(value));
      shown += std::string(name) + "=" + value + " ";
    }
    const Json envelope = _pageEnvelope(five, request);
    EXPECT_EQ(envelope["items"], c.items) << shown;
    if (c.next) {
      EXPECT_EQ(envelope.value("nextCursor", Json()), *c.next) << shown;
    } else {
      EXPECT_FALSE(envelope.contains("nextCursor")) << shown;
    }
  }
}

TEST(MockRouteRequestTest, FieldsOfAnotherTypeAreRefusedWithTheirTypeName) {
  MockRouteRequest request;
  request.body = Json::parse(R"({"s": "x", "i": 3, "d": 24.5, "b": true, "l": [1], "m": {},
                                 "n": null, "huge": 18446744073709551615, "whole": 24.0})");
  const auto refusal = [&](auto read) -> QString {
    try {
      read();
      return QString();
    } catch (const _BodyShape& shape) {
      return shape.message();
    }
  };
  const struct {
    const char* name;
    const char* asText;
    const char* asWhole;
    const char* asBool;
  } cases[] = {
      {"s", "", "s must not be String", "s must not be String"},
      {"i", "i must not be int", "", "i must not be int"},
      {"d", "d must not be double", "d must not be double", "d must not be double"},
      {"whole", "whole must not be double", "whole must not be double", "whole must not be double"},
      {"b", "b must not be bool", "b must not be bool", ""},
      {"l", "l must not be List", "l must not be List", "l must not be List"},
      {"m", "m must not be Map", "m must not be Map", "m must not be Map"},
      {"huge", "huge must not be double", "huge must not be double", "huge must not be double"},
      {"n", "", "", ""},
      {"absent", "", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(refusal([&] { (void)request.field<QString>(c.name); }), QLatin1String(c.asText));
    EXPECT_EQ(refusal([&] { (void)request.field<qint64>(c.name); }), QLatin1String(c.asWhole));
    EXPECT_EQ(refusal([&] { (void)request.field<bool>(c.name); }), QLatin1String(c.asBool));
  }
  // Lists and maps are read in place.
  EXPECT_EQ(request.arrayField("l"), &request.body->at("l").get_ref<const Json::array_t&>());
  EXPECT_EQ(request.objectField("m"), &request.body->at("m").get_ref<const Json::object_t&>());
  EXPECT_EQ(request.arrayField("n"), nullptr);
  EXPECT_EQ(refusal([&] { (void)request.arrayField("m"); }), QStringLiteral("m must not be Map"));
  EXPECT_EQ(refusal([&] { (void)request.objectField("l"); }), QStringLiteral("l must not be List"));
  EXPECT_EQ(request.field<qint64>("i"), 3);
  EXPECT_EQ(request.field<QString>("n"), std::nullopt);
  EXPECT_TRUE(request.has("n"));
  EXPECT_FALSE(request.has("absent"));
  EXPECT_EQ(refusal([&] {
              request.expectShape<QString>({"s", "absent", "i", "b"});
            }),
            QStringLiteral("i must not be int"));
  EXPECT_STREQ(_BodyShape(QStringLiteral("x")).what(), "Malformed request body: x");

  const MockRouteRequest bodiless;
  EXPECT_EQ(bodiless.field<QString>("s"), std::nullopt);
  EXPECT_FALSE(bodiless.has("s"));
}

TEST(MockTokensTest, JoinsValueNamesWithBars) {
  EXPECT_EQ(MockBackend::tokens(enumValues<ReportReason>()),
            QStringLiteral("harassment | spam | inappropriate | other"));
}

}  // namespace
