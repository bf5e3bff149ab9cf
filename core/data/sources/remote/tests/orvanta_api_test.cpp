#include "core/data/sources/remote/orvanta_api.h"
#include "core/data/models/json_fields.h"
#include "core/data/networking/http_factory.h"
#include "core/data/networking/session_end.h"
#include "core/data/networking/token_storage.h"
#include "core/data/sources/remote/api_error.h"
#include "core/data/sources/remote/response_exceptions.h"
#include "core/data/sources/remote/tests/loopback_api_settings.h"
#include "core/utils/app_clock.h"
#include "net_middleware/network_client.h"
#include "net_middleware/swr_cache.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/testing.h"

#include <QHash>
#include <QSet>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace lyrette;
using lyrette::testing::collect;
using lyrette::testing::LogCapture;
using lyrette::testing::LoopbackHttpServer;
using lyrette::testing::run;

namespace {

struct Item {
  QString id;
  static Item fromJson(const Json& json) { return {jsonfields::requiredString(json, "id")}; }
  bool operator==(const Item&) const = default;
};

// Opens the core operations to the tests.
class ProbeApi : public OrvantaAPI {
 public:
  using OrvantaAPI::_call;
  using OrvantaAPI::_callForBody;
  using OrvantaAPI::_fetch;
  using OrvantaAPI::_segment;
  using OrvantaAPI::_uri;
  using OrvantaAPI::_watchItems;
  using OrvantaAPI::_watchObject;
  using OrvantaAPI::_writeSeen;
  using OrvantaAPI::OrvantaAPI;
};

// The API client of the real chain against a loopback server that answers each request
// target ("/api/...") with the body set for it.
class OrvantaApiTest : public ::testing::Test {
 protected:
  OrvantaApiTest() {
    storage->setAccessToken("tok-5f1c9e");
    server.setHandler([this](std::shared_ptr<LoopbackHttpServer::Exchange> exchange) {
      const QByteArray target = exchange->request().target;
      if (!answers.contains(target) || failOnce.remove(target)) {
        exchange->respond(
            404, R"({"type":"about:blank","status":404,"code":"NOT_FOUND","detail":"no"})");
        return;
      }
      exchange->respond(200, answers.value(target), {{"Content-Type", "application/json"}});
    });
  }

  ~OrvantaApiTest() override { lyrette::testing::finishInFlight(live, clock); }

  HttpFactory::Settings settings() {
    return lyrette::testing::loopbackApiSettings(cache, storage, live);
  }

  QList<QByteArray> targets() const {
    QList<QByteArray> seen;
    for (const auto& request : server.requests()) seen << request.target;
    return seen;
  }

  template <typename T>
  QList<T> watch(QCoro::AsyncGenerator<T> stream) {
    return run(collect(std::move(stream)));
  }

