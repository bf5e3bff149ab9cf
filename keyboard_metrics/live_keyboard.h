#pragma once

#include "keyboard_metrics/interactive_keyboard.h"

#include <QQuickItem>
#include <QTimer>

namespace keyboard_metrics {

// Publishes the keyboard's metrics to the items below it, from the input method's keyboard
// rectangle (zero on a desktop without an on-screen keyboard).
class LiveKeyboard : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  // Not "height": that is the item's own (final) property.
  Q_PROPERTY(double keyboardHeight READ keyboardHeight NOTIFY metricsChanged)
  Q_PROPERTY(double openHeight READ openHeight NOTIFY metricsChanged)
  Q_PROPERTY(double progress READ progress NOTIFY metricsChanged)
  Q_PROPERTY(bool dragging READ dragging NOTIFY metricsChanged)

 public:
  explicit LiveKeyboard(QQuickItem* parent = nullptr);

  KeyboardMetrics metrics() const { return _metrics; }
  double keyboardHeight() const { return _metrics.height; }
  double openHeight() const { return _metrics.openHeight; }
  double progress() const { return _metrics.progress(); }
  bool dragging() const { return _metrics.dragging; }

  // The bottom inset the keyboard covers; the input method feeds it.
  void setBottomInset(double inset);

  // The metrics of the nearest LiveKeyboard above item; without one, metrics from the inset
  // alone.
  static KeyboardMetrics of(const QQuickItem* item, double bottomInset = 0);

 Q_SIGNALS:
  void metricsChanged();

 private:
  class Timer final : public KeyboardTimer {
   public:
    Timer();
    void start(int milliseconds, std::function<void()> fire) override;
    void cancel() override;

   private:
    QTimer _timer;
    std::function<void()> _fire;
  };

  void publish(const KeyboardMetrics& metrics);
  void readInputMethod();

  double _inset = 0;
  Timer _timer;
  LiveKeyboardModel _model;
  KeyboardMetrics _metrics;
};

// Marks an area for keyboard dismissal; each area takes the next running number.
class KeyboardDismissArea : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(int number READ number CONSTANT)

 public:
  explicit KeyboardDismissArea(QQuickItem* parent = nullptr);
  int number() const { return _number; }

 private:
  int _number;
};

}  // namespace keyboard_metrics
