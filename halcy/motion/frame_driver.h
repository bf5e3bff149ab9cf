#pragma once

#include "halcy/motion/clock_core.h"

#include <QAbstractAnimation>
#include <QObject>
#include <QPointer>
#include <QQuickWindow>

#include <functional>
#include <optional>
#include <vector>

namespace halcy {

// A per-frame subscriber of a window's frame driver.
class HalcyFrameSubscriber {
 public:
  virtual ~HalcyFrameSubscriber() = default;
  // stamp: the frame's time stamp on the trace clock, also its raw vsync stamp.
  virtual void onFrame(HalcyMicros stamp) = 0;
};

class HalcyFrameDriver;

// A ticker on a window's frame driver: while started it gets every frame with the time since
// its first frame after the start. The owner hands it the driver of its item's window.
class HalcyItemTicker final : public HalcyTicker, public HalcyFrameSubscriber {
 public:
  // onTick(elapsed, stamp)
  explicit HalcyItemTicker(std::function<void(HalcyMicros, HalcyMicros)> onTick);
  ~HalcyItemTicker() override;
  void start() override;
  void stop() override;
  bool isActive() const override { return _active; }
  void onFrame(HalcyMicros stamp) override;
  void setDriver(HalcyFrameDriver* driver);

 private:
  std::function<void(HalcyMicros, HalcyMicros)> _onTick;
  QPointer<HalcyFrameDriver> _driver;
  bool _active = false;
  std::optional<HalcyMicros> _startStamp;
};

// Calls back after the animations and polish of every frame of a window, before sync: what the
// callback sets shows in that frame. Its owner tells it which window its item is in.
class HalcyAfterFrames {
 public:
  HalcyAfterFrames(QObject* context, std::function<void()> callback);
  HalcyAfterFrames(const HalcyAfterFrames&) = delete;
  HalcyAfterFrames& operator=(const HalcyAfterFrames&) = delete;
  ~HalcyAfterFrames();

  void setWindow(QQuickWindow* window);
  QQuickWindow* window() const { return _window; }
  // Asks the window for a frame (nothing out of a window).
  void requestFrame();

 private:
  QObject* _context;
  std::function<void()> _callback;
  QPointer<QQuickWindow> _window;
  QMetaObject::Connection _connection;
};

// One per QQuickWindow: a pulse that runs while any ticker of the window is active. Each pulse
// ticks every active ticker with one time stamp, then drains the microtask queue, so values
// set by the ticks reach polish and sync in the same frame.
class HalcyFrameDriver final : public QObject {
  Q_OBJECT

 public:
  // The window's driver, made on first use and owned by the window.
  static HalcyFrameDriver* of(QQuickWindow* window);

  void subscribe(HalcyFrameSubscriber* subscriber);
  void unsubscribe(HalcyFrameSubscriber* subscriber);
  bool isPulsing() const;
  int subscriberCount() const { return static_cast<int>(_subscribers.size()); }
  QQuickWindow* window() const { return _window; }

  // Runs one frame now (the pulse calls it; tests may too).
  void pulse();

 private:
  explicit HalcyFrameDriver(QQuickWindow* window);

  class Pulse;
  QPointer<QQuickWindow> _window;
  std::vector<HalcyFrameSubscriber*> _subscribers;
  Pulse* _pulse;
};

}  // namespace halcy
