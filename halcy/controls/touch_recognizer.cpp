/*
 * Decides for each pointer when a press turns into a claim. addPointer stores the origin and
 * starts a maturity timer; move measures the travel against the slop, and matured handles the
 * timer. Both end in claim, which does no more than ask through onClaim. Ownership changes when
 * the owner answers with accepted or rejected, so until then further moves beyond the slop may ask
 * again.
 */
#include "halcy/controls/touch_recognizer.h"

#include <cmath>

namespace halcy {

HalcyTouchRecognizer::HalcyTouchRecognizer(Timers timers, bool claimsOnDelay)
    : _timers(std::move(timers)), _claimsOnDelay(claimsOnDelay) {}

HalcyTouchRecognizer::~HalcyTouchRecognizer() {
  for (auto& [pointer, touch] : _touches) {
    if (touch.timer) touch.timer->cancel();
  }
}

void HalcyTouchRecognizer::addPointer(int pointer, QPointF position, HalcyMicros time, bool mouse,
                                      std::optional<double> touchSlop) {
  // A reused pointer id must drop its old touch first, or the old timer would mature the new one.
  remove(pointer);
  Touch touch;
  touch.origin = position;
  touch.downTime = touch.lastTime = time;
  // Copied per touch, so changing claimAxis later affects the next pointers and not this one.
  touch.axis = claimAxis;
  touch.slop = mouse ? kMouseSlop : touchSlop.value_or(kDefaultTouchSlop);
  touch.timer = _timers();
  touch.timer->start(kMaturity, [this, pointer] { matured(pointer); });
  _touches[pointer] = std::move(touch);
}

void HalcyTouchRecognizer::move(int pointer, QPointF position, HalcyMicros time) {
  auto it = _touches.find(pointer);
  if (it == _touches.end() || it->second.accepted) return;
  Touch& touch = it->second;
  touch.lastTime = time;
  const QPointF delta = position - touch.origin;
  // Without an axis this is 0, so a move claims only once the touch is held. With a horizontal
  // axis and slop 18, a move of (10, 20) has along 10 but a distance of about 22.4: it marks the
  // touch moved and claims nothing.
  const double along = !touch.axis                            ? 0
                       : *touch.axis == HalcyAxis::horizontal ? std::abs(delta.x())
                                                              : std::abs(delta.y());
  const bool beyond = std::hypot(delta.x(), delta.y()) > touch.slop;
  if (along > touch.slop || (touch.held && beyond)) {
    touch.claimTime = time;
    claim(pointer);
  } else if (beyond) {
    touch.moved = true;
  }
}

void HalcyTouchRecognizer::end(int pointer) {
  remove(pointer);
}

void HalcyTouchRecognizer::matured(int pointer) {
  auto it = _touches.find(pointer);
  if (it == _touches.end()) return;
  Touch& touch = it->second;
  // The fired timer stays with its touch: this very call may be running inside it.
  if (_claimsOnDelay) {
    // The time is computed, not read from a clock: a touch down at 1'000'000 is claimed at
    // 1'150'000 however late the timer fires.
    touch.lastTime = touch.downTime + kMaturity;
    touch.claimTime = touch.lastTime;
    claim(pointer);
  } else if (!touch.moved) {
    touch.held = true;
  }
}

void HalcyTouchRecognizer::claim(int pointer) {
  auto it = _touches.find(pointer);
  if (it == _touches.end() || it->second.accepted) return;
  if (onClaim) onClaim(pointer);
}

void HalcyTouchRecognizer::accepted(int pointer) {
  auto it = _touches.find(pointer);
  if (it == _touches.end() || it->second.accepted) return;
  Touch& touch = it->second;
  touch.timer->cancel();
  // Set before onOwned, so a claim or second accepted made from the callback returns early.
  touch.accepted = true;
  // Awarded without a claim (everyone else gave up): from the latest move.
  if (onOwned) onOwned(pointer, touch.claimTime.value_or(touch.lastTime));
}

void HalcyTouchRecognizer::rejected(int pointer) {
  if (!tracks(pointer)) return;
  // Removed before onLost, so the callback already sees the pointer as untracked.
  remove(pointer);
  if (onLost) onLost(pointer);
}

void HalcyTouchRecognizer::remove(int pointer) {
  auto it = _touches.find(pointer);
  if (it == _touches.end()) return;
  if (it->second.timer) it->second.timer->cancel();
  _touches.erase(it);
}

bool HalcyTouchRecognizer::isMoved(int pointer) const {
  auto it = _touches.find(pointer);
  return it != _touches.end() && it->second.moved;
}

bool HalcyTouchRecognizer::isHeld(int pointer) const {
  auto it = _touches.find(pointer);
  return it != _touches.end() && it->second.held;
}

bool HalcyTouchRecognizer::isAccepted(int pointer) const {
  auto it = _touches.find(pointer);
  return it != _touches.end() && it->second.accepted;
}

}  // namespace halcy
