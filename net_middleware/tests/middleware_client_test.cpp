#include "net_middleware/cached_response.h"
#include "net_middleware/exceptions.h"
#include "net_test_support.h"

#include <QBuffer>

namespace netmw::testing {
namespace {

// Writes "in:<name>" and "out:<name>" around next and can add a header on the way in.
class Recording final : public HttpMiddleware {
 public:
  Recording(QString name, QStringList& log, bool throwOnBackgroundError = false)
      : _name(std::move(name)), _log(log), _throwOnBackgroundError(throwOnBackgroundError) {}

  QCoro::Task<MiddlewareResponse> process(ContextPtr context, Next next) override {
    _log.append(QStringLiteral("in:") + _name);
    context->request.headers.set("X-Seen-By-" + _name.toLatin1(), "1");
    MiddlewareResponse answer = co_await next(context);
    _log.append(QStringLiteral("out:") + _name);
    co_return answer;
  }
  void onBackgroundError(const ContextPtr& context) override {
    _log.append(QStringLiteral("backgroundError:%1:%2").arg(_name).arg(context->isBackground()));
    if (_throwOnBackgroundError) throw std::runtime_error("handler failed");
  }

 private:
  QString _name;
  QStringList& _log;
  bool _throwOnBackgroundError;
};

// Answers foreground passes from a fixed record, with or without a revalidating pass.
class FixedCache final : public HttpMiddleware {
 public:
  FixedCache(QByteArray body, bool revalidate) : _body(std::move(body)), _revalidate(revalidate) {}

  QCoro::Task<MiddlewareResponse> process(ContextPtr context, Next next) override {
    if (context->isBackground()) co_return co_await next(std::move(context));
    CachedResponse stored;
    stored.statusCode = 200;
    stored.bodyBytes = _body;
    context->markAsFromCache();
    co_return MiddlewareResponse{stored.toStreamedResponse(context->request),
                                 _revalidate ? context->copyForBackground() : nullptr};
  }

