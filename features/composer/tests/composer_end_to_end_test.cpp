#include "core/app/dependencies.h"
#include "core/data/sources/auth/mock_auth_gateway.h"
#include "core/data/sources/local/draft_store.h"
#include "core/l10n/app_localizations.h"
#include "core/scopes/dependencies_scope.h"
#include "features/composer/controllers/composer_scope.h"
#include "features/composer/controllers/composer_state_controller.h"
#include "features/composer/controllers/send_flow.h"
#include "features/composer/data/composer_api.h"
#include "features/composer/data/composer_drafts.h"
#include "features/composer/data/send_counts.h"
#include "features/composer/screen/token_composer_model.h"
#include "features/composer/tests/composer_fakes.h"
#include "features/composer/tests/composer_mock_fixture.h"

#include <algorithm>

using namespace lyrette;
using namespace std::chrono_literals;

namespace {

using ComposerEndToEndTest = lyrette::testing::ComposerMockTest;

// A letter to a friend through the real chain into the mock backend: it lands in the world and
// in the friend's conversation, and its draft is gone.
TEST_F(ComposerEndToEndTest, ALetterToAFriendArrivesInTheirConversation) {
  const auto mail = latest(api->watchCorrespondents(true));
  ASSERT_FALSE(mail.friends.isEmpty());
  const QString friendId = mail.friends.first().id;
  const Media item = world().libraryShares().first().media;
  ASSERT_FALSE(item.core().links.isEmpty());

  auto drafts =
      std::make_shared<ComposerDrafts>(std::make_shared<DatabaseDraftStore>(database, clock));
  const ComposerIntent intent{.recipientId = friendId, .recipientsLocked = true};
  auto controller = std::make_unique<ComposerStateController>(
      ComposerApi::over(api), std::make_shared<SendCounts>(preferences), drafts, intent, clock);
  drive(controller->init());
  EXPECT_EQ(controller->state().stateType, StateType::success);
  EXPECT_EQ(controller->state().recipients.last().id, "me");

  drive(controller->setUrl(item.core().links.first().url));
  ASSERT_TRUE(controller->state().media);
  controller->setNote("for the long drive");
  controller->setVibe(Vibe::tenderness);
  clock.advance(400ms);
  ASSERT_TRUE(lyrette::testing::waitUntil([&] {
    const auto saved = lyrette::testing::run(drafts->load(intent));
    return saved && saved->note == "for the long drive";
  }));

  auto port = std::make_shared<lyrette::testing::RecordingPort>();
  EXPECT_TRUE(drive(sendAndClose(port, controller.get())));
  EXPECT_EQ(port->events, QStringList{"close"});
  EXPECT_TRUE(controller->state().sent);

  const auto& outbox = world().outbox();
  ASSERT_FALSE(outbox.isEmpty());
  EXPECT_EQ(outbox.first().sentTo.id, friendId);
  EXPECT_EQ(outbox.first().yourMessage, QString("for the long drive"));
  const auto thread = latest(api->watchConversation(friendId, true));
  const bool arrived =
      std::any_of(thread.begin(), thread.end(), [&](const ConversationItem& letter) {
        return letter.id == outbox.first().id &&
               letter.media.core().id == controller->state().media->core().id &&
               letter.note == QString("for the long drive") && letter.vibe == Vibe::tenderness;
      });
  EXPECT_TRUE(arrived);
  ASSERT_TRUE(
      lyrette::testing::waitUntil([&] { return !lyrette::testing::run(drafts->load(intent)); }));
  EXPECT_EQ(SendCounts(preferences).of(friendId), 1);
}

// The scope builds its composer from the Dependencies record once, starts it at once, and
// views below find it; a view outside any composer gets the scope error.
TEST_F(ComposerEndToEndTest, AScopeBuildsItsComposerFromTheDependencies) {
  DependencyInherited root(composerDependencies());
  QQuickItem outside(&root);
  EXPECT_THROW(ComposerScope::stateOf(&outside), ScopeError);

  const QString friendId = world().friendsDirectory().first().id;
  auto scope = std::make_unique<ComposerScope>(&root);
  scope->setIntent(ComposerIntent{.recipientId = friendId});
  QQuickItem view(scope.get());
  auto* attached = ComposerScope::qmlAttachedProperties(&view);  // what QML attaches to a view
  EXPECT_EQ(attached->scope(), scope.get());
  EXPECT_FALSE(attached->controller());

  scope->build();
  ComposerStateController* controller = scope->controller();
  ASSERT_TRUE(controller);
  EXPECT_EQ(attached->controller(), controller);
  controller->setNote("before the opening ends");  // accepted at once
  EXPECT_EQ(&ComposerScope::scopeControllerOf(&view), scope.get());
  scope->setIntent(ComposerIntent{});
  scope->build();
  EXPECT_EQ(scope->controller(), controller);  // built once; a later intent changes nothing
  ASSERT_TRUE(lyrette::testing::waitUntil([&] {
    clock.advance(10ms);
    return ComposerScope::stateOf(&view).stateType == StateType::success;
  }));
  EXPECT_EQ(ComposerScope::stateOf(&view).selectedRecipientIds, QStringList{friendId});
  EXPECT_EQ(attached->state().note, "before the opening ends");
  EXPECT_FALSE(scope->dispatched());

  // The letter editor bound to the scope: a typed link is lifted out, resolved on the mock, and
  // the words around it start the note.
  TokenComposerModel editor;
  editor.setScope(scope.get());
  controller->setNote("");
  const QString link = world().libraryShares().first().media.core().links.first().url;
  editor.input("check this " + link);
  EXPECT_EQ(editor.text(), "check this");
  ASSERT_TRUE(lyrette::testing::waitUntil([&] {
    clock.advance(10ms);
    return controller->state().note == "check this";
  }));
  EXPECT_TRUE(editor.letterStage());
  EXPECT_EQ(controller->state().media->core().id, world().libraryShares().first().media.core().id);
}

}  // namespace
