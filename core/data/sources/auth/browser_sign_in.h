#pragma once

#include "core/data/sources/auth/auth_records.h"
#include "core/data/sources/auth/provider_credential.h"
#include "core/utils/app_clock.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace lyrette {

class LoopbackResponder;

// Why the browser round trip is made; its name goes into the sign-in page as "intent".
enum class BrowserIntent { signIn, reauth };
// "signIn", "reauth".
QString browserIntentName(BrowserIntent intent);

// What reached the loopback callback: the provider's credential, and the browser's request,
// held open until finish() sends it to the closing page.
class BrowserArrival {
 public:
  struct Answer;
  BrowserArrival(ProviderCredential credential, std::shared_ptr<Answer> answer);

  const ProviderCredential& credential() const { return _credential; }
  // Answers the held request once, with the closing page's error (none for success); later
  // calls do nothing.
  void finish(const std::optional<QString>& error = std::nullopt) const;
  bool isFinished() const;

 private:
  ProviderCredential _credential;
  std::shared_ptr<Answer> _answer;
};

// The Google or Apple sign-in of the desktop: opens the product web site's sign-in page in the
// system browser and waits for the browser to come back to a loopback callback with the
// provider's credential. The listener is bound on the first attempt and stays for the process;
// at most one attempt is pending, bound to it by a fresh random state value. UI thread only.
class BrowserSignIn {
 public:
  // Opens the address in the external browser; whether a browser took it.
  using Opener = std::function<QCoro::Task<bool>(const QUrl&)>;
  using SignInPage = std::function<QUrl(SignInMethod method, BrowserIntent intent, quint16 port,
                                        const QString& state)>;
  // The closing page, with the error when the outcome is not a success.
  using DonePage = std::function<QUrl(const std::optional<QString>& error)>;

  // A held browser request that nobody finishes is sent to the failure page after this long.
  static constexpr std::chrono::seconds heldAnswerLimit{120};

  BrowserSignIn(Opener opener, SignInPage signInPage, DonePage donePage,
                Clock& clock = Clock::system());
  ~BrowserSignIn();
  BrowserSignIn(const BrowserSignIn&) = delete;
  BrowserSignIn& operator=(const BrowserSignIn&) = delete;

  // None when cancelled, abandoned or superseded. Fails with AuthFailure "browser-unavailable"
  // when the listener cannot be bound or the browser cannot be opened, and "provider-failed"
  // when the callback brings no usable token. No time limit: callers impose their own.
  QCoro::Task<std::optional<BrowserArrival>> awaitCredential(SignInMethod method,
                                                             BrowserIntent intent);
  // Ends the pending attempt, if any; its wait answers none.
  void abandon();
  // The next attempt hands its page to opener instead (the user opens it by hand when no
  // browser comes up); the attempts after it go to the browser again.
  void openNextWith(Opener opener) { _nextOpener = std::move(opener); }

  // The sign-in page the pending attempt waits on (without the language), for a user whose
  // browser did not come up to open by hand; none without one.
  std::optional<QUrl> pendingPage() const;

  // The listener's port once bound.
  std::optional<quint16> port() const;

  // 32 bytes of the system's secure random generator, base64url without padding (43 chars).
  static QString makeState();

 private:
  struct Pending;
  struct Callback;
  void onCallback(const Callback& callback);
  void drop(std::shared_ptr<Pending> pending);

  Opener _opener;
  Opener _nextOpener;
  SignInPage _signInPage;
  DonePage _donePage;
  Clock& _clock;
  std::unique_ptr<LoopbackResponder> _listener;
  std::shared_ptr<Pending> _pending;
};

}  // namespace lyrette
