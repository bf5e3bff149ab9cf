// Cold start to the first frame: the app with its dependencies loaded and its view mounted,
// next to a bare Qt Quick window with one text, each a fresh process (cold_start_probe and
// bare_window_probe), alternately in one run. Both share one data folder, so only the first app
// start creates its files. Run under the same display for both (e.g. xvfb-run, or QT_QPA_PLATFORM).

#include "bench/probe_process.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

// Milliseconds from the start of the probe's process to its "frame" line, summed over the
// starts that reported one; the others are counted.
struct Starts {
  double ms = 0;
  int framed = 0;
  int failed = 0;
  std::string failure;  // the last failure's reason

  void take(const ProbeRun& run) {
    if (run.framed()) {
      ms += run.wallMs;
      ++framed;
    } else {
      ++failed;
      failure = run.failure;
    }
  }
  double mean() const { return framed ? ms / framed : 0; }
};

void BM_ColdStartOverBareWindow(benchmark::State& state) {
  QTemporaryDir home;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) {
    const QString path = home.filePath(QString::fromLatin1(name));
    QDir().mkpath(path);
    environment.insert(QString::fromLatin1(name), path);
  }
  runProbe(QStringLiteral("cold_start_probe"), {}, environment);  // creates the data files once
  Starts app, bare;
  for (auto _ : state) {
    bare.take(runProbe(QStringLiteral("bare_window_probe"), {}, environment));
    app.take(runProbe(QStringLiteral("cold_start_probe"), {}, environment));
  }
  state.counters["bare_ms"] = bare.mean();
  state.counters["app_ms"] = app.mean();
  state.counters["ratio"] = bare.mean() > 0 ? app.mean() / bare.mean() : 0;
  // A start that shows no frame (a loaded machine, a hang) is part of the result.
  state.counters["app_failed"] = app.failed;
  state.counters["bare_failed"] = bare.failed;
  if (app.failed || bare.failed) {
    std::fprintf(stderr, "cold_start_bench: %d of %d app and %d of %d bare starts failed (%s)\n",
                 app.failed, app.failed + app.framed, bare.failed, bare.failed + bare.framed,
                 (app.failed ? app.failure : bare.failure).c_str());
  }
}
BENCHMARK(BM_ColdStartOverBareWindow)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
