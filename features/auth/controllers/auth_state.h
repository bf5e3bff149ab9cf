#pragma once

#include "core/utils/controllers/state_type.h"
#include "core/utils/patch.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>

#include <exception>

namespace lyrette {

// The sign-in state. Whether a user counts as signed in is not part of it: that is the
// presence of a profile in the profile controller.
struct AuthState {
  Q_GADGET
  QML_VALUE_TYPE(authState)
  Q_PROPERTY(lyrette::StateTypes::StateType stateType MEMBER stateType CONSTANT)
  Q_PROPERTY(bool hasError READ hasError CONSTANT)
  Q_PROPERTY(bool awaitingBrowser MEMBER awaitingBrowser CONSTANT)
  Q_PROPERTY(bool restoreStalled MEMBER restoreStalled CONSTANT)

 public:
  // Never success: idle, loading or failure.
  StateType stateType{StateType::idle};
  // The failure of the last handler that failed: an AuthFailure, an ApiError or any other
  // exception.
  std::exception_ptr error{};
  // A Google or Apple sign-in waits for the user in the system browser.
  bool awaitingBrowser{false};
  // The check of a stored session failed for a transient reason; a quiet retry is scheduled.
  bool restoreStalled{false};

  static AuthState idle() { return {}; }
  static AuthState loading() { return {.stateType = StateType::loading}; }

  bool hasError() const { return static_cast<bool>(error); }

  struct Changes {
    Patch<StateType> stateType{};
    Patch<std::exception_ptr> error{};
    Patch<bool> awaitingBrowser{};
    Patch<bool> restoreStalled{};
  };
  AuthState copyWith(const Changes& changes) const;

  // Errors compare by their own equality (an AuthFailure by code and message, an ApiError by
  // its fields), any other error by identity.
  friend bool operator==(const AuthState& a, const AuthState& b);
};

bool sameAuthError(const std::exception_ptr& a, const std::exception_ptr& b);

}  // namespace lyrette
