#include "net_middleware/circuit_breaker_middleware.h"
#include "net_middleware/dedup_middleware.h"
#include "net_middleware/exceptions.h"
#include "net_middleware/headers_middleware.h"
#include "net_middleware/retry_middleware.h"
#include "net_middleware/stream_read_timeout_middleware.h"
#include "net_middleware/timeout_middleware.h"
#include "net_test_support.h"

#include <QBuffer>
#include <QEventLoop>
#include <QScopeGuard>

namespace netmw::testing {
namespace {

using std::chrono::milliseconds;

// Notes the clock's time of every pass that reaches it.
class AttemptLog final : public HttpMiddleware {
 public:
  explicit AttemptLog(Clock& clock) : _clock(clock) {}
  QCoro::Task<MiddlewareResponse> process(ContextPtr context, Next next) override {
    times.append(std::chrono::duration_cast<milliseconds>(_clock.elapsed()).count());
    co_return co_await next(std::move(context));
  }
  QList<qint64> times;

 private:
  Clock& _clock;
};

QUrl closedPortUrl() {
  QTcpServer closed;
  closed.listen(QHostAddress::LocalHost, 0);
  return QUrl(QStringLiteral("http://127.0.0.1:%1/down").arg(closed.serverPort()));
}

// Runs a task whose only timers are pauses: each pause is waited out on the manual clock as
// soon as it is scheduled.
template <typename T>
T drive(ManualClockPort& clock, QCoro::Task<T> task) {
  bool done = false;
  auto watch = [&]() -> QCoro::Task<T> {
    auto finished = qScopeGuard([&] { done = true; });
    co_return co_await std::move(task);
  }();
  while (!done) {
    EXPECT_TRUE(waitUntil([&] { return done || clock.pendingTimers() > 0; }));
    while (!done && clock.pendingTimers() > 0) clock.advance(milliseconds(1));
  }
  return run(std::move(watch));
}

struct RetryCase {
  const char* name;
  QByteArray method;
  QList<int> statuses;
  int expectedStatus;
  QList<qint64> expectedTimes;  // ms on the clock at each attempt
};

// The real clock: callbacks in deadline order, never one whose handle is gone, and a callback
// that waits in an event loop of its own still sees later ones fire.
TEST(SystemClock, FiresInDeadlineOrderAndNeverACancelledCallback) {
  Clock& clock = Clock::system();
  QStringList fired;
  QEventLoop done;
  std::unique_ptr<TimerHandle> nested;
  auto late = clock.schedule(milliseconds(30), [&] {
    fired << "late";
    done.quit();
  });
  auto cancelled = clock.schedule(milliseconds(5), [&] { fired << "cancelled"; });
  auto early = clock.schedule(milliseconds(10), [&] {
    fired << "early";
    QEventLoop inner;
    nested = clock.schedule(milliseconds(5), [&] {
      fired << "nested";
      inner.quit();
    });
    inner.exec();
  });
  auto first = clock.schedule(milliseconds(0), [&] { fired << "first"; });
  cancelled.reset();
  const auto start = clock.elapsed();
  done.exec();
  EXPECT_EQ(fired, QStringList({"first", "early", "nested", "late"}));
  EXPECT_GE(clock.elapsed() - start, milliseconds(29));
}

TEST(RetryMiddleware, RepeatsIdempotentRequestsAfterRetryableStatuses) {
  const QList<RetryCase> cases = {
      {"503 four times", "GET", {503}, 503, {0, 200, 600, 1400}},
      {"503 then 200", "GET", {503, 200}, 200, {0, 200}},
      {"408 429 500 then 200", "GET", {408, 429, 500, 200}, 200, {0, 200, 600, 1400}},
      {"404 at once", "GET", {404}, 404, {0}},
      {"401 at once", "GET", {401}, 401, {0}},
      {"POST not repeated", "POST", {503, 200}, 503, {0}},
      {"lower-case get not repeated", "get", {503, 200}, 503, {0}},
      {"PUT repeated", "PUT", {502, 200}, 200, {0, 200}},
      {"DELETE repeated", "DELETE", {500, 500, 200}, 200, {0, 200, 600}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackHttpServer server;
    server.answerInTurn(c.statuses);
    ManualClockPort clock;
    auto log = std::make_shared<AttemptLog>(clock);
    MiddlewareClient client(loopbackClient(), {std::make_shared<RetryMiddleware>(clock), log});
    StreamedResponse response = drive(clock, client.send(HttpRequest(c.method, server.url("/r"))));
    EXPECT_EQ(response.statusCode, c.expectedStatus);
    EXPECT_EQ(log->times, c.expectedTimes);
    // The answer returned is the last one; earlier bodies were read and thrown away.
    EXPECT_EQ(bodyOf(response), QByteArray::number(c.expectedTimes.size()));
  }
}

TEST(RetryMiddleware, RepeatsOnlyTransportFailuresOfIdempotentRequests) {
  struct Case {
    QByteArray method;
    QList<qint64> expectedTimes;
  };
  for (const auto& c : QList<Case>{{"PUT", {0, 200, 600, 1400}}, {"POST", {0}}}) {
    SCOPED_TRACE(c.method.toStdString());
    ManualClockPort clock;
    auto log = std::make_shared<AttemptLog>(clock);
    MiddlewareClient client(loopbackClient(), {std::make_shared<RetryMiddleware>(clock), log});
    EXPECT_THROW(drive(clock, client.send(HttpRequest(c.method, closedPortUrl(), {}, "x"))),
                 TransportException);
    EXPECT_EQ(log->times, c.expectedTimes);
  }
}

TEST(RetryMiddleware, AConnectionLostBeforeTheAnswerCostsOneDeliveryPerAttempt) {
  struct Case {
    QByteArray method;
    qsizetype deliveries;
  };
  for (const auto& c : QList<Case>{{"POST", 1}, {"PATCH", 1}, {"GET", 4}}) {
    SCOPED_TRACE(c.method.toStdString());
    LoopbackHttpServer server;
    server.setHandler(
        [](std::shared_ptr<LoopbackHttpServer::Exchange> exchange) { exchange->reset(); });
    ManualClockPort clock;
    MiddlewareClient client(loopbackClient(), {std::make_shared<RetryMiddleware>(clock)});
    const QByteArray body = c.method == "GET" ? QByteArray() : QByteArray("{}");
    EXPECT_THROW(drive(clock, client.send(HttpRequest(c.method, server.url("/invites"), {}, body))),
                 TransportException);
    EXPECT_EQ(server.requestCount(), c.deliveries);
  }
}

TEST(RetryMiddleware, DoesNotRepeatAnOpenCircuitOrAStreamedRequest) {
  ManualClockPort clock;
  auto log = std::make_shared<AttemptLog>(clock);
  CircuitBreakerMiddleware::Settings settings;
  settings.failureThreshold = 1;
  auto breaker = std::make_shared<CircuitBreakerMiddleware>(settings, clock);
  MiddlewareClient client(loopbackClient(),
                          {std::make_shared<RetryMiddleware>(clock), log, breaker});
  const QUrl down = closedPortUrl();
  // The first failure opens the circuit; the first repeat is refused and not repeated.
  EXPECT_THROW(drive(clock, client.send(get(down))), CircuitOpenException);
  EXPECT_EQ(log->times, (QList<qint64>{0, 200}));

  LoopbackHttpServer server;
  server.answerAll(503);
  log->times.clear();
  auto device = std::make_shared<QBuffer>();
  device->setData("x");
  device->open(QIODevice::ReadOnly);
  StreamedResponse response =
      drive(clock, client.send(HttpRequest::streamed("PUT", server.url("/u"),
                                                     {{"Content-Length", "1"}}, device)));
  EXPECT_EQ(response.statusCode, 503);
  EXPECT_EQ(log->times.size(), 1);
}

TEST(RetryMiddleware, DefaultPausesDoubleUpToALimit) {
  QList<qint64> pauses;
  for (int n = 1; n <= 9; ++n) pauses.append(RetryMiddleware::defaultDelay(n).count());
  EXPECT_EQ(pauses, (QList<qint64>{200, 400, 800, 1600, 3200, 6400, 12800, 12800, 12800}));
}

class BreakerTest : public ::testing::Test {
 protected:
  StreamedResponse send(const QUrl& url) { return run(client.send(get(url))); }
  void failTransport(int times) {
    for (int i = 0; i < times; ++i) EXPECT_THROW(send(down), TransportException);
  }
  static QString keyOf(const QUrl& url) {
    return CircuitBreakerMiddleware::defaultKeyGenerator(get(url));
  }

  ManualClockPort clock;
  std::shared_ptr<CircuitBreakerMiddleware> breaker =
      std::make_shared<CircuitBreakerMiddleware>(clock);
  MiddlewareClient client{loopbackClient(), {breaker}};
  QUrl down = closedPortUrl();
  LoopbackHttpServer server;
};

TEST_F(BreakerTest, FiveFailuresOpenTheCircuitOfThatOriginOnly) {
  failTransport(5);
  EXPECT_EQ(breaker->stateOf(keyOf(down)), CircuitState::open);
  clock.advance(milliseconds(10));
  try {
    send(down);
    ADD_FAILURE() << "not refused";
  } catch (const CircuitOpenException& refused) {
    EXPECT_EQ(refused.key(), keyOf(down));
    EXPECT_EQ(refused.retryAfter(), milliseconds(29'990));
    EXPECT_EQ(
        QString::fromStdString(refused.what()),
        QStringLiteral("CircuitOpenException: circuit \"%1\" is open, retry after 0:00:29.990000")
            .arg(keyOf(down)));
  }
  EXPECT_EQ(send(server.url("/fine")).statusCode, 200);
}

TEST_F(BreakerTest, AfterTheResetTimeOneProbeDecides) {
  struct Case {
    const char* name;
    int probeStatus;
    CircuitState after;
  };
  for (const auto& c : QList<Case>{{"probe succeeds", 200, CircuitState::closed},
                                   {"probe fails", 500, CircuitState::open}}) {
    SCOPED_TRACE(c.name);
    server.answerAll(500);
    const QUrl url = server.url(QStringLiteral("/%1").arg(c.probeStatus));
    for (int i = 0; i < 5; ++i) send(url);
    ASSERT_EQ(breaker->stateOf(keyOf(url)), CircuitState::open);
    clock.advance(std::chrono::seconds(30));

    std::shared_ptr<LoopbackHttpServer::Exchange> probe;
    server.setHandler([&](auto exchange) { probe = exchange; });
    auto probing = client.send(get(url));
    ASSERT_TRUE(waitUntil([&] { return probe != nullptr; }));
    EXPECT_EQ(breaker->stateOf(keyOf(url)), CircuitState::halfOpen);
    try {
      send(url);
      ADD_FAILURE() << "second request let through while probing";
    } catch (const CircuitOpenException& refused) {
      EXPECT_EQ(refused.retryAfter(), std::chrono::microseconds(0));
    }
    probe->respond(c.probeStatus);
    EXPECT_EQ(run(std::move(probing)).statusCode, c.probeStatus);
    EXPECT_EQ(breaker->stateOf(keyOf(url)), c.after);
    if (c.after == CircuitState::open) {
      EXPECT_THROW(send(url), CircuitOpenException);
      clock.advance(std::chrono::seconds(30));
    }
    server.answerAll(200);
    EXPECT_EQ(send(url).statusCode, 200);
    EXPECT_EQ(breaker->stateOf(keyOf(url)), CircuitState::closed);
  }
}

TEST_F(BreakerTest, SuccessesAndClientErrorsKeepItClosed) {
  failTransport(4);
  EXPECT_EQ(send(server.url("/ok")).statusCode, 200);  // another origin: down's count stays
  server.answerInTurn({500, 500, 500, 500, 200, 429, 404, 500, 500, 500, 500});
  const QUrl url = server.url("/mixed");
  for (int i = 0; i < 11; ++i) send(url);
  EXPECT_EQ(breaker->stateOf(keyOf(url)), CircuitState::closed);
  failTransport(1);
  EXPECT_EQ(breaker->stateOf(keyOf(down)), CircuitState::open);
}

TEST(CircuitBreakerMiddleware, KeysAreOrigins) {
  struct Case {
    const char* url;
    const char* key;
  };
  for (const auto& c : QList<Case>{{"https://api.example.com/a?b=1", "https://api.example.com:443"},
                                   {"http://api.example.com/a", "http://api.example.com:80"},
                                   {"http://127.0.0.1:8080/x", "http://127.0.0.1:8080"}}) {
    EXPECT_EQ(CircuitBreakerMiddleware::defaultKeyGenerator(get(QUrl(c.url))), c.key);
  }
  EXPECT_EQ(toString(CircuitState::halfOpen), "CircuitState.halfOpen");
}

TEST(HeadersMiddleware, AddsOnlyMissingHeaders) {
  LoopbackHttpServer server;
  auto provided = std::make_shared<HeadersMiddleware>(
      [](const HttpRequest& request) -> QCoro::Task<HttpHeaders> {
        co_return HttpHeaders{{"X-Path", request.url.path().toLatin1()}};
      });
  MiddlewareClient client(
      loopbackClient(), {std::make_shared<HeadersMiddleware>(HttpHeaders{
                             {"Accept", "application/json"}, {"User-Agent", "lyrette/1.0/linux"}}),
                         provided});
  run(client.get(server.url("/plain")));
  EXPECT_EQ(server.requests().last().header("Accept"), QByteArray("application/json"));
  EXPECT_EQ(server.requests().last().header("User-Agent"), QByteArray("lyrette/1.0/linux"));
  EXPECT_EQ(server.requests().last().header("X-Path"), QByteArray("/plain"));

  run(client.get(server.url("/own"), {{"accept", "text/plain"}, {"x-path", "mine"}}));
  EXPECT_EQ(server.requests().last().header("Accept"), QByteArray("text/plain"));
  EXPECT_EQ(server.requests().last().header("X-Path"), QByteArray("mine"));
}

TEST(TimeoutMiddleware, AStalledHeadTimesOutAndItsConnectionIsClosed) {
  struct Case {
    const char* name;
    bool background;
    milliseconds limit;
  };
  for (const auto& c : QList<Case>{{"foreground", false, milliseconds(10'000)},
                                   {"background", true, milliseconds(3'000)}}) {
    SCOPED_TRACE(c.name);
    LoopbackHttpServer server;
    server.setHandler([](auto) {});
    ManualClockPort clock;
    TimeoutMiddleware timeout(milliseconds(10'000), milliseconds(3'000), clock);
    auto context = std::make_shared<MiddlewareContext>(get(server.url("/stall")));
    if (c.background) context->markAsBackground();
    auto inner = loopbackClient();
    auto passing =
        timeout.process(context, [inner](ContextPtr passed) -> QCoro::Task<MiddlewareResponse> {
          StreamedResponse response = co_await inner->send(passed->request);
          co_return MiddlewareResponse{std::move(response), nullptr};
        });
    ASSERT_TRUE(waitUntil([&] { return server.requestCount() == 1; }));
    clock.advance(c.limit - milliseconds(1));
    QCoreApplication::processEvents();
    EXPECT_FALSE(server.pending().first()->isClosed());
    clock.advance(milliseconds(1));
    EXPECT_THROW(run(std::move(passing)), TimeoutException);
    EXPECT_TRUE(waitUntil([&] { return server.pending().first()->isClosed(); }));
    EXPECT_EQ(context->request.abortSignal(), nullptr);
  }
}

TEST(TimeoutMiddleware, TimeOutsAreRepeatedAndCounted) {
  LoopbackHttpServer server;
  server.setHandler([](auto) {});
  ManualClockPort clock;
  auto breaker = std::make_shared<CircuitBreakerMiddleware>(clock);
  MiddlewareClient client(
      loopbackClient(),
      {std::make_shared<RetryMiddleware>(clock), breaker,
       std::make_shared<TimeoutMiddleware>(milliseconds(10'000), milliseconds(10'000), clock)});
  auto sending = client.send(get(server.url("/slow")));
  const QList<milliseconds> pauses = {milliseconds(200), milliseconds(400), milliseconds(800)};
  for (int attempt = 1; attempt <= 4; ++attempt) {
    ASSERT_TRUE(waitUntil([&] { return server.requestCount() == attempt; }));
    clock.advance(milliseconds(10'000));
    if (attempt < 4) clock.advance(pauses[attempt - 1]);
  }
  EXPECT_THROW(run(std::move(sending)), TimeoutException);
  for (const auto& exchange : server.pending()) {
    EXPECT_TRUE(waitUntil([&] { return exchange->isClosed(); }));
  }
  // Four time-outs counted; a fifth opens the circuit.
  EXPECT_EQ(breaker->stateOf(CircuitBreakerMiddleware::defaultKeyGenerator(get(server.url()))),
            CircuitState::closed);
}

// Twelve reads to one origin: six run, six wait for a lane. The time spent waiting is ours,
// not the server's: a read's limit starts when it is sent, so the six behind are not timed
// out and count nothing against the circuit; a read that then stalls on its lane still is.
TEST(TimeoutMiddleware, TheWaitForALaneIsNotPartOfTheLimit) {
  LoopbackHttpServer server;
  server.setHandler([](auto) {});
  ManualClockPort clock;
  auto breaker = std::make_shared<CircuitBreakerMiddleware>(clock);
  MiddlewareClient client(loopbackClient(),
                          {breaker, std::make_shared<TimeoutMiddleware>(
                                        milliseconds(10'000), milliseconds(10'000), clock)});
  std::vector<QCoro::Task<StreamedResponse>> reads;
  for (int i = 0; i < 12; ++i) reads.push_back(client.send(get(server.url(QString("/%1").arg(i)))));
  const auto answerWaiting = [&](int expected) {
    ASSERT_TRUE(waitUntil([&] { return server.pending().size() == expected; }));
    for (const auto& exchange : server.pending()) exchange->respond(200, "ok");
  };

  clock.advance(milliseconds(9'000));
  answerWaiting(6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(bodyOf(run(std::move(reads[i]))), "ok");
  // The next six were sent 9 s in; 9 s later they are within their own 10 s.
  ASSERT_TRUE(waitUntil([&] { return server.pending().size() == 6; }));
  clock.advance(milliseconds(9'000));
  QCoreApplication::processEvents();
  for (int i = 6; i < 11; ++i) EXPECT_FALSE(reads[i].isReady()) << "read " << i;
  // By path: the six lanes may bring their reads to the server in any order.
  for (const auto& exchange : server.pending())
    if (exchange->request().target != "/11") exchange->respond(200, "ok");
  for (int i = 6; i < 11; ++i) EXPECT_EQ(bodyOf(run(std::move(reads[i]))), "ok") << "read " << i;
  // The last one stalls on its lane: that is the server's, and it times out.
  clock.advance(milliseconds(1'000));
  EXPECT_THROW(run(std::move(reads[11])), TimeoutException);
  EXPECT_EQ(breaker->stateOf(CircuitBreakerMiddleware::defaultKeyGenerator(get(server.url()))),
            CircuitState::closed);
}

TEST(TimeoutMiddleware, ACallerAbortEndsTheWholeChainAtOnce) {
  LoopbackHttpServer server;
  server.setHandler([](auto) {});
  ManualClockPort clock;
  auto log = std::make_shared<AttemptLog>(clock);
  MiddlewareClient client(
      loopbackClient(),
      {std::make_shared<DedupMiddleware>(), std::make_shared<RetryMiddleware>(clock), log,
       std::make_shared<TimeoutMiddleware>(milliseconds(10'000), milliseconds(10'000), clock)});
  HttpRequest request = get(server.url("/cancel"));
  auto abort = std::make_shared<AbortSignal>();
  request.setAbortSignal(abort);
  auto sending = client.send(request);
  ASSERT_TRUE(waitUntil([&] { return server.requestCount() == 1; }));
  abort->abort();
  EXPECT_THROW(run(std::move(sending)), RequestAbortedException);
  EXPECT_TRUE(waitUntil([&] { return server.pending().first()->isClosed(); }));
  EXPECT_EQ(log->times.size(), 1);      // not repeated
  EXPECT_EQ(clock.pendingTimers(), 0);  // no time-out left behind
}

TEST(StreamReadTimeoutMiddleware, EachChunkHasItsOwnLimit) {
  LoopbackHttpServer server;
  std::shared_ptr<LoopbackHttpServer::Exchange> exchange;
  server.setHandler([&](auto started) {
    exchange = started;
    started->sendHead(200);
    started->sendChunk("one");
  });
  ManualClockPort clock;
  MiddlewareClient client(loopbackClient(), {std::make_shared<StreamReadTimeoutMiddleware>(
                                                milliseconds(90'000), clock)});
  StreamedResponse response = run(client.send(get(server.url("/chunks"))));
  EXPECT_EQ(run(response.body->next()), QByteArray("one"));

  // A chunk within the limit, however long the whole body takes.
  auto second = response.body->next();
  clock.advance(milliseconds(89'000));
  exchange->sendChunk("two");
  EXPECT_EQ(run(std::move(second)), QByteArray("two"));

  auto third = response.body->next();
  clock.advance(milliseconds(89'999));
  QCoreApplication::processEvents();
  EXPECT_FALSE(exchange->isClosed());
  clock.advance(milliseconds(1));
  EXPECT_THROW(run(std::move(third)), TimeoutException);
  EXPECT_TRUE(waitUntil([&] { return exchange->isClosed(); }));
  EXPECT_THROW(run(response.body->next()), RequestAbortedException);
}

}  // namespace
}  // namespace netmw::testing
