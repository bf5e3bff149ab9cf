#include "features/auth/screen/auth_screen_model.h"
#include "features/auth/screen/brand_light.h"

#include "net_middleware/async_support.h"
#include "tests/support/testing.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <deque>

using namespace lyrette;
using namespace std::chrono_literals;

namespace {

const AuthState loadingState = AuthState::loading();
const AuthState browserWait = AuthState::loading().copyWith({.awaitingBrowser = true});

// The page over flows that wait until the test lets each one end.
class AuthScreenModelTest : public ::testing::Test {
 protected:
  QCoro::Task<> flow(QString name) {
    journal << name;
    auto& gate = gates.emplace_back();
    auto waiting = gate.wait();
    co_await std::move(waiting);
    journal << name + " ended";
  }

  AuthDoors doors() {
    return {
        .signInWithGoogle = [this] { return flow(QStringLiteral("google")); },
        .signInWithApple = [this] { return flow(QStringLiteral("apple")); },
        .cancelSignIn = [this] { journal << QStringLiteral("cancel"); },
    };
  }

  void press(SignInMethod method) { running.push_back(model->openDoor(method)); }

  ManualClock clock;
  QStringList journal;
  std::deque<netmw::detail::SharedResult<bool>> gates;
  std::unique_ptr<AuthScreenModel> model = std::make_unique<AuthScreenModel>(clock, doors());
  std::vector<QCoro::Task<>> running;
};

TEST_F(AuthScreenModelTest, DoorIsBusyDuringThePauseAndStartsItsFlowAfter300ms) {
  press(SignInMethod::google);
  EXPECT_TRUE(model->busy());
  EXPECT_TRUE(model->lit(SignInMethod::google));
  EXPECT_EQ(model->recede(SignInMethod::google), 1.0);
  EXPECT_EQ(model->recede(SignInMethod::apple), 0.45);
  EXPECT_EQ(model->recede(SignInMethod::email), 0.45);

  // A second press during the pause is a press on a disabled door.
  press(SignInMethod::apple);
  clock.advance(299ms);
  EXPECT_TRUE(journal.isEmpty());
  clock.advance(1ms);
  EXPECT_EQ(journal, QStringList{"google"});

  gates.front().complete(true);
  EXPECT_EQ(journal, (QStringList{"google", "google ended"}));
  EXPECT_FALSE(model->busy());
  EXPECT_EQ(model->door(), SignInMethod::google);  // never set back
  EXPECT_EQ(model->recede(SignInMethod::apple), 1.0);
}

TEST_F(AuthScreenModelTest, PageGoneDuringThePauseNeverStartsTheFlow) {
  press(SignInMethod::apple);
  model.reset();
  clock.advance(1s);
  EXPECT_TRUE(journal.isEmpty());
}

TEST_F(AuthScreenModelTest, CancelFreesThePageAtOnceAndALateFlowChangesNothing) {
  press(SignInMethod::google);
  clock.advance(300ms);
  model->setAuthState(browserWait);

  model->cancelDoor();
  model->setAuthState(AuthState::idle());  // the controller's cancel
  EXPECT_EQ(journal, (QStringList{"google", "cancel"}));
  EXPECT_FALSE(model->busy());

  // A new door holds its own ticket; the first flow ending late must not clear it.
  press(SignInMethod::apple);
  gates.front().complete(false);
  EXPECT_TRUE(model->busy());
  EXPECT_TRUE(model->lit(SignInMethod::apple));
  clock.advance(300ms);
  gates.back().complete(true);
  EXPECT_FALSE(model->busy());
}

TEST_F(AuthScreenModelTest, PageGoneDuringTheFlowIsLeftAlone) {
  press(SignInMethod::google);
  clock.advance(300ms);
  model.reset();
  gates.front().complete(true);
  EXPECT_EQ(journal, (QStringList{"google", "google ended"}));
}

TEST_F(AuthScreenModelTest, BusyRule) {
  // A loading state the page did not start (a stored session being checked) dims every door.
  model->setAuthState(loadingState);
  EXPECT_TRUE(model->busy());
  for (auto method : {SignInMethod::google, SignInMethod::apple, SignInMethod::email}) {
    EXPECT_FALSE(model->lit(method));
    EXPECT_EQ(model->recede(method), 0.45);
  }
  press(SignInMethod::google);
  clock.advance(1s);
  EXPECT_TRUE(journal.isEmpty());

  // A failure frees the page.
  model->setAuthState(
      AuthState::idle().copyWith({.stateType = StateType::failure,
                                  .error = std::make_exception_ptr(std::runtime_error("x"))}));
  EXPECT_FALSE(model->busy());

  // The e-mail form's call: its door is lit while the controller loads.
  model->startEmail();
  model->setAuthState(loadingState);
  EXPECT_TRUE(model->lit(SignInMethod::email));
  EXPECT_EQ(model->recede(SignInMethod::email), 1.0);
  EXPECT_EQ(model->recede(SignInMethod::google), 0.45);
}

TEST_F(AuthScreenModelTest, BackClosesTheOpenFormUnlessBusy) {
  EXPECT_TRUE(model->backRequested());  // form closed: the page lets it through

  model->openEmail();
  ASSERT_TRUE(model->emailOpen());
  model->setAuthState(loadingState);
  EXPECT_FALSE(model->backRequested());
  EXPECT_TRUE(model->emailOpen());

  model->setAuthState(AuthState::idle());
  EXPECT_FALSE(model->backRequested());
  EXPECT_FALSE(model->emailOpen());
  EXPECT_TRUE(model->backRequested());
}

TEST_F(AuthScreenModelTest, ContinueWithEmailIsDisabledWhileBusy) {
  model->setAuthState(loadingState);
  model->openEmail();
  EXPECT_FALSE(model->emailOpen());
}

TEST_F(AuthScreenModelTest, BannerIsRevealedOncePerNewText) {
  const std::optional<QString> none;
  const std::optional<QString> a = QStringLiteral("No connection");
  const std::optional<QString> b = QStringLiteral("Incorrect password.");
  const struct {
    std::optional<QString> text;
    bool reveal;
  } builds[] = {{none, false}, {a, true}, {a, false}, {none, false},
                {a, true},     {b, true}, {a, true}};
  for (std::size_t i = 0; i < std::size(builds); ++i) {
    EXPECT_EQ(model->revealBanner(builds[i].text), builds[i].reveal) << "build " << i;
  }
}

TEST(AuthColumn, WidthRule) {
  const struct {
    double window, side, width;
  } rows[] = {{300, 16, 268}, {432, 16, 400}, {500, 50, 400}, {1000, 300, 400}};
  for (const auto& row : rows) {
    EXPECT_EQ(AuthColumn::sidePadding(row.window), row.side) << row.window;
    EXPECT_EQ(AuthColumn::width(row.window), row.width) << row.window;
  }
}

TEST(BrandLight, StrengthTable) {
  const struct {
    BrandLightInput input;
    double strength;
  } rows[] = {
      {{.active = true}, 1.0},
      {{.active = true, .enabled = false, .hovered = true}, 1.0},
      {{.active = true, .enabled = true, .pressed = true}, 1.0},
      {{.enabled = true}, 0.0},
      {{.enabled = true, .hovered = true}, 0.35},
      {{.enabled = true, .pressed = true}, 0.35},
      {{.enabled = true, .focused = true, .keyboardMode = true}, 0.35},
      {{.enabled = true, .focused = true, .keyboardMode = false}, 0.0},
      {{.enabled = false, .hovered = true, .pressed = true, .focused = true}, 0.0},
  };
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    EXPECT_EQ(brandLightStrength(rows[i].input), rows[i].strength) << "row " << i;
  }
}

