#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace lyrette {

// Error is the most severe; verbose6 the most detailed.
enum class LogLevel {
  error,
  warning,
  info,
  debug,
  verbose1,
  verbose2,
  verbose3,
  verbose4,
  verbose5,
  verbose6
};

QString logLevelName(LogLevel level);

struct LogMessage {
  QString text;
  LogLevel level = LogLevel::info;
  QDateTime time;  // local time
  QStringList tags;
  std::optional<QString> stack;
};

// The one process-wide logger. Every call builds a message and hands it to the listeners;
// listeners may be called from any thread that logs.
class Logger {
 public:
  using Listener = std::function<void(const LogMessage&)>;

  static Logger& instance();

  // Returns a handle for removeListener.
  int addListener(Listener listener);
  void removeListener(int handle);

  void log(LogLevel level, const QString& text, const QStringList& tags = {},
           std::optional<QString> stack = std::nullopt);

 private:
  Logger() = default;
  struct State;
  State& state();
};

inline void logError(const QString& text, std::optional<QString> stack = std::nullopt) {
  Logger::instance().log(LogLevel::error, text, {}, std::move(stack));
}
inline void logWarning(const QString& text, std::optional<QString> stack = std::nullopt) {
  Logger::instance().log(LogLevel::warning, text, {}, std::move(stack));
}
inline void logInfo(const QString& text) {
  Logger::instance().log(LogLevel::info, text);
}
inline void logDebug(const QString& text) {
  Logger::instance().log(LogLevel::debug, text);
}
// level 1..6; out-of-range levels are clamped.
void logVerbose(int level, const QString& text);

// Routes Qt's own output (qDebug, qWarning, QML console, ...) into the logger at the info level.
// qFatal keeps its default behaviour.
void captureQtMessages();

// Redacts a secret for a log line: its first characters and its length, never the whole value.
QString redacted(const QString& secret, int shown = 4);

}  // namespace lyrette

namespace lyrette {
// Writes every message to standard error ("HH:mm:ss.zzz level text"); the desktop app's log.
// Returns the listener handle.
int printLogToStderr();
}  // namespace lyrette
