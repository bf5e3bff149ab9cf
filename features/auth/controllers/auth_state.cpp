#include "features/auth/controllers/auth_state.h"

#include "core/data/sources/auth/auth_failure.h"
#include "core/data/sources/remote/api_error.h"

namespace lyrette {

AuthState AuthState::copyWith(const Changes& changes) const {
  return {
      .stateType = changes.stateType.valueOr(stateType),
      .error = changes.error.valueOr(error),
      .awaitingBrowser = changes.awaitingBrowser.valueOr(awaitingBrowser),
      .restoreStalled = changes.restoreStalled.valueOr(restoreStalled),
  };
}

namespace {

template <typename E>
const E* as(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const E& typed) {
    return &typed;
  } catch (...) {
    return nullptr;
  }
}

}  // namespace

bool sameAuthError(const std::exception_ptr& a, const std::exception_ptr& b) {
  if (a == b) return true;
  if (!a || !b) return false;
  // rethrow_exception hands back the stored object itself, so the pointers stay valid while
  // the exception_ptrs live.
  if (const auto* failureA = as<AuthFailure>(a)) {
    const auto* failureB = as<AuthFailure>(b);
    return failureB && *failureA == *failureB;
  }
  if (const auto* apiA = as<ApiError>(a)) {
    const auto* apiB = as<ApiError>(b);
    return apiB && *apiA == *apiB;
  }
  return false;
}

bool operator==(const AuthState& a, const AuthState& b) {
  return a.stateType == b.stateType && a.awaitingBrowser == b.awaitingBrowser &&
         a.restoreStalled == b.restoreStalled && sameAuthError(a.error, b.error);
}

}  // namespace lyrette
