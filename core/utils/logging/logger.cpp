#include "core/utils/logging/logger.h"

#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <vector>

namespace lyrette {

QString logLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::error:
      return QStringLiteral("error");
    case LogLevel::warning:
      return QStringLiteral("warning");
    case LogLevel::info:
      return QStringLiteral("info");
    case LogLevel::debug:
      return QStringLiteral("debug");
    case LogLevel::verbose1:
      return QStringLiteral("verbose1");
    case LogLevel::verbose2:
      return QStringLiteral("verbose2");
    case LogLevel::verbose3:
      return QStringLiteral("verbose3");
    case LogLevel::verbose4:
      return QStringLiteral("verbose4");
    case LogLevel::verbose5:
      return QStringLiteral("verbose5");
    case LogLevel::verbose6:
      return QStringLiteral("verbose6");
  }
  return QStringLiteral("info");
}

struct Logger::State {
  QMutex mutex;
  int nextHandle = 1;
  std::vector<std::pair<int, Listener>> listeners;
};

Logger::State& Logger::state() {
  static State s;
  return s;
}

Logger& Logger::instance() {
  static Logger logger;
  return logger;
}

int Logger::addListener(Listener listener) {
  auto& s = state();
  QMutexLocker lock(&s.mutex);
  const int handle = s.nextHandle++;
  s.listeners.emplace_back(handle, std::move(listener));
  return handle;
}

void Logger::removeListener(int handle) {
  auto& s = state();
  QMutexLocker lock(&s.mutex);
  std::erase_if(s.listeners, [handle](const auto& entry) { return entry.first == handle; });
}

void Logger::log(LogLevel level, const QString& text, const QStringList& tags,
                 std::optional<QString> stack) {
  const LogMessage message{text, level, QDateTime::currentDateTime(), tags, std::move(stack)};
  std::vector<Listener> listeners;
  {
    auto& s = state();
    QMutexLocker lock(&s.mutex);
    listeners.reserve(s.listeners.size());
    for (const auto& entry : s.listeners) listeners.push_back(entry.second);
  }
  // Called outside the lock so that a listener may log or remove itself.
  for (const auto& listener : listeners) listener(message);
}

void logVerbose(int level, const QString& text) {
  const int clamped = std::clamp(level, 1, 6);
  Logger::instance().log(static_cast<LogLevel>(static_cast<int>(LogLevel::verbose1) + clamped - 1),
                         text);
}

namespace {
QtMessageHandler previousHandler = nullptr;

void qtMessageToLogger(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg) {
    if (previousHandler) previousHandler(type, context, text);
    return;
  }
  Logger::instance().log(LogLevel::info, text);
}
}  // namespace

void captureQtMessages() {
  QtMessageHandler previous = qInstallMessageHandler(qtMessageToLogger);
  if (previous != qtMessageToLogger) previousHandler = previous;
}

QString redacted(const QString& secret, int shown) {
  if (secret.isEmpty()) return QStringLiteral("<empty>");
  const int visible = std::min<int>(shown, secret.size() / 4);
  return QStringLiteral("%1…(%2 chars)").arg(secret.left(visible)).arg(secret.size());
}

}  // namespace lyrette

#include <cstdio>

namespace lyrette {
int printLogToStderr() {
  return Logger::instance().addListener([](const LogMessage& message) {
    QString line = QStringLiteral("%1 %2 %3\n")
                       .arg(message.time.toString(QStringLiteral("HH:mm:ss.zzz")),
                            logLevelName(message.level), message.text);
    if (message.stack && !message.stack->isEmpty()) line += *message.stack + QLatin1Char('\n');
    const QByteArray bytes = line.toUtf8();
    // Straight to the stream: going through qDebug would loop back into the logger.
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
    std::fflush(stderr);
  });
}
}  // namespace lyrette
