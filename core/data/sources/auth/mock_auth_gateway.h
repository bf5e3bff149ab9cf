#pragma once

#include "core/data/sources/auth/auth_gateway.h"

#include <memory>

namespace lyrette {

class PreferenceStore;

// The account gateway of the mock environment: nothing leaves the process. Whether a session
// is open survives restarts under the preference "mock.session".
class MockAuthGateway final : public AuthGateway {
 public:
  static constexpr auto sessionKey = "mock.session";
  // The fixed token of the mock session, in the three-part form of an unsigned web token;
  // nothing checks its value.
  static const QString mockIdToken;

  // Reads the signed-in flag from the preferences (false when absent).
  explicit MockAuthGateway(std::shared_ptr<PreferenceStore> preferences);

  bool hasSession() const override { return _signedIn; }
  // The mock token while signed in, whatever forceRefresh says; none otherwise.
  QCoro::Task<std::optional<QString>> idToken(bool forceRefresh = false) override;

 private:
  std::shared_ptr<PreferenceStore> _preferences;
  bool _signedIn;
};

}  // namespace lyrette
