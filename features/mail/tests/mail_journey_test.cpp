#include "core/data/sources/auth/mock_auth_gateway.h"
#include "core/di/tests/mock_api_fixture.h"
#include "features/mail/controllers/mail_state_controller.h"
#include "features/mail/conversation/controllers/conversation_state_controller.h"
#include "features/reads/controllers/read_marks_state_controller.h"

#include <gtest/gtest.h>

namespace lyrette {
namespace {

using lyrette::testing::LogCapture;

// The mail feature through the chain the app assembles, into the mock backend over the
// "lived" scenario with a signed-in mock session.
class MailJourneyTest : public lyrette::testing::MockApiFixture {
 protected:
  void SetUp() override {
    MockApiFixture::SetUp();
    ASSERT_TRUE(lyrette::testing::run(preferences->setBool("mock.session", true)));
    assemble(MockScenario::lived, std::make_shared<MockAuthGateway>(preferences));
  }

  // Lets time pass on the manual clock, running what falls due.
  void wait(std::chrono::milliseconds duration) {
    drive([](ManualClock& on, std::chrono::milliseconds delay) -> QCoro::Task<> {
      co_await on.sleep(delay);
    }(clock, duration));
  }
};

TEST_F(MailJourneyTest, LoadMailOpenAConversationReactAndMarkItRead) {
  LogCapture log;
  MailStateController mail(api, clock);
  drive(mail.loadMail());
  ASSERT_EQ(mail.state().stateType, StateType::success);
  ASSERT_TRUE(mail.state().self.has_value());
  ASSERT_FALSE(mail.state().friends.isEmpty());

  // A friend whose thread holds a received letter without a reaction.
  QString friendId;
  QString letterId;
  for (const Correspondent& row : mail.state().friends) {
    for (const ConversationItem& item : world().conversation(row.id)) {
      if (item.direction == ConversationDirection::received && !item.reaction && item.seq > 0) {
        friendId = row.id;
        letterId = item.id;
        break;
      }
    }
    if (!friendId.isEmpty()) break;
  }
  ASSERT_FALSE(letterId.isEmpty()) << "the scenario holds no unreacted received letter";

  ConversationStateController conversation(api, friendId);
  drive(conversation.loadConversation());
  ASSERT_EQ(conversation.state().stateType, StateType::success);
  EXPECT_EQ(conversation.state().items.size(), world().conversation(friendId).size());

  EXPECT_TRUE(drive(conversation.react(letterId, Reaction::good, QStringLiteral("nice"))));
  drive(conversation.refresh());
  const auto letter =
      std::find_if(conversation.state().items.begin(), conversation.state().items.end(),
                   [&letterId](const ConversationItem& item) { return item.id == letterId; });
  ASSERT_NE(letter, conversation.state().items.end());
  EXPECT_EQ(letter->reaction, Reaction::good);
  EXPECT_EQ(letter->reactionMessage, QStringLiteral("nice"));

  // The thread is seen: the read marks take it at once and write it once, 300 ms later.
  ReadMarksStateController reads(api, clock);
  drive(reads.load());
  ASSERT_EQ(reads.state().stateType, StateType::success);
  SeqRanges shown;
  for (const ConversationItem& item : conversation.state().items) {
    if (item.seq > 0) shown = shown.unionWith(SeqRanges::span(item.seq, item.seq));
  }
  reads.seeConversation(friendId, shown);
  reads.seeConversation(friendId, shown);
  EXPECT_TRUE(reads.state().marks.conversationOf(friendId).covers(shown));
  wait(std::chrono::seconds(1));
  const QString path =
      QStringLiteral("[MockBackend] PUT /reads/v1/conversations/") + friendId + " -> ";
  EXPECT_EQ(log.matching(path).size(), 1) << log.matching("[MockBackend]").join('\n').toStdString();
  ASSERT_TRUE(world().conversationRead(friendId).has_value());
  EXPECT_TRUE(world().conversationRead(friendId)->covers(shown));
}

}  // namespace
}  // namespace lyrette
