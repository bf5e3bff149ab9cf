// The sign-in page in production mode, end to end over loopback: the real page, scope and auth
// controller, the desktop gateway with its identity client and browser sign-in, and the app's
// HTTP chain. One fake service on 127.0.0.1 plays the identity service and the app's server; an
// injected browser launcher plays the browser by calling the loopback callback.

#include "core/app/config/app_environment.h"
#include "core/app/locale/locale_scope.h"
#include "core/data/networking/network_cache.h"
#include "core/data/networking/session_end.h"
#include "core/data/networking/token_storage.h"
#include "core/data/sources/auth/browser_sign_in.h"
#include "core/data/sources/auth/desktop_auth_gateway.h"
#include "core/data/sources/auth/identity_toolkit.h"
#include "core/data/sources/auth/secret_store.h"
#include "core/data/sources/auth/tests/browser_player.h"
#include "core/data/sources/auth/tests/memory_secret_store.h"
#include "core/data/sources/local/cache_database.h"
#include "core/data/sources/local/draft_store.h"
#include "core/data/sources/local/local_traces.h"
#include "core/data/sources/local/preference_store.h"
#include "core/di/api_assembly.h"
#include "core/l10n/app_localizations.h"
#include "core/widgets/toasts/toaster.h"
#include "features/auth/controllers/auth_state_controller.h"
#include "features/auth/tests/auth_fakes.h"
#include "features/auth/tests/auth_screen_scene.h"
#include "features/auth/tests/desktop_auth_parts.h"
#include "net_middleware/network_client.h"
#include "tests/support/fake_xdg_open.h"
#include "tests/support/loopback_http_server.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHash>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QTimer>
#include <QtQml/QQmlExtensionPlugin>

// The plugins are imported once for the executable, by auth_scope_test.cpp.

using namespace lyrette;
using namespace lyrette::testing;
using namespace std::chrono_literals;

namespace {

class AuthProductionJourneyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    manager.setProxy(QNetworkProxy::NoProxy);
    service.setHandler([this](std::shared_ptr<LoopbackHttpServer::Exchange> exchange) {
      const QString path = QUrl(QString::fromLatin1(exchange->request().target)).path();
      paths << path;
      const auto route = routes.value(path, {404, QByteArray(R"({"error":"not found"})")});
      exchange->respond(route.first, route.second, {{"Content-Type", "application/json"}});
    });
    routes.insert(
        "/v1/accounts:signInWithIdp",
        {200,
         R"({"idToken":"id-1","refreshToken":"refresh-1","expiresIn":"3600","localId":"uid-1","email":"ada@example.org"})"});
    routes.insert(
        "/v1/accounts:lookup",
        {200,
         R"({"users":[{"email":"ada@example.org","providerUserInfo":[{"providerId":"google.com"}]}]})"});
    routes.insert("/api/auth/v1/introspect", {200, adaVerified()});

    auto identity = DesktopAuthParts::identity(manager, service.url());
    // The launcher plays the browser: the provider's page sends it straight back to the
    // loopback callback with a Google credential.
    auto browser = std::make_shared<BrowserSignIn>(
        [this](const QUrl& page) -> QCoro::Task<bool> {
          pages << page;
          if (!browserComesBack) co_return browserOpens;
          const QUrlQuery query(page);
          const auto port = static_cast<quint16>(query.queryItemValue("port").toUInt());
          const QByteArray state = query.queryItemValue("state").toUtf8();
          QTimer::singleShot(0, [this, port, state] {
            browserConnection = std::make_unique<BrowserConnection>(port);
            browserConnection->send("GET /callback?state=" + state +
                                    "&provider=google.com&id_token=g-id HTTP/1.1\r\n\r\n");
          });
          co_return true;
        },
        testSignInPage, testDonePage);
    gateway = std::make_shared<DesktopAuthGateway>(
        identity, std::make_shared<SecureSessionStore>(secrets), browser, 300s);

    preferences = run(PreferenceStore::open(dir.filePath("preferences.json")));
    parts = std::make_unique<DesktopAuthParts>(dir, preferences, gateway, service.url());
    controller = std::make_unique<AuthStateController>(parts->api, gateway, profile, nullptr,
                                                       parts->sessionEnd, parts->tokenStorage,
                                                       parts->traces, retryClock);
    scene = std::make_unique<AuthScreenScene>(controller.get(), doorClock);
  }

  QTemporaryDir dir;
  LoopbackHttpServer service;
  QNetworkAccessManager manager;
  QHash<QString, QPair<int, QByteArray>> routes;
  QStringList paths;
  QList<QUrl> pages;
  // Whether the desktop says a browser took the page, and whether that browser comes back.
  bool browserOpens = true;
  bool browserComesBack = true;
  std::unique_ptr<BrowserConnection> browserConnection;
  std::shared_ptr<MemorySecretStore> secrets = std::make_shared<MemorySecretStore>();
  std::shared_ptr<DesktopAuthGateway> gateway;
  std::shared_ptr<PreferenceStore> preferences;
  std::unique_ptr<DesktopAuthParts> parts;
  QStringList journal;
  std::shared_ptr<FakeProfile> profile = std::make_shared<FakeProfile>(journal);
  ManualClock retryClock;
  ManualClock doorClock;
  std::unique_ptr<AuthStateController> controller;
  std::unique_ptr<AuthScreenScene> scene;
};

