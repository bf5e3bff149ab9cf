#include "features/profile/controllers/lastfm_state_controller.h"
#include "core/data/sources/local/preference_store.h"
#include "core/utils/logging/logger.h"
#include "features/profile/tests/lastfm_test_routes.h"
#include "features/profile/tests/loopback_api_fixture.h"

#include <QTemporaryDir>

using namespace lyrette;
using lyrette::testing::kLastfmComplete;
using lyrette::testing::kLastfmConnection;
using lyrette::testing::kLastfmDisconnect;
using lyrette::testing::kLastfmStart;
using lyrette::testing::run;

namespace {

const QByteArray kConnected =
    R"({"connected":true,"username":"ann_fm","connectedAt":"2026-03-01T10:00:00Z"})";
const QByteArray kNotConnected = R"({"connected":false})";

class LastfmStateControllerTest : public lyrette::testing::LoopbackApiFixture {
 protected:
  LastfmStateControllerTest() {
    preferences = run(PreferenceStore::open(dir.filePath("preferences.json")));
    logHandle = Logger::instance().addListener([this](const LogMessage& m) { logs << m.text; });
  }
  ~LastfmStateControllerTest() override { Logger::instance().removeListener(logHandle); }

  std::unique_ptr<LastfmStateController> make() {
    return std::make_unique<LastfmStateController>(
        api,
        [this](QUrl url) -> QCoro::Task<bool> {
          opened << url;
          co_return browserOpens;
        },
        preferences);
  }
  bool storedAwaiting() const { return preferences->getBool("lastfm.awaiting").value_or(false); }

