#pragma once

#include "halcy/motion/flex_spec.h"
#include "halcy/motion/spring_state.h"

#include <QPointF>
#include <QSizeF>

#include <functional>
#include <optional>

namespace halcy {

// The gestures of a context-menu region, without a window: a primary hold swells the child,
// commits at 420 ms and opens the menu with the pointer still down at the hold duration; a
// release after the commit opens it without a pointer; a secondary click, the Menu key and the
// accessibility action open it at once. Times are seconds on the host's clock; the host feeds
// pointer events and frame ticks and carries out what the callbacks ask.
class HalcyContextMenuHold {
 public:
  static constexpr double kGrowthStart = 0.184;
  static constexpr double kCommitTime = 0.42;
  static constexpr double kApplicationHold = 0.78;
  // How far a pointer may stray before its tap and hold are over.
  static constexpr double kSlop = 18;

  enum class Button { primary, secondary, other };

  struct Callbacks {
    // Open the menu, held by the pointer when one is given; the press flight starts.
    std::function<void(std::optional<int> pointer)> open;
    // Close whatever is open (the region was disabled).
    std::function<void()> close;
    // The pointer that holds an open menu moved, was lifted or was cancelled.
    std::function<void(int pointer, QPointF position)> menuPointerMove;
    std::function<void(int pointer, QPointF position)> menuPointerUp;
    std::function<void(int pointer)> menuPointerCancel;
  };

  explicit HalcyContextMenuHold(Callbacks callbacks, double holdDuration = kApplicationHold);

  void setEnabled(bool enabled);
  bool enabled() const { return _enabled; }
  void setHoldDuration(double seconds) { _holdDuration = seconds; }

  // Raw pointer events around the child.
  void pointerDown(int pointer, Button button, QPointF position, double time);
  void pointerMove(int pointer, QPointF position, double time);
  void pointerUp(int pointer, QPointF position, double time);
  void pointerCancel(int pointer, double time);
  // The tap's down: the child's laid-out size and the reduced-motion setting at this moment.
  void lift(QSizeF measuredSize, bool reducedMotion, double time);
  // A frame of the hold clock.
  void tick(double time);
  // Opens at once without a pointer: the Menu key, Shift+F10, the accessibility action, an open
  // request of the presentation controller.
  void openNow();

  // The press flight settled: the growth jumps back. It completed first: the growth springs
  // back from where it stands.
  void pressFlightSettled(double time);
  void pressFlightCompleted(double time);

  // The press growth in logical pixels and the child's scale from it.
  double press(double time) const;
  double scale(double time) const;
  // Whether the growth is still springing back after its flight.
  bool pressSettling(double time) const;
  bool holdClockRunning() const { return _holdClockRunning; }
  bool committed() const { return _committed; }
  bool pressFlight() const { return _pressFlight; }
  std::optional<int> menuPointer() const { return _menuPointer; }
  // The hold pointer's last position, where a held menu opens.
  QPointF lastPosition() const { return _lastPosition; }

  // The growth of a hold t seconds after the pointer went down.
  static double growthAt(double t, bool reducedMotion);

 private:
  struct Tracked {
    int pointer = -1;
    Button button = Button::primary;
    QPointF down;
    bool strayed = false;
  };

  void onHold(bool held);
  void stopGrowth();
  // Asks for a drop once the current event has been handled everywhere.
  void drop() { _dropQueued = true; }
  void runQueuedDrop();
  void setPress(double value);

  Callbacks _callbacks;
  double _holdDuration;
  bool _enabled = true;
  // The tap and hold recognizers' pointer.
  std::optional<Tracked> _tracked;
  std::optional<int> _holdPointer;
  std::optional<int> _menuPointer;
  QPointF _lastPosition;
  double _downTime = 0;
  bool _holdClockRunning = false;
  bool _growing = false;
  bool _reducedMotion = false;
  bool _committed = false;
  bool _holdPossible = false;
  bool _pressFlight = false;
  bool _dropQueued = false;
  QSizeF _measuredSize;
  HalcyFlexSpec _pressSpec = HalcyFlexSpec::forSize(QSizeF());
  double _press = 0;
  std::optional<HalcySpringState> _pressRelease;
};

}  // namespace halcy