TEST_F(AuthProductionJourneyTest, TheGoogleDoorSignsInThroughTheBrowserAndTheServer) {
  scene->click(scene->find("googleDoor"));
  ASSERT_TRUE(waitUntil([&] { return scene->model().busy(); }));
  EXPECT_TRUE(pages.isEmpty());  // the door's pause first
  doorClock.advance(300ms);

  const bool signedIn = waitUntil([&] { return profile->hasProfile() && !scene->model().busy(); });
  ASSERT_TRUE(signedIn);
  ASSERT_EQ(pages.size(), 1);
  EXPECT_EQ(QUrlQuery(pages.first()).queryItemValue("provider"), "google");
  EXPECT_EQ(profile->profile->id, "uid-1");
  EXPECT_EQ(parts->tokenStorage->accessToken(), "id-1");
  EXPECT_EQ(controller->state(), AuthState::idle());
  EXPECT_EQ(scene->model().failureText(), "");
  // The identity service saw the credential, then the app's server verified the account.
  EXPECT_LT(paths.indexOf("/v1/accounts:signInWithIdp"), paths.indexOf("/api/auth/v1/introspect"));
  // The browser was sent to the closing page without an error.
  ASSERT_TRUE(browserConnection);
  const Answer answer = parse(browserConnection->answer());
  EXPECT_TRUE(answer.location.startsWith("https://site.test/auth/done"));
  EXPECT_EQ(answer.error(), std::nullopt);
  EXPECT_TRUE(gateway->hasSession());
}

TEST_F(AuthProductionJourneyTest, AWaitLeavesItsPageToCopyAndARefusedLaunchShowsTheFailure) {
  browserComesBack = false;
  scene->click(scene->find("googleDoor"));
  doorClock.advance(300ms);
  ASSERT_TRUE(waitUntil([&] { return scene->shown("authCopyBrowserLink") != nullptr; }));
  ASSERT_EQ(pages.size(), 1);
  QGuiApplication::clipboard()->clear();
  scene->click(scene->shown("authCopyBrowserLink"));
  // The page the browser was asked for, in the page's language, state and port included.
  QUrl expected = pages.first();
  QUrlQuery query(expected);
  query.addQueryItem("hl", "en");
  expected.setQuery(query);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), expected.toString(QUrl::FullyEncoded));
  scene->click(scene->shown("authCancelBrowser"));
  ASSERT_TRUE(waitUntil([&] { return !scene->model().busy(); }));

  // The desktop found no browser: the failure, not the wait.
  browserOpens = false;
  scene->click(scene->find("googleDoor"));
  doorClock.advance(300ms);
  ASSERT_TRUE(waitUntil([&] { return !scene->model().failureText().isEmpty(); }));
  EXPECT_EQ(scene->model().failureText(),
            LocaleScope::catalogOf(scene->find("screen")).authErrorBrowserUnavailable());
  EXPECT_FALSE(scene->model().awaitingBrowser());
  EXPECT_FALSE(gateway->browserPage());
}

TEST_F(AuthProductionJourneyTest, ASiteLinkNoBrowserTookIsOfferedToCopy) {
  FakeXdgOpen xdgOpen(3);
  Toaster* toaster = Toaster::of(scene->find("screen"));
  ASSERT_TRUE(toaster);
  QMetaObject::invokeMethod(scene->find("termsLink"), "open");
  ASSERT_TRUE(waitUntil([&] { return toaster->count() == 1; }));
  const AppLocalizations& texts = LocaleScope::catalogOf(scene->find("screen"));
  EXPECT_EQ(toaster->textAt(0), texts.profileLastfmOpenFailed());
  EXPECT_EQ(toaster->data(toaster->index(0), Toaster::actionLabelRole).toString(),
            texts.commonCopyLink());
  ASSERT_EQ(xdgOpen.opened().size(), 1);
  QGuiApplication::clipboard()->clear();
  toaster->activate(toaster->data(toaster->index(0), Toaster::idRole).toInt());
  EXPECT_EQ(QGuiApplication::clipboard()->text(), xdgOpen.opened().first());
  EXPECT_TRUE(xdgOpen.opened().first().endsWith("/terms?hl=en"));
}

}  // namespace
