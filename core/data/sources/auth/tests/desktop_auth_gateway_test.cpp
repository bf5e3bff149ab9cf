/*
 * Takes the gateway through sign-in, refresh, linking, revocation and sign-out, and checks what is
 * left in memory, in the key store, on the browser's page and in the log. Requests go to a local
 * server that looks up its answer in routes by path when the request arrives, so a test sets a
 * route before the call that needs it. A path in held gets no answer until the test sends one,
 * which lets other calls happen in between. The gateway and the helpers share one in-memory key
 * store, so the helpers can prepare a session or see what was really saved.
 */
#include "core/data/sources/auth/desktop_auth_gateway.h"
#include "core/data/sources/auth/auth_failure.h"
#include "core/data/sources/auth/browser_sign_in.h"
#include "core/data/sources/auth/identity_toolkit.h"
#include "core/data/sources/auth/secret_store.h"
#include "core/data/sources/auth/tests/browser_player.h"
#include "core/data/sources/auth/tests/memory_secret_store.h"
#include "net_middleware/network_client.h"
#include "tests/support/loopback_http_server.h"

#include <QHash>
#include <QNetworkAccessManager>
#include <QNetworkProxy>

#include <nlohmann/json.hpp>

using namespace lyrette;
using namespace lyrette::testing;
using namespace std::chrono_literals;

namespace {

// The last test looks for this text in the log, so it must not occur in an ordinary log line; the
// same goes for the password.
const QString gatewayApiKey = QStringLiteral("AIzaDummyKeyForGatewayTests-0123456789");
const QString password = QStringLiteral("pa55-secret-word");

using Exchange = std::shared_ptr<LoopbackHttpServer::Exchange>;

// The gateway over a fake identity service on 127.0.0.1, the real browser sign-in (the test
// plays the browser) and the session store over the in-memory key store. Time is manual.
class DesktopAuthGatewayTest : public ::testing::Test {
 protected:
  DesktopAuthGatewayTest() {
    manager.setProxy(QNetworkProxy::NoProxy);
    const QUrl base = service.url();
    // Both endpoints get the same base address, so the server tells the calls apart by path alone.
    identity = std::make_shared<IdentityToolkit>(
        gatewayApiKey, std::make_shared<netmw::NetworkClient>(manager),
        IdentityEndpoints::loopbackForTests(base, base), clock);
    browser = std::make_shared<BrowserSignIn>(
        [this](const QUrl& page) -> QCoro::Task<bool> {
          pages.append(page);
          co_return true;
        },
        testSignInPage, testDonePage, clock);
    // Comes after identity and browser, which makeGateway() hands over as they are at that moment.
    gateway = makeGateway();
    service.setHandler([this](Exchange exchange) {
      const QString path = QUrl(QString::fromLatin1(exchange->request().target)).path();
      paths.append(path);
      if (held.contains(path)) {
        // The shared pointer keeps the exchange open until the test responds. A second request to
        // the same path would replace the first one here.
        heldExchanges.insert(path, exchange);
        return;
      }
      // A path without a route gives status 0 and an empty body, so a test must add each route it
      // needs beyond the defaults below.
      const auto route = routes.value(path);
      exchange->respond(route.first, route.second, {{"Content-Type", "application/json"}});
    });
    // The refresh token is the one restoreStored() saves, so by default a refresh does not rotate
    // it. There is no default for signInWithIdp; tests that get that far add their own.
    routes.insert("/v1/token", {200, tokens("id-2", "refresh-1", 3600)});
    routes.insert("/v1/accounts:signInWithPassword",
                  {200, signedIn("id-1", "refresh-1", "ada@example.org")});
    routes.insert(
        "/v1/accounts:lookup",
        {200,
         R"({"users":[{"email":"ada@example.org","providerUserInfo":[{"providerId":"password"}]}]})"});
  }

