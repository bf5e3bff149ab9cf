#include "net_middleware/dedup_middleware.h"
#include "net_middleware/exceptions.h"
#include "net_middleware/swr_middleware.h"
#include "net_test_support.h"

namespace netmw::testing {
namespace {

// Keeps every context that passes, to read the marks left on it.
class ContextSpy final : public HttpMiddleware {
 public:
  QCoro::Task<MiddlewareResponse> process(ContextPtr context, Next next) override {
    seen.append(context);
    co_return co_await next(std::move(context));
  }
  QList<ContextPtr> seen;
};

QList<WatchSource> sourcesOf(const Watched& watched) {
  QList<WatchSource> sources;
  for (const auto& event : watched.events) sources.append(event.source);
  return sources;
}

class SwrTest : public ::testing::Test {
 protected:
  SwrTest() {
    // Each answer's body counts the requests so far.
    server.answerInTurn({200});
  }
  MiddlewareClient client(SwrMiddleware::RequestPredicate shouldCache = nullptr) {
    if (!shouldCache) shouldCache = [](const HttpRequest& r) { return r.method == "GET"; };
    swr = std::make_shared<SwrMiddleware>(
        cache, [](const HttpRequest& r) { return r.method + ' ' + r.url.toString(); },
        std::move(shouldCache));
    return MiddlewareClient(loopbackClient(), {swr});
  }

