// The sign-in page in a real window over the real AuthScope and auth controller: the e-mail
// journey and a provider door on the mock environment, the browser wait with its Cancel and the
// failure banner over a gateway the test plays, and the invite note.

#include "core/app/config/support_mail.h"
#include "core/app/links/link_intake.h"
#include "core/app/locale/locale_scope.h"
#include "core/data/sources/auth/auth_failure.h"
#include "core/data/sources/auth/mock_auth_gateway.h"
#include "core/data/sources/local/draft_store.h"
#include "core/data/sources/local/local_traces.h"
#include "core/di/tests/mock_api_fixture.h"
#include "features/auth/controllers/auth_state_controller.h"
#include "features/auth/screen/auth_error_text.h"
#include "features/auth/tests/auth_fakes.h"
#include "features/auth/tests/auth_screen_fixture.h"
#include "features/auth/tests/auth_screen_scene.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QtQml/QQmlExtensionPlugin>

// The plugins are imported once for the executable, by auth_scope_test.cpp.

using namespace lyrette;
using namespace lyrette::testing;
using namespace std::chrono_literals;

namespace {

bool activeFocusIn(QQuickItem* item) {
  return item && item->hasActiveFocus();
}

// The real controller over the REST client of the mock world and the mock gateway; only the
// profile controller is a fake (it records the profile the verification loads).
class AuthScreenMockTest : public MockApiFixture {
 protected:
  void SetUp() override {
    MockApiFixture::SetUp();
    drafts = std::make_shared<DatabaseDraftStore>(database, clock);
    traces = std::make_shared<LocalTraces>(networkCache, drafts, preferences,
                                           LocalTraces::featureTraceKeys(),
                                           std::vector<LocalTraces::Forgetter>{});
    assemble(MockScenario::lived, std::make_shared<MockAuthGateway>(preferences, clock));
    controller = std::make_unique<AuthStateController>(api, gateway, profile, nullptr, sessionEnd,
                                                       tokenStorage, traces, retryClock);
    scene = std::make_unique<AuthScreenScene>(controller.get(), clock);
  }

