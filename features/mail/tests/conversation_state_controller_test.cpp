#include "features/mail/conversation/controllers/conversation_state_controller.h"
#include "core/data/models/library_share.h"
#include "core/data/sources/remote/api_error.h"
#include "features/mail/tests/scripted_api.h"
#include "tests/support/testing.h"

#include <gtest/gtest.h>

namespace lyrette {
namespace {

using namespace lyrette::testing;

Media track(const QString& id, MediaStatus status = MediaStatus::ready) {
  Track item;
  item.id = id;
  item.status = status;
  item.name = QStringLiteral("Song ") + id;
  return item;
}

ConversationItem letter(const QString& id, std::optional<Reaction> reaction = std::nullopt,
                        std::optional<QString> message = std::nullopt,
                        std::optional<ModerationRule> removed = std::nullopt) {
  return ConversationItem{.id = id,
                          .media = track("t-" + id),
                          .timestamp = QDateTime(QDate(2026, 2, 1), QTime(8, 0)),
                          .reaction = reaction,
                          .reactionMessage = message,
                          .reactionMessageRemoved = removed};
}

LibraryShare answered(const QString& id, std::optional<Reaction> reaction,
                      std::optional<QString> message = std::nullopt) {
  LibraryShare share;
  share.id = id;
  share.reaction = reaction;
  share.reactionMessage = message;
  return share;
}

ApiError refused() {
  return ApiError("about:blank", 500, ApiErrorCode::internalServerError, "no");
}

TEST(ConversationState, HasDataOnceLoadedOrHoldingLetters) {
  EXPECT_FALSE(ConversationState{}.hasData());
  EXPECT_TRUE(ConversationState{.stateType = StateType::success}.hasData());
  EXPECT_TRUE(
      (ConversationState{.stateType = StateType::loading, .items = {letter("a")}}.hasData()));
  EXPECT_FALSE(ConversationState{.stateType = StateType::failure}.hasData());
}

class ConversationControllerTest : public ::testing::Test {
 protected:
  void load(QList<ConversationItem> letters) {
    api->conversation.set({give(std::move(letters))});
    run(controller.loadConversation());
    api->calls.clear();
  }
  const ConversationItem& shown(const QString& id) const {
    for (const ConversationItem& item : controller.state().items) {
      if (item.id == id) return item;
    }
    throw std::logic_error("no such letter");
  }

