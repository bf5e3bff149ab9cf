#pragma once

#include "core/data/models/user_profile.h"
#include "core/data/sources/auth/auth_failure.h"
#include "core/data/sources/auth/auth_gateway.h"
#include "features/auth/data/auth_ports.h"
#include "net_middleware/async_support.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <utility>

namespace lyrette::testing {

// A gateway the test plays by hand. A provider sign-in waits like a browser until the test
// calls arrive() (or something abandons it); every call lands in the shared journal.
class FakeGateway final : public AuthGateway {
 public:
  explicit FakeGateway(QStringList& journal, bool session = false)
      : session(session), _journal(journal) {}

  bool hasSession() const override { return session; }
  bool usesBrowser() const override { return browser; }
  std::optional<AuthIdentity> identity() const override {
    if (!session) return std::nullopt;
    return AuthIdentity{QStringLiteral("ada@example.org"), SignInMethod::google};
  }
  QCoro::Task<std::optional<QString>> idToken(bool forceRefresh) override {
    ++tokenRequests;
    _journal << (forceRefresh ? "gateway.idToken(force)" : "gateway.idToken");
    if (tokenFailure) {
      // A refusal drops the session, as the desktop gateway does.
      if (tokenFailure->isRefusal()) session = false;
      throw *tokenFailure;
    }
    if (!session) co_return std::nullopt;
    // A copy: QCoro moves from a member named in co_return.
    co_return std::optional<QString>(token);
  }
  QCoro::Task<AuthAttempt> signInWithGoogle(Confirm confirm) override {
    return browserSignIn(std::move(confirm));
  }
  QCoro::Task<AuthAttempt> signInWithApple(Confirm confirm) override {
    return browserSignIn(std::move(confirm));
  }
  QCoro::Task<AuthAttempt> signInWithEmail(QString, QString) override { return passwordSignIn(); }
  QCoro::Task<AuthAttempt> registerWithEmail(QString, QString) override { return passwordSignIn(); }
  QCoro::Task<> sendPasswordReset(QString, QString languageCode) override {
    _journal << "gateway.reset " + languageCode;
    co_return;
  }
  void openNextSignInWith(std::function<QCoro::Task<bool>(const QUrl&)> opener) override {
    _journal << "gateway.openNextByHand";
    _nextOpener = std::move(opener);
  }
  void abandonSignIn() override {
    _journal << "gateway.abandon";
    if (_browser && !_browser->isSettled()) _browser->complete(false);
  }
  QCoro::Task<> revokeProviderAccess() override {
    _journal << "gateway.revoke";
    co_return;
  }
  QCoro::Task<> signOut() override {
    _journal << "gateway.signOut";
    session = false;
    co_return;
  }

  // The browser comes back with a credential: the session is held, then confirm runs.
  void arrive() { _browser->complete(true); }
  bool browserWaiting() const { return _browser && !_browser->isSettled(); }

  bool session;
  bool browser = true;
  bool browserOpens = true;
  QUrl page{QStringLiteral("https://site.test/auth/desktop?provider=google&state=s1")};
  QString token = QStringLiteral("id-token-of-the-fake");
  std::optional<AuthFailure> tokenFailure;
  std::optional<AuthFailure> signInFailure;
  bool cancelPasswordSignIn = false;
  int tokenRequests = 0;

 private:
  QCoro::Task<AuthAttempt> browserSignIn(Confirm confirm) {
    // As the desktop gateway: an opener for the next page, else the browser, which may fail.
    if (auto opener = std::exchange(_nextOpener, {})) {
      co_await opener(page);
    } else if (!browserOpens) {
      throw AuthFailure(QStringLiteral("browser-unavailable"));
    }
    auto wait = std::make_shared<netmw::detail::SharedResult<bool>>();
    _browser = wait;
    const bool arrived = co_await wait->wait();
    if (!arrived) co_return AuthAttempt::cancelled;
    if (signInFailure) throw *signInFailure;
    session = true;
    co_await confirm();
    co_return AuthAttempt::signedIn;
  }
  QCoro::Task<AuthAttempt> passwordSignIn() {
    if (signInFailure) throw *signInFailure;
    if (cancelPasswordSignIn) co_return AuthAttempt::cancelled;
    session = true;
    co_return AuthAttempt::signedIn;
  }

  QStringList& _journal;
  std::shared_ptr<netmw::detail::SharedResult<bool>> _browser;
  std::function<QCoro::Task<bool>(const QUrl&)> _nextOpener;
};

class FakeProfile final : public AuthProfilePort {
 public:
  explicit FakeProfile(QStringList& journal) : _journal(journal) {}
  bool hasProfile() const override { return profile.has_value(); }
  void setProfile(const UserProfile& user) override {
    _journal << "profile.set " + user.id;
    profile = user;
  }
  void clearProfile() override {
    _journal << "profile.clear";
    if (onClear) onClear();
    profile.reset();
  }
  std::optional<UserProfile> profile;
  std::function<void()> onClear;

 private:
  QStringList& _journal;
};

class FakePush final : public AuthPushPort {
 public:
  explicit FakePush(QStringList& journal) : _journal(journal) {}
  QCoro::Task<> sync() override {
    _journal << "push.sync";
    co_return;
  }
  QCoro::Task<> forget() override {
    _journal << "push.forget";
    if (onForget) onForget();
    co_return;
  }
  std::function<void()> onForget;

 private:
  QStringList& _journal;
};

}  // namespace lyrette::testing
