#include "core/widgets/vibe_picker/ink_axis_logic.h"

#include "core/widgets/vibe_picker/ink_track.h"

#include <algorithm>
#include <cmath>

namespace lyrette {

InkAxisLogic::InkAxisLogic(int count, std::optional<int> value)
    : _count(count),
      _value(value),
      _motion([this](double x) { return centerOf(targetAt(x)); },
              [this](double x, bool byCarry) { onTarget(x, byCarry); },
              [this](double x) { return centerOf(nearestTarget(x)); }),
      _active(value),
      _settled(value) {
  if (value) _lastValue = *value;
  _motion.onChanged = [this] { onFrame(); };
}

double InkAxisLogic::centerOf(int i) const {
  return (std::clamp(i, 0, _count - 1) + 0.5) * (_width / _count);
}

// A cell boundary belongs to the stop on its right.
int InkAxisLogic::targetAt(double x) const {
  const double cell = _width / _count;
  if (cell <= 0) return 0;
  return std::clamp(static_cast<int>(std::floor(x / cell)), 0, _count - 1);
}

// A blob exactly on a boundary belongs to the stop on its left.
int InkAxisLogic::nearestTarget(double x) const {
  const double cell = _width / _count;
  if (cell <= 0) return 0;
  return std::clamp(static_cast<int>(std::ceil(x / cell)) - 1, 0, _count - 1);
}

void InkAxisLogic::setValue(std::optional<int> value) {
  if (value == _value) return;
  _value = value;
  _active = value;
  rebuild();
  if (!value) return;
  _lastValue = *value;
  if (value == _settled) return;
  if (_width > 0 && !_motion.pressed) settleOn(*value);
}

void InkAxisLogic::layout(double width) {
  if (width == _width) return;
  _width = width;
  if (_motion.pressed) return;
  const double x = centerOf(_active.value_or(_lastValue));
  if (_motion.lifted && !_reduceMotion) {
    _motion.settleTo(x);
  } else {
    _motion.jumpTo(x);
  }
}

bool InkAxisLogic::down(const Press& press) {
  if (_pointer || press.buttons != Qt::LeftButton || _width == 0) return false;
  _pointer = press.pointer;
  _downAt = _lastAt = press.at;
  _slop = press.device == Device::mouse ? 1 : press.touchSlop.value_or(kDefaultTouchSlop);
  _axis = Axis::undecided;
  _yieldsToScroll = press.yieldsToScroll;
  const int stop = targetAt(press.at.x());
  // With nothing chosen the blob appears under the pointer instead of travelling there.
  if (!_value && !_motion.lifted) _motion.jumpTo(centerOf(stop));
  _motion.down(press.at.x());
  if (_reduceMotion) _motion.jumpTo(centerOf(stop));
  setActive(stop);
  rebuild();
  return true;
}

bool InkAxisLogic::move(int pointer, QPointF at) {
  if (_pointer != pointer) return false;
  _lastAt = at;
  if (_yieldsToScroll && _axis == Axis::undecided) {
    const QPointF d = at - _downAt;
    if (std::abs(d.x()) > _slop || std::abs(d.y()) > _slop) {
      _axis = std::abs(d.x()) > _slop ? Axis::horizontal : Axis::vertical;
      if (_axis == Axis::vertical) {
        drop();
        return true;
      }
    }
  }
  const bool wasCarrying = _motion.carrying;
  _motion.move(at.x());
  // No click for the stop where the carry starts.
  if (!wasCarrying && _motion.carrying) _clicked = nearestTarget(_motion.carryX);
  return true;
}

bool InkAxisLogic::up(int pointer) {
  if (_pointer != pointer) return false;
  _pointer.reset();
  _releasing = true;
  _motion.up();
  _releasing = false;
  rebuild();
  return true;
}

bool InkAxisLogic::cancel(int pointer) {
  if (_pointer != pointer) return false;
  drop();
  return true;
}

void InkAxisLogic::lostArena(int pointer) {
  if (_pointer != pointer) return;
  const QPointF d = _lastAt - _downAt;
  if (std::abs(d.y()) > _slop && std::abs(d.y()) > std::abs(d.x())) drop();
}

void InkAxisLogic::drop() {
  _pointer.reset();
  _motion.cancel();
  rebuild();
}

void InkAxisLogic::onTarget(double x, bool byCarry) {
  const int stop = nearestTarget(x);
  if (_releasing) {
    setActive(stop);
    _settled = stop;
    if (_reduceMotion) _motion.jumpTo(centerOf(stop));
    // A drag that ends on the selected stop reports nothing; a tap on it does.
    if (!(byCarry && std::optional<int>(stop) == _value) && onSelect) onSelect(stop);
    return;
  }
  if (_value && *_value != stop) {
    settleOn(*_value);
  } else if (_reduceMotion) {
    _motion.jumpTo(centerOf(stop));
  }
  setActive(_value);
}

void InkAxisLogic::setActive(std::optional<int> i) {
  if (i == _active) return;
  _active = i;
  rebuild();
  if (onActive) onActive(i);
}

void InkAxisLogic::settleOn(int i) {
  _settled = i;
  const double x = centerOf(i);
  if (_reduceMotion) _motion.jumpTo(x);
  _motion.settleTo(x);
}

void InkAxisLogic::onFrame() {
  if (_width == 0) return;
  if (onPaint) onPaint();
  if (_track) _track->didMovePill(_motion.pressed, _motion.currentX());
  if (!_motion.carrying) return;
  const int i = nearestTarget(_motion.carryX);
  if (i == _clicked) return;
  if (selectionClick) selectionClick();
  _clicked = i;
  setActive(i);
}

void InkAxisLogic::step(int arrow, bool rightToLeft) {
  // The strip is not mirrored: in right-to-left text arrow right moves toward stop 0.
  const int delta = rightToLeft ? -arrow : arrow;
  const int current = _value.value_or(_lastValue);
  const int next = std::clamp(current + delta, 0, _count - 1);
  if (std::optional<int>(next) != _value && onSelect) onSelect(next);
}

void InkAxisLogic::activate(int index) {
  if (index < 0 || index >= _count) return;
  if (onSelect) onSelect(index);
}

void InkAxisLogic::rebuild() {
  if (onRebuild) onRebuild();
}

}  // namespace lyrette
