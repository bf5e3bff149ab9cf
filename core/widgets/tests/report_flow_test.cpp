#include "core/widgets/moderation/report_flow.h"
#include "core/data/sources/auth/mock_auth_gateway.h"
#include "core/di/tests/mock_api_fixture.h"
#include "net_middleware/exceptions.h"
#include "tests/support/testing.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace lyrette;
using namespace std::chrono_literals;
using lyrette::testing::LogCapture;
using Stage = ReportFlow::Stage;

namespace {

// A server that answers after 100 ms of the manual clock, or fails with the given error.
struct FakeReports {
  ManualClock clock;
  int calls = 0;
  std::exception_ptr failure;
  std::optional<ReportReason> lastReason;

  static QCoro::Task<void> answer(FakeReports* server) {
    co_await server->clock.sleep(100ms);
    if (server->failure) std::rethrow_exception(server->failure);
  }
  ReportFlow::SendPort port() {
    return [this](ReportTargetKind, ReportReason reason, QString) {
      ++calls;
      lastReason = reason;
      return answer(this);
    };
  }
};

QCoro::Task<bool> answerBlock(bool blocked) {
  co_return blocked;
}

TEST(ReportFlowTest, SendsOneReportAndEndsSent) {
  FakeReports server;
  ReportFlow flow(ReportTargetKind::user, "u-7", "Mina", server.port());
  QSignalSpy stages(&flow, &ReportFlow::stageChanged);
  EXPECT_TRUE(flow.aboutPerson());
  flow.send(ReportReason::spam);
  EXPECT_EQ(flow.stage(), Stage::Sending);
  flow.send(ReportReason::other);  // a second tile before the answer
  server.clock.advance(100ms);
  EXPECT_EQ(flow.stage(), Stage::Sent);
  EXPECT_EQ(server.calls, 1);
  EXPECT_EQ(server.lastReason, ReportReason::spam);
  EXPECT_EQ(stages.count(), 2);
}

TEST(ReportFlowTest, AnExpectedFailureIsAWarningAndBackToTheReasons) {
  FakeReports server;
  server.failure = std::make_exception_ptr(netmw::TransportException("Connection refused"));
  ReportFlow flow(ReportTargetKind::user, "u-7", "Mina", server.port());
  QSignalSpy failed(&flow, &ReportFlow::failed);
  LogCapture log;
  flow.send(ReportReason::harassment);
  server.clock.advance(100ms);
  EXPECT_EQ(flow.stage(), Stage::Reasons);
  EXPECT_EQ(failed.count(), 1);
  EXPECT_EQ(log.matching("[Report]"),
            QStringList{"warning [Report] user u-7 | Connection refused"});

  server.failure = nullptr;  // the user picks a reason again
  flow.send(ReportReason::harassment);
  server.clock.advance(100ms);
  EXPECT_EQ(flow.stage(), Stage::Sent);
  EXPECT_EQ(server.calls, 2);
}

TEST(ReportFlowTest, AnUnexpectedFailureIsReportedWithTheContext) {
  FakeReports server;
  server.failure = std::make_exception_ptr(std::runtime_error("boom"));
  ReportFlow flow(ReportTargetKind::share, "l-1", "Mina", server.port());
  LogCapture log;
  flow.send(ReportReason::inappropriate);
  server.clock.advance(100ms);
  EXPECT_EQ(flow.stage(), Stage::Reasons);
  EXPECT_EQ(log.matching("[Report]"), QStringList{"error [Report] share l-1 | boom"});
}

TEST(ReportFlowTest, ClosingWhileSendingLetsTheRequestFinishQuietly) {
  FakeReports server;
  server.failure = std::make_exception_ptr(netmw::TransportException("Connection reset"));
  auto flow = std::make_unique<ReportFlow>(ReportTargetKind::user, "u-7", "Mina", server.port());
  flow->send(ReportReason::spam);
  flow = nullptr;
  LogCapture log;
  server.clock.advance(100ms);
  EXPECT_EQ(server.calls, 1);
  EXPECT_EQ(log.matching("[Report] user u-7").size(), 1);  // still classified
}

TEST(ReportFlowTest, BlockAndDoneCompleteTheSheet) {
  FakeReports server;
  {
    ReportFlow flow(ReportTargetKind::share, "l-1", "Mina", server.port());
    QSignalSpy completed(&flow, &ReportFlow::completed);
    EXPECT_FALSE(flow.canBlock());
    flow.block();
    flow.done();
    EXPECT_EQ(completed.count(), 1);
  }
  for (const bool blocked : {true, false}) {
    bool asked = false;
    ReportFlow flow(ReportTargetKind::user, "u-7", "Mina", server.port(), [&asked, blocked] {
      asked = true;
      return answerBlock(blocked);
    });
    QSignalSpy completed(&flow, &ReportFlow::completed);
    EXPECT_TRUE(flow.canBlock());
    flow.block();  // only offered once sent
    EXPECT_FALSE(asked);
    flow.send(ReportReason::spam);
    server.clock.advance(100ms);
    flow.block();
    EXPECT_TRUE(asked);
    EXPECT_EQ(completed.count(), blocked ? 1 : 0);
    EXPECT_EQ(flow.stage(), Stage::Sent);
  }
}

// Through the REST client as the app assembles it, into the mock backend.
class ReportFlowOnMockTest : public lyrette::testing::MockApiFixture {
 protected:
  void SetUp() override {
    MockApiFixture::SetUp();
    ASSERT_TRUE(lyrette::testing::run(preferences->setBool("mock.session", true)));
    assemble(MockScenario::lived, std::make_shared<MockAuthGateway>(preferences));
  }
  void settle(const ReportFlow& flow) {
    for (int step = 0; flow.stage() == Stage::Sending && step < 1000; ++step) {
      QCoreApplication::processEvents(QEventLoop::AllEvents);
      if (clock.pendingTimers() > 0) clock.advance(10ms);
    }
  }
};

TEST_F(ReportFlowOnMockTest, ReportsAFriendAndRefusesAStranger) {
  QString friendId;
  for (const auto& person : world().friendsDirectory())
    if (world().isFriend(person.id)) friendId = person.id;
  ASSERT_FALSE(friendId.isEmpty());

  ReportFlow flow(ReportTargetKind::user, friendId, "Friend", ReportFlow::sendThrough(api));
  flow.send(ReportReason::spam);
  settle(flow);
  EXPECT_EQ(flow.stage(), Stage::Sent);

  LogCapture log;
  ReportFlow stranger(ReportTargetKind::user, "nobody", "Nobody", ReportFlow::sendThrough(api));
  QSignalSpy failed(&stranger, &ReportFlow::failed);
  stranger.send(ReportReason::spam);
  settle(stranger);
  EXPECT_EQ(stranger.stage(), Stage::Reasons);
  EXPECT_EQ(failed.count(), 1);
  EXPECT_EQ(log.matching("[Report] user nobody | ").size(), 1)
      << log.lines().join("\n").toStdString();
}

}  // namespace
