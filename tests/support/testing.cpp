#include "tests/support/testing.h"

#include "core/utils/logging/logger.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

namespace lyrette::testing {

QByteArray deeplyNestedJson(int depth) {
  return QByteArray(depth, '[') + '0' + QByteArray(depth, ']');
}

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  QElapsedTimer waited;
  waited.start();
  // Wakes the loop now and then so that the condition is looked at again.
  QTimer tick;
  tick.start(10);
  while (!condition()) {
    if (waited.hasExpired(limit.count())) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }
  return true;
}

void focusFromKeyboard(QQuickItem* item) {
  if (QQuickWindow* window = item->window()) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
    QCoreApplication::sendEvent(window, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &release);
  }
  item->forceActiveFocus(Qt::TabFocusReason);
}

LogCapture::LogCapture() {
  _handle = Logger::instance().addListener([this](const LogMessage& message) {
    std::lock_guard lock(_mutex);
    _lines.append(logLevelName(message.level) + QLatin1Char(' ') + message.text);
  });
}

LogCapture::~LogCapture() {
  Logger::instance().removeListener(_handle);
}

QStringList LogCapture::lines() const {
  std::lock_guard lock(_mutex);
  return _lines;
}

QStringList LogCapture::matching(const QString& needle) const {
  std::lock_guard lock(_mutex);
  return _lines.filter(needle);
}

QQuickItem* findItem(QQuickItem* item, const QString& name) {
  if (!item) return nullptr;
  if (item->objectName() == name) return item;
  for (QQuickItem* child : item->childItems()) {
    if (QQuickItem* found = findItem(child, name)) return found;
  }
  return nullptr;
}

}  // namespace lyrette::testing

namespace {
// LYRETTE_TEST_LOG=1 prints every log line of a test run, for debugging a failure.
const int logPrinter =
    qEnvironmentVariableIsSet("LYRETTE_TEST_LOG") ? lyrette::printLogToStderr() : 0;
}  // namespace
