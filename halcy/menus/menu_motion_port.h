#pragma once

#include "halcy/menus/menu_layout.h"
#include "halcy/menus/menu_tuning.h"

#include <QMarginsF>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace halcy {

// What a menu's motion tells its controller, in queue order.
struct HalcyMenuEvent {
  explicit HalcyMenuEvent(double time) : time(time) {}
  virtual ~HalcyMenuEvent() = default;
  double time;
};
struct HalcyMenuActivated : HalcyMenuEvent {
  HalcyMenuActivated(double time, HalcyMenuTarget target)
      : HalcyMenuEvent(time), target(std::move(target)) {}
  HalcyMenuTarget target;
};
struct HalcyMenuHighlightChanged : HalcyMenuEvent {
  HalcyMenuHighlightChanged(double time, std::optional<HalcyMenuTarget> previous,
                            std::optional<HalcyMenuTarget> target, bool tracked)
      : HalcyMenuEvent(time),
        previous(std::move(previous)),
        target(std::move(target)),
        tracked(tracked) {}
  std::optional<HalcyMenuTarget> previous;
  std::optional<HalcyMenuTarget> target;
  bool tracked;
};
struct HalcyMenuCloseRequested : HalcyMenuEvent {
  using HalcyMenuEvent::HalcyMenuEvent;
};
struct HalcyMenuTapped : HalcyMenuEvent {
  using HalcyMenuEvent::HalcyMenuEvent;
};
using HalcyMenuEventPtr = std::shared_ptr<const HalcyMenuEvent>;

enum class HalcyMenuPhase { idle, opening, closing };

// The part of a menu's motion model that its controller drives and reads. The motion never
// reads a clock: every command carries the controller's time in seconds.
class HalcyMenuMotionPort {
 public:
  virtual ~HalcyMenuMotionPort() = default;

  virtual const HalcyMenuTuning& tuning() const = 0;
  virtual HalcyMenuPhase phase() const = 0;
  // A tap has been taken and the opening is scheduled.
  virtual bool openPending() const = 0;
  // A pointer is tracked and still counts as on the source.
  virtual bool pointerOnSource() const = 0;
  virtual double now() const = 0;
  // Bumped by every input.
  virtual std::uint64_t revision() const = 0;
  virtual HalcyMenuLayoutPtr root() const = 0;
  virtual double pressScale() const = 0;
  // The menu's frame in overlay coordinates at t; the flight lands on it.
  virtual QRectF frameAt(double t) const = 0;

  virtual void setGlowEnabled(bool enabled) = 0;
  virtual void setOpensOnTap(bool opensOnTap) = 0;
  virtual void setFrameTime(double frameTime, std::optional<double> framePeriod) = 0;
  virtual void relayout(QSizeF overlaySize, QRectF sourceRect, QMarginsF insets) = 0;
  // Where submenu entries come from; also forgets a cached submenu.
  virtual void connectSubmenus(std::function<HalcyMenuEntryList(const QString& key)> source) = 0;

  // Advances to t, stopping early at a close request queued for the controller; true once t
  // was reached.
  virtual bool advanceToRequest(double t) = 0;
  virtual bool admitClose(const HalcyMenuEventPtr& request) = 0;
  virtual std::vector<HalcyMenuEventPtr> drainEvents() = 0;
  virtual bool isSettled() = 0;
  virtual bool isGlowOnly() = 0;
  virtual bool isGlowing() = 0;
  virtual bool still() = 0;
  virtual std::optional<double> wakeTime() = 0;
  virtual void settle() = 0;

  virtual void open(double t) = 0;
  virtual void close(double t) = 0;
  virtual void holdOpen(QPointF position, double t) = 0;
  virtual void pointerDown(QPointF position, double t) = 0;
  virtual void pointerMove(QPointF position, double t) = 0;
  virtual void pointerUp(QPointF position, double t) = 0;
  virtual void pointerCancel(double t) = 0;
  virtual void updateLayout(bool animate, double t) = 0;
};

// What a new motion is made from: its placement inputs, its root layout, and the flight
// callbacks its progress runs when the menu opens and closes.
struct HalcyMenuMotionRequest {
  QSizeF overlaySize;
  QRectF sourceRect;
  QMarginsF insets;
  const HalcyMenuTuning* tuning = nullptr;
  std::function<HalcyMenuLayoutPtr(bool reversed)> rootBuilder;
  std::function<void()> launch;
  std::function<void()> closeFlight;
};

using HalcyMenuMotionFactory =
    std::function<std::unique_ptr<HalcyMenuMotionPort>(HalcyMenuMotionRequest request)>;

// The motion model registers its factory here; controllers made without one of their own use
// it. None registered: menus cannot be prepared.
const HalcyMenuMotionFactory& halcyMenuMotionFactory();
void setHalcyMenuMotionFactory(HalcyMenuMotionFactory factory);

}  // namespace halcy
