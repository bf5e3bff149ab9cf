#pragma once

#include "core/data/sources/auth/auth_gateway.h"
#include "core/utils/app_clock.h"

#include <memory>

namespace lyrette {

class PreferenceStore;

// The account gateway of the mock environment: anybody signs in after a short pause and
// nothing leaves the process. Whether a session is open survives restarts under the
// preference "mock.session"; the method does not, so a restored session reports e-mail.
class MockAuthGateway : public AuthGateway {
 public:
  static constexpr auto sessionKey = "mock.session";
  static constexpr std::chrono::milliseconds signInPause{400};
  // The fixed token of the mock session, in the three-part form of an unsigned web token;
  // nothing checks its value.
  static const QString mockIdToken;

  // Reads the signed-in flag from the preferences (false when absent). The clock times the
  // sign-in pause.
  explicit MockAuthGateway(std::shared_ptr<PreferenceStore> preferences,
                           Clock& clock = Clock::system());

  bool hasSession() const override { return _signedIn; }
  bool usesBrowser() const override { return false; }
  std::optional<AuthIdentity> identity() const override;
  // The mock token while signed in, whatever forceRefresh says; none otherwise.
  QCoro::Task<std::optional<QString>> idToken(bool forceRefresh = false) override;

  QCoro::Task<AuthAttempt> signInWithGoogle(Confirm confirm) override;
  QCoro::Task<AuthAttempt> signInWithApple(Confirm confirm) override;
  // The address and the password are not looked at.
  QCoro::Task<AuthAttempt> signInWithEmail(QString email, QString password) override;
  QCoro::Task<AuthAttempt> registerWithEmail(QString email, QString password) override;
  QCoro::Task<> sendPasswordReset(QString email, QString languageCode) override;
  // Nothing to abandon: a mock sign-in always completes.
  void abandonSignIn() override {}
  QCoro::Task<> revokeProviderAccess() override;
  QCoro::Task<> signOut() override;

 private:
  QCoro::Task<AuthAttempt> signIn(SignInMethod method, Confirm confirm);

  std::shared_ptr<PreferenceStore> _preferences;
  Clock& _clock;
  bool _signedIn;
  SignInMethod _method = SignInMethod::email;
};

}  // namespace lyrette
