#include "core/data/sources/auth/desktop_auth_gateway.h"

#include "core/data/sources/auth/auth_failure.h"
#include "core/data/sources/auth/browser_sign_in.h"
#include "core/data/sources/auth/identity_toolkit.h"
#include "core/utils/async/shared_task.h"
#include "core/utils/logging/logger.h"
#include "net_middleware/async_support.h"
#include "net_middleware/exceptions.h"

#include <QSet>

namespace lyrette {

namespace {

// Refresh refusals after which the session is over.
bool endsSession(const QString& code) {
  static const QSet<QString> codes = {
      QStringLiteral("user-token-expired"),    QStringLiteral("user-disabled"),
      QStringLiteral("user-not-found"),        QStringLiteral("invalid-refresh-token"),
      QStringLiteral("missing-refresh-token"), QStringLiteral("invalid-grant-type"),
  };
  return codes.contains(code);
}

QString failureText(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("unknown failure");
  }
}

}  // namespace

struct DesktopAuthGateway::SignInResult : IdentityToolkit::SignInResult {};

DesktopAuthGateway::DesktopAuthGateway(std::shared_ptr<IdentityToolkit> identity,
                                       std::shared_ptr<SecureSessionStore> store,
                                       std::shared_ptr<BrowserSignIn> browser,
                                       std::chrono::seconds reauthWait,
                                       WaitingKey<ProviderCredential> waiting, Clock& clock)
    : _identity(std::move(identity)),
      _store(std::move(store)),
      _browser(std::move(browser)),
      _reauthWait(reauthWait),
      _waiting(std::move(waiting)),
      _clock(clock) {}

DesktopAuthGateway::~DesktopAuthGateway() = default;

QCoro::Task<> DesktopAuthGateway::restore() {
  auto self = shared_from_this();
  auto reading = _store->read();
  auto stored = co_await std::move(reading);
  if (!stored) co_return;
  hold(std::move(*stored));
  logInfo(QStringLiteral("[DesktopAuthGateway] Session restored for ") + _session->uid);
}

std::optional<AuthIdentity> DesktopAuthGateway::identity() const {
  if (!_session) return std::nullopt;
  return AuthIdentity{_session->email, SignInMethods::fromProviders(_session->providerIds)};
}

void DesktopAuthGateway::hold(DesktopSession session) {
  _session = std::move(session);
  ++_generation;
}

void DesktopAuthGateway::forget() {
  _session.reset();
  ++_generation;
  _cachedToken.reset();
  _expiry.reset();
  _refresh.reset();
}

void DesktopAuthGateway::remember(const QString& idToken, std::chrono::seconds lifetime) {
  _cachedToken = idToken;
  _expiry = _clock.elapsed() +
            std::chrono::duration_cast<std::chrono::microseconds>(lifetime - expiryMargin);
}

QCoro::Task<std::optional<QString>> DesktopAuthGateway::idToken(bool forceRefresh) {
  auto self = shared_from_this();
  if (!_session) co_return std::nullopt;
  if (!forceRefresh && _cachedToken && _expiry && _clock.elapsed() < *_expiry) {
    co_return std::optional<QString>(*_cachedToken);
  }
  if (!_refresh) {
    auto refresh = std::make_shared<SharedTask<QString>>(nullptr);
    SharedTask<QString>* identity = refresh.get();
    *refresh = SharedTask<QString>([this, self, identity, session = *_session,
                                    generation = _generation]() -> QCoro::Task<QString> {
      std::exception_ptr failure;
      QString token;
      try {
        auto refreshing = refreshSession(session, generation);
        token = co_await std::move(refreshing);
      } catch (...) {
        failure = std::current_exception();
      }
      // Emptied when it ends either way, so that a later caller starts a refresh of its own.
      if (_refresh.get() == identity) _refresh.reset();
      if (failure) std::rethrow_exception(failure);
      co_return token;
    });
    _refresh = refresh;
  }
  const auto shared = _refresh;
  auto waiting = shared->get();
  const QString token = co_await std::move(waiting);
  co_return std::optional<QString>(token);
}

QCoro::Task<QString> DesktopAuthGateway::refreshSession(DesktopSession session,
                                                        quint64 generation) {
  auto self = shared_from_this();
  std::optional<IdentityToolkit::Tokens> tokens;
  std::optional<AuthFailure> refused;
  try {
    auto refreshing = _identity->refresh(session.refreshToken);
    tokens = co_await std::move(refreshing);
  } catch (const AuthFailure& failure) {
    refused = failure;
  }
  const bool stillHeld = _session && _generation == generation;
  if (refused) {
    if (endsSession(refused->code()) && stillHeld) {
      logWarning(
          QStringLiteral("[DesktopAuthGateway] Session ended by the server (%1), forgetting it")
              .arg(refused->code()));
      forget();
      co_await _store->clear();
    }
    throw *refused;
  }
  if (!stillHeld) {
    throw AuthFailure(QStringLiteral("user-token-expired"),
                      QStringLiteral("session ended locally"));
  }
  remember(tokens->idToken, tokens->expiresIn);
  if (tokens->refreshToken != session.refreshToken) {
    hold(session.withRefreshToken(tokens->refreshToken));
    co_await _store->write(*_session);
  }
  co_return tokens->idToken;
}

