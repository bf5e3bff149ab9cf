#pragma once

#include "halcy/motion/clock_core.h"
#include "halcy/motion/frame_driver.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QTimer>

class QEventPoint;

namespace halcy {

// A precise one-shot UI-thread timer (millisecond granularity, rounded up).
class HalcyQtOneShotTimer final : public HalcyOneShotTimer {
 public:
  HalcyQtOneShotTimer();
  void start(HalcyMicros delay, std::function<void()> fire) override;
  void cancel() override;

 private:
  QTimer _timer;
  std::function<void()> _fire;
};

// The frame clock of an animated item: the core clock over its window's frame driver, a
// precise one-shot timer for dozing and the trace clock. The item implements the motion hooks.
class HalcyClock final : public QObject {
  Q_OBJECT

 public:
  HalcyClock(QQuickItem* item, HalcyMotionHost& host);
  ~HalcyClock() override;

  void wake() { _core.wake(); }
  // The motion time at which the pointer event happened; wakes the clock.
  double stamp(const QEventPoint& point);
  double stampMicros(HalcyMicros eventStamp) { return _core.stamp(eventStamp); }
  std::optional<double> framePeriod() const { return _core.framePeriod(); }
  double now() const { return _core.now(); }
  HalcyCounter& frameTick() { return _core.frameTick(); }
  HalcyCounter& glowTick() { return _core.glowTick(); }
  HalcyClockCore& core() { return _core; }
  bool isTicking() const { return _ticker.isActive(); }

 private:
  class TimeBase final : public HalcyTimeBase {
   public:
    HalcyMicros traceNow() override;
    HalcyMicros pointerOffset() override;
  };

  void windowChanged(QQuickWindow* window);
  void readRate();

  QQuickItem* _item;
  QPointer<QQuickWindow> _window;
  QMetaObject::Connection _screenConnection;
  HalcyItemTicker _ticker;
  HalcyQtOneShotTimer _dozeTimer;
  TimeBase _timeBase;
  HalcyClockCore _core;
};

}  // namespace halcy
