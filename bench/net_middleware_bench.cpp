// The middleware chain's cost per request on loopback, against a bare QNetworkAccessManager,
// and a stale-while-revalidate hit served from memory.

#include "net_middleware/circuit_breaker_middleware.h"
#include "net_middleware/dedup_middleware.h"
#include "net_middleware/headers_middleware.h"
#include "net_middleware/middleware_client.h"
#include "net_middleware/network_client.h"
#include "net_middleware/retry_middleware.h"
#include "net_middleware/stream_read_timeout_middleware.h"
#include "net_middleware/swr_middleware.h"
#include "net_middleware/timeout_middleware.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/testing.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>

namespace {

using lyrette::testing::LoopbackHttpServer;

const QByteArray kBody = QByteArray(2048, 'j');

struct Fixture {
  Fixture() {
    manager.setProxy(QNetworkProxy::NoProxy);
    server.answerAll(200, kBody, {{"Content-Type", "application/json"}});
  }

  QNetworkAccessManager manager;
  LoopbackHttpServer server;
};

Fixture& fixture() {
  static Fixture instance;
  return instance;
}

QByteArray bareGet(const QUrl& url) {
  QNetworkRequest request(url);
  request.setRawHeader("Accept", "application/json");
  QNetworkReply* reply = fixture().manager.get(request);
  if (!reply->isFinished()) {
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
  }
  QByteArray body = reply->readAll();
  reply->deleteLater();
  return body;
}

// The package's middlewares in the order the app uses them; the cache takes every GET.
netmw::MiddlewareClient::Middlewares chainMiddlewares(std::shared_ptr<netmw::SwrCache> cache) {
  using namespace netmw;
  return {
      std::make_shared<HeadersMiddleware>(
          HttpHeaders{{"Accept", "application/json"}, {"User-Agent", "lyrette/0.1.0/linux"}}),
      std::make_shared<SwrMiddleware>(
          std::move(cache), [](const HttpRequest& r) { return r.url.toString(); },
          [](const HttpRequest& r) { return r.method == "GET"; }),
      std::make_shared<DedupMiddleware>(),
      std::make_shared<RetryMiddleware>(),
      std::make_shared<CircuitBreakerMiddleware>(),
      std::make_shared<TimeoutMiddleware>(),
      std::make_shared<StreamReadTimeoutMiddleware>(),
  };
}

std::unique_ptr<netmw::MiddlewareClient> chainClient(std::shared_ptr<netmw::SwrCache> cache) {
  return std::make_unique<netmw::MiddlewareClient>(
      std::make_shared<netmw::NetworkClient>(fixture().manager),
      chainMiddlewares(std::move(cache)));
}

QByteArray chainGet(netmw::HttpClient& client, const QUrl& url) {
  return lyrette::testing::run(client.get(url)).body;
}

// A new URL each time, so every chained GET misses the cache: the full road to the network.
QUrl uniqueUrl() {
  static int counter = 0;
  return fixture().server.url(QStringLiteral("/items?n=%1").arg(++counter));
}

void BM_BareNetworkAccessManager(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(bareGet(uniqueUrl()));
}
BENCHMARK(BM_BareNetworkAccessManager)->Unit(benchmark::kMicrosecond);

void BM_MiddlewareChain(benchmark::State& state) {
  auto client = chainClient(std::make_shared<netmw::InMemorySwrCache>());
  for (auto _ : state) benchmark::DoNotOptimize(chainGet(*client, uniqueUrl()));
}
BENCHMARK(BM_MiddlewareChain)->Unit(benchmark::kMicrosecond);

// CPU time of the whole process (every thread: Qt's network thread and the loopback server
// as well as the caller).
std::chrono::nanoseconds processCpu() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// Both roads alternately in one run, so that the ratio compares like with like.
void ratioOverBare(benchmark::State& state, netmw::HttpClient& client) {
  using Clock = std::chrono::steady_clock;
  Clock::duration bare{}, chained{};
  std::chrono::nanoseconds bareCpu{}, chainedCpu{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    const auto c0 = processCpu();
    benchmark::DoNotOptimize(bareGet(uniqueUrl()));
    const auto t1 = Clock::now();
    const auto c1 = processCpu();
    benchmark::DoNotOptimize(chainGet(client, uniqueUrl()));
    const auto t2 = Clock::now();
    const auto c2 = processCpu();
    bare += t1 - t0;
    chained += t2 - t1;
    bareCpu += c1 - c0;
    chainedCpu += c2 - c1;
  }
  const double n = double(state.iterations());
  const auto perRequest = [n](auto total) {
    return std::chrono::duration<double, std::micro>(total).count() / n;
  };
  const double bareUs = perRequest(bare);
  const double chainUs = perRequest(chained);
  state.counters["bare_us"] = bareUs;
  state.counters["chain_us"] = chainUs;
  state.counters["overhead_us"] = chainUs - bareUs;
  state.counters["ratio"] = chainUs / bareUs;
  state.counters["bare_cpu_us"] = perRequest(bareCpu);
  state.counters["chain_cpu_us"] = perRequest(chainedCpu);
  state.counters["cpu_overhead_us"] = perRequest(chainedCpu - bareCpu);
}

void BM_ChainOverBareRatio(benchmark::State& state) {
  ratioOverBare(state, *chainClient(std::make_shared<netmw::InMemorySwrCache>()));
}
BENCHMARK(BM_ChainOverBareRatio)->Unit(benchmark::kMicrosecond);

// The floor under the chain: the terminal client alone, whose requests carry a body that
// cannot be sent twice.
void BM_NetworkClientOverBareRatio(benchmark::State& state) {
  netmw::NetworkClient client(fixture().manager);
  ratioOverBare(state, client);
}
BENCHMARK(BM_NetworkClientOverBareRatio)->Unit(benchmark::kMicrosecond);

// The chain's own work: the same middlewares over an inner client that answers at once from
// memory, so nothing waits and no socket is touched.
class MemoryClient final : public netmw::HttpClient {
 public:
  QCoro::Task<netmw::StreamedResponse> send(netmw::HttpRequest request) override {
    netmw::StreamedResponse response;
    response.statusCode = 200;
    response.headers = netmw::HttpHeaders{{"Content-Type", "application/json"},
                                          {"Content-Length", QByteArray::number(kBody.size())}};
    response.contentLength = kBody.size();
    response.request = std::move(request);
    response.body = netmw::bufferedBody(kBody);
    co_return response;
  }
};

void BM_ChainWithoutNetwork(benchmark::State& state) {
  using namespace netmw;
  MiddlewareClient client(std::make_shared<MemoryClient>(),
                          chainMiddlewares(std::make_shared<InMemorySwrCache>()));
  for (auto _ : state) benchmark::DoNotOptimize(chainGet(client, uniqueUrl()));
}
BENCHMARK(BM_ChainWithoutNetwork)->Unit(benchmark::kMicrosecond);

// A stored answer served from memory. The first hit hands out a revalidation that waits for
// the event loop, which this loop never enters: every later hit is a pure memory hit.
void BM_SwrHitFromMemory(benchmark::State& state) {
  auto cache = std::make_shared<netmw::InMemorySwrCache>();
  auto client = chainClient(cache);
  const QUrl url = fixture().server.url("/cached");
  chainGet(*client, url);  // stores it
  for (auto _ : state) {
    bool done = false;
    QByteArray body;
    auto hit = [&]() -> QCoro::Task<> {
      netmw::StreamedResponse response = co_await client->send(netmw::HttpRequest("GET", url));
      body = co_await netmw::readBody(std::move(response));
      done = true;
    }();
    if (!done) state.SkipWithError("a cache hit waited");
    benchmark::DoNotOptimize(body);
  }
}
BENCHMARK(BM_SwrHitFromMemory)->Unit(benchmark::kMicrosecond);

}  // namespace