  QStringList journal;
  ManualClock retryClock;
  std::shared_ptr<DatabaseDraftStore> drafts;
  std::shared_ptr<LocalTraces> traces;
  std::shared_ptr<FakeProfile> profile = std::make_shared<FakeProfile>(journal);
  std::unique_ptr<AuthStateController> controller;
  std::unique_ptr<AuthScreenScene> scene;
};

TEST_F(AuthScreenMockTest, AnInvalidAddressIsRefusedThenAValidOneSignsIn) {
  scene->click(scene->find("authEmailDoor"));
  ASSERT_TRUE(waitUntil([&] { return scene->find("authEmailField") != nullptr; }));
  QQuickItem* email = scene->find("authEmailField");
  QQuickItem* password = scene->find("authPasswordField");
  EXPECT_TRUE(activeFocusIn(scene->input("authEmailField")));

  scene->type("ada@example");
  scene->key(Qt::Key_Return);  // moves on
  EXPECT_TRUE(activeFocusIn(scene->input("authPasswordField")));
  scene->type("secret words");
  scene->key(Qt::Key_Return);  // submits
  EXPECT_EQ(email->property("error").toString(), "Enter a valid email address.");
  EXPECT_EQ(password->property("error").toString(), "");
  EXPECT_EQ(controller->state(), AuthState::idle());

  // Typing clears the line at once.
  scene->input("authEmailField")->forceActiveFocus();
  scene->key(Qt::Key_End);
  EXPECT_EQ(email->property("error").toString(), "Enter a valid email address.");
  scene->type(".org");
  EXPECT_EQ(email->property("error").toString(), "");

  scene->input("authPasswordField")->forceActiveFocus();
  scene->key(Qt::Key_Return);
  EXPECT_TRUE(scene->model().busy());
  EXPECT_TRUE(scene->model().emailLit());
  EXPECT_DOUBLE_EQ(scene->model().googleOpacity(), AuthScreenModel::recededOpacity);
  ASSERT_TRUE(runUntil([&] { return profile->hasProfile() && !scene->model().busy(); }));
  EXPECT_EQ(controller->state(), AuthState::idle());
  EXPECT_EQ(scene->model().failureText(), "");

  // Signed out, the page is free again.
  drive(controller->logout());
  EXPECT_FALSE(profile->hasProfile());
  EXPECT_FALSE(scene->model().busy());
}

TEST_F(AuthScreenMockTest, AProviderDoorWaitsItsDelayThenRunsTheMockConfirmPath) {
  scene->click(scene->find("googleDoor"));
  ASSERT_TRUE(waitUntil([&] { return scene->model().busy(); }));
  // Busy at once: both doors refuse presses, the chosen one burns.
  EXPECT_FALSE(scene->find("googleDoor")->property("active").toBool());
  EXPECT_FALSE(scene->find("appleDoor")->property("active").toBool());
  EXPECT_TRUE(scene->model().googleLit());
  EXPECT_DOUBLE_EQ(scene->model().appleOpacity(), AuthScreenModel::recededOpacity);
  EXPECT_DOUBLE_EQ(scene->model().googleOpacity(), 1.0);

  clock.advance(299ms);
  QCoreApplication::processEvents();
  EXPECT_EQ(controller->state(), AuthState::idle());
  clock.advance(1ms);
  QCoreApplication::processEvents();
  EXPECT_EQ(controller->state().stateType, StateType::loading);
  EXPECT_FALSE(controller->state().awaitingBrowser);  // the mock needs no browser
  ASSERT_TRUE(runUntil([&] { return profile->hasProfile() && !scene->model().busy(); }));
  EXPECT_EQ(controller->identity()->method, SignInMethod::google);
}

TEST_F(AuthScreenFakeTest, TheBrowserWaitsCancelStaysEnabledAndFreesThePageAtOnce) {
  openDoor("appleDoor");
  ASSERT_TRUE(controller->state().awaitingBrowser);
  ASSERT_TRUE(waitUntil([&] { return scene->shown("authCancelBrowser") != nullptr; }));
  QQuickItem* cancel = scene->find("authCancelBrowser");
  EXPECT_TRUE(cancel->property("active").toBool());
  EXPECT_FALSE(scene->find("authEmailDoor")->property("active").toBool());
  EXPECT_FALSE(scene->find("appleDoor")->property("active").toBool());

  scene->click(cancel);
  EXPECT_EQ(controller->state(), AuthState::idle());
  EXPECT_FALSE(scene->model().busy());
  EXPECT_TRUE(journal.contains("gateway.abandon"));
  EXPECT_TRUE(scene->find("appleDoor")->property("active").toBool());
  EXPECT_TRUE(waitUntil([&] { return scene->find("authCancelBrowser") == nullptr; }));
}

TEST_F(AuthScreenFakeTest, TheKeyboardReachesADoorLightsItFaintlyAndOpensIt) {
  QQuickItem* door = scene->find("googleDoor");
  for (int tab = 0; tab < 10 && !door->hasActiveFocus(); ++tab) scene->key(Qt::Key_Tab);
  ASSERT_TRUE(door->hasActiveFocus());
  QQuickItem* light = door->parentItem();
  while (light && !light->property("strength").isValid()) light = light->parentItem();
  ASSERT_TRUE(light);
  EXPECT_DOUBLE_EQ(light->property("strength").toDouble(), 0.35);

  scene->key(Qt::Key_Return);
  ASSERT_TRUE(waitUntil([&] { return scene->model().busy(); }));
  EXPECT_DOUBLE_EQ(light->property("strength").toDouble(), 1.0);
  clock.advance(300ms);
  QCoreApplication::processEvents();
  EXPECT_TRUE(controller->state().awaitingBrowser);
  // The busy door lets the keyboard go to the browser wait's Cancel, and Cancel gives it back.
  ASSERT_TRUE(waitUntil([&] { return scene->shown("authCancelBrowser") != nullptr; }));
  EXPECT_TRUE(scene->find("authCancelBrowser")->hasActiveFocus());
  scene->key(Qt::Key_Return);
  EXPECT_EQ(controller->state(), AuthState::idle());
  EXPECT_TRUE(door->hasActiveFocus());
}

TEST_F(AuthScreenFakeTest, AFailureShowsTheBannerWithSupportAndTypingFoldsItAway) {
  openDoor("googleDoor");
  gateway->signInFailure = AuthFailure(QStringLiteral("user-disabled"));
  gateway->arrive();
  ASSERT_TRUE(waitUntil([&] { return scene->find("authErrorBanner") != nullptr; }));
  QQuickItem* banner = scene->find("authErrorBanner");
  const QString message = banner->property("message").toString();
  EXPECT_TRUE(message.startsWith("This account is disabled. Email "));
  EXPECT_TRUE(message.contains(supportAddress()));
  EXPECT_TRUE(banner->property("support").toBool());
  EXPECT_FALSE(scene->model().linkOffered());  // a page that opened has no link to offer
  EXPECT_FALSE(scene->model().busy());         // the page is usable again

  // A failure without the address shows no support button.
  openDoor("googleDoor");
  gateway->signInFailure = AuthFailure(QStringLiteral("provider-failed"));
  gateway->arrive();
  ASSERT_TRUE(waitUntil([&] {
    auto* shown = scene->find("authErrorBanner");
    return scene->model().failureText().startsWith("Couldn't sign in. Try again or") && shown &&
           !scene->model().supportShown();
  }));

  scene->click(scene->find("authEmailDoor"));
  ASSERT_TRUE(waitUntil([&] { return activeFocusIn(scene->input("authEmailField")); }));
  scene->type("a");
  EXPECT_FALSE(controller->state().hasError());
  EXPECT_TRUE(waitUntil([&] { return scene->find("authErrorBanner") == nullptr; }));
}

// No browser at all: the banner offers the sign-in page's link; copied, the page waits for the
// browser the user opened it in by hand, with the wait's Cancel and Copy link.
TEST_F(AuthScreenFakeTest, ABrowserThatCannotOpenOffersTheLinkAndTheSignInWaitsForIt) {
  gateway->browserOpens = false;
  openDoor("appleDoor");
  QQuickItem* copy = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (copy = scene->shown("authCopyFailedLink")) != nullptr; }));
  EXPECT_EQ(scene->model().failureText(),
            LocaleScope::catalogOf(copy).authErrorBrowserUnavailable());
  EXPECT_FALSE(controller->state().awaitingBrowser);

  scene->click(copy);
  ASSERT_TRUE(waitUntil([&] { return scene->model().busy(); }));
  clock.advance(300ms);
  QCoreApplication::processEvents();
  EXPECT_TRUE(journal.contains("gateway.openNextByHand"));
  EXPECT_EQ(QGuiApplication::clipboard()->text(),
            "https://site.test/auth/desktop?provider=google&state=s1&hl=en");
  EXPECT_TRUE(controller->state().awaitingBrowser);
  EXPECT_TRUE(gateway->browserWaiting());
  EXPECT_TRUE(waitUntil([&] { return scene->shown("authCancelBrowser") != nullptr; }));
  EXPECT_TRUE(waitUntil([&] { return scene->find("authErrorBanner") == nullptr; }));
}