QCoro::Task<std::optional<DesktopSession>> DesktopAuthGateway::adopt(
    std::shared_ptr<SignInResult> result, std::shared_ptr<BrowserAttempt> attempt) {
  auto self = shared_from_this();
  std::optional<QString> email = result->email;
  QStringList providerIds{result->providerId};
  std::optional<QString> lookupFailure;
  try {
    auto looking = _identity->lookup(result->tokens.idToken);
    const auto account = co_await std::move(looking);
    email = account.email;
    providerIds = account.providerIds;
  } catch (const AuthFailure& failure) {
    lookupFailure = failure.code();
  }
  if (lookupFailure) {
    logWarning(QStringLiteral("[DesktopAuthGateway] Account lookup failed (%1), keeping what the "
                              "sign-in said")
                   .arg(*lookupFailure));
  }
  if (attempt && attempt->abandoned) co_return std::nullopt;
  remember(result->tokens.idToken, result->tokens.expiresIn);
  const DesktopSession session{result->tokens.refreshToken, result->tokens.uid, email, providerIds};
  hold(session);
  co_await _store->write(session);
  if (attempt && attempt->abandoned) {
    co_await discard(session);
    co_return std::nullopt;
  }
  logInfo(QStringLiteral("[DesktopAuthGateway] Signed in as ") + session.uid);
  co_return session;
}

QCoro::Task<> DesktopAuthGateway::discard(DesktopSession session) {
  auto self = shared_from_this();
  if (!_session || _session->refreshToken != session.refreshToken) co_return;
  forget();
  co_await _store->clear();
}

QCoro::Task<AuthAttempt> DesktopAuthGateway::guard(SignIn signIn) {
  auto self = shared_from_this();
  std::optional<AuthAttempt> answer;
  std::optional<IdpCollision> collision;
  try {
    auto signingIn = signIn();
    answer = co_await std::move(signingIn);
  } catch (const IdpCollision& declined) {
    collision = declined;
  }
  if (collision) {
    _waiting.hold(collision->credential(), collision->email());
    throw AuthFailure(QStringLiteral("account-exists-with-different-credential"));
  }
  if (*answer == AuthAttempt::signedIn) co_await linkWaitingKey();
  co_return *answer;
}

QCoro::Task<> DesktopAuthGateway::linkWaitingKey() {
  auto self = shared_from_this();
  const auto credential = _waiting.takeFor(_session ? _session->email : std::nullopt);
  if (!_session || !_cachedToken || !credential) co_return;
  std::exception_ptr failure;
  try {
    auto linking = _identity->signInWithIdp(*credential, *_cachedToken);
    co_await std::move(linking);
    if (_session) {
      hold(_session->withProviderIds(_session->providerIds + QStringList{credential->providerId}));
      co_await _store->write(*_session);
    }
    logInfo(QStringLiteral("[DesktopAuthGateway] Linked %1 to the account")
                .arg(credential->providerId));
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    logWarning(QStringLiteral("[DesktopAuthGateway] Could not link %1: %2")
                   .arg(credential->providerId, failureText(failure)));
  }
}

QCoro::Task<AuthAttempt> DesktopAuthGateway::passwordSignIn(bool registering, QString email,
                                                            QString password) {
  auto self = shared_from_this();
  auto guarded = guard([this, registering, email, password]() -> QCoro::Task<AuthAttempt> {
    auto signingIn = registering ? _identity->signUp(email, password)
                                 : _identity->signInWithPassword(email, password);
    auto result = std::make_shared<SignInResult>();
    static_cast<IdentityToolkit::SignInResult&>(*result) = co_await std::move(signingIn);
    auto adopting = adopt(result, nullptr);
    co_await std::move(adopting);
    co_return AuthAttempt::signedIn;
  });
  co_return co_await std::move(guarded);
}

QCoro::Task<AuthAttempt> DesktopAuthGateway::signInWithEmail(QString email, QString password) {
  return passwordSignIn(false, std::move(email), std::move(password));
}

QCoro::Task<AuthAttempt> DesktopAuthGateway::registerWithEmail(QString email, QString password) {
  return passwordSignIn(true, std::move(email), std::move(password));
}

QCoro::Task<AuthAttempt> DesktopAuthGateway::signInWithGoogle(Confirm confirm) {
  return browserSignIn(SignInMethod::google, std::move(confirm));
}

QCoro::Task<AuthAttempt> DesktopAuthGateway::signInWithApple(Confirm confirm) {
  return browserSignIn(SignInMethod::apple, std::move(confirm));
}

void DesktopAuthGateway::endAttempt(const std::shared_ptr<BrowserAttempt>& attempt) {
  if (_attempt == attempt) _attempt.reset();
}

