// Halcy benchmarks run with a Qt application on the offscreen platform and the software scene
// graph, so they need no display; under the gpu wrapper (an X server and an RHI backend set)
// they render with that backend instead.

#include <QGuiApplication>

#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QSG_RHI_BACKEND")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
  }
  QGuiApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
