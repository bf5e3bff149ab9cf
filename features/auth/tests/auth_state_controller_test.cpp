#include "features/auth/controllers/auth_state_controller.h"
#include "core/data/sources/auth/mock_auth_gateway.h"
#include "core/data/sources/local/draft_store.h"
#include "core/data/sources/local/local_traces.h"
#include "core/data/sources/remote/api_error.h"
#include "core/di/tests/mock_api_fixture.h"
#include "features/auth/tests/auth_fakes.h"

#include <QSignalSpy>

using namespace lyrette;
using namespace lyrette::testing;
using namespace std::chrono_literals;

namespace {

// The controller over the REST client of the mock world (the whole HTTP chain), a gateway
// the test plays, and fakes of the profile and push controllers. The quiet retry runs on a
// clock of its own, so that the mock's latencies never move it.
class AuthStateControllerTest : public MockApiFixture {
 protected:
  void SetUp() override {
    MockApiFixture::SetUp();
    drafts = std::make_shared<DatabaseDraftStore>(database, clock);
    traces = std::make_shared<LocalTraces>(
        networkCache, drafts, preferences, LocalTraces::featureTraceKeys(),
        std::vector<LocalTraces::Forgetter>{[this]() -> QCoro::Task<> {
          journal << "traces.wipe";
          co_return;
        }});
  }

  void start(bool storedSession, MockLink link = MockLink::healthy) {
    fakeGateway = std::make_shared<FakeGateway>(journal, storedSession);
    assemble(MockScenario::lived, fakeGateway);
    selectLink(link);
    controller = std::make_unique<AuthStateController>(api, fakeGateway, profile, push, sessionEnd,
                                                       tokenStorage, traces, retryClock);
  }

  const AuthState& state() const { return controller->state(); }

  // Lets queued handlers and the mock's latencies run until nothing is loading any more.
  void settle() {
    const auto loading = [this] { return state().stateType == StateType::loading; };
    for (int i = 0; i < 20000; ++i) {
      QCoreApplication::processEvents();
      if (!loading()) return;
      if (clock.pendingTimers() == 0) {
        // Waiting on the database worker only.
        ASSERT_TRUE(waitUntil([&] { return !loading() || clock.pendingTimers() > 0; }));
        continue;
      }
      clock.advance(10ms);
    }
    FAIL() << "the controller stayed loading";
  }

  template <typename T>
  std::optional<T> failureOf() const {
    if (!state().error) return std::nullopt;
    try {
      std::rethrow_exception(state().error);
    } catch (const T& e) {
      return e;
    } catch (...) {
      return std::nullopt;
    }
  }

  // Signed in through the stored session.
  void startSignedIn() {
    start(true);
    settle();
    ASSERT_TRUE(profile->hasProfile());
    journal.clear();
  }

