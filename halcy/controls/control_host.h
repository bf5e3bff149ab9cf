#pragma once

#include "halcy/controls/control_state.h"
#include "halcy/controls/press.h"
#include "halcy/motion/item_clock.h"

#include <QMetaObject>
#include <QQuickItem>
#include <QVariant>

#include <functional>
#include <vector>

namespace halcy {

// The state layer shared by the glass controls: the press target that follows one press and
// stamps its events into the clock's motion time, the build cache (a control sets up its items
// only when it is dirty or its build key changed; motion reaches the screen through the clock's
// counters), the focus highlight, and a reconcile step after the next frame.
class HalcyControlBase : public QQuickItem, public HalcyPressTarget, public HalcyMotionHost {
  Q_OBJECT

 public:
  explicit HalcyControlBase(QQuickItem* parent = nullptr);
  ~HalcyControlBase() override;

  void pressDown(const HalcyPointerEvent& event, HalcyMicros delay) override;
  void pressMove(const HalcyPointerEvent& event) override;
  void pressUp(const HalcyPointerEvent& event) override;
  void pressCancel(const HalcyPointerEvent& event) override;
  void pressLost(const HalcyPointerEvent& event) override;

  bool ownsPointer(const HalcyPointerEvent& event) const { return _tracker.owns(event.pointer); }
  // Forgets the tracked pointer without telling the control.
  void releaseControlPointer() { _tracker.release(); }
  // After the next frame, runs the latest callback handed in before it; true wakes the clock.
  void reconcileAfterFrame(std::function<bool()> callback);
  std::function<void(bool)> highlightControlFocus();
  bool focusHighlighted() const { return _focusHighlighted; }
  // The rebuild request: the next build sets the control up anew.
  void markNeedsBuild();

  HalcyClock& clock() { return _clock; }
  const HalcyPressTracker& tracker() const { return _tracker; }
  // How often the control was set up (buildControl ran).
  int builds() const { return _builds; }
  // A rebuild request waits for the next polish.
  bool buildPending() const { return _dirty; }

  std::optional<double> motionWakeTime() override { return std::nullopt; }

 protected:
  virtual bool acceptsControlPointer() const = 0;
  virtual bool preparePress() { return true; }
  virtual double pressSlop() const { return 70; }
  virtual void onControlDown(const HalcyPointerEvent&, double) {}
  virtual void onControlMove(const HalcyPointerEvent&, double) {}
  virtual void onControlUp(const HalcyPointerEvent&, double) {}
  virtual void onControlUpOutside(const HalcyPointerEvent& event, double now) {
    onControlUp(event, now);
  }
  virtual void onControlCancel(double) {}
  virtual void onControlLost(double now) { onControlCancel(now); }
  virtual void deliverMotionEvents() {}
  virtual void buildControl() = 0;
  // Compared by value at every build; a change sets the control up anew.
  virtual QVariant buildKey() const { return {}; }

  // A configuration update; buildsLike is the control's comparison with the old configuration.
  void configurationUpdated(bool buildsLike);
  // Builds at the next polish (compares the key when nothing else changed).
  void scheduleBuild() { polish(); }

  void itemChange(ItemChange change, const ItemChangeData& data) override;
  void updatePolish() override;

 private:
  double eventTime(const HalcyPointerEvent& event) { return _clock.stampMicros(event.timestamp); }
  void settleWake();
  void build();
  void followDependencies();
  QSizeF controlSize() const;

  HalcyPressTracker _tracker;
  bool _focusHighlighted = false;
  std::function<bool()> _pendingReconcile;
  bool _reconcilePending = false;
  bool _built = false;
  bool _dirty = true;
  QVariant _cachedKey;
  int _builds = 0;
  std::vector<QMetaObject::Connection> _dependencies;
  QMetaObject::Connection _frameDone;
  HalcyClock _clock;
};

}  // namespace halcy