QCoro::Task<AuthAttempt> DesktopAuthGateway::browserSignIn(SignInMethod method, Confirm confirm) {
  auto self = shared_from_this();
  if (_attempt) _attempt->abandoned = true;
  const auto attempt = std::make_shared<BrowserAttempt>();
  _attempt = attempt;

  std::optional<BrowserArrival> arrival;
  std::exception_ptr failure;
  try {
    auto waiting = _browser->awaitCredential(method, BrowserIntent::signIn);
    arrival = co_await std::move(waiting);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure || !arrival) {
    endAttempt(attempt);
    if (failure) std::rethrow_exception(failure);
    co_return AuthAttempt::cancelled;
  }

  std::optional<DesktopSession> adopted;
  std::optional<AuthAttempt> exchanged;
  try {
    auto guarded = guard([this, &arrival, &adopted, attempt]() -> QCoro::Task<AuthAttempt> {
      auto exchanging = _identity->signInWithIdp(arrival->credential());
      auto result = std::make_shared<SignInResult>();
      static_cast<IdentityToolkit::SignInResult&>(*result) = co_await std::move(exchanging);
      if (attempt->abandoned) co_return AuthAttempt::cancelled;
      auto adopting = adopt(result, attempt);
      adopted = co_await std::move(adopting);
      co_return adopted ? AuthAttempt::signedIn : AuthAttempt::cancelled;
    });
    exchanged = co_await std::move(guarded);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    const bool abandoned = attempt->abandoned;
    arrival->finish(abandoned ? QStringLiteral("stale") : QStringLiteral("failed"));
    endAttempt(attempt);
    if (!abandoned) std::rethrow_exception(failure);
    co_return AuthAttempt::cancelled;
  }
  if (attempt->abandoned) {
    if (adopted) co_await discard(*adopted);
    logInfo(QStringLiteral(
        "[DesktopAuthGateway] Attempt abandoned during the exchange, no session kept"));
    arrival->finish(QStringLiteral("stale"));
    endAttempt(attempt);
    co_return AuthAttempt::cancelled;
  }
  // From here on abandoning no longer changes the outcome.
  try {
    auto confirming = confirm();
    co_await std::move(confirming);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    arrival->finish(QStringLiteral("failed"));
    endAttempt(attempt);
    std::rethrow_exception(failure);
  }
  arrival->finish();
  endAttempt(attempt);
  co_return AuthAttempt::signedIn;
}

std::optional<QUrl> DesktopAuthGateway::browserPage() const {
  return _browser->pendingPage();
}

void DesktopAuthGateway::openNextSignInWith(std::function<QCoro::Task<bool>(const QUrl&)> opener) {
  _browser->openNextWith(std::move(opener));
}

void DesktopAuthGateway::abandonSignIn() {
  if (_attempt) _attempt->abandoned = true;
  _browser->abandon();
}

QCoro::Task<> DesktopAuthGateway::sendPasswordReset(QString email, QString languageCode) {
  auto self = shared_from_this();
  auto sending = _identity->sendPasswordReset(std::move(email), std::move(languageCode));
  co_await std::move(sending);
}

QCoro::Task<> DesktopAuthGateway::revokeProviderAccess() {
  auto self = shared_from_this();
  const auto account = identity();
  if (!account || account->method != SignInMethod::apple) co_return;
  std::optional<BrowserArrival> arrival;
  bool timedOut = false;
  try {
    auto limited = netmw::detail::withLimit<std::optional<BrowserArrival>>(
        _clock, _reauthWait, _browser->awaitCredential(SignInMethod::apple, BrowserIntent::reauth),
        {}, [wait = _reauthWait] {
          return std::make_exception_ptr(netmw::TimeoutException(QString(), wait));
        });
    arrival = co_await std::move(limited);
  } catch (const netmw::TimeoutException&) {
    timedOut = true;
  }
  if (timedOut) {
    logInfo(QStringLiteral(
        "[DesktopAuthGateway] No answer from the browser for the Apple re-auth, giving up"));
    _browser->abandon();
  }
  if (!arrival) throw AuthFailure(QStringLiteral("user-cancelled"));
  std::exception_ptr failure;
  try {
    const auto accessToken = arrival->credential().accessToken;
    if (!accessToken) throw AuthFailure(QStringLiteral("missing-authorization-code"));
    auto asking = idToken(false);
    const auto token = co_await std::move(asking);
    if (!token) throw AuthFailure(QStringLiteral("user-token-expired"));
    auto revoking = _identity->revokeAppleToken(*accessToken, *token);
    co_await std::move(revoking);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    arrival->finish(QStringLiteral("failed"));
    std::rethrow_exception(failure);
  }
  arrival->finish();
}

QCoro::Task<> DesktopAuthGateway::signOut() {
  auto self = shared_from_this();
  forget();
  co_await _store->clear();
  logInfo(QStringLiteral("[DesktopAuthGateway] Signed out"));
}

}  // namespace lyrette
