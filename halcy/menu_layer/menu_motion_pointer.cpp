#include "halcy/menu_layer/menu_motion.h"

#include <algorithm>
#include <cmath>

namespace halcy {

namespace {

// Half-open, as hit targets are.
bool contains(const QRectF& rect, QPointF point) {
  return point.x() >= rect.left() && point.x() < rect.right() && point.y() >= rect.top() &&
         point.y() < rect.bottom();
}

}  // namespace

HalcyMenuMotion::Pointer HalcyMenuMotion::newPointer(QPointF position, bool onSource) {
  Pointer pointer;
  pointer.onSource = onSource;
  pointer.position = position;
  pointer.serial = ++_pointerSerial;
  return pointer;
}

QRectF HalcyMenuMotion::holdArea() const {
  if (_attachment) return _attachment->previewRect.translated(_attachmentShift);
  return _sourceRect;
}

// Hit testing and highlight.

HalcyMenuMotion::Hit HalcyMenuMotion::hitAt(QPointF point) const {
  const QPointF u = unflexed(point);
  const QRectF frame = menu();
  if (_phase == Phase::idle || !contains(frame, u)) return {};
  return {_root->targetAt(u - frame.topLeft() + QPointF(0, rootScroll)), 0};
}

bool HalcyMenuMotion::onMenu(QPointF point) const {
  return contains(menu(), unflexed(point));
}

std::optional<int> HalcyMenuMotion::rowAt(QPointF point) const {
  return hitAt(point).row;
}

std::optional<HalcyMenuTarget> HalcyMenuMotion::targetAt(std::optional<int> row, int) const {
  if (!row || *row < 0 || *row >= static_cast<int>(_root->targets.size())) return std::nullopt;
  return _root->targets[*row];
}

void HalcyMenuMotion::setHighlight(std::optional<int> row, int card, bool tracked) {
  if (row == _highlightRow && card == _highlightCard) return;
  auto previous = targetAt(_highlightRow, _highlightCard);
  _highlightRow = row;
  _highlightCard = card;
  ++_highlightGeneration;
  auto target = targetAt(row, card);
  if (!previous && !target && !tracked) return;
  queue(std::make_shared<const HalcyMenuHighlightChanged>(now(), std::move(previous),
                                                          std::move(target), tracked));
}

void HalcyMenuMotion::track(QPointF point, double) {
  if (!_pointer || _pointer->passive) return;
  const Hit hit = hitAt(point);
  const bool tracked = hit.row && (hit.row != _highlightRow || hit.card != _highlightCard);
  setHighlight(hit.row, hit.card, tracked);
}

void HalcyMenuMotion::highlight(std::optional<int> row, double now) {
  bump();
  runAdvance(now);
  if (_phase == Phase::opening) setHighlight(row, 0);
}

// Choosing.

void HalcyMenuMotion::select(int row, double now) {
  bump();
  runAdvance(now);
  if (_phase == Phase::opening && row >= 0 && row < static_cast<int>(_root->targets.size()))
    selectAt(0, row, now);
}

void HalcyMenuMotion::selectAt(int card, int row, double t) {
  const auto target = targetAt(row, card);
  if (!target) return;
  switch (target->kind) {
    case HalcyMenuTargetKind::action:
      if (target->keepsOpen) {
        setHighlight(std::nullopt, card);
        schedule(t + _tuning->keepOpenDelay,
                 [this, card, row](double s) { activate(card, row, s); });
      } else {
        setHighlight(row, card);
        schedule(t + _tuning->activateDelay,
                 [this, card, row](double s) { activate(card, row, s); });
        schedule(t + _tuning->closeDelay, [this](double s) { requestClose(s); });
      }
      break;
    case HalcyMenuTargetKind::submenu:
      setHighlight(row, card);
      break;
    case HalcyMenuTargetKind::back:
      setHighlight(std::nullopt, card);
      break;
  }
}

void HalcyMenuMotion::activate(int card, int row, double t) {
  if (auto target = targetAt(row, card))
    queue(std::make_shared<const HalcyMenuActivated>(t, std::move(*target)));
}

bool HalcyMenuMotion::back(double now) {
  bump();
  runAdvance(now);
  return false;
}

// The pointer.

void HalcyMenuMotion::pointerDown(QPointF position, double now) {
  bump();
  runAdvance(now);
  if (_pointer) return;
  if (_phase == Phase::opening) {
    _pointer = newPointer(position, false);
    track(position, now);
    lightGlow(position, now);
    flexDown(position, now);
  } else if (_openPending) {
    _pointer = newPointer(position, false);
  } else if (contains(_sourceRect, position)) {
    _pointer = newPointer(position, true);
    _press.pointerDown(position - _sourceRect.topLeft(), now);
    const auto serial = _pointer->serial;
    schedule(now + _tuning->holdOpenDelay, [this, serial](double s) {
      if (!_pointer || _pointer->serial != serial || _phase == Phase::opening || _pointer->strayed)
        return;
      _pointer->held = true;
      openAt(s);
    });
  }
}

void HalcyMenuMotion::pointerMove(QPointF position, double now) {
  bump();
  runAdvance(now);
  if (!_pointer) return;
  const QPointF previous = _pointer->position;
  _pointer->position = position;
  if (_pointer->onSource) {
    if (!contains(holdArea(), position)) _pointer->dragged = true;
    const double slop = _tuning->sourceSlop;
    if (!_pointer->held && !contains(_sourceRect.adjusted(-slop, -slop, slop, slop), position))
      _pointer->strayed = true;
  }
  if (_phase != Phase::opening || _pointer->passive) return;
  const Hit hit = hitAt(position);
  if (hit.row != _highlightRow || hit.card != _highlightCard) track(position, now);
  if (!_touchGlow || !_touchGlow->touching())
    lightGlow(position, now);
  else
    _touchGlow->pointerMove(position, now);
  if (!_flexTouch && !_flexPending) flexDown(previous, now);
  schedule(now + _tuning->flexDelay, [this, position](double s) {
    if (!_flexTouch || _phase != Phase::opening) return;
    const HalcyFlexValues old = targetsOf(*_flexTouch);
    _flexTouch->current = position;
    noteChange(old, s);
    schedulePulse(s);
  });
}

void HalcyMenuMotion::pointerUp(QPointF position, double now) {
  bump();
  runAdvance(now);
  if (!_pointer) return;
  Pointer pointer = *_pointer;
  pointer.position = position;
  _pointer.reset();
  relax(now);
  if (pointer.onSource) {
    _press.release(now);
    if (!pointer.held) {
      const double slop = _tuning->sourceSlop;
      if (contains(_sourceRect.adjusted(-slop, -slop, slop, slop), position) &&
          _phase != Phase::opening) {
        if (opensOnTap) {
          _openPending = true;
          const auto generation = _openGeneration;
          schedule(now + _tuning->tapOpenDelay, [this, generation](double s) {
            if (_openGeneration == generation && _openPending) openAt(s);
          });
        } else {
          queue(std::make_shared<const HalcyMenuTapped>(now));
        }
      }
      return;
    }
  }
  if (_phase == Phase::opening && !pointer.passive) {
    if (!pointer.onSource || pointer.dragged) {
      const Hit hit = hitAt(position);
      if (hit.row) {
        selectAt(hit.card, *hit.row, now);
      } else {
        setHighlight(std::nullopt, 0);
        // A tap outside closes the menu; a release between entries does nothing.
        if (!pointer.onSource && !onMenu(position))
          schedule(now + _tuning->closeDelay, [this](double s) { requestClose(s); });
      }
    } else {
      setHighlight(std::nullopt, 0);
    }
  } else if (_openPending) {
    _earlyRelease = std::make_pair(position, now);
  }
}

void HalcyMenuMotion::pointerCancel(double now) {
  bump();
  runAdvance(now);
  const auto pointer = _pointer;
  _pointer.reset();
  relax(now);
  if (_phase == Phase::opening) setHighlight(std::nullopt, 0);
  if (pointer && pointer->onSource) _press.release(now);
}

void HalcyMenuMotion::pointerScrolled(double now) {
  bump();
  runAdvance(now);
  if (!_pointer || _pointer->passive) return;
  _pointer->passive = true;
  setHighlight(std::nullopt, 0);
  relax(now);
}

void HalcyMenuMotion::holdOpen(QPointF position, double now) {
  bump();
  runAdvance(now);
  _pointer = newPointer(position, true);
  _pointer->held = true;
  openAt(now);
}

void HalcyMenuMotion::takeEarlyTouch(double t) {
  if (_pointer && !_pointer->onSource) {
    setHighlight(rowAt(_pointer->position), 0);
    lightGlow(_pointer->position, t);
  }
  if (!_earlyRelease) return;
  const QPointF position = _earlyRelease->first;
  _earlyRelease.reset();
  const auto row = rowAt(position);
  const double at = t + _tuning->earlyTouchDelay;
  const auto target = targetAt(row, 0);
  if (target && target->kind == HalcyMenuTargetKind::action) {
    setHighlight(row, 0);
    schedule(at, [this, r = *row](double s) { activate(0, r, s); });
    schedule(at, [this](double s) { requestClose(s); });
  } else if (!onMenu(position)) {
    schedule(at, [this](double s) { requestClose(s); });
  }
}

// The glow and the stretch under the finger.

HalcyTouchGlowMotion& HalcyMenuMotion::touchGlow() {
  if (!_touchGlow) _touchGlow = std::make_unique<HalcyTouchGlowMotion>(_tuning->touchGlow());
  return *_touchGlow;
}

void HalcyMenuMotion::lightGlow(QPointF point, double t) {
  if (glowEnabled) touchGlow().pointerDown(point, t);
}

std::optional<HalcyGlassGlow> HalcyMenuMotion::glowAt(HalcyBrightness brightness) {
  if (!_touchGlow) return std::nullopt;
  return _touchGlow->glowAt(brightness, now());
}

void HalcyMenuMotion::flexDown(QPointF point, double t) {
  const auto generation = ++_flexGeneration;
  _flexPending = true;
  schedule(t + _tuning->flexDelay, [this, generation, point](double s) {
    if (_flexGeneration != generation) return;
    _flexPending = false;
    if (_phase != Phase::opening) return;
    _pulse.snap(s, 0);
    _flexTouch = FlexTouch{point, s, point, std::nullopt, ++_flexSerial};
  });
}

HalcyFlexValues HalcyMenuMotion::targetsOf(const FlexTouch& touch) const {
  const QRectF m = menu();
  const QPointF c(std::clamp(touch.current.x(), m.left(), m.right()),
                  std::clamp(touch.current.y(), m.top(), m.bottom()));
  return HalcyFlexInteraction::menuTargets(c - touch.start, m.size(), touch.current - touch.start,
                                           direction(), _pulse.velocity(now()));
}

void HalcyMenuMotion::noteChange(const HalcyFlexValues& old, double t) {
  if (!_flexTouch) return;
  const HalcyFlexValues values = targetsOf(*_flexTouch);
  if (values == old) return;
  _flexScaleX.set(t, values.scaleX, true);
  _flexScaleY.set(t, values.scaleY, true);
  _flexDriftX.set(t, values.driftX, true);
  _flexDriftY.set(t, values.driftY, true);
}

void HalcyMenuMotion::schedulePulse(double t) {
  if (!_flexTouch || _flexTouch->nextPulse) return;
  const double period = 1.0 / _tuning->pulseRate;
  const double start = _flexTouch->startTime;
  // The next tick of a grid that starts with the touch.
  const double next = start + (std::floor((t - start) / period + 1e-6) + 1) * period;
  _flexTouch->nextPulse = next;
  const auto generation = _flexGeneration;
  const auto serial = _flexTouch->serial;
  schedule(next, [this, generation, serial](double s) {
    if (_flexGeneration != generation || !_flexTouch || _flexTouch->serial != serial) return;
    _flexTouch->nextPulse.reset();
    const double dy = _flexTouch->current.y() - _flexTouch->start.y();
    const HalcyFlexValues old = targetsOf(*_flexTouch);
    _pulse.step(s, dy);
    noteChange(old, s);
    // 54.4 px/s over the pulse's spring: the pulse has caught up with the finger.
    if (!_pulse.holdsWithin(dy, 0.0068)) schedulePulse(s);
  });
}

void HalcyMenuMotion::flexUp(double t) {
  if (!_flexTouch) return;
  _flexTouch.reset();
  _pulse.clearPublishedVelocity();
  _flexScaleX.set(t, 1);
  _flexScaleY.set(t, 1);
  _flexDriftX.set(t, 0);
  _flexDriftY.set(t, 0);
}

void HalcyMenuMotion::relax(double t) {
  const auto generation = ++_flexGeneration;
  _flexPending = false;
  schedule(t + _tuning->flexDelay, [this, generation](double s) {
    if (_flexGeneration == generation) flexUp(s);
  });
  if (_touchGlow) _touchGlow->pointerUp(t);
}

bool HalcyMenuMotion::flexAtRest(double t) const {
  const double eps = _flexTouch ? 0.25 : 0.01;
  const QRectF m = menu();
  const double scaleEps = eps / std::max({1.0, m.width(), m.height()});
  return _flexDriftX.isWithin(t, eps) && _flexDriftY.isWithin(t, eps) &&
         _flexScaleX.isWithin(t, scaleEps) && _flexScaleY.isWithin(t, scaleEps);
}

}  // namespace halcy
