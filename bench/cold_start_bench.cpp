// Cold start to the first frame: the app with its dependencies loaded and its view mounted,
// next to a bare Qt Quick window with one text, each a fresh process (cold_start_probe and
// bare_window_probe), alternately in one run. Both share one data folder, so only the first app
// start creates its files. Run under the same display for both (e.g. xvfb-run, or QT_QPA_PLATFORM).

#include "bench/probe_process.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Milliseconds from the start of the probe's process to its "frame" line.
double coldStart(const QString& probe, const QProcessEnvironment& environment) {
  return runProbe(probe, {}, environment).wallMs;
}

void BM_ColdStartOverBareWindow(benchmark::State& state) {
  QTemporaryDir home;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) {
    const QString path = home.filePath(QString::fromLatin1(name));
    QDir().mkpath(path);
    environment.insert(QString::fromLatin1(name), path);
  }
  coldStart(QStringLiteral("cold_start_probe"), environment);  // creates the data files once
  double app = 0, bare = 0;
  for (auto _ : state) {
    bare += coldStart(QStringLiteral("bare_window_probe"), environment);
    app += coldStart(QStringLiteral("cold_start_probe"), environment);
  }
  const double n = double(state.iterations());
  state.counters["bare_ms"] = bare / n;
  state.counters["app_ms"] = app / n;
  state.counters["ratio"] = app / bare;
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
