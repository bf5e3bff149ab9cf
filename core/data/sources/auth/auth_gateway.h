#pragma once

#include "core/data/sources/auth/auth_records.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace lyrette {

// The account back end as the rest of the app sees it: it holds at most one session, hands
// out the identity tokens the REST API takes as bearer tokens, signs in, registers, asks for
// password-reset mail, revokes provider access before an account is deleted and signs out.
// One per process: the desktop gateway in production, the mock gateway in the mock
// environment. UI thread only.
class AuthGateway {
 public:
  // Awaited by a provider sign-in once it holds the new session and before it reports
  // success; its failure fails the sign-in.
  using Confirm = std::function<QCoro::Task<>()>;

  virtual ~AuthGateway() = default;

  // True while a session is held; never waits.
  virtual bool hasSession() const = 0;
  // Whether a Google or Apple sign-in continues in the system browser.
  virtual bool usesBrowser() const = 0;
  // The page a browser sign-in waits on, for the user to open by hand when no browser came up;
  // none while nothing waits, and always none for a gateway without the browser.
  virtual std::optional<QUrl> browserPage() const { return std::nullopt; }
  // The next browser sign-in hands its page to opener rather than to the browser: a user whose
  // browser did not come up opens it by hand. Nothing for a gateway without the browser.
  virtual void openNextSignInWith(std::function<QCoro::Task<bool>(const QUrl&)> /*opener*/) {}
  // The held session's account; none without a session.
  virtual std::optional<AuthIdentity> identity() const = 0;
  // A currently valid identity token, or none without a session. forceRefresh skips any
  // cached token. A failed refresh (also one the token service refuses) arrives as an
  // AuthFailure.
  virtual QCoro::Task<std::optional<QString>> idToken(bool forceRefresh = false) = 0;

  virtual QCoro::Task<AuthAttempt> signInWithGoogle(Confirm confirm) = 0;
  virtual QCoro::Task<AuthAttempt> signInWithApple(Confirm confirm) = 0;
  virtual QCoro::Task<AuthAttempt> signInWithEmail(QString email, QString password) = 0;
  // Creates an e-mail and password account and signs in.
  virtual QCoro::Task<AuthAttempt> registerWithEmail(QString email, QString password) = 0;
  virtual QCoro::Task<> sendPasswordReset(QString email, QString languageCode) = 0;
  // Abandons a browser sign-in in progress at once; its call then answers cancelled.
  virtual void abandonSignIn() = 0;
  // Before an account is deleted: revokes the provider's authorisation where it needs it.
  virtual QCoro::Task<> revokeProviderAccess() = 0;
  // Forgets the session.
  virtual QCoro::Task<> signOut() = 0;
};

}  // namespace lyrette
