#include "keyboard_metrics/interactive_keyboard.h"

#include <algorithm>

namespace keyboard_metrics {

namespace {

QString numberText(double value) {
  QString text = QString::number(value, 'g', 17);
  if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e'))) {
    text += QStringLiteral(".0");
  }
  return text;
}

}  // namespace

double KeyboardMetrics::progress() const {
  if (openHeight <= 0) return 0;
  return std::clamp(height / openHeight, 0.0, 1.0);
}

QString KeyboardMetrics::toString() const {
  return QStringLiteral("KeyboardMetrics(height: %1, openHeight: %2, dragging: %3)")
      .arg(numberText(height), numberText(openHeight),
           dragging ? QStringLiteral("true") : QStringLiteral("false"));
}

InteractiveKeyboard& InteractiveKeyboard::instance() {
  static InteractiveKeyboard keyboard;
  return keyboard;
}

void InteractiveKeyboard::setMetrics(const KeyboardMetrics& metrics) {
  if (metrics == _metrics) return;
  _metrics = metrics;
  Q_EMIT metricsChanged();
}

LiveKeyboardModel::LiveKeyboardModel(KeyboardTimer& timer, std::function<bool()> dragging,
                                     std::function<void()> changed)
    : _timer(timer), _dragging(std::move(dragging)), _changed(std::move(changed)) {}

LiveKeyboardModel::~LiveKeyboardModel() {
  _timer.cancel();
}

KeyboardMetrics LiveKeyboardModel::update(double bottomInset) {
  _height = bottomInset;
  _timer.cancel();
  if (_height >= _openHeight) {
    _openHeight = _height;
  } else if (_height > 0) {
    // Shrunk but still open: trust the smaller height once it has held.
    const double lowered = _height;
    _timer.start(kLoweringDelayMs, [this, lowered] {
      if (_dragging()) return;
      _openHeight = lowered;
      if (_changed) _changed();
    });
  }
  return metrics();
}

}  // namespace keyboard_metrics
