#include "features/composer/controllers/send_flow.h"
#include "core/data/sources/local/preference_store.h"
#include "core/l10n/app_localizations.h"
#include "features/composer/controllers/composer_state_controller.h"
#include "features/composer/data/composer_drafts.h"
#include "features/composer/data/send_counts.h"
#include "features/composer/tests/composer_fakes.h"
#include "tests/support/testing.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lyrette;
using namespace lyrette::testing;

namespace {

class SendFlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    preferences = run(PreferenceStore::open(dir.filePath("preferences.json")));
    api->books = {book({"f1"})};
    controller = std::make_unique<ComposerStateController>(
        api, std::make_shared<SendCounts>(preferences),
        std::make_shared<ComposerDrafts>(std::make_shared<MemoryDraftStore>()),
        ComposerIntent{.media = track("m1"), .recipientId = QString("f1")}, clock);
    run(controller->init());
  }

  QTemporaryDir dir;
  ManualClock clock;
  std::shared_ptr<PreferenceStore> preferences;
  std::shared_ptr<FakeComposerApi> api = std::make_shared<FakeComposerApi>();
  std::unique_ptr<ComposerStateController> controller;
  std::shared_ptr<RecordingPort> port = std::make_shared<RecordingPort>();
};

TEST_F(SendFlowTest, FeedbackByResultInviteAndMounting) {
  PendingInvite invite;
  invite.link = "https://lyrette.app/i/abc";
  const struct {
    const char* name;
    bool fails, withInvite, mounted, refuseClipboard;
    bool result;
    QStringList events;
  } cases[] = {
      {"failed send", true, false, true, false, false, {"error Couldn't send"}},
      {"sent in the layer", false, false, true, false, true, {"seal", "close"}},
      {"sent after the layer closed", false, false, false, false, true, {"notice Sent"}},
      {"invite in the layer",
       false,
       true,
       true,
       false,
       true,
       {"seal", "close", "clipboard https://lyrette.app/i/abc", "notice Link copied"}},
      {"invite after the layer closed",
       false,
       true,
       false,
       false,
       true,
       {"clipboard https://lyrette.app/i/abc", "notice Link copied"}},
      {"invite with the clipboard refused",
       false,
       true,
       true,
       true,
       true,
       {"seal", "close", "error Couldn't copy"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    api->failSend = c.fails;
    api->result.invite = c.withInvite ? std::optional(invite) : std::nullopt;
    port->isMounted = c.mounted;
    port->refuseClipboard = c.refuseClipboard;
    port->events.clear();
    const bool sent = run(sendAndClose(port, controller.get(), [this]() -> QCoro::Task<> {
      port->events << "seal";
      co_return;
    }));
    EXPECT_EQ(sent, c.result);
    EXPECT_EQ(port->events, c.events);
  }
}

TEST_F(SendFlowTest, ASecondSendWhileSubmittingDoesNothing) {
  api->hold();
  bool done = false;
  auto send = [&]() -> QCoro::Task<> {
    co_await sendAndClose(port, controller.get());
    done = true;
  };
  auto first = send();
  EXPECT_FALSE(run(sendAndClose(port, controller.get())));
  EXPECT_TRUE(port->events.isEmpty());
  api->release();
  ASSERT_TRUE(waitUntil([&] { return done; }));
  EXPECT_EQ(api->submissions.size(), 1);
  EXPECT_FALSE(run(sendAndClose(port, controller.get())));  // sent: nothing until reset
  EXPECT_EQ(api->submissions.size(), 1);
}

TEST_F(SendFlowTest, InviteNewPersonRevertsOnlyWhatItSwitchedOn) {
  api->failSend = true;
  run(inviteNewPerson(port, controller.get()));
  EXPECT_TRUE(api->submissions.last().toNewPerson);
  EXPECT_FALSE(controller->state().newPersonSelected);

  controller->toggleNewPerson();
  run(inviteNewPerson(port, controller.get()));
  EXPECT_TRUE(controller->state().newPersonSelected);

  api->failSend = false;
  api->result.invite = PendingInvite{.link = "https://lyrette.app/i/x"};
  run(inviteNewPerson(port, controller.get()));
  EXPECT_TRUE(controller->state().sent);
  EXPECT_EQ(port->events.last(), "notice Link copied");

  // Not ready, or opened from shared text: nothing happens.
  const int sends = int(api->submissions.size());
  controller->resetLetter();
  run(inviteNewPerson(port, controller.get()));
  auto shared = std::make_unique<ComposerStateController>(
      api, std::make_shared<SendCounts>(preferences),
      std::make_shared<ComposerDrafts>(std::make_shared<MemoryDraftStore>()),
      ComposerIntent{.media = track("m1"), .shared = true}, clock);
  run(shared->init());
  run(inviteNewPerson(port, shared.get()));
  EXPECT_EQ(api->submissions.size(), sends);
  EXPECT_FALSE(shared->state().newPersonSelected);
}

}  // namespace
