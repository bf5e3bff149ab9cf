#include "features/invites/screen/limit_dial_model.h"

#include "core/l10n/app_localizations.h"
#include "core/l10n/app_localizations_object.h"
#include "core/utils/async/detach.h"
#include "core/utils/haptic_feedback_helper.h"
#include "core/utils/smooth_step.h"

#include <algorithm>
#include <cmath>

namespace lyrette {

namespace {

constexpr std::chrono::milliseconds kFrame{16};
// How far a fling carries, in seconds of its start velocity.
constexpr double kFlingCarry = 0.3;

int clampSlot(int index) {
  return std::clamp(index, 0, LimitDialModel::slotCount - 1);
}

}  // namespace

LimitDialModel::LimitDialModel(QObject* parent) : LimitDialModel(Clock::system(), parent) {}

LimitDialModel::LimitDialModel(Clock& clock, QObject* parent) : QObject(parent), _clock(clock) {}

LimitDialModel::~LimitDialModel() = default;

std::optional<int> LimitDialModel::valueAt(int index) {
  if (index <= 0) return std::nullopt;
  return std::min(index, slotCount - 1);
}

int LimitDialModel::tapTarget(int selected, double x, double width) {
  const auto offset = static_cast<int>(std::round((x - width / 2) / slotWidth));
  return clampSlot(selected + offset);
}

std::optional<int> LimitDialModel::commitTarget(const QString& text) {
  bool ok = false;
  const int number = text.trimmed().toInt(&ok);
  if (!ok) return std::nullopt;
  return std::clamp(number, 1, slotCount - 1);
}

QString LimitDialModel::describe(std::optional<int> limit, const AppLocalizations& texts) {
  return limit ? texts.inviteLimitUses(*limit) : texts.inviteLimitUnlimited();
}

QString LimitDialModel::describe(const QVariant& limit, AppLocalizationsObject* texts) const {
  const AppLocalizations& catalog =
      texts ? texts->catalog() : AppLocalizations::lookup(QLocale(QLocale::English));
  if (!limit.isValid() || limit.isNull()) return describe(std::nullopt, catalog);
  return describe(limit.toInt(), catalog);
}

QVariant LimitDialModel::valueVariant() const {
  const auto v = value();
  return v ? QVariant(*v) : QVariant::fromValue(nullptr);
}

void LimitDialModel::setPosition(double position) {
  position = std::clamp(position, 0.0, double(slotCount - 1));
  if (position == _position) return;
  _position = position;
  Q_EMIT positionChanged();
  const int index = clampSlot(static_cast<int>(std::lround(position)));
  if (index == _index) return;
  _index = index;
  if (!_tapAnimating) {
    ++_clicks;
    detach(HapticFeedbackHelper::selectionClick(), QStringLiteral("InviteLimitDial"));
  }
  Q_EMIT indexChanged();
  Q_EMIT picked(valueVariant());
}

void LimitDialModel::setTapAnimating(bool on) {
  if (on == _tapAnimating) return;
  _tapAnimating = on;
  Q_EMIT tapAnimatingChanged();
}

void LimitDialModel::tap(double x, double width) {
  if (_editing) return;
  const int target = tapTarget(_index, x, width);
  if (target == _index && !_animation) {
    _fieldText = value() ? QString::number(*value()) : QString();
    _editing = true;
    Q_EMIT editingChanged();
    return;
  }
  goTo(target);
}

void LimitDialModel::goTo(int target) {
  if (_editing) return;
  target = clampSlot(target);
  if (target == _index && _position == target) return;
  animateTo(target, tapMillis, true);
}

void LimitDialModel::commit(const QString& text) {
  if (!_editing) return;
  _editing = false;
  Q_EMIT editingChanged();
  const auto target = commitTarget(text);
  if (target) jumpTo(*target);
}

void LimitDialModel::jumpTo(int index) {
  stopAnimation();
  setPosition(clampSlot(index));
}

void LimitDialModel::animateTo(double target, int millis, bool tapping) {
  if (_reducedMotion) {
    // A tap's landing clicks no more than its glide would.
    stopAnimation();
    setTapAnimating(tapping);
    setPosition(target);
    setTapAnimating(false);
    return;
  }
  _animation = Animation{_position, target, _clock.elapsed(), millis};
  setTapAnimating(tapping);
  if (!_frame) _frame = _clock.schedule(kFrame, [this] { tick(); });
}

void LimitDialModel::tick() {
  _frame.reset();
  if (!_animation) return;
  const auto elapsed = _clock.elapsed() - _animation->start;
  const double t = std::min(1.0, double(elapsed.count()) / (_animation->millis * 1000.0));
  setPosition(_animation->from + (_animation->to - _animation->from) * easeOutCubic(t));
  if (t >= 1) {
    _animation.reset();
    setTapAnimating(false);
    return;
  }
  _frame = _clock.schedule(kFrame, [this] { tick(); });
}

void LimitDialModel::stopAnimation() {
  _animation.reset();
  _frame.reset();
  setTapAnimating(false);
}

void LimitDialModel::settle(double velocity) {
  const double carried = _position - velocity / slotWidth * kFlingCarry;
  const double target = clampSlot(static_cast<int>(std::lround(carried)));
  if (target == _position) return;
  const int millis = velocity == 0 ? 150 : 300;
  animateTo(target, millis, false);
}

void LimitDialModel::hold() {
  if (_editing) return;
  stopAnimation();
  _held = true;
}

void LimitDialModel::release() {
  if (!_held) return;
  _held = false;
  if (!_dragging) settle(0);
}

void LimitDialModel::dragStart() {
  if (_editing) return;
  _settleTimer.reset();
  _wheelDrag = false;
  stopAnimation();
  _dragging = true;
}

void LimitDialModel::dragUpdate(double dx) {
  if (!_dragging) return;
  setPosition(_position - dx / slotWidth);
}

void LimitDialModel::dragEnd(double velocity) {
  if (!_dragging) return;
  _dragging = false;
  _held = false;
  settle(velocity);
}

void LimitDialModel::dragCancel() {
  _held = false;
  if (!_dragging) return;
  _dragging = false;
  settle(0);
}

void LimitDialModel::wheel(double dy, bool mouse) {
  if (!mouse || _editing || dy == 0) return;
  if (!_dragging) {
    stopAnimation();
    _dragging = true;
    _wheelDrag = true;
  }
  dragUpdate(-dy);
  if (_wheelDrag) {
    _settleTimer = _clock.schedule(std::chrono::milliseconds(settleMillis), [this] {
      _settleTimer.reset();
      _wheelDrag = false;
      dragEnd(0);
    });
  }
}

}  // namespace lyrette