  LoopbackHttpServer server;
  ManualClock clock;
  QHash<QByteArray, QByteArray> answers;
  QSet<QByteArray> failOnce;  // answered 404 the next time only
  std::shared_ptr<netmw::InMemorySwrCache> cache = std::make_shared<netmw::InMemorySwrCache>();
  std::shared_ptr<TokenStorage> storage = std::make_shared<TokenStorage>();
  std::shared_ptr<int> live = std::make_shared<int>(0);
  std::shared_ptr<HttpFactory> factory = std::make_shared<HttpFactory>(settings(), clock);
  ProbeApi api{factory, server.url("/api").toString()};
  OrvantaAPI::Reader<Item> item = &Item::fromJson;
};

TEST_F(OrvantaApiTest, CallsAddressTheBaseAndCarryTheirBody) {
  answers["/api/reads/v1"] = R"({"seen":[]})";
  const auto answer = run(api._call("PUT", "/reads/v1", Json{{"seen", Json::array()}}));
  ASSERT_TRUE(answer);
  EXPECT_EQ(*answer, Json::parse(R"({"seen":[]})"));
  const auto& request = server.requests().last();
  EXPECT_EQ(request.method, "PUT");
  EXPECT_EQ(request.target, "/api/reads/v1");
  EXPECT_EQ(request.body, R"({"seen":[]})");
  EXPECT_EQ(request.header("Content-Type"), QByteArray("application/json"));

  // A GET never carries a body.
  answers["/api/me/v1"] = R"({"id":"u1"})";
  EXPECT_EQ(run(api._fetch("GET", "/me/v1", item, Json{{"x", 1}})), Item{"u1"});
  EXPECT_TRUE(server.requests().last().body.isEmpty());
  EXPECT_FALSE(server.requests().last().header("Content-Type"));
}

TEST_F(OrvantaApiTest, SkippingTheCacheReachesTheServer) {
  answers["/api/me/v1"] = R"({"id":"old"})";
  EXPECT_EQ(run(api._fetch("GET", "/me/v1", item)), Item{"old"});
  answers["/api/me/v1"] = R"({"id":"new"})";
  EXPECT_EQ(run(api._fetch("GET", "/me/v1", item)), Item{"old"});  // the cache answers
  EXPECT_EQ(run(api._fetch("GET", "/me/v1", item, std::nullopt, true)), Item{"new"});
}

TEST_F(OrvantaApiTest, EmptyAnswers) {
  answers["/api/blocks/v1/u1"] = "";
  EXPECT_FALSE(run(api._call("DELETE", "/blocks/v1/u1")));
  try {
    run(api._callForBody("DELETE", "/blocks/v1/u1"));
    FAIL() << "no exception";
  } catch (const EmptyResponseException& e) {
    EXPECT_EQ(e.method(), "DELETE");
    EXPECT_EQ(e.path(), "/blocks/v1/u1");
  }
}

TEST_F(OrvantaApiTest, OnlyTheFiveMethodsAreSent) {
  answers["/api/me/v1"] = "{}";
  for (const QString method : {"TRACE", "get", "", "OPTIONS"}) {
    SCOPED_TRACE(method.toStdString());
    EXPECT_THROW(run(api._call(method, "/me/v1")), std::invalid_argument);
  }
  EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(OrvantaApiTest, UnreadableAnswersAreMalformed) {
  struct Case {
    QByteArray body;
    QString cause;  // part of the cause text
  };
  const QList<Case> cases{
      {"not json", "parse"},
      {"[1,2]", "ожидался объект, пришёл array"},
      {R"("text")", "ожидался объект, пришёл string"},
      {R"({"id":7})", "\"id\""},
      // A value nested past any record before another key: refused, not read into a crash.
      {"{\"note\":" + lyrette::testing::deeplyNestedJson(100'000) + ",\"id\":\"x\"}",
       "nested deeper than 256"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body.toStdString());
    answers["/api/me/v1"] = c.body;
    try {
      run(api._fetch("GET", "/me/v1", item, std::nullopt, true));
      ADD_FAILURE() << "no exception";
    } catch (const MalformedResponseException& e) {
      EXPECT_EQ(e.method(), "GET");
      EXPECT_EQ(e.path(), "/me/v1");
      EXPECT_TRUE(e.causeText().contains(c.cause)) << e.causeText().toStdString();
    }
  }
}

TEST_F(OrvantaApiTest, ReaderFailuresAreLoggedOnceAndProblemsPassThrough) {
  LogCapture log;
  answers["/api/me/v1"] = R"({"id":7})";
  EXPECT_THROW(run(api._fetch("GET", "/me/v1", item)), MalformedResponseException);
  const auto failed = log.matching("ответ не разобрался");
  ASSERT_EQ(failed.size(), 1);
  EXPECT_TRUE(failed[0].contains("[OrvantaAPI] GET /me/v1: ответ не разобрался (\"id\""))
      << failed[0].toStdString();

  EXPECT_THROW(run(api._call("GET", "/gone/v1")), ApiError);
  EXPECT_EQ(log.matching("[OrvantaAPI] GET /gone/v1 failed: ApiErrorCode.notFound").size(), 1);
}

TEST_F(OrvantaApiTest, LogLinesLeaveOutQueriesAndInviteTokens) {
  LogCapture log;
  const QString token = "f3b9c0d1-2e4a-4b6c-8d0e-1f2a3b4c5d6e";
  answers["/api/invites/v1/preview/" + token.toUtf8()] = "{}";
  answers["/api/tracks/v1/search?q=secret+words"] = R"({"items":[]})";
  run(api._call("GET", "/invites/v1/preview/" + token));
  watch(api._watchItems("/tracks/v1/search?q=secret+words", item));
  const QString all = log.matching("[OrvantaAPI]").join('\n');
  EXPECT_FALSE(all.contains(token));
  EXPECT_FALSE(all.contains("secret"));
  EXPECT_TRUE(all.contains("[OrvantaAPI] WATCH /tracks/v1/search"));
}

TEST_F(OrvantaApiTest, IdentifiersThatWouldLeaveTheirSegmentAreRefused) {
  for (const QString id : {"", ".", ".."}) {
    SCOPED_TRACE(id.toStdString());
    EXPECT_THROW(ProbeApi::_segment(id), std::invalid_argument);
  }
  EXPECT_EQ(ProbeApi::_segment("a/b?c#d"), "a%2Fb%3Fc%23d");
  EXPECT_EQ(ProbeApi::_segment("..."), "...");
  EXPECT_EQ(ProbeApi::_segment("ü 1"), "%C3%BC%201");
}

TEST_F(OrvantaApiTest, AWatchEmitsTheNetworkValueOnlyWhenItDiffers) {
  answers["/api/me/v1"] = R"({"id":"a"})";
  // Nothing cached: one value.
  EXPECT_EQ(watch(api._watchObject("/me/v1", item)), QList<Item>{{"a"}});
  // Cached and the same on the network: one value, though the server was asked.
  EXPECT_EQ(watch(api._watchObject("/me/v1", item)), QList<Item>{{"a"}});
  EXPECT_EQ(server.requestCount(), 2);
  // Cached and different: the snapshot, then the new value.
  answers["/api/me/v1"] = R"({"id":"b"})";
  EXPECT_EQ(watch(api._watchObject("/me/v1", item)), (QList<Item>{{"a"}, {"b"}}));
  // Fresh: never the snapshot, always the network value.
  EXPECT_EQ(watch(api._watchObject("/me/v1", item, true)), QList<Item>{{"b"}});
  EXPECT_EQ(server.requestCount(), 4);
}

TEST_F(OrvantaApiTest, AFreshWatchStoresItsAnswerForTheNextWatch) {
  answers["/api/me/v1"] = R"({"id":"old"})";
  EXPECT_EQ(watch(api._watchObject("/me/v1", item)), QList<Item>{{"old"}});
  answers["/api/me/v1"] = R"({"id":"new"})";
  EXPECT_EQ(watch(api._watchObject("/me/v1", item, true)), QList<Item>{{"new"}});
  // The fresh answer replaced the stored one: no stale snapshot comes first.
  EXPECT_EQ(watch(api._watchObject("/me/v1", item)), QList<Item>{{"new"}});
}

TEST_F(OrvantaApiTest, AnEmptyObjectAnswerFailsTheWatch) {
  answers["/api/me/v1"] = "";
  try {
    watch(api._watchObject("/me/v1", item));
    FAIL() << "no exception";
  } catch (const EmptyResponseException& e) {
    EXPECT_EQ(e.method(), "GET");
    EXPECT_EQ(e.path(), "/me/v1");
  }
}

TEST_F(OrvantaApiTest, ListsJoinTheirPagesByCursor) {
  struct Case {
    QString path;
    QByteArray second;  // target of the second page
  };
  const QList<Case> cases{
      {"/friends/v1", "/api/friends/v1?cursor=c+1%2F2"},
      {"/library/v2?archived=false", "/api/library/v2?archived=false&cursor=c+1%2F2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    answers.clear();
    answers["/api" + c.path.toUtf8()] = R"({"items":[{"id":"1"},{"id":"2"}],"nextCursor":"c 1/2"})";
    answers[c.second] = R"({"items":[{"id":"3"}],"nextCursor":null})";
    const auto before = server.requestCount();
    EXPECT_EQ(watch(api._watchItems(c.path, item)), (QList<QList<Item>>{{{"1"}, {"2"}, {"3"}}}));
    EXPECT_EQ(targets().mid(before), (QList<QByteArray>{"/api" + c.path.toUtf8(), c.second}));
  }
}

TEST_F(OrvantaApiTest, ACachedListEmitsOnceWhenAllPagesAreTheSame) {
  answers["/api/friends/v1"] = R"({"items":[{"id":"1"}],"nextCursor":"n"})";
  answers["/api/friends/v1?cursor=n"] = R"({"items":[{"id":"2"}]})";
  EXPECT_EQ(watch(api._watchItems("/friends/v1", item)), (QList<QList<Item>>{{{"1"}, {"2"}}}));
  EXPECT_EQ(watch(api._watchItems("/friends/v1", item)), (QList<QList<Item>>{{{"1"}, {"2"}}}));
  // Only the second page changed: the joined pages differ, so the new list follows.
  answers["/api/friends/v1?cursor=n"] = R"({"items":[{"id":"3"}]})";
  EXPECT_EQ(watch(api._watchItems("/friends/v1", item)),
            (QList<QList<Item>>{{{"1"}, {"2"}}, {{"1"}, {"3"}}}));
}

TEST_F(OrvantaApiTest, ACachedListMissingAPageWaitsForTheNetwork) {
  answers["/api/friends/v1"] = R"({"items":[{"id":"1"}],"nextCursor":"n"})";
  answers["/api/friends/v1?cursor=n"] = R"({"items":[{"id":"2"}]})";
  run(api._call("GET", "/friends/v1"));  // only the first page is cached
  failOnce.insert("/api/friends/v1?cursor=n");
  LogCapture log;
  EXPECT_EQ(watch(api._watchItems("/friends/v1", item)), (QList<QList<Item>>{{{"1"}, {"2"}}}));
  EXPECT_EQ(log.matching("[OrvantaAPI] WATCH /friends/v1: снимок из кэша не собрался, ждём сеть (")
                .size(),
            1);
}

TEST_F(OrvantaApiTest, ReadMarksAreWrittenInChunks) {
  answers["/api/reads/v1"] = R"({"seen":[[1,9]]})";
  EXPECT_EQ(run(api._writeSeen("/reads/v1", SeqRanges())), SeqRanges::span(1, 9));
  ASSERT_EQ(server.requestCount(), 1);
  EXPECT_EQ(server.requests()[0].method, "PUT");
  EXPECT_EQ(Json::parse(server.requests()[0].body.toStdString()), Json::parse(R"({"seen":[]})"));

  std::vector<qint64> odd;
  for (qint64 n = 1; n <= 259; n += 2) odd.push_back(n);  // 130 ranges
  answers["/api/reads/v1"] = R"({"seen":[[1,300]]})";
  const auto result =
      run(api._writeSeen("/reads/v1", SeqRanges::of(odd), Json{{"conversation", "c1"}}));
  EXPECT_EQ(result, SeqRanges::span(1, 300));
  ASSERT_EQ(server.requestCount(), 4);
  const QList<std::size_t> sizes{64, 64, 2};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const Json body = Json::parse(server.requests()[i + 1].body.toStdString());
    EXPECT_EQ(body["seen"].size(), sizes[i]);
    EXPECT_EQ(body.contains("conversation"), i == 0);
    EXPECT_EQ(body.begin().key(), "seen");
  }
  EXPECT_EQ(Json::parse(server.requests()[3].body.toStdString())["seen"][1],
            Json::parse("[259,259]"));
}

TEST_F(OrvantaApiTest, PagingStopsOnARepeatedCursorOrTooManyPages) {
  answers["/api/loop/v1"] = R"({"items":[],"nextCursor":"x"})";
  answers["/api/loop/v1?cursor=x"] = R"({"items":[],"nextCursor":"x"})";
  EXPECT_THROW(watch(api._watchItems("/loop/v1", item, true)), MalformedResponseException);
  EXPECT_LE(server.requestCount(), 3);

  answers["/api/endless/v1"] = R"({"items":[],"nextCursor":"1"})";
  for (int n = 1; n <= OrvantaAPI::kMaxPages + 5; ++n) {
    answers["/api/endless/v1?cursor=" + QByteArray::number(n)] =
        QStringLiteral(R"({"items":[],"nextCursor":"%1"})").arg(n + 1).toUtf8();
  }
  const auto before = server.requestCount();
  try {
    watch(api._watchItems("/endless/v1", item, true));
    FAIL() << "no exception";
  } catch (const MalformedResponseException& e) {
    EXPECT_EQ(e.method(), "GET");
    EXPECT_EQ(e.path(), "/endless/v1");
  }
  EXPECT_EQ(server.requestCount() - before, OrvantaAPI::kMaxPages);
}

TEST_F(OrvantaApiTest, AMalformedPageFailsTheList) {
  answers["/api/friends/v1"] = R"({"items":[{"id":"1"}],"nextCursor":"n"})";
  answers["/api/friends/v1?cursor=n"] = R"({"items":"none"})";
  try {
    watch(api._watchItems("/friends/v1", item));
    FAIL() << "no exception";
  } catch (const MalformedResponseException& e) {
    EXPECT_EQ(e.path(), "/friends/v1?cursor=n");
  }
}

}  // namespace