TEST(BrandLight, OnlyABurningLightOfSeveralColoursSweeps) {
  EXPECT_TRUE(brandLightSweeps(true, 4, false));
  EXPECT_FALSE(brandLightSweeps(true, 1, false));
  EXPECT_FALSE(brandLightSweeps(false, 4, false));
  EXPECT_FALSE(brandLightSweeps(true, 4, true));
}

TEST(BrandLight, PressEndsAfterADragOfMoreThan18px) {
  BrandLightPress press;
  EXPECT_TRUE(press.down(1, {10, 10}));
  EXPECT_FALSE(press.down(2, {50, 50}));  // a second pointer changes nothing
  EXPECT_FALSE(press.move(2, {200, 200}));
  EXPECT_FALSE(press.move(1, {28, 10}));  // exactly 18 px
  EXPECT_TRUE(press.pressed());
  EXPECT_TRUE(press.move(1, {28.5, 10}));
  EXPECT_FALSE(press.pressed());
  EXPECT_FALSE(press.down(3, {0, 0}));  // still tracked until it ends
  EXPECT_FALSE(press.end(2));
  EXPECT_FALSE(press.end(1));  // tracking ends; pressed was already cleared
  EXPECT_TRUE(press.down(3, {0, 0}));
  EXPECT_TRUE(press.end(3));
}

}  // namespace