 private:
  QByteArray _body;
  bool _revalidate;
};

TEST(MiddlewareClient, WithoutMiddlewaresPassesStraightThrough) {
  LoopbackHttpServer server;
  server.answerAll(203, "plain", {{"X-Kind", "raw"}});
  MiddlewareClient client(loopbackClient(), {});

  StreamedResponse response = run(client.send(get(server.url("/a"))));
  EXPECT_EQ(response.statusCode, 203);
  EXPECT_EQ(response.headers.value("X-Kind"), QByteArray("raw"));
  EXPECT_EQ(bodyOf(response), "plain");

  Watched watched = run(collect(client.watchGet(server.url("/a"))));
  ASSERT_EQ(watched.events.size(), 1u);
  EXPECT_EQ(watched.events[0].source, WatchSource::network);
  EXPECT_EQ(watched.events[0].response.body, "plain");
  EXPECT_EQ(watched.events[0].toString(), "WatchEvent(status: 203, source: WatchSource.network)");
}

TEST(MiddlewareClient, RunsMiddlewaresOutermostFirst) {
  LoopbackHttpServer server;
  QStringList log;
  MiddlewareClient client(loopbackClient(), {std::make_shared<Recording>("A", log),
                                             std::make_shared<Recording>("B", log)});
  run(client.get(server.url("/order")));
  EXPECT_EQ(log, QStringList({"in:A", "in:B", "out:B", "out:A"}));
  EXPECT_EQ(server.requests().last().header("X-Seen-By-B"), QByteArray("1"));
}

TEST(MiddlewareClient, WatchIsLazy) {
  LoopbackHttpServer server;
  MiddlewareClient client(loopbackClient(), {});
  {
    auto stream = client.watchGet(server.url("/never"));
    QCoreApplication::processEvents();
  }
  EXPECT_EQ(server.requestCount(), 0);
}

TEST(MiddlewareClient, WatchSourcesFollowTheCache) {
  struct Case {
    const char* name;
    bool revalidate;
    QList<WatchSource> sources;
    QList<QByteArray> bodies;
  };
  const QList<Case> cases = {
      {"cached only", false, {WatchSource::cacheOnly}, {"same"}},
      // Two events even when the bodies are equal: the caller judges the difference.
      {"cached then network",
       true,
       {WatchSource::cacheRevalidating, WatchSource::network},
       {"same", "same"}},
  };
  LoopbackHttpServer server;
  server.answerAll(200, "same");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MiddlewareClient client(loopbackClient(), {std::make_shared<FixedCache>("same", c.revalidate)});
    Watched watched = run(collect(client.watchGet(server.url("/w"))));
    ASSERT_FALSE(watched.error);
    QList<WatchSource> sources;
    QList<QByteArray> bodies;
    for (const auto& event : watched.events) {
      sources.append(event.source);
      bodies.append(event.response.body);
    }
    EXPECT_EQ(sources, c.sources);
    EXPECT_EQ(bodies, c.bodies);
  }
}

TEST(MiddlewareClient, FailedRevalidationFollowsTheCachedEventAndReachesEveryMiddleware) {
  quint16 closedPort = 0;
  {
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    closedPort = closed.serverPort();
  }
  QStringList log;
  MiddlewareClient client(
      loopbackClient(),
      {std::make_shared<Recording>("A", log, /*throwOnBackgroundError=*/true),
       std::make_shared<FixedCache>("cached", true), std::make_shared<Recording>("C", log)});
  Watched watched =
      run(collect(client.watchGet(QUrl(QStringLiteral("http://127.0.0.1:%1/x").arg(closedPort)))));
  ASSERT_EQ(watched.events.size(), 1u);
  EXPECT_EQ(watched.events[0].source, WatchSource::cacheRevalidating);
  EXPECT_EQ(watched.events[0].response.body, "cached");
  ASSERT_TRUE(watched.error);
  EXPECT_THROW(std::rethrow_exception(watched.error), TransportException);
  // A's handler throws; C still hears of it; both got the background context.
  EXPECT_EQ(log.filter("backgroundError"),
            QStringList({"backgroundError:A:1", "backgroundError:C:1"}));
}

TEST(MiddlewareClient, SendRunsTheContinuationAfterTheCallerHasItsAnswer) {
  LoopbackHttpServer server;
  server.answerAll(200, "fresh");
  QStringList log;
  MiddlewareClient client(loopbackClient(), {std::make_shared<FixedCache>("cached", true),
                                             std::make_shared<Recording>("Net", log)});
  StreamedResponse response = run(client.send(get(server.url("/s"))));
  EXPECT_EQ(server.requestCount(), 0);
  EXPECT_EQ(bodyOf(response), "cached");
  EXPECT_TRUE(waitUntil([&] { return log.contains("out:Net"); }));
  EXPECT_EQ(server.requestCount(), 1);
}

TEST(MiddlewareClient, SendKeepsBackgroundFailuresFromTheCaller) {
  quint16 closedPort = 0;
  {
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    closedPort = closed.serverPort();
  }
  QStringList log;
  MiddlewareClient client(loopbackClient(), {std::make_shared<Recording>("A", log),
                                             std::make_shared<FixedCache>("cached", true)});
  StreamedResponse response =
      run(client.send(get(QUrl(QStringLiteral("http://127.0.0.1:%1/x").arg(closedPort)))));
  EXPECT_EQ(bodyOf(response), "cached");
  EXPECT_TRUE(waitUntil([&] { return log.contains("backgroundError:A:1"); }));
}

TEST(MiddlewareClient, RevalidationRunsOnAfterTheListenerStops) {
  LoopbackHttpServer server;
  std::shared_ptr<LoopbackHttpServer::Exchange> held;
  server.setHandler([&](auto exchange) { held = exchange; });
  QStringList log;
  MiddlewareClient client(loopbackClient(), {std::make_shared<FixedCache>("cached", true),
                                             std::make_shared<Recording>("Net", log)});
  auto firstOnly = [&]() -> QCoro::Task<WatchSource> {
    auto stream = client.watchGet(server.url("/r"));
    auto it = co_await stream.begin();
    co_return (*it).source;
  };
  EXPECT_EQ(run(firstOnly()), WatchSource::cacheRevalidating);
  ASSERT_TRUE(waitUntil([&] { return held != nullptr; }));
  held->respond(200, "fresh");
  EXPECT_TRUE(waitUntil([&] { return log.contains("out:Net"); }));
}

TEST(MiddlewareContext, CopiesAndClones) {
  auto device = std::make_shared<QBuffer>();
  const HttpRequest streamed = HttpRequest::streamed("POST", QUrl("http://h/x"), {}, device);
  EXPECT_THROW(MiddlewareContext::cloneRequest(streamed), UnsupportedOperation);

  HttpRequest original("PUT", QUrl("http://h/x"), {{"A", "1"}}, "body");
  original.followRedirects = false;
  original.maxRedirects = 0;
  original.persistentConnection = false;
  const HttpRequest copy = MiddlewareContext::cloneRequest(original);
  EXPECT_EQ(copy.method, "PUT");
  EXPECT_EQ(copy.headers, original.headers);
  EXPECT_EQ(copy.body, "body");
  EXPECT_TRUE(copy.followRedirects);
  EXPECT_EQ(copy.maxRedirects, 5);
  EXPECT_TRUE(copy.persistentConnection);

  MiddlewareContext context(original, {{keys::isFromCache, true}, {"other", 1}});
  EXPECT_TRUE(context.isFromCache());
  const ContextPtr background = context.copyForBackground();
  EXPECT_FALSE(background->isFromCache());
  EXPECT_EQ(background->metadata.value("other"), 1);
  background->markAsBackground();
  EXPECT_TRUE(background->isBackground());
  EXPECT_FALSE(context.isBackground());
  const ContextPtr moved = context.copyWith(copy);
  moved->metadata.insert("other", 2);
  EXPECT_EQ(context.metadata.value("other"), 1);
}

TEST(MiddlewareContext, FlagsHoldOnlyForABooleanTrue) {
  const QList<QVariant> notTrue = {QVariant(), false, QStringLiteral("true"),
                                   1,          2.5,   QStringLiteral("yes")};
  for (const QVariant& value : notTrue) {
    SCOPED_TRACE(value.toString().toStdString());
    MiddlewareContext context(get(QUrl("http://h/x")),
                              {{keys::isFromCache, value}, {keys::isBackground, value}});
    EXPECT_FALSE(context.isFromCache());
    EXPECT_FALSE(context.isBackground());
  }
  MiddlewareContext marked(get(QUrl("http://h/x")));
  marked.markAsFromCache();
  marked.markAsBackground();
  EXPECT_TRUE(marked.isFromCache());
  EXPECT_TRUE(marked.isBackground());
}

TEST(MiddlewareContext, TextFormsNeverShowSecrets) {
  MiddlewareContext context(get(QUrl("http://user:pass@h/x"), {{"Authorization", "Bearer tok"}}));
  context.metadata.insert(keys::dedupShared, true);
  const QString text = context.toString();
  EXPECT_EQ(text,
            "MiddlewareContext(request: GET http://user@h/x, metadata: {dedup:shared: true})");
  EXPECT_FALSE(text.contains("tok"));
  EXPECT_FALSE(text.contains("pass"));
  MiddlewareResponse response{CachedResponse{}.toStreamedResponse(context.request), nullptr};
  EXPECT_EQ(response.toString(), "MiddlewareResponse(status: 0, hasBackgroundContinuation: false)");
}

TEST(CachedResponse, RoundTripsAndUsesTheBodyLength) {
  LoopbackHttpServer server;
  server.answerAll(200, "abc", {{"X-A", "1"}});
  ManualClockPort clock;
  StreamedResponse streamed = run(loopbackClient()->send(get(server.url("/c"))));
  CachedResponse cached = run(CachedResponse::fromStreamedResponse(streamed, clock));
  EXPECT_EQ(cached.bodyBytes, "abc");
  EXPECT_EQ(cached.storedAt, clock.now());
  EXPECT_EQ(cached.contentLength, 3);
  EXPECT_TRUE(cached.toString().startsWith("CachedResponse(status: 200, size: 3 bytes, headers: "));

  cached.contentLength = 99;
  const HttpRequest other = get(QUrl("http://h/other"));
  StreamedResponse again = cached.toStreamedResponse(other);
  EXPECT_EQ(again.contentLength, 3);
  EXPECT_EQ(again.request.url, other.url);
  EXPECT_EQ(again.headers.value("X-A"), QByteArray("1"));
  EXPECT_EQ(bodyOf(again), "abc");
}

// A body already in memory is handed over whole, within the same cap as a streamed one.
TEST(ReadBody, ABodyInMemoryIsReadWholeWithinTheCap) {
  StreamedResponse response;
  response.body = bufferedBody(QByteArray(1200, 'm'));
  EXPECT_THROW(run(readBody(response, 1000)), BodyTooLargeException);
  response.body = bufferedBody(QByteArray(1200, 'm'));
  EXPECT_EQ(run(readBody(response, 1200)), QByteArray(1200, 'm'));
  EXPECT_EQ(run(response.body->next()), std::nullopt);
}

}  // namespace
}  // namespace netmw::testing