  std::shared_ptr<ScriptedApi> api = std::make_shared<ScriptedApi>();
  ConversationStateController controller{api, "ann"};
};

TEST_F(ConversationControllerTest, ReactSendsTheMessageTheNoteRuleGives) {
  load({letter("a", Reaction::maybe, "was ok", ModerationRule::spam), letter("b")});
  EXPECT_FALSE(run(controller.react("zzz", Reaction::good)));
  EXPECT_TRUE(api->calls.isEmpty());

  // No message: the letter's message goes again, with its removal rule.
  auto answer = std::make_shared<Gate>();
  api->reactions.set(
      {waitFor<LibraryShare>(answer), give(answered("a", Reaction::good, "was ok"))});
  auto reacting = controller.react("a", Reaction::good);
  EXPECT_EQ(shown("a").reaction, Reaction::good);
  EXPECT_EQ(shown("a").reactionMessage, "was ok");
  EXPECT_EQ(shown("a").reactionMessageRemoved, ModerationRule::spam);
  answer->open();
  EXPECT_TRUE(run(std::move(reacting)));
  EXPECT_EQ(shown("a").reactionMessageRemoved, std::nullopt);  // as the server answered
  EXPECT_EQ(api->calls, QStringList{"reactToShare a good \"was ok\""});

  // A blank message: none is sent and none is shown, nor a rule.
  api->reactions.set({give(answered("a", Reaction::fire))});
  EXPECT_TRUE(run(controller.react("a", Reaction::fire, "   ")));
  EXPECT_EQ(api->calls.last(), "reactToShare a fire");
  EXPECT_EQ(shown("a").reactionMessage, std::nullopt);
  EXPECT_EQ(shown("a").reactionMessageRemoved, std::nullopt);

  api->reactions.set({give(answered("a", std::nullopt))});
  EXPECT_TRUE(run(controller.resetReaction("a")));
  EXPECT_EQ(api->calls.last(), "resetShareReaction a");
  EXPECT_EQ(shown("a").reaction, std::nullopt);
  EXPECT_EQ(controller.items()->count(), 2);
}

TEST_F(ConversationControllerTest, RefusedReactFallsBackToTheNewerServerCopy) {
  // A refresh is under way (cached copy shown, network pending) when the reaction is made.
  load({letter("a")});
  auto network = std::make_shared<Gate>();
  api->conversation.set({give(QList{letter("a")}), waitFor<QList<ConversationItem>>(network),
                         give(QList{letter("a", Reaction::skip, "from the web")})});
  api->reactions.set({fail<LibraryShare>(refused())});
  auto refreshing = controller.refresh();
  auto reacting = controller.react("a", Reaction::fire);
  EXPECT_EQ(shown("a").reaction, Reaction::fire);
  network->open();
  EXPECT_EQ(shown("a").reaction, Reaction::fire);  // the newer copy lies under the edit
  run(std::move(refreshing));
  EXPECT_FALSE(run(std::move(reacting)));
  EXPECT_EQ(shown("a").reaction, Reaction::skip);
  EXPECT_EQ(shown("a").reactionMessage, "from the web");
  EXPECT_TRUE(controller.state().error);
  EXPECT_EQ(controller.state().stateType, StateType::success);
}

TEST_F(ConversationControllerTest, TwoQuickReactionsStackUntilEachAnswers) {
  load({letter("a")});
  auto first = std::make_shared<Gate>();
  auto second = std::make_shared<Gate>();
  api->reactions.add({waitFor<LibraryShare>(first), give(answered("a", Reaction::good))});
  api->reactions.add({waitFor<LibraryShare>(second), give(answered("a", Reaction::fire))});
  auto one = controller.react("a", Reaction::good);
  auto two = controller.react("a", Reaction::fire);
  EXPECT_EQ(shown("a").reaction, Reaction::fire);
  first->open();
  EXPECT_TRUE(run(std::move(one)));
  EXPECT_EQ(shown("a").reaction, Reaction::fire);  // the second change still shows
  second->open();
  EXPECT_TRUE(run(std::move(two)));
  EXPECT_EQ(shown("a").reaction, Reaction::fire);
}

TEST_F(ConversationControllerTest, AResolvedItemReachesEveryLetterThatCarriesIt) {
  ConversationItem one = letter("a");
  ConversationItem two = letter("b");
  one.media = two.media = track("shared", MediaStatus::pending);
  auto ready = std::make_shared<Gate>();
  api->media.set({waitFor<Media>(ready), give(track("shared"))});
  load({one, two, letter("c")});
  ready->open();
  EXPECT_EQ(shown("a").media.core().status, MediaStatus::ready);
  EXPECT_EQ(shown("b").media.core().status, MediaStatus::ready);
}

TEST_F(ConversationControllerTest, AnItemResolvedAtOnceLandsInTheNewList) {
  ConversationItem one = letter("a");
  one.media = track("quick", MediaStatus::pending);
  api->media.set({give(track("quick"))});
  load({one});
  EXPECT_EQ(shown("a").media.core().status, MediaStatus::ready);
}

TEST_F(ConversationControllerTest, FollowsEachPendingItemOnceAndDropsItAfterDisposal) {
  ConversationItem one = letter("a");
  one.media = track("slow", MediaStatus::pending);
  auto ready = std::make_shared<Gate>();
  api->media.set({waitFor<Media>(ready), give(track("slow"))});
  api->conversation.set({give(QList{one})});
  run(controller.loadConversation());
  run(controller.refresh());
  EXPECT_EQ(api->callsOf("awaitMediaReady"), QStringList{"awaitMediaReady slow"});
  controller.dispose();
  ready->open();
  EXPECT_EQ(shown("a").media.core().status, MediaStatus::pending);
}

TEST_F(ConversationControllerTest, LoadFailureAndRefreshBeforeData) {
  api->conversation.set({fail<QList<ConversationItem>>(refused())});
  run(controller.loadConversation());
  EXPECT_EQ(controller.state().stateType, StateType::failure);
  EXPECT_TRUE(controller.state().error);
  // Without data a refresh reads through the cache, and raises its failure.
  EXPECT_THROW(run(controller.refresh()), ApiError);
  EXPECT_EQ(api->calls.last(), "watchConversation ann");

  api->conversation.set({give(QList{letter("a")})});
  run(controller.refresh());
  EXPECT_FALSE(controller.state().error);
  api->conversation.set({fail<QList<ConversationItem>>(refused())});
  run(controller.loadConversation());
  EXPECT_EQ(controller.state().stateType, StateType::success);
  EXPECT_TRUE(controller.state().error);
  EXPECT_EQ(api->calls.last(), "watchConversation ann");
  EXPECT_EQ(controller.name(), "ConversationStateController(ann)");
}

}  // namespace
}  // namespace lyrette
