#include "keyboard_metrics/live_keyboard.h"

#include <QGuiApplication>
#include <QInputMethod>

namespace keyboard_metrics {

LiveKeyboard::Timer::Timer() {
  _timer.setSingleShot(true);
  QObject::connect(&_timer, &QTimer::timeout, &_timer, [this] {
    auto fire = std::move(_fire);
    _fire = nullptr;
    if (fire) fire();
  });
}

void LiveKeyboard::Timer::start(int milliseconds, std::function<void()> fire) {
  _fire = std::move(fire);
  _timer.start(milliseconds);
}

void LiveKeyboard::Timer::cancel() {
  _timer.stop();
  _fire = nullptr;
}

LiveKeyboard::LiveKeyboard(QQuickItem* parent)
    : QQuickItem(parent),
      _model(
          _timer, [] { return InteractiveKeyboard::instance().metrics().dragging; },
          [this] { publish(_model.metrics()); }) {
  connect(&InteractiveKeyboard::instance(), &InteractiveKeyboard::metricsChanged, this,
          [this] { publish(_model.update(_inset)); });
  if (QInputMethod* input = QGuiApplication::inputMethod()) {
    connect(input, &QInputMethod::keyboardRectangleChanged, this, &LiveKeyboard::readInputMethod);
  }
  readInputMethod();
}

void LiveKeyboard::readInputMethod() {
  QInputMethod* input = QGuiApplication::inputMethod();
  setBottomInset(input && input->isVisible() ? input->keyboardRectangle().height() : 0);
}

void LiveKeyboard::setBottomInset(double inset) {
  _inset = inset;
  publish(_model.update(inset));
}

void LiveKeyboard::publish(const KeyboardMetrics& metrics) {
  if (metrics == _metrics) return;
  _metrics = metrics;
  Q_EMIT metricsChanged();
}

KeyboardMetrics LiveKeyboard::of(const QQuickItem* item, double bottomInset) {
  for (const QQuickItem* at = item; at; at = at->parentItem()) {
    if (auto* keyboard = qobject_cast<const LiveKeyboard*>(at)) return keyboard->metrics();
  }
  return {bottomInset, bottomInset > 0 ? bottomInset : 0, false};
}

namespace {
int nextAreaNumber = 0;
}  // namespace

KeyboardDismissArea::KeyboardDismissArea(QQuickItem* parent)
    : QQuickItem(parent), _number(nextAreaNumber++) {}

}  // namespace keyboard_metrics
