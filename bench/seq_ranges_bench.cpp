// Read marks over a long history: 100,000 received letters.
//   "runs": reading leaves a gap every 50 letters (about 2,000 ranges), the usual shape;
//   "sparse": every other letter read (50,000 ranges), the worst shape.
#include "core/data/models/read_marks.h"

#include <nlohmann/json.hpp>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>
#include <random>

using namespace lyrette;

namespace {

constexpr qint64 letters = 100'000;

SeqRanges history(qint64 every) {
  std::vector<SeqRange> pairs;
  for (qint64 lo = 1; lo <= letters; lo += every)
    pairs.push_back({lo, std::min(lo + every - 2, letters)});
  return SeqRanges(std::move(pairs));
}

qint64 everyFor(const benchmark::State& state) {
  return state.range(0);
}

void args(benchmark::internal::Benchmark* b) {
  b->Arg(50)->Arg(2)->ArgNames({"gapEvery"});
}

// The numbers of one screen of newly visible letters, merged into the history.
void BM_MergeVisibleLetters(benchmark::State& state) {
  const auto seen = history(everyFor(state));
  std::vector<qint64> visible(40);
  std::iota(visible.begin(), visible.end(), letters / 2);
  const auto batch = SeqRanges::of(visible);
  for (auto _ : state) benchmark::DoNotOptimize(seen.unionWith(batch));
  state.counters["ranges"] = double(seen.count());
}
BENCHMARK(BM_MergeVisibleLetters)->Apply(args);

// Two histories of the same size merged whole (marks from the server joining local ones).
void BM_MergeHistories(benchmark::State& state) {
  const auto a = history(everyFor(state));
  std::vector<SeqRange> shifted;
  for (const auto& p : a.pairs()) shifted.push_back({p.lo + 1, p.hi + 1});
  const SeqRanges b(std::move(shifted));
  for (auto _ : state) benchmark::DoNotOptimize(a.unionWith(b));
}
BENCHMARK(BM_MergeHistories)->Apply(args);

// The unread test for every row of the library: one rebuild of a 100,000-letter list.
void BM_UnreadTestEveryRow(benchmark::State& state) {
  const ReadMarks marks(history(everyFor(state)), {{"ann", SeqRanges::span(1, 10)}});
  const QString ann = QStringLiteral("ann");
  for (auto _ : state) {
    qint64 unread = 0;
    for (qint64 seq = 1; seq <= letters; ++seq) {
      unread += marks.isLibraryUnread(false, false, seq % 1000, ann, seq) ? 1 : 0;
    }
    benchmark::DoNotOptimize(unread);
  }
  state.SetItemsProcessed(state.iterations() * letters);
}
BENCHMARK(BM_UnreadTestEveryRow)->Apply(args);

// 100,000 letter numbers in random order to ranges.
void BM_OfShuffledNumbers(benchmark::State& state) {
  std::vector<qint64> numbers(letters);
  std::iota(numbers.begin(), numbers.end(), 1);
  std::shuffle(numbers.begin(), numbers.end(), std::mt19937(7));
  for (auto _ : state) benchmark::DoNotOptimize(SeqRanges::of(numbers));
}
BENCHMARK(BM_OfShuffledNumbers);

// The wire form both ways and the write chunks.
void BM_JsonRoundTrip(benchmark::State& state) {
  const auto seen = history(everyFor(state));
  for (auto _ : state) {
    const auto text = seen.toJson().dump();
    benchmark::DoNotOptimize(SeqRanges::fromJson(nlohmann::ordered_json::parse(text)));
  }
}
BENCHMARK(BM_JsonRoundTrip)->Apply(args);

void BM_CoversAndChunks(benchmark::State& state) {
  const auto seen = history(everyFor(state));
  const auto part = seen.clampedTo(letters / 2);
  for (auto _ : state) {
    benchmark::DoNotOptimize(seen.covers(part));
    benchmark::DoNotOptimize(seen.chunked());
  }
}
BENCHMARK(BM_CoversAndChunks)->Apply(args);

}  // namespace
