#pragma once

#include "core/data/sources/auth/auth_records.h"
#include "core/utils/app_clock.h"
#include "features/auth/controllers/auth_state.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace lyrette {

class AuthStateController;

// The provider flows and the cancel of the sign-in page's doors.
struct AuthDoors {
  std::function<QCoro::Task<>()> signInWithGoogle;
  std::function<QCoro::Task<>()> signInWithApple;
  std::function<void()> cancelSignIn;

  // The flows of the auth controller; it must outlive the page.
  static AuthDoors of(AuthStateController& controller);
};

// The horizontal layout of the sign-in page: a column of at most 400 px, centred, with at
// least 16 px on either side.
struct AuthColumn {
  static constexpr double maxWidth = 400;
  static constexpr double minSide = 16;

  static double sidePadding(double availableWidth);
  static double width(double availableWidth);
};

// The sign-in page without its view: the chosen door, the door ticket that guards against late
// completions, the busy rule and the door opacities, the open e-mail form, back requests and
// when the error banner is revealed. Destroying it is unmounting the page.
class AuthScreenModel : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool busy READ busy NOTIFY changed)
  Q_PROPERTY(bool emailOpen READ emailOpen NOTIFY changed)

 public:
  static constexpr std::chrono::milliseconds doorDelay{300};
  static constexpr double recededOpacity = 0.45;

  AuthScreenModel(Clock& clock, AuthDoors doors, QObject* parent = nullptr);
  ~AuthScreenModel() override;

  // The auth state of the scope, on every change.
  void setAuthState(const AuthState& state);
  const AuthState& authState() const { return _state; }

  // Loading, or a provider flow of this page still holds its ticket.
  bool busy() const;
  // The method's door is the chosen one and the page is busy.
  bool lit(SignInMethod method) const;
  // The opacity of a door: dimmed while the page is busy, unless the door is lit.
  double recede(SignInMethod method) const;
  std::optional<SignInMethod> door() const { return _door; }
  bool emailOpen() const { return _emailOpen; }

  // Presses of a provider door; ignored while busy (the door is disabled). Waits the door delay
  // on the clock, then runs the flow unless the page is gone.
  QCoro::Task<> openDoor(SignInMethod method);
  // The browser wait's Cancel, never disabled: the page is free again at once.
  void cancelDoor();
  // "Continue with email"; ignored while busy.
  void openEmail();
  // The e-mail form starts a call: the e-mail door is the chosen one.
  void startEmail();
  // A back request: true when the page lets it through (the form is closed). With the form
  // open it is held back and closes the form, unless the page is busy.
  bool backRequested();

  // The failure text of a build; true when it is new and the banner should be scrolled into
  // view after the frame. The same text after a build without one is new again.
  bool revealBanner(const std::optional<QString>& failureText);

 Q_SIGNALS:
  void changed();

 private:
  Clock& _clock;
  AuthDoors _doors;
  AuthState _state;
  std::optional<SignInMethod> _door;
  std::optional<quint64> _doorTicket;
  quint64 _lastTicket = 0;
  bool _emailOpen = false;
  std::optional<QString> _shownError;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace lyrette
