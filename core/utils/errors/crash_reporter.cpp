#include "core/utils/errors/crash_reporter.h"

#include "core/utils/errors/stack_trace.h"
#include "core/utils/logging/logger.h"

#include <QQmlEngine>
#include <QQmlError>

#include <stdexcept>

namespace lyrette {

QString describeError(const std::exception_ptr& error) {
  if (!error) return QStringLiteral("Unknown error");
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (const QString& text) {
    return text;
  } catch (...) {
    return QStringLiteral("Unknown error (not an exception)");
  }
}

void CrashReporter::report(const std::exception_ptr& error, const QString& stack,
                           const std::optional<QString>& context) {
  report(describeError(error), stack, context);
}

void CrashReporter::report(const QString& error, const QString& stack,
                           const std::optional<QString>& context) {
  const QString line = context ? QStringLiteral("%1 | %2").arg(*context, error) : error;
  // An exception carries no stack of its own: the one that caught and reported it stands in.
  logError(line, stack.isEmpty() ? currentStack(1) : stack);
}

void CrashReporter::breadcrumb(const QString&) {}

void CrashReporter::identify(const std::optional<QString>&) {}

void CrashReporter::install() {
  // A throw out of a noexcept path or a detached thread still ends the process, but leaves
  // the reason in the log first.
  std::set_terminate([] {
    if (auto current = std::current_exception()) {
      report(current, {}, QStringLiteral("terminate"));
    }
    std::abort();
  });
}

void CrashReporter::watch(QQmlEngine& engine) {
  QObject::connect(&engine, &QQmlEngine::warnings, &engine, [](const QList<QQmlError>& errors) {
    for (const QQmlError& error : errors) {
      std::optional<QString> context;
      if (error.url().isValid()) {
        context = error.line() > 0
                      ? QStringLiteral("%1:%2").arg(error.url().toString()).arg(error.line())
                      : error.url().toString();
      }
      report(error.description(), {}, context);
    }
  });
}

}  // namespace lyrette
