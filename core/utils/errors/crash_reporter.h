#pragma once

#include <QString>

#include <exception>
#include <optional>

namespace lyrette {

// Text of any thrown value: what() for standard exceptions, a fixed text for anything else.
QString describeError(const std::exception_ptr& error);

// No crash service runs on this platform: a report is one error-level log line,
// "<context> | <error>" (or the error alone without a context).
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

  // Hooks the toolkit's error paths into report(): errors escaping event dispatch
  // (see GuardedApplication) and uncaught QML errors.
  static void install();
};

}  // namespace lyrette