  QStringList journal;
  ManualClock retryClock;
  std::shared_ptr<DatabaseDraftStore> drafts;
  std::shared_ptr<LocalTraces> traces;
  std::shared_ptr<FakeProfile> profile = std::make_shared<FakeProfile>(journal);
  std::shared_ptr<FakePush> push = std::make_shared<FakePush>(journal);
  std::shared_ptr<FakeGateway> fakeGateway;
  std::unique_ptr<AuthStateController> controller;
};

TEST_F(AuthStateControllerTest, WithoutAStoredSessionItStartsIdleAndChecksNothing) {
  start(false);
  QCoreApplication::processEvents();
  EXPECT_EQ(state(), AuthState::idle());
  EXPECT_EQ(fakeGateway->tokenRequests, 0);
  EXPECT_FALSE(profile->hasProfile());
}

TEST_F(AuthStateControllerTest, AStoredSessionIsVerifiedOnceAndSignsTheUserIn) {
  LogCapture log;
  start(true);
  EXPECT_EQ(state().stateType, StateType::loading);
  settle();
  EXPECT_EQ(state(), AuthState::idle());
  EXPECT_EQ(fakeGateway->tokenRequests, 1);
  EXPECT_EQ(tokenStorage->accessToken(), fakeGateway->token);
  ASSERT_TRUE(profile->hasProfile());
  EXPECT_EQ(profile->profile->username, world().me().username);
  // No owner was recorded yet, so claiming wipes first.
  EXPECT_EQ(journal, QStringList({"gateway.idToken", "traces.wipe",
                                  "profile.set " + world().me().id, "push.sync"}));
  EXPECT_EQ(log.matching("[AuthStateController] User verified: me").size(), 1);
  EXPECT_EQ(log.matching("Token saved to storage").size(), 1);
  // The token itself never reaches a line.
  EXPECT_TRUE(log.matching(fakeGateway->token).isEmpty());
}

TEST_F(AuthStateControllerTest, AnOfflineRestoreStallsAndRetriesQuietlyWithGrowingPauses) {
  LogCapture log;
  start(true, MockLink::offline);
  settle();
  EXPECT_EQ(state().stateType, StateType::failure);
  EXPECT_TRUE(state().restoreStalled);
  EXPECT_TRUE(state().hasError());
  EXPECT_EQ(log.matching("[AuthStateController] Session check stalled, retrying: ").size(), 1);

  // Each wait is counted from the failure before it: 2, 4, 8, 16, 32, then 60 s.
  for (const int seconds : {2, 4, 8, 16, 32, 60, 60}) {
    SCOPED_TRACE(seconds);
    const int before = fakeGateway->tokenRequests;
    retryClock.advance(std::chrono::seconds(seconds) - 1ms);
    EXPECT_EQ(fakeGateway->tokenRequests, before);
    retryClock.advance(1ms);
    EXPECT_EQ(fakeGateway->tokenRequests, before + 1);
    settle();
    EXPECT_TRUE(state().restoreStalled);
  }

  // Back online, the next retry signs in and the pauses start again from 2 s.
  // The same minute passes for the HTTP chain, whose circuit breaker opens after so many failures.
  selectLink(MockLink::healthy);
  clock.advance(60s);
  retryClock.advance(60s);
  settle();
  EXPECT_EQ(state(), AuthState::idle());
  EXPECT_TRUE(profile->hasProfile());
  EXPECT_EQ(retryClock.pendingTimers(), 0);

  selectLink(MockLink::offline);
  drive(controller->verifyToken());
  ASSERT_TRUE(state().restoreStalled);
  const int before = fakeGateway->tokenRequests;
  retryClock.advance(2s);
  EXPECT_EQ(fakeGateway->tokenRequests, before + 1);
}

TEST_F(AuthStateControllerTest, ASessionTheIdentityServiceRefusesIsNotRetried) {
  start(false);
  fakeGateway->session = true;
  fakeGateway->tokenFailure = AuthFailure(QStringLiteral("invalid-refresh-token"));
  drive(controller->verifyToken());
  EXPECT_EQ(state().stateType, StateType::failure);
  EXPECT_FALSE(state().restoreStalled);
  EXPECT_EQ(failureOf<AuthFailure>()->code(), "invalid-refresh-token");
  EXPECT_EQ(retryClock.pendingTimers(), 0);
}

TEST_F(AuthStateControllerTest, ASessionWithoutATokenFailsWithNoToken) {
  start(false);
  fakeGateway->session = true;
  fakeGateway->token.clear();
  drive(controller->verifyToken());
  const auto error = failureOf<ApiError>();
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code(), ApiErrorCode::noToken);
  EXPECT_EQ(error->status(), 401);
  EXPECT_EQ(error->detail(), "No session token");
  EXPECT_FALSE(state().restoreStalled);
}

TEST_F(AuthStateControllerTest, CancellingWhileTheBrowserIsOpenEndsIdleWithoutAnError) {
  start(false);
  auto signingIn = controller->signInWithGoogle();
  EXPECT_EQ(state(), AuthState::loading().copyWith({.awaitingBrowser = true}));
  controller->cancelSignIn();
  drive(std::move(signingIn));
  EXPECT_EQ(state(), AuthState::idle());
  EXPECT_FALSE(profile->hasProfile());
  EXPECT_FALSE(fakeGateway->session);
}

TEST_F(AuthStateControllerTest, ACancelAfterTheBrowserCameBackChangesNothing) {
  start(false);
  auto signingIn = controller->signInWithApple();
  fakeGateway->arrive();
  // The confirmation step runs the verification: the browser wait is over.
  EXPECT_EQ(state(), AuthState::loading());
  controller->cancelSignIn();
  EXPECT_EQ(state(), AuthState::loading());
  drive(std::move(signingIn));
  EXPECT_EQ(state(), AuthState::idle());
  EXPECT_TRUE(profile->hasProfile());
}

TEST_F(AuthStateControllerTest, AVerificationFailureInsideABrowserSignInEndsInFailure) {
  start(false);
  selectLink(MockLink::offline);
  auto signingIn = controller->signInWithGoogle();
  fakeGateway->arrive();
  drive(std::move(signingIn));
  EXPECT_EQ(state().stateType, StateType::failure);
  EXPECT_FALSE(state().awaitingBrowser);
  EXPECT_FALSE(state().restoreStalled);
  EXPECT_FALSE(profile->hasProfile());
  // The gateway keeps its new session for the next start to check again.
  EXPECT_TRUE(fakeGateway->session);
}

TEST_F(AuthStateControllerTest, AFailingBrowserSignInLeavesTheBrowserWaitAndFails) {
  start(false);
  fakeGateway->signInFailure = AuthFailure(QStringLiteral("provider-failed"));
  auto signingIn = controller->signInWithGoogle();
  fakeGateway->arrive();
  drive(std::move(signingIn));
  EXPECT_EQ(state().stateType, StateType::failure);
  EXPECT_FALSE(state().awaitingBrowser);
  EXPECT_EQ(failureOf<AuthFailure>()->code(), "provider-failed");
}

