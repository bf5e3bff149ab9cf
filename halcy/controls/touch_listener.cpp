#include "halcy/controls/touch_listener.h"

#include "halcy/motion/item_clock.h"

#include <QEventPoint>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QQuickWindow>
#include <QTouchEvent>

#include <cmath>
#include <vector>

namespace halcy {

namespace {

// Whether a Flickable scrolls along the axis, read through its properties as Qt decides it:
// AutoFlickDirection (0) flicks along a side whose content size differs from the view's,
// AutoFlickIfNeeded (12) along one whose content is larger, the others as they say.
bool scrollsAlong(const QQuickItem* item, HalcyAxis axis) {
  const QVariant direction = item->property("flickableDirection");
  if (!direction.isValid()) return false;
  const int flick = direction.toInt();
  const bool horizontal = axis == HalcyAxis::horizontal;
  const double content = item->property(horizontal ? "contentWidth" : "contentHeight").toDouble();
  const double view = horizontal ? item->width() : item->height();
  constexpr int kAuto = 0, kIfNeeded = 12;
  if ((flick & kIfNeeded) == kIfNeeded && content > view) return true;
  if (flick == kAuto) return std::floor(content) != std::floor(view);
  return (flick & (horizontal ? 1 : 2)) != 0;
}

bool isScrollView(const QQuickItem* item) {
  return item->inherits("QQuickFlickable");
}

}  // namespace

HalcyTouchListener::HalcyTouchListener(QQuickItem* parent)
    : QQuickItem(parent), _recognizer([] { return std::make_unique<HalcyQtOneShotTimer>(); }) {
  setAcceptedMouseButtons(Qt::LeftButton);
  setAcceptTouchEvents(true);
  _recognizer.onClaim = [this](int pointer) { claim(pointer); };
  _recognizer.onOwned = [this](int pointer, HalcyMicros time) { owned(pointer, time); };
  _recognizer.onLost = [this](int pointer) { lost(pointer); };
}

HalcyTouchListener::~HalcyTouchListener() {
  _recognizer.onClaim = nullptr;
  _recognizer.onOwned = nullptr;
  _recognizer.onLost = nullptr;
}

std::optional<HalcyAxis> HalcyTouchListener::claimAxis() const {
  if (!_axis) return std::nullopt;
  for (const QQuickItem* at = parentItem(); at; at = at->parentItem()) {
    if (isScrollView(at) && scrollsAlong(at, *_axis)) return std::nullopt;
  }
  return _axis;
}

bool HalcyTouchListener::insideScroll() const {
  for (const QQuickItem* at = parentItem(); at; at = at->parentItem()) {
    if (isScrollView(at)) return true;
  }
  return false;
}

HalcyPointerEvent HalcyTouchListener::eventOf(const QPointerEvent& event, int index,
                                              HalcyPointerPhase phase, bool mouse) const {
  const QEventPoint& point = event.points().at(index);
  HalcyPointerEvent out;
  out.phase = phase;
  out.mouse = mouse;
  out.pointer = mouse ? kMousePointer : point.id();
  if (mouse) {
    const auto& mouseEvent = static_cast<const QMouseEvent&>(event);
    // A release no longer carries its button: the one that went up is the press's.
    out.buttons = static_cast<int>(phase == HalcyPointerPhase::up ? mouseEvent.button()
                                                                  : mouseEvent.buttons());
  }
  out.position = mapFromScene(point.scenePosition());
  out.timestamp = static_cast<HalcyMicros>(point.timestamp()) * 1000;
  QTransform toScene;
  const QPointF origin = mapToScene({0, 0});
  toScene.translate(origin.x(), origin.y());
  out.toScene = toScene;
  return out;
}

void HalcyTouchListener::pointerDown(const HalcyPointerEvent& event) {
  _lost.erase(event.pointer);
  if (_competes && _defersInScroll && insideScroll()) {
    _held[event.pointer] = Held{event, std::nullopt};
  } else {
    _active[event.pointer] = event;
    if (onDown) onDown(event, 0);
    if (!_competes) return;
  }
  _recognizer.claimAxis = claimAxis();
  // Qt reports no touch slop per device: the recognizer's default applies.
  _recognizer.addPointer(event.pointer, event.position, event.timestamp, event.mouse);
}

void HalcyTouchListener::pointerMove(const HalcyPointerEvent& event) {
  if (auto held = _held.find(event.pointer); held != _held.end()) {
    held->second.lastMove = event;
  } else if (_lost.count(event.pointer) == 0) {
    if (auto active = _active.find(event.pointer); active != _active.end()) {
      active->second = event;
    }
    if (onMove) onMove(event);
  }
  if (_recognizer.tracks(event.pointer)) {
    _recognizer.move(event.pointer, event.position, event.timestamp);
  }
}

void HalcyTouchListener::pointerUp(const HalcyPointerEvent& event) {
  _recognizer.end(event.pointer);
  if (auto held = _held.find(event.pointer); held != _held.end()) {
    const Held taken = held->second;
    _held.erase(held);
    deliver(taken, event.timestamp);
  }
  if (_lost.erase(event.pointer) != 0) return;
  _active.erase(event.pointer);
  if (onUp) onUp(event);
}

void HalcyTouchListener::pointerCancel(const HalcyPointerEvent& event) {
  _recognizer.end(event.pointer);
  if (_held.erase(event.pointer) != 0) return;
  if (_lost.erase(event.pointer) != 0) return;
  _active.erase(event.pointer);
  if (onCancel) onCancel(event);
}

void HalcyTouchListener::owned(int pointer, HalcyMicros time) {
  if (auto held = _held.find(pointer); held != _held.end()) {
    const Held taken = held->second;
    _held.erase(held);
    deliver(taken, time);
  }
}

void HalcyTouchListener::deliver(const Held& held, HalcyMicros time) {
  HalcyPointerEvent down = held.down;
  down.timestamp = time;
  _active[down.pointer] = down;
  if (onDown) onDown(down, time - held.down.timestamp);
  if (!held.lastMove) return;
  HalcyPointerEvent move = *held.lastMove;
  move.timestamp = time;
  if (auto active = _active.find(move.pointer); active != _active.end()) {
    active->second = move;
    if (onMove) onMove(move);
  }
}

void HalcyTouchListener::lost(int pointer) {
  if (_held.erase(pointer) != 0) {
    _lost.insert(pointer);
    return;
  }
  auto active = _active.find(pointer);
  if (active == _active.end()) return;
  HalcyPointerEvent cancel = active->second;
  cancel.phase = HalcyPointerPhase::cancel;
  _active.erase(active);
  _lost.insert(pointer);
  if (onLost) onLost(cancel);
}

void HalcyTouchListener::claim(int pointer) {
  // Keeping the grab is what stops a Flickable from taking the pointer from now on.
  if (pointer == kMousePointer) {
    setKeepMouseGrab(true);
  } else {
    setKeepTouchGrab(true);
  }
  _recognizer.accepted(pointer);
}

void HalcyTouchListener::ungrabbed(bool mouse) {
  std::vector<int> pointers;
  for (const auto& [pointer, event] : _active) {
    if (event.mouse == mouse) pointers.push_back(pointer);
  }
  for (const auto& [pointer, held] : _held) {
    if (held.down.mouse == mouse) pointers.push_back(pointer);
  }
  for (int pointer : pointers) {
    if (_recognizer.tracks(pointer)) {
      _recognizer.rejected(pointer);
    } else {
      lost(pointer);
    }
  }
  if (mouse) {
    setKeepMouseGrab(false);
  } else {
    setKeepTouchGrab(false);
  }
}

void HalcyTouchListener::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  setKeepMouseGrab(false);
  pointerDown(eventOf(*event, 0, HalcyPointerPhase::down, true));
  event->accept();
}

