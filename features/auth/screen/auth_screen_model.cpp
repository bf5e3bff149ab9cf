#include "features/auth/screen/auth_screen_model.h"

#include "core/utils/haptic_feedback_helper.h"
#include "features/auth/controllers/auth_state_controller.h"

#include <algorithm>

namespace lyrette {

AuthDoors AuthDoors::of(AuthStateController& controller) {
  return {
      .signInWithGoogle = [&controller] { return controller.signInWithGoogle(); },
      .signInWithApple = [&controller] { return controller.signInWithApple(); },
      .cancelSignIn = [&controller] { controller.cancelSignIn(); },
  };
}

double AuthColumn::sidePadding(double availableWidth) {
  return std::max(minSide, (availableWidth - maxWidth) / 2);
}

double AuthColumn::width(double availableWidth) {
  return std::max(0.0, availableWidth - 2 * sidePadding(availableWidth));
}

AuthScreenModel::AuthScreenModel(Clock& clock, AuthDoors doors, QObject* parent)
    : QObject(parent), _clock(clock), _doors(std::move(doors)) {}

AuthScreenModel::~AuthScreenModel() {
  *_alive = false;
}

void AuthScreenModel::setAuthState(const AuthState& state) {
  if (state == _state) return;
  _state = state;
  Q_EMIT changed();
}

bool AuthScreenModel::busy() const {
  return _state.stateType == StateType::loading || _doorTicket.has_value();
}

bool AuthScreenModel::lit(SignInMethod method) const {
  return busy() && _door == method;
}

double AuthScreenModel::recede(SignInMethod method) const {
  return !busy() || lit(method) ? 1.0 : recededOpacity;
}

QCoro::Task<> AuthScreenModel::openDoor(SignInMethod method) {
  if (busy() || method == SignInMethod::email) co_return;
  const std::shared_ptr<bool> alive = _alive;
  auto haptic = HapticFeedbackHelper::mediumImpact();
  co_await std::move(haptic);
  if (!*alive) co_return;
  const quint64 ticket = ++_lastTicket;
  _door = method;
  _doorTicket = ticket;
  Q_EMIT changed();

  // The clock outlives the page; the page may not.
  co_await _clock.sleep(doorDelay);
  if (!*alive) co_return;
  auto flow = method == SignInMethod::google ? _doors.signInWithGoogle() : _doors.signInWithApple();
  co_await std::move(flow);
  // Only the flow that set the ticket may clear it; a cancel has cleared it already.
  if (!*alive || _doorTicket != ticket) co_return;
  _doorTicket.reset();
  Q_EMIT changed();
}

void AuthScreenModel::cancelDoor() {
  _doors.cancelSignIn();
  _doorTicket.reset();
  Q_EMIT changed();
}

void AuthScreenModel::openEmail() {
  if (busy() || _emailOpen) return;
  _emailOpen = true;
  Q_EMIT changed();
}

void AuthScreenModel::startEmail() {
  if (_door == SignInMethod::email) return;
  _door = SignInMethod::email;
  Q_EMIT changed();
}

bool AuthScreenModel::backRequested() {
  if (!_emailOpen) return true;
  if (!busy()) {
    _emailOpen = false;
    Q_EMIT changed();
  }
  return false;
}

bool AuthScreenModel::revealBanner(const std::optional<QString>& failureText) {
  const bool reveal = failureText && failureText != _shownError;
  _shownError = failureText;
  return reveal;
}

}  // namespace lyrette
