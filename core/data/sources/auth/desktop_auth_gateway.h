#pragma once

#include "core/data/sources/auth/auth_gateway.h"
#include "core/data/sources/auth/provider_credential.h"
#include "core/data/sources/auth/secure_session_store.h"
#include "core/utils/app_clock.h"

#include <chrono>
#include <memory>
#include <optional>

namespace lyrette {

class BrowserSignIn;
class IdentityToolkit;
template <typename T>
class SharedTask;

// At most one provider credential waiting to be linked, with the e-mail address it belongs to.
template <typename Credential>
class WaitingKey {
 public:
  // Replaces whatever was held; without an address nothing is held.
  void hold(Credential credential, std::optional<QString> email) {
    if (!email) {
      _held.reset();
      return;
    }
    _held = Held{std::move(credential), std::move(*email)};
  }
  // Always empties the key; the credential when its address equals email, ignoring case.
  std::optional<Credential> takeFor(const std::optional<QString>& email) {
    auto held = std::exchange(_held, std::nullopt);
    if (!held || !email || held->email.compare(*email, Qt::CaseInsensitive) != 0)
      return std::nullopt;
    return std::move(held->credential);
  }

 private:
  struct Held {
    Credential credential;
    QString email;
  };
  std::optional<Held> _held;
};

// The production gateway: e-mail sign-in straight against the identity service, Google and
// Apple through the system browser and a loopback callback. Keeps one session in memory and in
// the secure key store, hands out ID tokens from a cache trusted until 120 s before they
// expire, refreshes with at most one refresh in flight, forgets a session whose refresh the
// service refuses, and links a credential that collided with an existing account once the user
// has signed in to that account. Made with make_shared: its operations keep it alive.
class DesktopAuthGateway final : public AuthGateway,
                                 public std::enable_shared_from_this<DesktopAuthGateway> {
 public:
  static constexpr std::chrono::seconds expiryMargin{120};

  DesktopAuthGateway(std::shared_ptr<IdentityToolkit> identity,
                     std::shared_ptr<SecureSessionStore> store,
                     std::shared_ptr<BrowserSignIn> browser, std::chrono::seconds reauthWait,
                     WaitingKey<ProviderCredential> waiting = {}, Clock& clock = Clock::system());
  ~DesktopAuthGateway() override;

  // Reads the stored session into memory.
  QCoro::Task<> restore();

  bool hasSession() const override { return _session.has_value(); }
  bool usesBrowser() const override { return true; }
  std::optional<QUrl> browserPage() const override;
  void openNextSignInWith(std::function<QCoro::Task<bool>(const QUrl&)> opener) override;
  std::optional<AuthIdentity> identity() const override;
  QCoro::Task<std::optional<QString>> idToken(bool forceRefresh = false) override;
  QCoro::Task<AuthAttempt> signInWithGoogle(Confirm confirm) override;
  QCoro::Task<AuthAttempt> signInWithApple(Confirm confirm) override;
  QCoro::Task<AuthAttempt> signInWithEmail(QString email, QString password) override;
  QCoro::Task<AuthAttempt> registerWithEmail(QString email, QString password) override;
  QCoro::Task<> sendPasswordReset(QString email, QString languageCode) override;
  void abandonSignIn() override;
  QCoro::Task<> revokeProviderAccess() override;
  QCoro::Task<> signOut() override;

 private:
  struct BrowserAttempt {
    bool abandoned = false;
  };
  struct SignInResult;
  using SignIn = std::function<QCoro::Task<AuthAttempt>()>;

  QCoro::Task<QString> refreshSession(DesktopSession session, quint64 generation);
  void remember(const QString& idToken, std::chrono::seconds lifetime);
  void hold(DesktopSession session);
  void forget();
  QCoro::Task<std::optional<DesktopSession>> adopt(std::shared_ptr<SignInResult> result,
                                                   std::shared_ptr<BrowserAttempt> attempt);
  QCoro::Task<> discard(DesktopSession session);
  QCoro::Task<AuthAttempt> guard(SignIn signIn);
  QCoro::Task<> linkWaitingKey();
  QCoro::Task<AuthAttempt> passwordSignIn(bool registering, QString email, QString password);
  QCoro::Task<AuthAttempt> browserSignIn(SignInMethod method, Confirm confirm);
  void endAttempt(const std::shared_ptr<BrowserAttempt>& attempt);

  std::shared_ptr<IdentityToolkit> _identity;
  std::shared_ptr<SecureSessionStore> _store;
  std::shared_ptr<BrowserSignIn> _browser;
  std::chrono::seconds _reauthWait;
  WaitingKey<ProviderCredential> _waiting;
  Clock& _clock;
  std::optional<DesktopSession> _session;
  // Raised on every change of the held session, so a refresh knows whether its own is held.
  quint64 _generation = 0;
  std::optional<QString> _cachedToken;
  std::optional<std::chrono::microseconds> _expiry;
  std::shared_ptr<SharedTask<QString>> _refresh;
  std::shared_ptr<BrowserAttempt> _attempt;
};

}  // namespace lyrette