void HalcyTouchListener::mouseMoveEvent(QMouseEvent* event) {
  pointerMove(eventOf(*event, 0, HalcyPointerPhase::move, true));
}

void HalcyTouchListener::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  pointerUp(eventOf(*event, 0, HalcyPointerPhase::up, true));
  setKeepMouseGrab(false);
}

void HalcyTouchListener::mouseUngrabEvent() {
  ungrabbed(true);
}

void HalcyTouchListener::touchEvent(QTouchEvent* event) {
  for (int i = 0; i < event->pointCount(); ++i) {
    switch (event->points().at(i).state()) {
      case QEventPoint::Pressed:
        if (i == 0 && event->pointCount() == 1) setKeepTouchGrab(false);
        pointerDown(eventOf(*event, i, HalcyPointerPhase::down, false));
        break;
      case QEventPoint::Updated:
        pointerMove(eventOf(*event, i, HalcyPointerPhase::move, false));
        break;
      case QEventPoint::Released:
        pointerUp(eventOf(*event, i, HalcyPointerPhase::up, false));
        break;
      default:
        break;
    }
  }
  if (event->type() == QEvent::TouchCancel) {
    std::vector<HalcyPointerEvent> open;
    for (const auto& [pointer, active] : _active) {
      if (!active.mouse) open.push_back(active);
    }
    for (HalcyPointerEvent cancel : open) {
      cancel.phase = HalcyPointerPhase::cancel;
      pointerCancel(cancel);
    }
  }
  event->accept();
}

void HalcyTouchListener::touchUngrabEvent() {
  ungrabbed(false);
}

}  // namespace halcy
