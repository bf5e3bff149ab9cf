#include "halcy/context_menu/context_menu_hold.h"

#include <QLineF>

#include <algorithm>

namespace halcy {

HalcyContextMenuHold::HalcyContextMenuHold(Callbacks callbacks, double holdDuration)
    : _callbacks(std::move(callbacks)), _holdDuration(holdDuration) {}

double HalcyContextMenuHold::growthAt(double t, bool reducedMotion) {
  if (reducedMotion || t <= kGrowthStart) return 0;
  if (t <= 0.434) return 32 * (t - kGrowthStart);
  return std::min(8 + 20 * (t - 0.434), 15.0);
}

void HalcyContextMenuHold::setEnabled(bool enabled) {
  if (enabled == _enabled) return;
  _enabled = enabled;
  if (enabled) return;
  if (_callbacks.close) _callbacks.close();
  _committed = false;
  stopGrowth();
  _holdPointer.reset();
  _tracked.reset();
  _holdPossible = false;
  setPress(0);
}

void HalcyContextMenuHold::pointerDown(int pointer, Button button, QPointF position, double time) {
  if (!_enabled) return;
  _lastPosition = position;
  _tracked = Tracked{pointer, button, position, false};
  // The hold recognizer takes the primary button only.
  _holdPossible = button == Button::primary;
  if (button != Button::primary || _pressFlight) return;
  if (_holdClockRunning) return;
  _growing = false;
  _holdPointer = pointer;
  _downTime = time;
  _holdClockRunning = true;
}

void HalcyContextMenuHold::lift(QSizeF measuredSize, bool reducedMotion, double /*time*/) {
  if (measuredSize.isValid()) _measuredSize = measuredSize;
  if (_measuredSize.width() <= 0 || _measuredSize.height() <= 0) return;
  if (!_holdClockRunning) return;
  _pressSpec = HalcyFlexSpec::forSize(_measuredSize);
  _growing = true;
  _reducedMotion = reducedMotion;
}

void HalcyContextMenuHold::tick(double time) {
  if (!_holdClockRunning) return;
  const double t = time - _downTime;
  if (_growing) setPress(growthAt(t, _reducedMotion));
  if (!_enabled || !_holdPointer) return;
  if (!_committed && !_growing && !_holdPossible) {
    stopGrowth();
    return;
  }
  // The hold is accepted early, as if its own deadline had passed.
  if (!_committed && t >= kCommitTime && _holdPossible && _tracked &&
      _tracked->button == Button::primary) {
    _committed = _enabled && _holdClockRunning;
  }
  if (_committed && t >= _holdDuration) onHold(true);
}

void HalcyContextMenuHold::pointerMove(int pointer, QPointF position, double /*time*/) {
  if (_tracked && _tracked->pointer == pointer && !_tracked->strayed &&
      QLineF(_tracked->down, position).length() > kSlop) {
    _tracked->strayed = true;
    // Before its acceptance the hold is rejected and the tap cancelled; after it the hold keeps
    // the pointer.
    if (!_committed) {
      _holdPossible = false;
      drop();
    }
  }
  if (_holdPointer == pointer) _lastPosition = position;
  if (_menuPointer == pointer && _callbacks.menuPointerMove) {
    _callbacks.menuPointerMove(pointer, position);
  }
  runQueuedDrop();
}

void HalcyContextMenuHold::pointerUp(int pointer, QPointF position, double /*time*/) {
  // The region's own listener first, then the recognizers.
  if (_menuPointer == pointer) {
    _menuPointer.reset();
    if (_callbacks.menuPointerUp) _callbacks.menuPointerUp(pointer, position);
  }
  if (_holdPointer == pointer && !_committed) drop();
  if (_tracked && _tracked->pointer == pointer) {
    const Tracked tracked = *_tracked;
    _tracked.reset();
    _holdPossible = false;
    if (tracked.button == Button::primary && _committed) {
      onHold(false);
    } else if (!tracked.strayed) {
      drop();
      if (tracked.button == Button::secondary && _enabled) openNow();
    }
  }
  runQueuedDrop();
}

void HalcyContextMenuHold::pointerCancel(int pointer, double /*time*/) {
  if (_menuPointer == pointer) {
    _menuPointer.reset();
    if (_callbacks.menuPointerCancel) _callbacks.menuPointerCancel(pointer);
  }
  if (_holdPointer == pointer) {
    if (_committed) {
      _committed = false;
      stopGrowth();
      setPress(0);
    } else {
      drop();
    }
  }
  if (_tracked && _tracked->pointer == pointer) {
    _tracked.reset();
    _holdPossible = false;
    drop();
  }
  runQueuedDrop();
}

void HalcyContextMenuHold::openNow() {
  if (!_enabled) return;
  if (_callbacks.open) _callbacks.open(std::nullopt);
}

void HalcyContextMenuHold::onHold(bool held) {
  if (!_enabled || !_holdClockRunning) return;
  _committed = false;
  stopGrowth();
  _pressRelease.reset();
  const std::optional<int> pointer = held ? _holdPointer : std::nullopt;
  if (pointer) _menuPointer = pointer;
  _pressFlight = true;
  if (_callbacks.open) _callbacks.open(pointer);
}

void HalcyContextMenuHold::pressFlightSettled(double /*time*/) {
  if (!_pressFlight) return;
  _pressFlight = false;
  setPress(0);
}

void HalcyContextMenuHold::pressFlightCompleted(double time) {
  if (!_pressFlight) return;
  _pressFlight = false;
  _pressRelease.emplace(_pressSpec.spring, _press);
  _pressRelease->retarget(time, 0);
}

void HalcyContextMenuHold::stopGrowth() {
  _growing = false;
  _holdClockRunning = false;
}

void HalcyContextMenuHold::runQueuedDrop() {
  if (!_dropQueued) return;
  _dropQueued = false;
  if (_pressFlight || _committed) return;
  stopGrowth();
  setPress(0);
}

void HalcyContextMenuHold::setPress(double value) {
  _pressRelease.reset();
  _press = value;
}

double HalcyContextMenuHold::press(double time) const {
  return _pressRelease ? _pressRelease->value(time) : _press;
}

bool HalcyContextMenuHold::pressSettling(double time) const {
  return _pressRelease && _pressRelease->reach(time) > 0.01;
}

double HalcyContextMenuHold::scale(double time) const {
  const double longer = std::max(_measuredSize.width(), _measuredSize.height());
  if (_measuredSize.width() <= 0 || _measuredSize.height() <= 0) return 1;
  return 1 + press(time) / longer;
}

}  // namespace halcy
