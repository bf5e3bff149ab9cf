#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace keyboard_metrics {

// How much of the window an on-screen keyboard covers and how far it is open.
struct KeyboardMetrics {
  double height = 0;      // the bottom view inset, logical pixels
  double openHeight = 0;  // the height when fully open, as last learned
  bool dragging = false;  // an interactive drag of the keyboard is under way

  // height / openHeight clamped to 0..1; 0 while no open height is known.
  double progress() const;
  QString toString() const;
  bool operator==(const KeyboardMetrics&) const = default;
};

// Where a platform integration reports an interactive keyboard drag. Nothing writes it on this
// platform; only its dragging flag is read.
class InteractiveKeyboard final : public QObject {
  Q_OBJECT

 public:
  static InteractiveKeyboard& instance();
  KeyboardMetrics metrics() const { return _metrics; }
  void setMetrics(const KeyboardMetrics& metrics);

 Q_SIGNALS:
  void metricsChanged();

 private:
  InteractiveKeyboard() = default;
  KeyboardMetrics _metrics;
};

// A one-shot timer the keyboard model arms to lower its open height.
class KeyboardTimer {
 public:
  virtual ~KeyboardTimer() = default;
  virtual void start(int milliseconds, std::function<void()> fire) = 0;
  virtual void cancel() = 0;
};

// Learns the keyboard's open height: it grows at once, lowers to a smaller non-zero height only
// after that height has held for 120 ms without a drag, and a closed keyboard keeps it.
class LiveKeyboardModel {
 public:
  // changed runs after the timer lowered the open height, so the view republishes.
  LiveKeyboardModel(KeyboardTimer& timer, std::function<bool()> dragging,
                    std::function<void()> changed);
  ~LiveKeyboardModel();

  KeyboardMetrics update(double bottomInset);
  KeyboardMetrics metrics() const { return {_height, _openHeight, _dragging()}; }
  double openHeight() const { return _openHeight; }

  static constexpr int kLoweringDelayMs = 120;

 private:
  KeyboardTimer& _timer;
  std::function<bool()> _dragging;
  std::function<void()> _changed;
  double _height = 0;
  double _openHeight = 0;
};

}  // namespace keyboard_metrics