  std::shared_ptr<DesktopAuthGateway> makeGateway() {
    // Each call gives a gateway with no session of its own over the same key store, which is how a
    // test plays a restart. The 300 s are the wait that the Apple re-authorisation test lets run
    // out.
    return std::make_shared<DesktopAuthGateway>(
        identity, std::make_shared<SecureSessionStore>(secrets), browser, 300s,
        WaitingKey<ProviderCredential>{}, clock);
  }

  static QByteArray tokens(const char* id, const char* refresh, int lifetime) {
    // The lifetime travels as a string. The two-argument arg() fills %1 and %2 in one pass, and
    // the next call fills %3, the lowest marker left.
    return QStringLiteral(
               R"({"id_token":"%1","refresh_token":"%2","expires_in":"%3","user_id":"uid-1"})")
        .arg(id, refresh)
        .arg(lifetime)
        .toUtf8();
  }
  // The names are in camel case here and in snake case in tokens(), as the two kinds of answer
  // differ. The uid is the same in both and in the stored session.
  static QByteArray signedIn(const char* id, const char* refresh, const char* email) {
    return QStringLiteral(
               R"({"idToken":"%1","refreshToken":"%2","expiresIn":"3600","localId":"uid-1","email":"%3"})")
        .arg(id, refresh, email)
        .toUtf8();
  }

  // Signed in through a stored session whose ID token is not cached yet.
  void restoreStored(const QStringList& providers = {"password"}) {
    // Written through a separate store object over the same secrets, so the gateway learns of the
    // session only by restore().
    run(SecureSessionStore(secrets).write({"refresh-1", "uid-1", "ada@example.org", providers}));
    // Forgets the write just made, so that a test counts the gateway's own writes only.
    secrets->writes = 0;
    run(gateway->restore());
    ASSERT_TRUE(gateway->hasSession());
  }

  // Reads what the key store holds, not what the gateway remembers, so the two can be compared.
  std::optional<DesktopSession> stored() { return run(SecureSessionStore(secrets).read()); }
  int count(const QString& path) const { return paths.count(path); }
  quint16 port() const { return *browser->port(); }
  QString state() const { return QUrlQuery(pages.last()).queryItemValue("state"); }

  // Plays the browser coming back from the provider with a Google credential.
  std::unique_ptr<BrowserConnection> comeBack(
      const QString& extra = "&provider=google.com&id_token=g-id") {
    // The port and the state exist only once a page was opened. Pages of earlier attempts satisfy
    // the condition too, and state() takes the last one, so the new page must be there by then.
    EXPECT_TRUE(waitUntil([&] { return !pages.isEmpty(); }));
    auto connection = std::make_unique<BrowserConnection>(port());
    connection->send("GET /callback?state=" + state().toUtf8() + extra.toUtf8() +
                     " HTTP/1.1\r\n\r\n");
    return connection;
  }

