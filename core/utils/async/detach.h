#pragma once

#include "core/utils/errors/crash_reporter.h"
#include "core/utils/logging/logger.h"

#include <QCoroTask>

#include <optional>
#include <stdexcept>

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

template <typename T>
QCoro::Task<> quiet(QCoro::Task<T> task, QString context) {
  try {
    co_await std::move(task);
  } catch (const std::logic_error&) {
    CrashReporter::report(std::current_exception(), {}, context);
  } catch (const std::exception& error) {
    logWarning(context + QStringLiteral(" failed: ") + QString::fromUtf8(error.what()));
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

// Starts work whose ordinary failure the caller has nothing to do with (a refresh begun on a
// visit, whose handler has already put the failure into its state and told the observer):
// such a failure is one warning line; a programming error still goes to the crash reporter.
template <typename T>
void detachQuietly(QCoro::Task<T> task, QString context) {
  [[maybe_unused]] auto running = detail::quiet(std::move(task), std::move(context));
}

}  // namespace lyrette
