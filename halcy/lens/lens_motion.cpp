#include "halcy/lens/lens_motion.h"

#include <algorithm>
#include <cmath>

namespace halcy {

namespace {

constexpr HalcyFlexValues kRest{};

}  // namespace

const HalcyLensTuning& HalcyLensTuning::segmented() {
  static const HalcyLensTuning tuning{
      .selectsOnPress = false,
      .liftWidth = 24,
      .liftHeight = 16,
      .travelSpring = HalcySpring(0.401, 0.856),
      .sizeSpring = HalcySpring(0.25, 1.0),
      .travelDelay = 0.04,
      .dropLead = 0.025,
      .holdTime = 0.25,
      .holdFromPress = true,
      .holdPerPixel = 0,
      .holdFreeDistance = 70,
      .flexSpring = HalcySpring(0.442, 0.582),
      .followSpring = HalcySpring(0.225, 1.0),
      .rubberBand = {12, 0.55},
      .grabLiftDelay = 0.047,
      .grabHold = 0.25,
      .releaseTravelDelay = 0.024,
      .pressesChrome = false,
      .chromeActivationDelay = 0.02,
      .chromeReleaseDelay = 0.02,
      .chromeLateReleaseDelay = 0.02,
      .reducedTravelSpring = std::nullopt,
  };
  return tuning;
}

const HalcyLensTuning& HalcyLensTuning::tabBar() {
  static const HalcyLensTuning tuning{
      .selectsOnPress = true,
      .liftWidth = 16,
      .liftHeight = 16,
      .travelSpring = HalcySpring(0.401, 0.856),
      .sizeSpring = HalcySpring(0.25, 1.0),
      .travelDelay = 0.045,
      .dropLead = 0.025,
      .holdTime = 0.215,
      .holdFromPress = false,
      .holdPerPixel = 0.000274,
      .holdFreeDistance = 70,
      .flexSpring = HalcySpring(0.5, 0.73),
      .followSpring = HalcySpring(0.271, 0.803),
      .rubberBand = {4.55, 0.95},
      .grabLiftDelay = 0.05,
      .grabHold = 0.25,
      .releaseTravelDelay = 0.03,
      .pressesChrome = true,
      .chromeActivationDelay = 0.0465,
      .chromeReleaseDelay = 0.0185,
      .chromeLateReleaseDelay = 0.035,
      .reducedTravelSpring = HalcySpring(0.2, 0.9),
  };
  return tuning;
}

HalcyLensMotion::HalcyLensMotion(int index, std::vector<HalcyLensSlot> slots,
                                 const HalcyLensTuning& tuning, double frameRate, double restHeight,
                                 QSizeF chromeSize)
    : _tuning(tuning),
      _restHeight(restHeight),
      _frameRate(frameRate),
      _slots(std::move(slots)),
      _index(clampIndex(index)),
      _subClock(frameRate),
      _travel(tuning.travelSpring, slotOr(_index).center),
      _width(tuning.sizeSpring, slotOr(_index).width),
      _lift(tuning.sizeSpring, 0),
      _drift(tuning.flexSpring, 0),
      _scaleX(tuning.flexSpring, 1),
      _scaleY(tuning.flexSpring, 1),
      _chrome(tuning.pressesChrome ? chromeSize : QSizeF(0, 0),
              HalcyFlexInteraction::Options{.activationDelay = tuning.chromeActivationDelay,
                                            .glows = false,
                                            .stretches = true,
                                            .timeline = &_timeline}),
      _flexWidth(slotOr(_index).width) {}

int HalcyLensMotion::clampIndex(int index) const {
  if (_slots.empty()) return -1;
  return std::clamp(index, 0, static_cast<int>(_slots.size()) - 1);
}

HalcyLensSlot HalcyLensMotion::slotOr(int index) const {
  if (index < 0 || index >= static_cast<int>(_slots.size())) return {};
  return _slots[static_cast<std::size_t>(index)];
}

bool HalcyLensMotion::isSelectable(int index) const {
  return !_selectable || _selectable(index);
}

// --- Reading -------------------------------------------------------------------------------

double HalcyLensMotion::center() const {
  const double t = time();
  return _travel.value(t) + _drift.value(t);
}

QSizeF HalcyLensMotion::size() const {
  const double t = time();
  const double lift = _lift.value(t);
  return {_width.value(t) + _tuning.liftWidth * lift, _restHeight + _tuning.liftHeight * lift};
}

double HalcyLensMotion::lift() const {
  return _lift.value(time());
}
double HalcyLensMotion::scaleX() const {
  return _scaleX.value(time());
}
double HalcyLensMotion::scaleY() const {
  return _scaleY.value(time());
}
HalcyFlexValues HalcyLensMotion::chrome() const {
  return _chrome.values(time());
}

bool HalcyLensMotion::isSettled() const {
  if (!_timeline.isEmpty()) return false;
  if (_pointer && _pointer->fresh) return false;
  const double t = time();
  // Each tolerance is a tenth of a pixel at the lens's size.
  const double liftTolerance = 0.1 / std::max({_tuning.liftWidth, _tuning.liftHeight, 1.0});
  const double scaleXTolerance = 0.1 / std::max(_flexWidth + _tuning.liftWidth, 1.0);
  const double scaleYTolerance = 0.1 / std::max(size().height(), 1.0);
  return _travel.reach(t) < 0.1 && _width.reach(t) < 0.1 && _lift.reach(t) < liftTolerance &&
         _chrome.isSettled(t) && _drift.reach(t) < 0.1 && std::abs(_drift.target()) < 0.1 &&
         _scaleX.reach(t) < scaleXTolerance && std::abs(_scaleX.target() - 1) < scaleXTolerance &&
         _scaleY.reach(t) < scaleYTolerance && std::abs(_scaleY.target() - 1) < scaleYTolerance;
}

int HalcyLensMotion::slotAt(double x) const {
  int best = -1;
  double bestDistance = 0;
  for (int i = 0; i < static_cast<int>(_slots.size()); ++i) {
    const double distance = std::abs(_slots[static_cast<std::size_t>(i)].center - x);
    // Strictly nearer only, so the lower index keeps a tie.
    if (best < 0 || distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

// --- Configuration -------------------------------------------------------------------------

void HalcyLensMotion::setSlots(std::vector<HalcyLensSlot> slots) {
  _slots = std::move(slots);
  _index = clampIndex(std::max(_index, 0));
  const HalcyLensSlot s = slotOr(_index);
  const double t = time();
  _travel.snap(t, s.center);
  _width.snap(t, s.width);
  _flexWidth = s.width;
  if (_slots.empty()) {
    _timeline.clear();
    _pointer.reset();
    _lifted = false;
    _lift.retarget(t, 0);
    _chrome.release(t);
  }
  _drift.snap(t, 0);
  _scaleX.snap(t, 1);
  _scaleY.snap(t, 1);
  _recordedCenter = s.center;
  resetIntegratorAt(s.center);
}

void HalcyLensMotion::setReducedMotion(bool reduced) {
  _reducedMotion = reduced;
  _chrome.setReducedMotion(reduced);
}

void HalcyLensMotion::setChromeSize(QSizeF size) {
  if (_tuning.pressesChrome) _chrome.setSize(size);
}

// --- Moves ---------------------------------------------------------------------------------

bool HalcyLensMotion::slides() const {
  return !_reducedMotion || _tuning.reducedTravelSpring.has_value();
}

void HalcyLensMotion::travelTo(int index, double t) {
  const HalcyLensSlot s = slotOr(index);
  if (slides()) {
    _travel.retarget(t, s.center,
                     _reducedMotion ? *_tuning.reducedTravelSpring : _tuning.travelSpring);
    _width.retarget(t, s.width);
  } else {
    _travel.snap(t, s.center);
    _width.snap(t, s.width);
  }
}

void HalcyLensMotion::liftToFull(double t) {
  _lift.retarget(t, _reducedMotion ? 0 : 1);
}

void HalcyLensMotion::drop(double t) {
  _lift.retarget(t, 0);
}

void HalcyLensMotion::resetIntegratorAt(double center) {
  _integrator.reset(center);
  _integratorReset = true;
}

void HalcyLensMotion::resetIntegrator() {
  resetIntegratorAt(_recordedCenter.value_or(center()));
}

void HalcyLensMotion::choose(int index) {
  _index = index;
  addEvent(HalcyLensSelected{index});
}

void HalcyLensMotion::select(int index, double t, bool notify) {
  advance(t);
  if (_slots.empty()) return;
  index = clampIndex(index);
  if (index == _index) return;
  if (!notify) {
    _timeline.clear();
    _lifted = false;
    _lift.retarget(t, 0);
    if (!_pointer) _chrome.release(t);
  }
  if (notify) {
    choose(index);
  } else {
    _index = index;
  }
  resetIntegrator();
  travelTo(index, t);
  _flexWidth = slotOr(index).width;
}

void HalcyLensMotion::place(int index, double t) {
  advance(t);
  if (_slots.empty()) return;
  _timeline.clear();
  _pointer.reset();
  _chrome.release(t);
  _lifted = false;
  _index = clampIndex(index);
  _lift.snap(t, 0);
  setSlots(_slots);
}

bool HalcyLensMotion::reconcile(int wanted, double t) {
  if (wanted == _index) return false;
  select(wanted, t, false);
  return true;
}

// --- Time ----------------------------------------------------------------------------------

void HalcyLensMotion::advance(double t) {
  if (!_started) {
    _started = true;
    _timeline.runDue(t);
    _subClock.start(t);
    _recordedCenter = _travel.value(t) + _drift.value(t);
    return;
  }
  if (t < _timeline.time()) return;
  _subClock.run([this](double tau) { fixedStep(tau); }, t);
  _timeline.runDue(t);
}

void HalcyLensMotion::fixedStep(double tau) {
  _timeline.runDue(tau);
  if (_pointer && _pointer->dragging && _pointer->moved) {
    follow(*_pointer, tau);
    _pointer->fresh = false;
  }
  const double c = _travel.value(tau) + _drift.value(tau);
  if (_integratorReset) {
    // One step behind the lens: the integrator sees the centre of the previous step.
    _integrator.step(_recordedCenter.value_or(c), 1 / _frameRate);
    flexRetarget(tau);
  }
  _recordedCenter = c;
}

void HalcyLensMotion::flexRetarget(double tau) {
  if (_reducedMotion) {
    _drift.retarget(tau, 0);
    _scaleX.retarget(tau, 1);
    _scaleY.retarget(tau, 1);
    return;
  }
  if (!(_flexWidth > 0)) return;
  const QSizeF size = _lifted
                          ? QSizeF(_flexWidth + _tuning.liftWidth, _restHeight + _tuning.liftHeight)
                          : QSizeF(_flexWidth, _restHeight);
  if (!_flexSize || *_flexSize != size) {
    _flexSize = size;
    _flexSpec = HalcyFlexSpec::loupeForSize(size);
  }
  const HalcyFlexValues values =
      HalcyFlexInteraction::withMovement(kRest, QPointF(_integrator.acceleration(), 0), size,
                                         *_flexSpec, QPointF(_integrator.velocity(), 0));
  // The vertical drift is not used.
  _drift.retarget(tau, values.driftX);
  _scaleX.retarget(tau, values.scaleX);
  _scaleY.retarget(tau, values.scaleY);
}

void HalcyLensMotion::follow(const Pointer& pointer, double tau) {
  const double wanted = pointer.x + pointer.grabOffset;
  const double c = std::clamp(wanted, _slots.front().center, _slots.back().center);
  const double overshoot = wanted - c;
  double target = c;
  if (overshoot != 0) {
    // Past the first or last slot the lens resists and never goes further than the limit.
    const double l = _tuning.rubberBand.limit;
    const double k = _tuning.rubberBand.coefficient;
    const double o = std::abs(overshoot);
    target = c + std::copysign(o * l * k / (l + k * o), overshoot);
  }
  const HalcySpring spring = _reducedMotion && _tuning.reducedTravelSpring
                                 ? *_tuning.reducedTravelSpring
                                 : _tuning.followSpring;
  _travel.retarget(tau, target, spring);
  const double width = slotOr(slotAt(_travel.value(tau))).width;
  if (_width.target() != width) {
    _width.retarget(tau, width);
    _flexWidth = width;
  }
}

void HalcyLensMotion::settle() {
  const double t = time();
  _travel.settle(t);
  _width.settle(t);
  _lift.settle(t);
  _chrome.settle(t);
  _drift.snap(t, 0);
  _scaleX.snap(t, 1);
  _scaleY.snap(t, 1);
  _recordedCenter = _travel.target();
  resetIntegratorAt(_travel.target());
}

// --- Presses -------------------------------------------------------------------------------

void HalcyLensMotion::pressChrome(const PointerPtr& pointer, double t, double x, double y) {
  if (!_tuning.pressesChrome) return;
  _chromeOwner = pointer;
  pointer->chromeReleaseAt = t + _tuning.chromeActivationDelay;
  _chrome.pointerDown(QPointF(x, y), t);
}

void HalcyLensMotion::releaseChrome(const PointerPtr& pointer, double t, double delay) {
  if (!_tuning.pressesChrome) return;
  _timeline.at(
      [this, pointer](double at) {
        if (_chromeOwner == pointer) _chrome.release(at);
      },
      std::max(t + delay, pointer->chromeReleaseAt));
}

void HalcyLensMotion::pointerDown(double t, double x, double y) {
  advance(t);
  if (_slots.empty() || _pointer) return;
  const int i = slotAt(x);
  if (!isSelectable(i)) {
    _pointer = std::make_shared<Pointer>(Pointer{.blocked = true, .x = x});
    pressChrome(_pointer, t, x, y);
    return;
  }
  const bool grab = i == _index && slides();
  const PointerPtr pointer =
      std::make_shared<Pointer>(Pointer{.grabOffset = center() - x, .dragging = grab, .x = x});
  _pointer = pointer;
  pressChrome(pointer, t, x, y);
  if (grab) {
    _lifted = true;
    resetIntegrator();
    pointer->holdUntil = t + _tuning.grabHold;
    _timeline.at(
        [this, pointer](double at) {
          if (!pointer->cancelled) liftToFull(at);
        },
        t + _tuning.grabLiftDelay);
  } else if (_tuning.selectsOnPress) {
    pointer->dragging = true;
    pointer->grabOffset = 0;
    selectWithLift(i, true, t);
  }
}

void HalcyLensMotion::pointerMove(double t, double x, double y) {
  advance(t);
  if (!_pointer) return;
  if (_tuning.pressesChrome) _chrome.pointerMove(QPointF(x, y), t);
  if (_pointer->dragging) {
    _pointer->moved = true;
    _pointer->fresh = true;
    _pointer->x = x;
  }
}

void HalcyLensMotion::pointerUp(double t, double x, double y) {
  advance(t);
  if (!_pointer) return;
  const PointerPtr pointer = std::move(_pointer);
  _pointer.reset();
  if (_tuning.pressesChrome) _chrome.pointerMove(QPointF(x, y), t);
  const bool holdRanOut = pointer->dragging && !pointer->blocked &&
                          pointer->holdUntil <= t + _tuning.releaseTravelDelay;
  releaseChrome(pointer, t,
                holdRanOut ? _tuning.chromeLateReleaseDelay : _tuning.chromeReleaseDelay);
  if (pointer->blocked) return;
  int i = slotAt(x);
  if (!isSelectable(i)) i = _index;
  if (!pointer->dragging) {
    selectWithLift(i, false, t);
    return;
  }
  if (i != _index) choose(i);
  _flexWidth = slotOr(i).width;
  const double a = t + _tuning.releaseTravelDelay;
  _timeline.at([this, i](double at) { travelTo(i, at); }, a);
  const double d = std::max(a, pointer->holdUntil);
  _timeline.at([this](double) { _lifted = false; }, d - _tuning.dropLead);
  _timeline.at([this](double at) { drop(at); }, d);
}

void HalcyLensMotion::pointerCancel(double t) {
  advance(t);
  if (!_pointer) return;
  const PointerPtr pointer = std::move(_pointer);
  _pointer.reset();
  pointer->cancelled = true;
  releaseChrome(pointer, t, _tuning.chromeReleaseDelay);
  if (!pointer->dragging) return;
  travelTo(_index, t);
  _flexWidth = slotOr(_index).width;
  _lifted = false;
  drop(t);
}

void HalcyLensMotion::selectWithLift(int index, bool fromPress, double t) {
  const double from = slotOr(_index).center;
  if (index != _index) choose(index);
  _lifted = true;
  resetIntegrator();
  const HalcyLensSlot s = slotOr(index);
  const double d = _tuning.travelDelay;
  const double distance = std::abs(s.center - from);
  const double extra = _tuning.holdPerPixel * std::max(distance - _tuning.holdFreeDistance, 0.0);
  _flexWidth = s.width;
  // A press decides its own drop at the release; if it is cancelled first, the lift it asked
  // for must not happen, or nothing would ever drop the lens again.
  const PointerPtr pointer = fromPress ? _pointer : nullptr;
  _timeline.at(
      [this, index, pointer](double at) {
        travelTo(index, at);
        if (!pointer || !pointer->cancelled) liftToFull(at);
      },
      t + d);
  const double dropAt = _tuning.holdTime + extra + (_tuning.holdFromPress ? t : t + d);
  if (fromPress) {
    _pointer->holdUntil = dropAt;
    return;
  }
  _timeline.at([this](double) { _lifted = false; }, dropAt - _tuning.dropLead);
  _timeline.at([this](double at) { drop(at); }, dropAt);
}

HalcyRoundedRect halcyLensShape(const HalcyLensMotion& motion, QSizeF size, bool mirrored) {
  const QSizeF lens = motion.size();
  const double w = lens.width() * motion.scaleX();
  const double h = lens.height() * motion.scaleY();
  const double x = mirrored ? size.width() - motion.center() : motion.center();
  const QRectF rect(x - w / 2, size.height() / 2 - h / 2, w, h);
  return HalcyRoundedRect::fromRect(rect, std::min(w, h) / 2);
}

}  // namespace halcy