  LoopbackHttpServer service;
  QNetworkAccessManager manager;
  // The manager and the clock stand before the objects built over them, so they are destroyed
  // after those.
  ManualClock clock;
  QHash<QString, QPair<int, QByteArray>> routes;
  QSet<QString> held;
  QHash<QString, Exchange> heldExchanges;
  // Held requests are listed too, since the path is added before the check for held.
  QStringList paths;
  QList<QUrl> pages;
  // Set here and not in the constructor's body, because makeGateway() needs it there.
  std::shared_ptr<MemorySecretStore> secrets = std::make_shared<MemorySecretStore>();
  std::shared_ptr<IdentityToolkit> identity;
  std::shared_ptr<BrowserSignIn> browser;
  std::shared_ptr<DesktopAuthGateway> gateway;
};

TEST_F(DesktopAuthGatewayTest, ConcurrentCallersShareOneRefreshAndTheCacheServesUntilItsMargin) {
  restoreStored();
  // Both calls start before either is run. The second asks for a fresh token, but joins the
  // refresh already under way instead of sending another.
  auto first = gateway->idToken();
  auto second = gateway->idToken(true);
  EXPECT_EQ(run(std::move(first)), "id-2");
  EXPECT_EQ(run(std::move(second)), "id-2");
  EXPECT_EQ(count("/v1/token"), 1);
  EXPECT_EQ(run(gateway->idToken()), "id-2");
  EXPECT_EQ(count("/v1/token"), 1);
  // Trusted until 120 s before the token expires.
  clock.advance(3600s - 120s);
  // 3480 s have passed, which leaves exactly 120 s of the 3600. The edge already counts as too
  // old, so the service is asked again.
  run(gateway->idToken());
  EXPECT_EQ(count("/v1/token"), 2);
  // True asks for a new token although the cached one is still good.
  run(gateway->idToken(true));
  EXPECT_EQ(count("/v1/token"), 3);

  // A lifetime of 120 s or less is refreshed on every call.
  routes.insert("/v1/token", {200, tokens("short", "refresh-1", 120)});
  // 120 s of life less the margin of 120 s leaves nothing to cache, so the two plain calls after
  // this one go to the service as well: 3 + 3 = 6.
  run(gateway->idToken(true));
  run(gateway->idToken());
  run(gateway->idToken());
  EXPECT_EQ(count("/v1/token"), 6);
}

TEST_F(DesktopAuthGatewayTest, ARotatedRefreshTokenIsStoredAndAnUnchangedOneIsNot) {
  restoreStored();
  run(gateway->idToken());
  // The answer carried refresh-1 again, the token already stored, so the key store is left alone.
  EXPECT_EQ(secrets->writes, 0);
  routes.insert("/v1/token", {200, tokens("id-3", "refresh-2", 3600)});
  run(gateway->idToken(true));
  EXPECT_EQ(secrets->writes, 1);
  EXPECT_EQ(stored()->refreshToken, "refresh-2");
  // The refresh answer has no e-mail, so it must be kept from the session before.
  EXPECT_EQ(stored()->email, "ada@example.org");
  // The next refresh sends the new token.
  run(gateway->idToken(true));
  EXPECT_TRUE(service.requests().last().body.endsWith("refresh_token=refresh-2"));
}

TEST_F(DesktopAuthGatewayTest, SigningOutDuringARefreshDropsItsAnswer) {
  restoreStored();
  // Holding the answer puts the sign-out between the request and its reply.
  held.insert("/v1/token");
  auto refreshing = gateway->idToken();
  // Signing out before the request has arrived would test another case, and there would be no
  // exchange to respond to.
  ASSERT_TRUE(waitUntil([&] { return heldExchanges.contains("/v1/token"); }));
  run(gateway->signOut());
  // A good answer on purpose: the refresh must fail because the session is gone, not because of
  // what the service said.
  heldExchanges.value("/v1/token")->respond(200, tokens("late", "refresh-9", 3600));
  const AuthFailure failure = failureOf(std::move(refreshing));
  EXPECT_EQ(failure.code(), "user-token-expired");
  EXPECT_EQ(failure.message(), "session ended locally");
  // Without a session there is no token and no failure either.
  EXPECT_EQ(run(gateway->idToken()), std::nullopt);
  EXPECT_EQ(stored(), std::nullopt);
}

TEST_F(DesktopAuthGatewayTest, ARefusedRefreshForgetsTheSessionAndAnOutageKeepsIt) {
  restoreStored();
  // A 503 says nothing about the session, so it stays and a later call may succeed; the refusal of
  // the refresh token below ends it.
  routes.insert("/v1/token", {503, "busy"});
  EXPECT_EQ(failureOf(gateway->idToken()).code(), "service-unavailable");
  EXPECT_TRUE(gateway->hasSession());
  routes.insert("/v1/token", {400, R"({"error":{"message":"INVALID_REFRESH_TOKEN"}})"});
  LogCapture log;
  EXPECT_EQ(failureOf(gateway->idToken()).code(), "invalid-refresh-token");
  EXPECT_FALSE(gateway->hasSession());
  EXPECT_EQ(stored(), std::nullopt);
  EXPECT_EQ(log.matching("[DesktopAuthGateway] Session ended by the server "
                         "(invalid-refresh-token), forgetting it")
                .size(),
            1);
}

TEST_F(DesktopAuthGatewayTest, ABrowserSignInConfirmsBeforeTheBrowserIsAnswered) {
  routes.insert("/v1/accounts:signInWithIdp",
                {200, signedIn("id-1", "refresh-1", "ada@example.org")});
  routes.insert(
      "/v1/accounts:lookup",
      {200,
       R"({"users":[{"email":"ada@example.org","providerUserInfo":[{"providerId":"google.com"}]}]})"});
  // Still null when the sign-in starts. The confirmation runs only after the callback, and the
  // callback is not handled before comeBack() has returned and filled this in.
  std::unique_ptr<BrowserConnection> connection;
  // Starts as true, so the test also fails when the confirmation never runs.
  bool browserAnsweredBeforeConfirm = true;
  auto signingIn = gateway->signInWithGoogle([&]() -> QCoro::Task<> {
    EXPECT_TRUE(gateway->hasSession());
    browserAnsweredBeforeConfirm = connection->answeredYet();
    co_return;
  });
  connection = comeBack();
  EXPECT_EQ(run(std::move(signingIn)), AuthAttempt::signedIn);
  EXPECT_FALSE(browserAnsweredBeforeConfirm);
  EXPECT_EQ(parse(connection->answer()).error(), std::nullopt);
  EXPECT_EQ(gateway->identity(), (AuthIdentity{"ada@example.org", SignInMethod::google}));
  EXPECT_EQ(stored()->providerIds, QStringList{"google.com"});
  EXPECT_EQ(run(gateway->idToken()), "id-1");  // cached from the sign-in
}

TEST_F(DesktopAuthGatewayTest, AFailingConfirmationKeepsTheSessionAndShowsTheFailurePage) {
  routes.insert("/v1/accounts:signInWithIdp",
                {200, signedIn("id-1", "refresh-1", "ada@example.org")});
  auto signingIn = gateway->signInWithApple([]() -> QCoro::Task<> {
    throw AuthFailure("user-disabled");
    // Never reached, but it makes the lambda a coroutine. Without it the exception would leave the
    // call itself instead of the awaited task.
    co_return;
  });
  auto connection = comeBack("&provider=apple.com&id_token=a-id");
  EXPECT_EQ(failureOf(std::move(signingIn)).code(), "user-disabled");
  EXPECT_EQ(parse(connection->answer()).error(), "failed");
  // The session is adopted before the confirmation, so a failure there changes the browser's page
  // and the result, but does not sign the user out.
  EXPECT_TRUE(gateway->hasSession());
  EXPECT_TRUE(stored().has_value());
}

TEST_F(DesktopAuthGatewayTest, CancellingBeforeOrDuringTheExchangeKeepsNoSession) {
  // While the browser shows the provider's page.
  auto signingIn = gateway->signInWithGoogle([]() -> QCoro::Task<> { co_return; });
  ASSERT_TRUE(waitUntil([&] { return !pages.isEmpty(); }));
  gateway->abandonSignIn();
  EXPECT_EQ(run(std::move(signingIn)), AuthAttempt::cancelled);
  EXPECT_FALSE(gateway->hasSession());

  // After the exchange started: the session adopted meanwhile is discarded.
  routes.insert("/v1/accounts:signInWithIdp",
                {200, signedIn("id-1", "refresh-1", "ada@example.org")});
  // Abandons the attempt at the moment the new session is written, so the gateway has to undo both
  // the session in memory and the entry in the key store.
  secrets->onWrite = [this] { gateway->abandonSignIn(); };
  bool confirmed = false;
  LogCapture log;
  signingIn = gateway->signInWithGoogle([&]() -> QCoro::Task<> {
    confirmed = true;
    co_return;
  });
  auto connection = comeBack();
  EXPECT_EQ(run(std::move(signingIn)), AuthAttempt::cancelled);
  // An abandoned attempt must not reach the confirmation, since there is no session left to
  // confirm.
  EXPECT_FALSE(confirmed);
  EXPECT_FALSE(gateway->hasSession());
  EXPECT_EQ(stored(), std::nullopt);
  EXPECT_EQ(parse(connection->answer()).error(), "stale");
  EXPECT_EQ(
      log.matching("[DesktopAuthGateway] Attempt abandoned during the exchange, no session kept")
          .size(),
      1);
}

TEST_F(DesktopAuthGatewayTest, ACollidingCredentialIsLinkedOnceTheUserSignsInToThatAccount) {
  // The collision comes with status 200 and shows only in the body, so the status alone does not
  // tell a sign-in from a collision.
  routes.insert(
      "/v1/accounts:signInWithIdp",
      {200,
       R"({"errorMessage":"FEDERATED_USER_ID_ALREADY_LINKED","needConfirmation":true,"email":"ada@example.org"})"});
  auto signingIn = gateway->signInWithGoogle([]() -> QCoro::Task<> { co_return; });
  auto connection = comeBack();
  EXPECT_EQ(failureOf(std::move(signingIn)).code(), "account-exists-with-different-credential");
  EXPECT_EQ(parse(connection->answer()).error(), "failed");
  EXPECT_FALSE(gateway->hasSession());

  // The same path now serves the link. Its tokens are named differently from those of the password
  // sign-in, so a mix-up would show.
  routes.insert("/v1/accounts:signInWithIdp",
                {200, signedIn("id-x", "refresh-x", "ada@example.org")});
  routes.insert("/v1/accounts:signInWithPassword",
                {200, signedIn("id-1", "refresh-1", "ADA@Example.org")});
  // The address differs from the collision's in case only, and the credential must still be
  // linked.
  routes.insert(
      "/v1/accounts:lookup",
      {200,
       R"({"users":[{"email":"ADA@Example.org","providerUserInfo":[{"providerId":"password"}]}]})"});
  LogCapture log;
  EXPECT_EQ(run(gateway->signInWithEmail("ADA@Example.org", password)), AuthAttempt::signedIn);
  // The link is the last request of the sign-in. It carries the ID token of the account just
  // entered, together with the credential kept from the collision.
  const auto link = nlohmann::json::parse(service.requests().last().body.toStdString());
  EXPECT_EQ(link["idToken"], "id-1");
  EXPECT_EQ(link["postBody"], "id_token=g-id&providerId=google.com");
  // The linked provider is added to the one the lookup gave, without dropping it.
  EXPECT_EQ(stored()->providerIds, QStringList({"password", "google.com"}));
  EXPECT_EQ(gateway->identity()->method, SignInMethod::google);
  EXPECT_EQ(log.matching("[DesktopAuthGateway] Linked google.com to the account").size(), 1);

  // A collision followed by a sign-in to another address drops the waiting credential.
  routes.insert("/v1/accounts:signInWithIdp",
                {200, R"({"errorMessage":"X","needConfirmation":true,"email":"ada@example.org"})"});
  signingIn = gateway->signInWithGoogle([]() -> QCoro::Task<> { co_return; });
  connection = comeBack();
  // The failure is expected; failureOf() reports it if it does not come.
  failureOf(std::move(signingIn));
  routes.insert("/v1/accounts:signInWithPassword",
                {200, signedIn("id-2", "refresh-2", "bob@example.org")});
  routes.insert("/v1/accounts:lookup", {200, R"({"users":[{"email":"bob@example.org"}]})"});
  run(gateway->signInWithEmail("bob@example.org", password));
  routes.insert("/v1/accounts:signInWithPassword",
                {200, signedIn("id-1", "refresh-1", "ada@example.org")});
  routes.insert("/v1/accounts:lookup", {200, R"({"users":[{"email":"ada@example.org"}]})"});
  // Signing in as bob has to drop the credential. The count is taken before ada returns, so one
  // more call here would mean it had been kept and linked after all.
  const int idpCalls = count("/v1/accounts:signInWithIdp");
  run(gateway->signInWithEmail("ada@example.org", password));
  EXPECT_EQ(count("/v1/accounts:signInWithIdp"), idpCalls);
}

TEST_F(DesktopAuthGatewayTest, AnAppleReauthorisationWithoutAnAnswerIsCancelled) {
  restoreStored({"apple.com"});
  auto revoking = gateway->revokeProviderAccess();
  ASSERT_TRUE(waitUntil([&] { return !pages.isEmpty(); }));
  EXPECT_EQ(QUrlQuery(pages.last()).queryItemValue("intent"), "reauth");
  // The full wait given in makeGateway(). It ends as a failure with a code, where an abandoned
  // sign-in gives a plain result.
  clock.advance(300s);
  EXPECT_EQ(failureOf(std::move(revoking)).code(), "user-cancelled");
  // Another account has nothing to revoke and opens no browser.
  run(gateway->signOut());
  restoreStored({"password"});
  run(gateway->revokeProviderAccess());
  // The one page is from the Apple attempt above.
  EXPECT_EQ(pages.size(), 1);
}

TEST_F(DesktopAuthGatewayTest, WithoutASecureStoreTheSessionLivesForThisProcessOnly) {
  secrets->unavailable = true;
  EXPECT_EQ(run(gateway->signInWithEmail("ada@example.org", password)), AuthAttempt::signedIn);
  EXPECT_TRUE(gateway->hasSession());
  EXPECT_EQ(run(gateway->idToken()), "id-1");
  // Stands for the next start of the app: the same key store, in which nothing could be saved.
  auto restarted = makeGateway();
  run(restarted->restore());
  EXPECT_FALSE(restarted->hasSession());
}

TEST_F(DesktopAuthGatewayTest, NoLogLineOfASignInRefreshAndSignOutCarriesASecret) {
  LogCapture log;
  routes.insert("/v1/accounts:signInWithIdp",
                {200, signedIn("idp-id-token", "idp-refresh-token", "ada@example.org")});
  auto signingIn = gateway->signInWithGoogle([]() -> QCoro::Task<> { co_return; });
  auto connection = comeBack(
      "&provider=google.com&id_token=google-id-token&access_token=google-access&nonce=n0nce");
  run(std::move(signingIn));
  // Kept in a local variable that hides the method, hence the this-> in front.
  const QString state = this->state();
  routes.insert("/v1/token", {200, tokens("refreshed-id-token", "rotated-refresh-token", 3600)});
  run(gateway->idToken(true));
  run(gateway->signOut());
  routes.insert("/v1/accounts:signInWithPassword",
                {200, signedIn("password-id-token", "password-refresh-token", "ada@example.org")});
  run(gateway->signInWithEmail("ada@example.org", password));
  // Ends the session from the server's side, so the lines logged on that path are searched as
  // well.
  routes.insert("/v1/token", {400, R"({"error":{"message":"TOKEN_EXPIRED"}})"});
  failureOf(gateway->idToken(true));
  // Each token has a text of its own, so a failure names the one that was logged. The list hides
  // the fixture's key store of the same name from here on.
  const QStringList secrets = {gatewayApiKey,
                               password,
                               state,
                               "idp-id-token",
                               "idp-refresh-token",
                               "google-id-token",
                               "google-access",
                               "n0nce",
                               "refreshed-id-token",
                               "rotated-refresh-token",
                               "password-id-token",
                               "password-refresh-token"};
  // With nothing captured the loops would pass without checking a line.
  ASSERT_FALSE(log.lines().isEmpty());
  for (const QString& line : log.lines()) {
    for (const QString& secret : secrets) {
      EXPECT_FALSE(line.contains(secret))
          << line.toStdString() << " carries " << secret.toStdString();
    }
  }
}

}  // namespace