// The browser wait's words stand on the burning light of the door that waits: they read at
// least 4.5:1 against the glow behind them (Apple's light is the theme's own text colour).
TEST_F(AuthScreenFakeTest, TheBrowserWaitReadsOverTheDoorsLight) {
  openDoor("appleDoor");
  QQuickItem* wait = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (wait = scene->shown("authBrowserWaitText")) != nullptr; }));
  QQuickItem* glow = scene->find("appleDoor");
  while (glow && !glow->property("strength").isValid()) glow = glow->parentItem();
  ASSERT_TRUE(glow);
  ASSERT_TRUE(waitUntil([&] {
    QQuickItem* layer = findItem(glow, "brandGlow");
    return layer && layer->opacity() == 1.0 && glow->property("strength").toDouble() == 1.0;
  }));
  ASSERT_TRUE(waitUntil([&] { return scene->shown("authCancelBrowser") != nullptr; }));
  const QImage frame = scene->window().grabWindow();
  // Just above the words, at their middle, where the glow is as bright as behind them.
  const QPoint ground = wait->mapToScene(QPointF(wait->width() / 2, -2)).toPoint();
  const auto luminance = [](const QColor& c) {
    const auto channel = [](double v) {
      return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
  };
  const double text = luminance(wait->property("color").value<QColor>());
  const double behind = luminance(frame.pixelColor(ground));
  const double contrast = (std::max(text, behind) + 0.05) / (std::min(text, behind) + 0.05);
  EXPECT_GE(contrast, 4.5) << frame.pixelColor(ground).name().toStdString();
}

TEST_F(AuthScreenFakeTest, AnInviteShowsTheNoteAndOpensTheFormForSigningUp) {
  EXPECT_FALSE(scene->model().inviteWaiting());
  links->inviteSlot().set(InviteLink::fromToken(QStringLiteral("aB3dE5gH7jK9")));
  ASSERT_TRUE(scene->model().inviteWaiting());
  EXPECT_TRUE(waitUntil([&] { return scene->find("authInviteNote")->implicitHeight() > 16; }));

  scene->click(scene->find("authEmailDoor"));
  ASSERT_TRUE(waitUntil([&] { return scene->find("emailFormLogic") != nullptr; }));
  EXPECT_TRUE(scene->find("emailFormLogic")->property("registering").toBool());
  // Taken elsewhere: the note folds away, the open form keeps its mode.
  links->inviteSlot().take();
  EXPECT_TRUE(waitUntil([&] { return scene->find("authInviteNote")->implicitHeight() == 0; }));
  EXPECT_TRUE(scene->find("emailFormLogic")->property("registering").toBool());

  // Escape is a back request: it closes the open form; the next one would leave the page.
  scene->key(Qt::Key_Escape);
  EXPECT_FALSE(scene->model().emailOpen());
  EXPECT_TRUE(scene->model().backRequested());
}

}  // namespace
