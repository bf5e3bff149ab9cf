#include "core/data/sources/local/preference_store.h"
#include "features/composer/controllers/composer_state_controller.h"
#include "features/composer/data/composer_drafts.h"
#include "features/composer/data/send_counts.h"
#include "features/composer/tests/composer_fakes.h"
#include "net_middleware/exceptions.h"
#include "tests/support/testing.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lyrette;
using namespace lyrette::testing;
using namespace std::chrono_literals;

namespace {

class ComposerControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    preferences = run(PreferenceStore::open(dir.filePath("preferences.json")));
    api->books = {book({"f1", "f2", "f3"})};
  }

  std::unique_ptr<ComposerStateController> make(ComposerIntent intent) {
    return std::make_unique<ComposerStateController>(api, std::make_shared<SendCounts>(preferences),
                                                     std::make_shared<ComposerDrafts>(store),
                                                     std::move(intent), clock);
  }

  std::unique_ptr<ComposerStateController> opened(ComposerIntent intent) {
    auto controller = make(std::move(intent));
    run(controller->init());
    return controller;
  }

  QStringList recipientIds(const ComposerState& state) const {
    QStringList out;
    for (const auto& c : state.recipients) out << c.id;
    return out;
  }

  QTemporaryDir dir;
  ManualClock clock;
  std::shared_ptr<PreferenceStore> preferences;
  std::shared_ptr<FakeComposerApi> api = std::make_shared<FakeComposerApi>();
  std::shared_ptr<MemoryDraftStore> store = std::make_shared<MemoryDraftStore>();
};

TEST_F(ComposerControllerTest, OpensFromEachPlacesIntent) {
  const Media item = track("m1");
  const struct {
    const char* place;
    ComposerIntent intent;
    QStringList selected;
    bool self, recipientsLocked, mediaLocked, invites;
  } cases[] = {
      {"shell", ComposerIntent{}, {}, false, false, false, true},
      {"conversation",
       ComposerIntent{.recipientId = QString("f2"), .recipientsLocked = true},
       {"f2"},
       false,
       true,
       false,
       true},
      {"own conversation",
       ComposerIntent{.recipientsLocked = true, .toSelf = true},
       {},
       true,
       true,
       false,
       true},
      {"share target",
       ComposerIntent::sharedText("no link", QString("f1")),
       {"f1"},
       false,
       false,
       false,
       false},
      {"forward",
       ComposerIntent{.media = item, .mediaLocked = true, .originShareId = QString("s9")},
       {},
       false,
       false,
       true,
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.place);
    auto controller = opened(c.intent);
    const auto& s = controller->state();
    EXPECT_EQ(s.stateType, StateType::success);
    EXPECT_EQ(s.selectedRecipientIds, c.selected);
    EXPECT_EQ(s.selfSelected, c.self);
    EXPECT_EQ(s.recipientsLocked, c.recipientsLocked);
    EXPECT_EQ(s.mediaLocked, c.mediaLocked);
    EXPECT_EQ(s.media.has_value(), c.mediaLocked);
    EXPECT_EQ(s.invites, c.invites);
    EXPECT_EQ(recipientIds(s), (QStringList{"f1", "f2", "f3", "me"}));
  }
  auto reply = opened(ComposerIntent{.recipientId = QString("f1"),
                                     .recipientsLocked = true,
                                     .replyToShareId = QString("s1"),
                                     .replyToMediaName = QString("Tune")});
  EXPECT_EQ(reply->state().replyToShareId, QString("s1"));
  EXPECT_EQ(reply->state().replyToMediaName, QString("Tune"));
}

TEST_F(ComposerControllerTest, RanksBySendsKeepingTheServersOrderBetweenEquals) {
  run(SendCounts(preferences).add({"f3", "f3", "f2"}));
  auto controller = opened({});
  EXPECT_EQ(recipientIds(controller->state()), (QStringList{"f3", "f2", "f1", "me"}));
}

TEST_F(ComposerControllerTest, AFriendMissingFromTheCachedListStaysChosen) {
  // The cached list lacks the new friend f4, the network's has it; f2 was unfriended.
  api->books = {book({"f1", "f2"}), book({"f1", "f4"})};
  ComposerDraft draft;
  draft.recipientIds = {"f2", "f4"};
  store->rows["composer:to:f4"] = draft.toJson();
  auto controller = opened(ComposerIntent{.recipientId = QString("f4")});
  EXPECT_EQ(controller->state().selectedRecipientIds, (QStringList{"f4"}));

  // A read that fails after the cache prunes nothing.
  api->books = {book({"f1"})};
  api->failBooks = true;
  controller->toggleRecipient("f2");
  run(controller->loadReferences());
  EXPECT_EQ(controller->state().selectedRecipientIds, (QStringList{"f4", "f2"}));
  EXPECT_EQ(controller->state().stateType, StateType::success);

  // A locked composer keeps its recipient whatever the list says.
  api->failBooks = false;
  auto locked = opened(ComposerIntent{.recipientId = QString("gone"), .recipientsLocked = true});
  EXPECT_EQ(locked->state().selectedRecipientIds, (QStringList{"gone"}));
}

