// The response cache on its SQL worker, awaited from the event-loop thread as the app does.
//   Latency: one call at a time, each awaited before the next (the UI thread's view).
//   Throughput: a burst of calls in flight at once, then awaited together.
// The table holds 1024 answers before timing starts, so every write also trims.
#include "core/data/networking/network_cache.h"
#include "core/data/sources/local/cache_database.h"
#include "tests/support/testing.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <vector>

using namespace lyrette;
using lyrette::testing::run;

namespace {

constexpr int burst = 64;

QString key(int i) {
  return QStringLiteral("GET:https://api.example/api/items/%1?page=1").arg(i);
}

StoredResponse answer(qint64 bodyBytes, int i) {
  return StoredResponse{200,
                        QByteArray(bodyBytes, 'x'),
                        {{"Content-Type", "application/json"}, {"ETag", QString::number(i)}},
                        "OK",
                        bodyBytes,
                        false,
                        true,
                        QDateTime::fromSecsSinceEpoch(1'750'000'000 + i)};
}

struct Fixture {
  explicit Fixture(qint64 bodyBytes)
      : cache(std::make_shared<NetworkCache>(
            std::make_shared<CacheDatabase>(dir.filePath("network_cache.sqlite")))) {
    for (int i = 0; i < NetworkCache::maxEntries; ++i)
      run(cache->set(key(i), answer(bodyBytes, i)));
  }
  QTemporaryDir dir;
  std::shared_ptr<NetworkCache> cache;
};

void args(benchmark::internal::Benchmark* b) {
  b->Arg(1024)->Arg(64 * 1024)->ArgNames({"bodyBytes"})->UseRealTime();
}

void BM_WriteLatency(benchmark::State& state) {
  Fixture f(state.range(0));
  int i = NetworkCache::maxEntries;
  for (auto _ : state) {
    run(f.cache->set(key(i), answer(state.range(0), i)));
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WriteLatency)->Apply(args);

void BM_ReadHitLatency(benchmark::State& state) {
  Fixture f(state.range(0));
  int i = 0;
  for (auto _ : state) {
    auto found = run(f.cache->get(key(i++ % NetworkCache::maxEntries)));
    if (!found) state.SkipWithError("expected a hit");
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadHitLatency)->Apply(args);

void BM_ReadMissLatency(benchmark::State& state) {
  Fixture f(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(run(f.cache->get(key(-1))));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReadMissLatency)->Arg(1024)->ArgNames({"bodyBytes"})->UseRealTime();

void BM_WriteThroughput(benchmark::State& state) {
  Fixture f(state.range(0));
  int i = NetworkCache::maxEntries;
  for (auto _ : state) {
    std::vector<QCoro::Task<>> calls;
    for (int n = 0; n < burst; ++n, ++i)
      calls.push_back(f.cache->set(key(i), answer(state.range(0), i)));
    for (auto& call : calls) run(std::move(call));
  }
  state.SetItemsProcessed(state.iterations() * burst);
  state.SetBytesProcessed(state.iterations() * burst * state.range(0));
}
BENCHMARK(BM_WriteThroughput)->Apply(args);

void BM_ReadThroughput(benchmark::State& state) {
  Fixture f(state.range(0));
  int i = 0;
  for (auto _ : state) {
    std::vector<QCoro::Task<std::optional<StoredResponse>>> calls;
    for (int n = 0; n < burst; ++n)
      calls.push_back(f.cache->get(key(i++ % NetworkCache::maxEntries)));
    for (auto& call : calls) benchmark::DoNotOptimize(run(std::move(call)));
  }
  state.SetItemsProcessed(state.iterations() * burst);
  state.SetBytesProcessed(state.iterations() * burst * state.range(0));
}
BENCHMARK(BM_ReadThroughput)->Apply(args);

}  // namespace
