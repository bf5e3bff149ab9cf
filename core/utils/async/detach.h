#pragma once

#include "core/utils/errors/crash_reporter.h"

#include <QCoroTask>

#include <optional>

namespace lyrette {

namespace detail {
template <typename T>
QCoro::Task<> guarded(QCoro::Task<T> task, std::optional<QString> context) {
  try {
    co_await std::move(task);
  } catch (...) {
    CrashReporter::report(std::current_exception(), {}, context);
  }
}
}  // namespace detail

// The one way to start work without awaiting it: the task runs to its end on its own and
// anything it throws goes to the crash reporter. Never drop a task bare.
template <typename T>
void detach(QCoro::Task<T> task, std::optional<QString> context = std::nullopt) {
  // A dropped QCoro task keeps running and frees itself when done.
  [[maybe_unused]] auto running = detail::guarded(std::move(task), std::move(context));
}

}  // namespace lyrette
