// The fused silhouette of a menu growing out of its button, frame by frame: GUI-thread time per
// frame (its CPU time) with and without the fusion workers, and a bare Qt union of the same
// shapes.

#include "halcy/context_menu/fusion_worker.h"
#include "halcy/context_menu/menu_fusion.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPainterPath>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <vector>

using namespace halcy;

namespace {

constexpr int kFrames = 30;  // half a second at 60 Hz
constexpr double kFrameInterval = 1.0 / 60;
constexpr int kAhead = 3;

struct Frame {
  HalcyRoundedRect menu;
  HalcyRoundedRect button;
  double radius;
};

// The menu grows from a blob under the button to 250 x 320 while the fusion radius rises to
// 20 and falls away; the button shrinks towards the menu.
Frame frameAt(int index) {
  const double p = std::min(1.0, index / 18.0);
  const double eased = 1 - (1 - p) * (1 - p);
  const QRectF button(200 + 8 * eased, 10 + 4 * eased, 44 - 16 * eased, 44 - 16 * eased);
  const double width = 20 + 230 * eased;
  const double height = 20 + 300 * eased;
  const QRectF menu(244 - width, 60, width, height);
  const double t = index * kFrameInterval;
  const double radius =
      std::max(0.0, 20 * (1 - std::exp(-t / 0.016)) * (t < 0.2 ? 1 : std::exp(-(t - 0.2) * 8)));
  return {HalcyRoundedRect::fromRect(menu.normalized(), std::min(32.0, height / 2)),
          HalcyRoundedRect::fromRect(button, button.height() / 2), radius};
}

// GUI-thread time per frame: mean, median, 95th percentile and worst, in milliseconds, the
// mean as a share of the frame interval, and the share of frames the workers served.
// CPU time of this thread, so time the scheduler gives to other threads is not counted.
double threadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return now.tv_sec + now.tv_nsec / 1e9;
}

void counters(benchmark::State& state, std::vector<double> frames, int pooled) {
  std::sort(frames.begin(), frames.end());
  double total = 0;
  for (double f : frames) total += f;
  const double mean = total / static_cast<double>(frames.size());
  const auto at = [&](double q) {
    return frames[static_cast<std::size_t>(q * (frames.size() - 1))];
  };
  state.counters["mean_ms"] = mean * 1000;
  state.counters["p50_ms"] = at(0.5) * 1000;
  state.counters["p95_ms"] = at(0.95) * 1000;
  state.counters["max_ms"] = frames.back() * 1000;
  state.counters["of_interval"] = mean / kFrameInterval;
  state.counters["from_workers"] = static_cast<double>(pooled) / static_cast<double>(frames.size());
}

void BM_FusionOnGuiThread(benchmark::State& state) {
  const bool optics = state.range(0) != 0;
  HalcyFusionPool pool(1);  // no workers
  std::vector<double> frames;
  for (auto _ : state) {
    HalcyMenuFusion cache(&pool);
    double seconds = 0;
    for (int i = 0; i < kFrames; ++i) {
      const double start = threadSeconds();
      const Frame f = frameAt(i);
      benchmark::DoNotOptimize(cache.outline(f.menu, f.button, optics, f.radius));
      frames.push_back(threadSeconds() - start);
      seconds += frames.back();
    }
    state.SetIterationTime(seconds);
  }
  counters(state, frames, 0);
}

void BM_FusionWithWorkers(benchmark::State& state) {
  const bool optics = state.range(0) != 0;
  HalcyFusionPool pool(8);
  std::vector<double> frames;
  int pooled = 0;
  for (auto _ : state) {
    HalcyMenuFusion cache(&pool);
    for (int i = 0; i < kAhead; ++i) {
      const Frame f = frameAt(i);
      cache.prefetch(f.menu, f.button, optics, f.radius);
    }
    double seconds = 0;
    for (int i = 0; i < kFrames; ++i) {
      QElapsedTimer frame;
      frame.start();
      const double start = threadSeconds();
      const Frame ahead = frameAt(i + kAhead);
      cache.prefetch(ahead.menu, ahead.button, optics, ahead.radius);
      const int readyBefore = pool.readyCount();
      const Frame f = frameAt(i);
      benchmark::DoNotOptimize(cache.outline(f.menu, f.button, optics, f.radius));
      pooled += pool.readyCount() < readyBefore;
      const double spent = threadSeconds() - start;
      frames.push_back(spent);
      seconds += spent;
      // The rest of the frame interval: the workers' results arrive here.
      while (frame.nsecsElapsed() < kFrameInterval * 1e9) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
      }
    }
    cache.settle();
    state.SetIterationTime(seconds);
  }
  counters(state, frames, pooled);
}

void BM_BareQtUnion(benchmark::State& state) {
  std::vector<double> frames;
  for (auto _ : state) {
    double seconds = 0;
    for (int i = 0; i < kFrames; ++i) {
      const double start = threadSeconds();
      const Frame f = frameAt(i);
      QPainterPath menu;
      menu.addRoundedRect(f.menu.outerRect(), f.menu.topLeft.x, f.menu.topLeft.x);
      QPainterPath button;
      button.addRoundedRect(f.button.outerRect(), f.button.topLeft.x, f.button.topLeft.x);
      benchmark::DoNotOptimize(menu.united(button));
      frames.push_back(threadSeconds() - start);
      seconds += frames.back();
    }
    state.SetIterationTime(seconds);
  }
  counters(state, frames, 0);
}

}  // namespace

BENCHMARK(BM_FusionOnGuiThread)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FusionWithWorkers)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareQtUnion)->UseManualTime()->Unit(benchmark::kMillisecond);