TEST_F(AuthStateControllerTest, LogoutDuringABrowserSignInCancelsItThenSignsOut) {
  startSignedIn();
  auto signingIn = controller->signInWithGoogle();
  ASSERT_TRUE(fakeGateway->browserWaiting());
  auto loggingOut = controller->logout();
  drive(std::move(signingIn));
  drive(std::move(loggingOut));
  EXPECT_EQ(state(), AuthState::idle());
  EXPECT_FALSE(profile->hasProfile());
  EXPECT_EQ(journal.first(), "gateway.abandon");
  EXPECT_TRUE(journal.contains("gateway.signOut"));
}

TEST_F(AuthStateControllerTest, ForgettingFollowsTheSignOutOrder) {
  LogCapture log;
  startSignedIn();
  EXPECT_FALSE(tokenStorage->accessToken().isEmpty());
  // A pending retry must be gone before anything else happens.
  selectLink(MockLink::offline);
  drive(controller->verifyToken());
  ASSERT_EQ(retryClock.pendingTimers(), 1);
  journal.clear();
  push->onForget = [this] {
    journal << QStringLiteral("retry pending: %1").arg(retryClock.pendingTimers());
  };
  profile->onClear = [this] { journal << "token: " + tokenStorage->accessToken(); };
  selectLink(MockLink::healthy);
  drive(controller->logout());
  EXPECT_EQ(journal, QStringList({"gateway.abandon", "push.forget", "retry pending: 0",
                                  "gateway.signOut", "profile.clear", "token: ", "traces.wipe"}));
  EXPECT_EQ(state(), AuthState::idle());
  EXPECT_EQ(log.matching("[AuthStateController] Logged out").size(), 1);
}

TEST_F(AuthStateControllerTest, AFailingDeletionKeepsTheSessionAndFailsTheCaller) {
  startSignedIn();
  const AuthState before = state();
  selectLink(MockLink::offline);
  EXPECT_ANY_THROW(drive(controller->deleteAccount()));
  EXPECT_EQ(state(), before);
  EXPECT_TRUE(profile->hasProfile());
  EXPECT_TRUE(fakeGateway->session);
  EXPECT_FALSE(journal.contains("gateway.signOut"));

  selectLink(MockLink::healthy);
  LogCapture log;
  drive(controller->deleteAccount());
  EXPECT_EQ(journal.filter("gateway.revoke").size(), 2);
  EXPECT_TRUE(journal.contains("gateway.signOut"));
  EXPECT_FALSE(profile->hasProfile());
  EXPECT_TRUE(world().deleted());
  EXPECT_EQ(log.matching("[AuthStateController] Account deleted").size(), 1);
}

struct SessionEndCase {
  const char* name;
  bool signedIn;
  ApiErrorCode code;
  bool gatewayKeepsSession;
  bool signsOut;
  bool failsWithTheError;
};