TEST_F(ComposerControllerTest, PeopleThatFailToLoadLeaveAFailureOnlyWhenNoneAreKnown) {
  api->books = {};
  api->failBooks = true;
  auto controller = opened({});
  EXPECT_EQ(controller->state().stateType, StateType::failure);
  api->failBooks = false;
  api->books = {book({"f1"})};
  run(controller->init());  // a second init only loads the people again
  EXPECT_EQ(controller->state().stateType, StateType::success);
  EXPECT_EQ(api->watches, 2);
}

TEST_F(ComposerControllerTest, DraftIsRestoredSavedOnceAfterAPauseAndClearedAtTheBaseline) {
  ComposerDraft saved;
  saved.media = track("m1");
  saved.vibe = Vibe::joy;
  saved.note = "old note";
  saved.recipientIds = {"f3"};
  store->rows["composer:to:f1"] = saved.toJson();
  auto controller = opened(ComposerIntent{.recipientId = QString("f1")});
  const auto& s = controller->state();
  EXPECT_EQ(s.media, saved.media);
  EXPECT_EQ(s.vibe, Vibe::joy);
  EXPECT_EQ(s.note, "old note");
  EXPECT_EQ(s.selectedRecipientIds, (QStringList{"f3", "f1"}));
  clock.advance(1s);
  EXPECT_EQ(store->saves, 0);  // the restored draft is not written back

  controller->setNote("new");
  clock.advance(200ms);
  controller->setNote("newer");
  clock.advance(399ms);
  EXPECT_EQ(store->saves, 0);
  clock.advance(1ms);
  EXPECT_EQ(store->saves, 1);
  EXPECT_EQ(ComposerDraft::fromJson(store->rows["composer:to:f1"]).note, "newer");

  // Back to what the intent alone gives: the draft goes.
  controller->setNote("");
  controller->setVibe(std::nullopt);
  controller->toggleRecipient("f3");
  controller->resetLetter();
  clock.advance(400ms);
  EXPECT_EQ(store->saves, 1);
  controller->setNote("x");
  clock.advance(400ms);
  controller->setNote("");
  clock.advance(400ms);
  EXPECT_EQ(store->rows.count("composer:to:f1"), 0u);
  EXPECT_GE(store->clears, 1);
}

TEST_F(ComposerControllerTest, LockedPartsAreNeitherRestoredNorWritten) {
  ComposerDraft saved;
  saved.media = track("other");
  saved.note = "kept";
  saved.recipientIds = {"f3"};
  saved.selfSelected = true;
  store->rows["composer:forward:s9"] = saved.toJson();
  store->rows["composer:to:f1"] = saved.toJson();
  auto forward = opened(
      ComposerIntent{.media = track("m1"), .mediaLocked = true, .originShareId = QString("s9")});
  EXPECT_EQ(forward->state().media->core().id, "m1");
  EXPECT_EQ(forward->state().note, "kept");
  auto conversation =
      opened(ComposerIntent{.recipientId = QString("f1"), .recipientsLocked = true});
  EXPECT_EQ(conversation->state().selectedRecipientIds, QStringList{"f1"});
  EXPECT_FALSE(conversation->state().selfSelected);
  forward->setNote("forward note");
  conversation->setNote("conversation note");
  clock.advance(400ms);
  const auto written = ComposerDraft::fromJson(store->rows["composer:forward:s9"]);
  EXPECT_FALSE(written.media);
  EXPECT_EQ(written.recipientIds, (QStringList{"f3"}));
  const auto writtenLocked = ComposerDraft::fromJson(store->rows["composer:to:f1"]);
  EXPECT_TRUE(writtenLocked.recipientIds.isEmpty());
  EXPECT_FALSE(writtenLocked.selfSelected);
}

TEST_F(ComposerControllerTest, DisposingWithinThePauseWritesTheEditAtOnce) {
  auto controller = opened({});
  controller->setNote("last words");
  controller->dispose();
  EXPECT_EQ(store->saves, 1);
  EXPECT_EQ(ComposerDraft::fromJson(store->rows["composer:blank"]).note, "last words");
  clock.advance(1s);
  EXPECT_EQ(store->saves, 1);
}