  LoopbackHttpServer server;
  std::shared_ptr<InMemorySwrCache> cache = std::make_shared<InMemorySwrCache>();
  std::shared_ptr<SwrMiddleware> swr;
};

TEST_F(SwrTest, ServesTheStoredAnswerAtOnceThenTheRevalidatedOne) {
  auto swrClient = client();
  const QUrl url = server.url("/feed");

  Watched first = run(collect(swrClient.watchGet(url)));
  EXPECT_EQ(sourcesOf(first), QList<WatchSource>{WatchSource::network});
  EXPECT_EQ(first.events[0].response.body, "1");

  Watched second = run(collect(swrClient.watchGet(url)));
  EXPECT_EQ(sourcesOf(second),
            (QList<WatchSource>{WatchSource::cacheRevalidating, WatchSource::network}));
  EXPECT_EQ(second.events[0].response.body, "1");
  EXPECT_EQ(second.events[1].response.body, "2");

  // The store now holds the newer answer.
  Watched third = run(collect(swrClient.watchGet(url)));
  EXPECT_EQ(third.events[0].response.body, "2");
  EXPECT_EQ(third.events[1].response.body, "3");
  EXPECT_FALSE(swr->isRevalidating(QStringLiteral("GET ") + url.toString()));
}

TEST_F(SwrTest, RequestsTheStoreDoesNotTakeNeverTouchIt) {
  auto swrClient = client();
  for (int i = 0; i < 2; ++i) {
    Response answer = run(swrClient.post(server.url("/write"), {}, "x"));
    EXPECT_EQ(answer.body, QByteArray::number(i + 1));
  }
  EXPECT_EQ(cache->size(), 0);
}

TEST_F(SwrTest, AHitWhileRevalidatingIsServedFromTheStoreOnly) {
  auto swrClient = client();
  const QUrl url = server.url("/feed");
  run(collect(swrClient.watchGet(url)));

  std::shared_ptr<LoopbackHttpServer::Exchange> held;
  server.setHandler([&](auto exchange) { held = exchange; });
  auto revalidating = swrClient.watchGet(url);
  auto firstOfSecond = [&]() -> QCoro::Task<WatchSource> {
    auto it = co_await revalidating.begin();
    co_return (*it).source;
  };
  EXPECT_EQ(run(firstOfSecond()), WatchSource::cacheRevalidating);
  ASSERT_TRUE(waitUntil([&] { return held != nullptr; }));

  Watched during = run(collect(swrClient.watchGet(url)));
  EXPECT_EQ(sourcesOf(during), QList<WatchSource>{WatchSource::cacheOnly});
  EXPECT_EQ(server.requestCount(), 2);  // no second revalidation

  server.answerAll(200, "next");
  held->respond(200, "fresh");
  EXPECT_TRUE(
      waitUntil([&] { return !swr->isRevalidating(QStringLiteral("GET ") + url.toString()); }));
  Watched after = run(collect(swrClient.watchGet(url)));
  EXPECT_EQ(after.events[0].response.body, "fresh");
}

TEST_F(SwrTest, FailedOrRejectedRevalidationsKeepTheStoredAnswer) {
  auto swrClient = client();
  const QUrl url = server.url("/feed");
  run(collect(swrClient.watchGet(url)));

  struct Case {
    const char* name;
    std::function<void(std::shared_ptr<LoopbackHttpServer::Exchange>)> answer;
    bool failsOnStream;
  };
  const QList<Case> cases = {
      {"error status", [](auto exchange) { exchange->respond(500, "down"); }, false},
      {"transport failure", [](auto exchange) { exchange->drop(); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server.setHandler(c.answer);
    Watched watched = run(collect(swrClient.watchGet(url)));
    EXPECT_EQ(watched.events[0].source, WatchSource::cacheRevalidating);
    EXPECT_EQ(watched.events[0].response.body, "1");
    EXPECT_EQ(bool(watched.error), c.failsOnStream);
    EXPECT_FALSE(swr->isRevalidating(QStringLiteral("GET ") + url.toString()));
  }
  // The key was freed each time, and the first answer is still the stored one.
  server.answerAll(200, "later");
  Watched later = run(collect(swrClient.watchGet(url)));
  EXPECT_EQ(sourcesOf(later),
            (QList<WatchSource>{WatchSource::cacheRevalidating, WatchSource::network}));
  EXPECT_EQ(later.events[0].response.body, "1");
}

TEST(InMemorySwrCache, EvictsTheLeastRecentlyUsed) {
  InMemorySwrCache cache;
  auto entry = [](int n) {
    CachedResponse response;
    response.statusCode = 200;
    response.bodyBytes = QByteArray::number(n);
    return response;
  };
  for (int i = 0; i < InMemorySwrCache::kMaxEntries; ++i)
    run(cache.set(QString::number(i), entry(i)));
  ASSERT_TRUE(run(cache.get("0")));  // a use: "1" is now the oldest
  run(cache.set("5", entry(55)));    // replacing evicts nothing
  EXPECT_EQ(cache.size(), InMemorySwrCache::kMaxEntries);
  run(cache.set("new", entry(-1)));
  EXPECT_EQ(cache.size(), InMemorySwrCache::kMaxEntries);
  EXPECT_FALSE(run(cache.get("1")));
  EXPECT_TRUE(run(cache.get("0")));
  EXPECT_EQ(run(cache.get("5"))->bodyBytes, "55");
  run(cache.clear());
  EXPECT_EQ(cache.size(), 0);
}

class DedupTest : public ::testing::Test {
 protected:
  DedupTest() {
    server.setHandler([this](auto exchange) { held.append(exchange); });
  }
  LoopbackHttpServer server;
  QList<std::shared_ptr<LoopbackHttpServer::Exchange>> held;
  std::shared_ptr<ContextSpy> spy = std::make_shared<ContextSpy>();
  std::shared_ptr<DedupMiddleware> dedup = std::make_shared<DedupMiddleware>();
  MiddlewareClient client{loopbackClient(), {spy, dedup}};
};

TEST_F(DedupTest, IdenticalRequestsShareOneExchange) {
  const HttpRequest request = get(server.url("/same"), {{"Authorization", "Bearer token-1"}});
  auto leader = client.get(request.url, request.headers);
  auto follower = client.get(request.url, request.headers);
  ASSERT_TRUE(waitUntil([&] { return held.size() == 1; }));
  held[0]->respond(200, "shared body");
  EXPECT_EQ(run(std::move(leader)).body, "shared body");
  EXPECT_EQ(run(std::move(follower)).body, "shared body");
  EXPECT_EQ(server.requestCount(), 1);
  ASSERT_EQ(spy->seen.size(), 2);
  EXPECT_FALSE(spy->seen[0]->metadata.contains(keys::dedupShared));
  EXPECT_TRUE(spy->seen[1]->metadata.value(keys::dedupShared).toBool());
  // The key tells requests apart by their headers without holding them.
  const QString key = spy->seen[0]->metadata.value(keys::dedupKey).toString();
  EXPECT_TRUE(key.startsWith("GET " + request.url.toString() + "\n"));
  EXPECT_FALSE(key.contains("token-1"));
  EXPECT_FALSE(spy->seen[0]->toString().contains("token-1"));
  EXPECT_EQ(dedup->inFlight(), 0);
}

TEST_F(DedupTest, ARequestArrivingWhileTheLeaderBuffersJoinsIt) {
  const QUrl url = server.url("/slow-body");
  auto leader = client.get(url);
  auto follower = client.get(url);
  ASSERT_TRUE(waitUntil([&] { return held.size() == 1; }));
  held[0]->sendHead(200);
  held[0]->sendChunk("part one, ");
  ASSERT_TRUE(waitUntil([&] { return spy->seen.size() == 2; }));
  QCoreApplication::processEvents();
  auto late = client.get(url);  // the leader is still reading its body
  held[0]->sendChunk("part two");
  held[0]->finish();
  int index = 0;
  for (auto* task : {&leader, &follower, &late}) {
    SCOPED_TRACE(index++);
    EXPECT_EQ(run(std::move(*task)).body, "part one, part two");
  }
  EXPECT_EQ(server.requestCount(), 1);
  EXPECT_TRUE(spy->seen[2]->metadata.value(keys::dedupShared).toBool());
}

TEST_F(DedupTest, DifferentOrUnsharedRequestsGoEachToTheNetwork) {
  struct Case {
    const char* name;
    HttpRequest second;
  };
  const HttpRequest first = get(server.url("/r"), {{"Authorization", "Bearer a"}});
  const QList<Case> cases = {
      {"other token", get(server.url("/r"), {{"Authorization", "Bearer b"}})},
      {"other url", get(server.url("/r?page=2"), {{"Authorization", "Bearer a"}})},
      {"post", HttpRequest("POST", server.url("/r"), {{"Authorization", "Bearer a"}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    held.clear();
    const auto before = server.requestCount();
    auto one = client.send(c.second.method == "POST" ? c.second : first);
    auto two = client.send(c.second);
    ASSERT_TRUE(waitUntil([&] { return held.size() == 2; }));
    for (const auto& exchange : held) exchange->respond(200, "x");
    run(std::move(one));
    run(std::move(two));
    EXPECT_EQ(server.requestCount() - before, 2);
  }
}

TEST_F(DedupTest, ALeaderWithoutWaitersStreams) {
  auto sending = client.send(get(server.url("/stream")));
  ASSERT_TRUE(waitUntil([&] { return held.size() == 1; }));
  held[0]->sendHead(200);
  held[0]->sendChunk("part");
  // The head is enough: the body is not buffered first.
  StreamedResponse response = run(std::move(sending));
  EXPECT_EQ(run(response.body->next()), QByteArray("part"));
  held[0]->finish();
  EXPECT_EQ(run(response.body->next()), std::nullopt);
}

TEST_F(DedupTest, ALeadersFailureReachesEveryFollower) {
  // Every attempt is cut off (Qt itself may resend once on a reused connection).
  server.setHandler([](auto exchange) { exchange->drop(); });
  auto leader = client.send(get(server.url("/fail")));
  auto follower = client.send(get(server.url("/fail")));
  EXPECT_THROW(run(std::move(leader)), TransportException);
  EXPECT_THROW(run(std::move(follower)), TransportException);
  EXPECT_EQ(dedup->inFlight(), 0);

  server.answerAll(200, "again");
  const auto before = server.requestCount();
  EXPECT_EQ(run(client.get(server.url("/fail"))).body, "again");
  EXPECT_EQ(server.requestCount(), before + 1);
}

TEST(DedupSignature, SortsAndHashesHeaders) {
  const QUrl url("http://h/x?q=1");
  EXPECT_EQ(dedupSignature(HttpRequest("get", url)), "GET http://h/x?q=1");
  const QString ab = dedupSignature(HttpRequest("GET", url, {{"b", "2"}, {"A", "1"}}));
  const QString ba = dedupSignature(HttpRequest("GET", url, {{"A", "1"}, {"b", "2"}}));
  EXPECT_EQ(ab, ba);
  EXPECT_NE(ab, dedupSignature(HttpRequest("GET", url, {{"A", "1"}, {"b", "3"}})));
  EXPECT_EQ(ab.section('\n', 1).size(), 64);
}

}  // namespace
}  // namespace netmw::testing
