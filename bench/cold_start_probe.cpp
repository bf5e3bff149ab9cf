// One cold start of the app, run by cold_start_bench: its dependencies loaded and its view
// mounted, it prints "frame" on the next frame and leaves at once.

#include "bench/cold_start_probe.h"
#include "app/qml_modules.h"
#include "core/startup/app_host.h"
#include "core/startup/startup.h"

namespace {

QCoro::Task<> startThenReport(lyrette::AppHost& host) {
  QCoro::Task<> started = lyrette::startApp(host);
  co_await std::move(started);
  exitOnNextFrame(host.window());
}

}  // namespace

int main(int argc, char** argv) {
  return lyrette::_run(argc, argv, [](lyrette::AppHost& host) { return startThenReport(host); });
}
