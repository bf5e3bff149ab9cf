#pragma once

#include <QObject>

#include <functional>

#include "features/shell/navigation/app_navigator_state.h"

namespace lyrette {

// The root navigator's guard: the sign-in page while nobody is signed in, the shell once a
// profile is loaded, and the current pages while a stored session is still being checked.
// Both functions are asked on every run.
PageGuard createAuthGuard(std::function<bool()> signedIn, std::function<bool()> busy);

// Where the check of a stored session stands, as far as the guard cares.
enum class SessionCheck {
  settled,   // nothing is being checked
  checking,  // the stored session is being verified
  stalled,   // the check failed for a passing reason and will be retried quietly
};

// What the root guard reads from the outside: whether a profile is loaded and the session check.
struct AuthGuardInput {
  bool profileLoaded = false;
  SessionCheck session = SessionCheck::settled;

  bool signedIn() const { return profileLoaded; }
  bool busy() const { return session != SessionCheck::settled; }
  bool operator==(const AuthGuardInput&) const = default;
};

// The current guard input of the app root; its changes are the root navigator's refresh.
class AuthGuardSource : public QObject {
  Q_OBJECT
 public:
  explicit AuthGuardSource(AuthGuardInput input = {}, QObject* parent = nullptr);

  const AuthGuardInput& input() const { return _input; }
  void setInput(const AuthGuardInput& input);

  // The auth guard over this source's current input.
  PageGuard guard() const;

 Q_SIGNALS:
  void inputChanged();

 private:
  AuthGuardInput _input;
};

}  // namespace lyrette