TEST_F(ComposerControllerTest, SubmitSendsTheLetterOnceAndCountsFriendsOnly) {
  store->rows["composer:blank"] = ComposerDraft{.note = "draft"}.toJson();
  auto controller = opened({});
  EXPECT_FALSE(run(controller->submit()));  // no item, no recipient
  EXPECT_TRUE(api->submissions.isEmpty());

  api->media.insert_or_assign("https://x.example/1", track("m1"));
  run(controller->setUrl("https://x.example/1"));
  controller->toggleRecipient("f2");
  controller->toggleSelf();
  controller->setVibe(Vibe::power);
  controller->setNote("  hello  ");
  api->result.shareIds = {"a", "b"};
  api->hold();
  bool finished = false;
  std::optional<SendResult> result;
  // Named: the coroutine reads its captures through the closure, which must outlive it.
  auto send = [&]() -> QCoro::Task<> {
    result = co_await controller->submit();
    finished = true;
  };
  auto sending = send();
  EXPECT_TRUE(controller->state().isSubmitting);
  EXPECT_FALSE(run(controller->submit()));  // a second send while the first runs
  api->release();
  ASSERT_TRUE(lyrette::testing::waitUntil([&] { return finished; }));
  ASSERT_TRUE(result);
  EXPECT_EQ(result->shareIds, (QStringList{"a", "b"}));
  ASSERT_EQ(api->submissions.size(), 1);
  EXPECT_EQ(
      api->submissions.first().toJson().dump(),
      R"({"mediaId":"m1","recipientIds":["f2"],"toSelf":true,"toNewPerson":false,"vibe":"power","note":"hello"})");
  EXPECT_TRUE(controller->state().sent);
  EXPECT_FALSE(controller->state().isSubmitting);
  EXPECT_EQ(controller->state().note, "  hello  ");
  ASSERT_TRUE(lyrette::testing::waitUntil([&] { return SendCounts(preferences).of("f2") == 1; }));
  EXPECT_EQ(SendCounts(preferences).of("me"), 0);
  EXPECT_EQ(store->rows.count("composer:blank"), 0u);
  controller->setNote("after the send");
  clock.advance(1s);
  EXPECT_EQ(store->rows.count("composer:blank"), 0u);  // nothing is saved once sent

  controller->resetLetter();
  EXPECT_FALSE(controller->state().sent);
  EXPECT_FALSE(controller->state().media);
  EXPECT_EQ(controller->state().selectedRecipientIds, QStringList{"f2"});
  EXPECT_TRUE(controller->state().selfSelected);
}

TEST_F(ComposerControllerTest, AFailedSendKeepsTheLetterAndItsDraft) {
  auto controller = opened(ComposerIntent{.media = track("m1"),
                                          .mediaLocked = true,
                                          .recipientId = QString("f1"),
                                          .originShareId = QString("s1")});
  controller->setNote("   ");
  clock.advance(400ms);
  api->failSend = true;
  EXPECT_FALSE(run(controller->submit()));
  EXPECT_FALSE(controller->state().sent);
  EXPECT_FALSE(controller->state().isSubmitting);
  EXPECT_EQ(store->rows.count("composer:forward:s1"), 1u);
  api->failSend = false;
  ASSERT_TRUE(run(controller->submit()));
  EXPECT_EQ(
      api->submissions.last().toJson().dump(),
      R"({"mediaId":"m1","recipientIds":["f1"],"toSelf":false,"toNewPerson":false,"originShareId":"s1"})");
}

// A send whose answer never came may have been kept by the server: the item's earlier sends are
// read again, and one the server kept shows before the letter goes twice. A refusal is known not
// to have been kept: nothing is read again.
TEST_F(ComposerControllerTest, ASendThatMayHaveArrivedReadsTheEarlierSendsAgain) {
  const struct {
    const char* name;
    std::exception_ptr failure;
    int reads;
  } cases[] = {
      {"no answer in time",
       std::make_exception_ptr(netmw::TimeoutException("No response within 10000 ms",
                                                       std::chrono::milliseconds(10'000))),
       2},
      {"the connection lost",
       std::make_exception_ptr(netmw::TransportException("Connection closed", QUrl())), 2},
      {"refused", std::make_exception_ptr(std::runtime_error("refused")), 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    api = std::make_shared<FakeComposerApi>();
    api->books = {book({"f1"})};
    api->media.insert_or_assign("https://x/m1", track("m1"));
    auto controller = opened(ComposerIntent{.recipientId = QString("f1")});
    run(controller->setUrl("https://x/m1"));
    ASSERT_EQ(api->sendWatches, QStringList{"m1"});
    api->sendFailure = c.failure;
    EXPECT_FALSE(run(controller->submit()));
    QCoreApplication::processEvents();
    EXPECT_EQ(api->sendWatches.size(), c.reads);
    if (c.reads == 1) continue;
    api->sends["m1"].push(QList{PreviousSend{.recipient = {.id = "f1", .name = "Ann"}}});
    EXPECT_TRUE(
        lyrette::testing::waitUntil([&] { return controller->state().previousSends.size() == 1; }));
  }
}

TEST_F(ComposerControllerTest, TogglesRespectLocksAndSharedText) {
  auto shared = opened(ComposerIntent::sharedText("text"));
  shared->toggleNewPerson();
  EXPECT_FALSE(shared->state().newPersonSelected);
  auto locked = opened(ComposerIntent{.recipientId = QString("f1"), .recipientsLocked = true});
  locked->toggleSelf();
  locked->toggleRecipient("f2");
  locked->toggleNewPerson();
  EXPECT_EQ(locked->state().recipientCount(), 1);
  auto open = opened({});
  open->toggleRecipient("f2");
  open->toggleRecipient("f1");
  open->toggleRecipient("f2");
  open->toggleNewPerson();
  EXPECT_EQ(open->state().selectedRecipientIds, QStringList{"f1"});
  EXPECT_TRUE(open->state().newPersonSelected);
}

}  // namespace
