// What a crash report pays for its stack: capturing and symbolising the current stack (a few
// frames deep, as under an event handler), and a report as a whole with its log line.
#include "core/utils/errors/crash_reporter.h"
#include "core/utils/errors/stack_trace.h"
#include "core/utils/logging/logger.h"

#include <benchmark/benchmark.h>

#include <stdexcept>

using namespace lyrette;

namespace {

[[gnu::noinline]] QString nested(int depth) {
  if (depth == 0) return currentStack();
  QString stack = nested(depth - 1);
  benchmark::DoNotOptimize(stack);
  return stack;
}

void BM_CurrentStack(benchmark::State& state) {
  for (auto _ : state) {
    QString stack = nested(int(state.range(0)));
    benchmark::DoNotOptimize(stack);
  }
}
BENCHMARK(BM_CurrentStack)->Arg(5)->Arg(30)->ArgNames({"depth"})->Unit(benchmark::kMillisecond);

void BM_ReportWithoutAStack(benchmark::State& state) {
  const int handle = Logger::instance().addListener([](const LogMessage&) {});
  const auto error = std::make_exception_ptr(std::runtime_error("failed"));
  for (auto _ : state) CrashReporter::report(error, {}, QStringLiteral("bench"));
  Logger::instance().removeListener(handle);
}
BENCHMARK(BM_ReportWithoutAStack)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
