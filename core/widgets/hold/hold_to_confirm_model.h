#pragma once

#include "core/utils/app_clock.h"
#include "core/widgets/clock_tween.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>

namespace lyrette {

// The fill curve of a hold: two thirds in the first 40 % of the time, then slowing toward full.
double holdStroke(double t);

// The hold of a destructive action, without a window: pressing fills toward full over 3 s,
// letting go early drains back (200 ms from full, proportionally less from a partial fill), the
// fill marks four thresholds with haptic ticks, and a full fill confirms exactly once. While
// busy it shows full and refuses presses. The view calls tick() on its frames while `running`.
class HoldToConfirmModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by HoldToConfirm")
  Q_PROPERTY(bool busy READ busy WRITE setBusy NOTIFY changed)
  Q_PROPERTY(bool fired READ fired NOTIFY changed)
  Q_PROPERTY(bool running READ running NOTIFY changed)
  Q_PROPERTY(bool focusable READ focusable NOTIFY changed)
  Q_PROPERTY(qreal progress READ progress NOTIFY changed)

 public:
  enum class Haptic { SelectionClick, LightImpact, MediumImpact };
  Q_ENUM(Haptic)

  static constexpr std::chrono::milliseconds kForward{3000};
  static constexpr std::chrono::milliseconds kReverse{200};
  static constexpr double kThresholds[] = {0.25, 0.5, 0.75, 0.9};

  explicit HoldToConfirmModel(Clock& clock, QObject* parent = nullptr);

  bool busy() const { return _busy; }
  void setBusy(bool busy);
  bool fired() const { return _fired; }
  bool running() const { return _run.running(); }
  bool focusable() const { return !_busy; }
  // The controller's value, 0 to 1 over the 3 s hold.
  double value() const;
  // What the fill shows: full while busy or once fired, else the curved value.
  qreal progress() const;
  int passedThresholds() const { return _passed; }

  Q_INVOKABLE void press();
  Q_INVOKABLE void release();
  // Space and Enter hold; repeats of a held key change nothing. False for keys left to others.
  Q_INVOKABLE bool keyPress(int key, bool autoRepeat);
  Q_INVOKABLE bool keyRelease(int key, bool autoRepeat);
  Q_INVOKABLE void focusLost() { release(); }
  // The accessibility long press confirms at once, unless busy.
  Q_INVOKABLE void accessibilityConfirm();
  // A frame while running: plays the ticks the fill has reached.
  Q_INVOKABLE void tick();

 Q_SIGNALS:
  void changed();
  void confirmed();
  void haptic(HoldToConfirmModel::Haptic kind);

 private:
  enum class Direction { none, forward, reverse };
  void _runTo(double target, std::chrono::milliseconds fullDuration);
  void _playReachedTicks();
  void _play(Haptic kind);

  bool _busy = false;
  bool _fired = false;
  double _value = 0;
  Direction _direction = Direction::none;
  int _passed = 0;
  ClockTween _run;
};

}  // namespace lyrette
