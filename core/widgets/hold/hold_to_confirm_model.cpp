#include "core/widgets/hold/hold_to_confirm_model.h"

#include "core/utils/async/detach.h"
#include "core/utils/haptic_feedback_helper.h"

#include <cmath>

namespace lyrette {

double holdStroke(double t) {
  if (t < 0.4) return t / 0.4 * 0.67;
  const double u = 1.0 - (t - 0.4) / 0.6;
  return 0.67 + 0.33 * (1.0 - u * u);
}

HoldToConfirmModel::HoldToConfirmModel(Clock& clock, QObject* parent)
    : QObject(parent), _run(clock) {}

void HoldToConfirmModel::setBusy(bool busy) {
  if (busy == _busy) return;
  _busy = busy;
  Q_EMIT changed();
}

double HoldToConfirmModel::value() const {
  return _run.running() ? _run.value() : _value;
}

// The curve keeps its forward shape while draining: a curved run switches curves only when it
// rests at an end, and a drain never starts from full (a full hold has fired).
qreal HoldToConfirmModel::progress() const {
  return _busy || _fired ? 1.0 : holdStroke(value());
}

void HoldToConfirmModel::press() {
  if (_busy || _fired) return;
  _runTo(1.0, kForward);
}

void HoldToConfirmModel::release() {
  if (_fired || value() >= 1.0) return;
  _runTo(0.0, kReverse);
}

void HoldToConfirmModel::_runTo(double target, std::chrono::milliseconds fullDuration) {
  const double from = value();
  if (from == target) {
    // Already there: whatever ran toward the other end stops here.
    _run.stop();
    _value = target;
    _direction = Direction::none;
    if (target == 0.0) _passed = 0;
    Q_EMIT changed();
    return;
  }
  _direction = target > from ? Direction::forward : Direction::reverse;
  const auto duration = std::chrono::milliseconds(
      std::lround(std::abs(target - from) * double(fullDuration.count())));
  _run.run(from, target, duration, [this, target] {
    _value = target;
    if (target >= 1.0) {
      _playReachedTicks();
      _direction = Direction::none;
      if (!_fired) {
        _fired = true;
        _play(Haptic::MediumImpact);
        Q_EMIT changed();
        Q_EMIT confirmed();
        return;
      }
    } else {
      _direction = Direction::none;
      _passed = 0;  // emptied: the next hold ticks again
    }
    Q_EMIT changed();
  });
  Q_EMIT changed();
}

void HoldToConfirmModel::tick() {
  if (_direction == Direction::forward) _playReachedTicks();
  Q_EMIT changed();
}

void HoldToConfirmModel::_playReachedTicks() {
  const double shown = holdStroke(value());
  while (_passed < int(std::size(kThresholds)) && shown >= kThresholds[_passed]) {
    _play(_passed == 3 ? Haptic::LightImpact : Haptic::SelectionClick);
    ++_passed;
  }
}

void HoldToConfirmModel::_play(Haptic kind) {
  switch (kind) {
    case Haptic::SelectionClick:
      detach(HapticFeedbackHelper::selectionClick());
      break;
    case Haptic::LightImpact:
      detach(HapticFeedbackHelper::lightImpact());
      break;
    case Haptic::MediumImpact:
      detach(HapticFeedbackHelper::mediumImpact());
      break;
  }
  Q_EMIT haptic(kind);
}

namespace {
bool isHoldKey(int key) {
  return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
}
}  // namespace

bool HoldToConfirmModel::keyPress(int key, bool autoRepeat) {
  if (!isHoldKey(key)) return false;
  if (!autoRepeat) press();
  return true;
}

bool HoldToConfirmModel::keyRelease(int key, bool autoRepeat) {
  if (!isHoldKey(key)) return false;
  if (!autoRepeat) release();
  return true;
}

void HoldToConfirmModel::accessibilityConfirm() {
  if (!_busy) Q_EMIT confirmed();
}

}  // namespace lyrette