TEST_F(AuthStateControllerTest, SessionEndsSignOutOnlyWhenTheSessionIsReallyOver) {
  const SessionEndCase cases[] = {
      {"nobody signed in", false, ApiErrorCode::accountSuspended, false, false, false},
      {"suspended", true, ApiErrorCode::accountSuspended, true, true, true},
      {"expired, session kept", true, ApiErrorCode::expiredToken, true, false, false},
      {"expired, session dropped", true, ApiErrorCode::expiredToken, false, true, false},
      {"invalid, session dropped", true, ApiErrorCode::invalidToken, false, true, false},
      {"no token, session kept", true, ApiErrorCode::noToken, true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    journal.clear();
    if (c.signedIn) {
      startSignedIn();
    } else {
      start(false);
    }
    fakeGateway->session = c.gatewayKeepsSession;
    LogCapture log;
    const ApiError error(QStringLiteral("about:blank"),
                         c.code == ApiErrorCode::accountSuspended ? 403 : 401, c.code,
                         QStringLiteral("detail"));
    const AuthState before = state();
    sessionEnd->report(error);
    if (c.failsWithTheError) {
      ASSERT_TRUE(waitUntil([&] { return state().stateType == StateType::failure; }));
      EXPECT_EQ(failureOf<ApiError>(), error);
    } else if (c.signsOut) {
      // A handler queued behind "session ended" finishes after it.
      EXPECT_TRUE(drive(controller->resetPassword("ada@example.org", "en")));
    } else {
      QCoreApplication::processEvents();
      EXPECT_EQ(state(), before);
    }
    EXPECT_EQ(journal.contains("gateway.signOut"), c.signsOut);
    EXPECT_EQ(profile->hasProfile(), c.signedIn && !c.signsOut);
    if (c.signsOut) {
      EXPECT_EQ(journal.first(), "gateway.abandon");
      EXPECT_EQ(log.matching("[AuthStateController] Session ended by server: " + c.code.wireText())
                    .size(),
                1);
    }
  }
}

TEST_F(AuthStateControllerTest, PasswordSignInAnswersTrueOnlyWhenVerified) {
  start(false);
  fakeGateway->cancelPasswordSignIn = true;
  EXPECT_FALSE(drive(controller->signInWithEmail("ada@example.org", "pw")));
  EXPECT_EQ(state(), AuthState::idle());

  fakeGateway->cancelPasswordSignIn = false;
  fakeGateway->signInFailure = AuthFailure(QStringLiteral("wrong-password"));
  EXPECT_FALSE(drive(controller->signInWithEmail("ada@example.org", "pw")));
  EXPECT_EQ(state().stateType, StateType::failure);
  EXPECT_EQ(failureOf<AuthFailure>()->code(), "wrong-password");

  fakeGateway->signInFailure.reset();
  EXPECT_TRUE(drive(controller->registerWithEmail("ada@example.org", "secret")));
  EXPECT_EQ(state(), AuthState::idle());
  EXPECT_TRUE(profile->hasProfile());
}

TEST_F(AuthStateControllerTest, AResetRequestPassesTheLanguageAndAnswersTrue) {
  start(false);
  EXPECT_TRUE(drive(controller->resetPassword("ada@example.org", "pt-BR")));
  EXPECT_EQ(journal, QStringList({"gateway.reset pt-BR"}));
  EXPECT_EQ(state(), AuthState::idle());
}

TEST_F(AuthStateControllerTest, ClearingAMissingErrorChangesNothing) {
  start(false);
  QSignalSpy changes(controller.get(), &StateControllerBase::stateChanged);
  controller->clearError();
  EXPECT_EQ(changes.count(), 0);
  fakeGateway->signInFailure = AuthFailure(QStringLiteral("wrong-password"));
  drive(controller->signInWithEmail("a@b.c", "pw"));
  changes.clear();
  controller->clearError();
  EXPECT_EQ(changes.count(), 1);
  EXPECT_FALSE(state().hasError());
  EXPECT_EQ(state().stateType, StateType::failure);
}

TEST_F(AuthStateControllerTest, TheMockEnvironmentSignsInWithoutABrowserAndSignsOutAgain) {
  auto mock = std::make_shared<MockAuthGateway>(preferences, clock);
  assemble(MockScenario::lived, mock);
  controller = std::make_unique<AuthStateController>(api, mock, profile, push, sessionEnd,
                                                     tokenStorage, traces, retryClock);
  auto signingIn = controller->signInWithApple();
  // Nothing waits in a browser in the mock world.
  EXPECT_EQ(state(), AuthState::loading());
  drive(std::move(signingIn));
  EXPECT_EQ(state(), AuthState::idle());
  EXPECT_TRUE(profile->hasProfile());
  EXPECT_EQ(tokenStorage->accessToken(), MockAuthGateway::mockIdToken);
  EXPECT_EQ(controller->identity(), (AuthIdentity{std::nullopt, SignInMethod::apple}));
  drive(controller->logout());
  EXPECT_FALSE(mock->hasSession());
  EXPECT_EQ(controller->identity(), std::nullopt);
  EXPECT_FALSE(profile->hasProfile());
}

TEST(AuthStateTest, StatesCompareByTheirFieldsAndErrorsByTheirOwnEquality) {
  EXPECT_EQ(AuthState::idle(), AuthState{.stateType = StateType::idle});
  const auto failed = [](std::exception_ptr error) {
    return AuthState::idle().copyWith({.stateType = StateType::failure, .error = error});
  };
  EXPECT_EQ(failed(std::make_exception_ptr(AuthFailure("wrong-password"))),
            failed(std::make_exception_ptr(AuthFailure("wrong-password"))));
  EXPECT_NE(failed(std::make_exception_ptr(AuthFailure("wrong-password"))),
            failed(std::make_exception_ptr(AuthFailure("wrong-password", "detail"))));
  const ApiError suspended("about:blank", 403, ApiErrorCode::accountSuspended, "x");
  EXPECT_EQ(failed(std::make_exception_ptr(suspended)), failed(std::make_exception_ptr(suspended)));
  EXPECT_NE(failed(std::make_exception_ptr(std::runtime_error("a"))),
            failed(std::make_exception_ptr(std::runtime_error("a"))));
  EXPECT_NE(AuthState::idle(), AuthState::idle().copyWith({.restoreStalled = true}));
  EXPECT_NE(AuthState::idle(), AuthState::idle().copyWith({.awaitingBrowser = true}));
}

}  // namespace