  QTemporaryDir dir;
  std::shared_ptr<PreferenceStore> preferences;
  QList<QUrl> opened;
  bool browserOpens = true;
  QStringList logs;
  int logHandle = 0;
};

TEST_F(LastfmStateControllerTest, PhasesFollowTheStateInTheirOrder) {
  struct Case {
    const char* name;
    LastfmState state;
    LastfmPhase phase;
  };
  const LastfmConnection on{.connected = true, .username = QString("ann")};
  const LastfmConnection off{};
  const Case cases[] = {
      {"nothing yet", {}, LastfmPhase::loading},
      {"loading", {.stateType = StateType::loading}, LastfmPhase::loading},
      {"failed before any answer",
       {.stateType = StateType::failure, .awaiting = true},
       LastfmPhase::failed},
      {"awaiting wins over connected",
       {.stateType = StateType::success, .connection = on, .awaiting = true},
       LastfmPhase::awaiting},
      {"connected", {.stateType = StateType::success, .connection = on}, LastfmPhase::connected},
      {"a failure with a connection shown",
       {.stateType = StateType::success, .connection = on, .error = std::make_exception_ptr(1)},
       LastfmPhase::connected},
      {"not connected",
       {.stateType = StateType::success, .connection = off},
       LastfmPhase::invitation},
  };
  for (const Case& c : cases) EXPECT_EQ(c.state.phase(), c.phase) << c.name;
}

TEST_F(LastfmStateControllerTest, ConnectOpensTheApprovalPageThenACheckCompletes) {
  answers[kLastfmConnection] = {200, kNotConnected};
  answers[kLastfmStart] = {200, R"({"authUrl":"https://www.last.fm/api/auth?token=secret-token"})"};
  auto controller = make();
  drive(controller->load());
  EXPECT_EQ(controller->state().phase(), LastfmPhase::invitation);

  drive(controller->connect());
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened[0].host(), "www.last.fm");
  EXPECT_EQ(controller->state().phase(), LastfmPhase::awaiting);
  EXPECT_TRUE(storedAwaiting());
  // The page the browser was sent to stays at hand, to be copied when no browser showed it.
  EXPECT_EQ(controller->state().approvalLink(), opened[0].toString());
  // A second press while the approval is awaited starts nothing.
  drive(controller->connect());
  EXPECT_EQ(opened.size(), 1);
  EXPECT_EQ(requestsTo(kLastfmStart), 1);

  // Not approved yet: nothing changes, the wait goes on.
  answers[kLastfmComplete] = {409, problem(409, "LASTFM_AUTH_PENDING")};
  const LastfmState before = controller->state();
  EXPECT_EQ(drive(controller->check()), LastfmCheck::pending);
  EXPECT_EQ(controller->state().awaiting, true);
  EXPECT_EQ(controller->state().expired, before.expired);
  EXPECT_FALSE(controller->state().error);

  answers[kLastfmComplete] = {200, kConnected};
  EXPECT_EQ(drive(controller->check()), LastfmCheck::connected);
  EXPECT_EQ(controller->state().phase(), LastfmPhase::connected);
  EXPECT_EQ(controller->state().username(), "ann_fm");
  EXPECT_FALSE(storedAwaiting());
  // The approval page's address never reaches the log.
  for (const QString& line : logs)
    EXPECT_FALSE(line.contains("secret-token")) << line.toStdString();
  EXPECT_TRUE(logs.contains("[LastfmStateController] Connected as ann_fm"));
}

TEST_F(LastfmStateControllerTest, AnApprovalPageThatIsNotHttpsWithAHostIsRefusedUnopened) {
  answers[kLastfmConnection] = {200, kNotConnected};
  for (const char* url : {"http://www.last.fm/api/auth?token=t1", "file:///etc/passwd?token=t1",
                          "https:/no-host?token=t1", "javascript:alert(1)"}) {
    answers[kLastfmStart] = {200, QStringLiteral(R"({"authUrl":"%1"})").arg(url).toUtf8()};
    auto controller = make();
    drive(controller->load());
    bool refused = false;
    try {
      drive(controller->connect());
    } catch (const LastfmAuthUrlRefused&) {
      refused = true;
    } catch (...) {
    }
    EXPECT_TRUE(refused) << url;
    EXPECT_TRUE(opened.isEmpty()) << url;
    EXPECT_FALSE(controller->state().awaiting) << url;
    EXPECT_EQ(controller->state().phase(), LastfmPhase::invitation) << url;
    for (const QString& line : logs) EXPECT_FALSE(line.contains("t1")) << line.toStdString();
  }
  EXPECT_FALSE(storedAwaiting());
}

TEST_F(LastfmStateControllerTest, ABrowserThatDoesNotOpenEndsTheRoad) {
  answers[kLastfmConnection] = {200, kNotConnected};
  answers[kLastfmStart] = {200, R"({"authUrl":"https://www.last.fm/api/auth?token=t"})"};
  browserOpens = false;
  auto controller = make();
  drive(controller->load());
  EXPECT_THROW(drive(controller->connect()), BrowserUnavailableException);
  EXPECT_FALSE(controller->state().awaiting);
  EXPECT_TRUE(controller->state().error);
  EXPECT_EQ(controller->state().phase(), LastfmPhase::invitation);
  EXPECT_TRUE(recorder.errors.join(",").contains("LastfmStateController"));
}

TEST_F(LastfmStateControllerTest, CompletionOutcomesTable) {
  struct Case {
    const char* name;
    int status;
    QByteArray body;
    LastfmCheck result;
    bool awaiting;
    bool expired;
    bool error;
  };
  const Case cases[] = {
      {"expired", 410, problem(410, "LASTFM_AUTH_EXPIRED"), LastfmCheck::expired, false, true,
       false},
      {"never started", 409, problem(409, "LASTFM_AUTH_NOT_STARTED"), LastfmCheck::expired, false,
       true, false},
      {"pending", 409, problem(409, "LASTFM_AUTH_PENDING"), LastfmCheck::pending, true, false,
       false},
      {"other failure", 500, problem(500, "INTERNAL"), LastfmCheck::failed, true, false, true},
  };
  for (const Case& c : cases) {
    run(preferences->setBool("lastfm.awaiting", true));
    answers[kLastfmConnection] = {200, kNotConnected};
    answers[kLastfmComplete] = {c.status, c.body};
    auto controller = make();
    EXPECT_TRUE(controller->state().awaiting) << c.name;  // read from the preference
    drive(controller->load());
    EXPECT_EQ(drive(controller->check()), c.result) << c.name;
    EXPECT_EQ(controller->state().awaiting, c.awaiting) << c.name;
    EXPECT_EQ(controller->state().expired, c.expired) << c.name;
    EXPECT_EQ(bool(controller->state().error), c.error) << c.name;
    // A connection already shown keeps the page out of its failed phase.
    EXPECT_NE(controller->state().phase(), LastfmPhase::failed) << c.name;
    EXPECT_EQ(storedAwaiting(), c.awaiting) << c.name;
  }
}

TEST_F(LastfmStateControllerTest, CancelAndDisconnect) {
  run(preferences->setBool("lastfm.awaiting", true));
  answers[kLastfmConnection] = {200, kConnected};
  answers[kLastfmDisconnect] = {204, {}};
  auto controller = make();
  drive(controller->load());
  // Awaiting wins over the connection the server reports, until cancelled.
  EXPECT_EQ(controller->state().phase(), LastfmPhase::awaiting);
  controller->cancel();
  EXPECT_EQ(controller->state().phase(), LastfmPhase::connected);
  lyrette::testing::waitUntil([&] { return !storedAwaiting(); });

  drive(controller->disconnect());
  EXPECT_EQ(requestsTo(kLastfmDisconnect), 1);
  EXPECT_EQ(controller->state().phase(), LastfmPhase::invitation);
  EXPECT_EQ(controller->state().connection, LastfmConnection{});
  // Not connected any more: a second disconnect calls nobody.
  drive(controller->disconnect());
  EXPECT_EQ(requestsTo(kLastfmDisconnect), 1);
}

TEST_F(LastfmStateControllerTest, AFailingDisconnectIsRepeatedByTheChainAndFailsOnce) {
  answers[kLastfmConnection] = {200, kConnected};
  answers[kLastfmDisconnect] = {503, problem(503, "UNAVAILABLE")};
  auto controller = make();
  drive(controller->load());
  ASSERT_EQ(controller->state().phase(), LastfmPhase::connected);
  // A DELETE of the connection is idempotent on the server: the chain repeats it (three
  // repeats) and the caller sees one failure, with the connection still shown.
  EXPECT_ANY_THROW(drive(controller->disconnect()));
  EXPECT_EQ(requestsTo(kLastfmDisconnect), 4);
  EXPECT_EQ(controller->state().phase(), LastfmPhase::connected);
  EXPECT_TRUE(controller->state().error);
  // The server back: the next disconnect goes through once.
  answers[kLastfmDisconnect] = {204, {}};
  drive(controller->disconnect());
  EXPECT_EQ(requestsTo(kLastfmDisconnect), 5);
  EXPECT_EQ(controller->state().phase(), LastfmPhase::invitation);
}

TEST_F(LastfmStateControllerTest, AFailedFirstLoadShowsTheFailedPhaseEvenWhileAwaiting) {
  run(preferences->setBool("lastfm.awaiting", true));
  answers[kLastfmConnection] = {500, problem(500, "INTERNAL")};
  auto controller = make();
  drive(controller->load());
  EXPECT_EQ(controller->state().phase(), LastfmPhase::failed);
  EXPECT_TRUE(controller->state().awaiting);

  answers[kLastfmConnection] = {200, kNotConnected};
  drive(controller->load());
  EXPECT_EQ(controller->state().phase(), LastfmPhase::awaiting);
  EXPECT_FALSE(controller->state().error);
}

}  // namespace
