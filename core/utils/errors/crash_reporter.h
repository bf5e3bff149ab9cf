#pragma once

#include <QString>

#include <exception>
#include <optional>

class QQmlEngine;

namespace lyrette {

// Text of any thrown value: what() for standard exceptions, a fixed text for anything else.
QString describeError(const std::exception_ptr& error);

// No crash service runs on this platform: a report is one error-level log line,
// "<context> | <error>" (or the error alone without a context), with the given stack, or the
// reporting caller's when none is given.
class CrashReporter {
 public:
  static void report(const std::exception_ptr& error, const QString& stack = {},
                     const std::optional<QString>& context = std::nullopt);
  static void report(const QString& error, const QString& stack = {},
                     const std::optional<QString>& context = std::nullopt);

  // Trail and user tag of later reports. Forwarding is off on this platform, so both do
  // nothing; they stay so that callers are wired for a build that forwards.
  static void breadcrumb(const QString& message);
  static void identify(const std::optional<QString>& userId);

  // Hooks the process's last-resort error path into report(): a throw that reaches
  // std::terminate is logged before the process ends. Errors escaping event dispatch are
  // reported by GuardedApplication, those of detached work by detach().
  static void install();
  // Reports every error the engine raises (a failed binding, a script exception, a component
  // that cannot load) with its location as the context. The engine still prints the error as
  // before, which the logger keeps as an info line.
  static void watch(QQmlEngine& engine);
};

}  // namespace lyrette
