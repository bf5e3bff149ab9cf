#include "core/data/sources/local/preference_store.h"
#include "features/composer/controllers/composer_state_controller.h"
#include "features/composer/data/composer_drafts.h"
#include "features/composer/data/send_counts.h"
#include "features/composer/data/track_not_in_catalog_exception.h"
#include "features/composer/tests/composer_fakes.h"
#include "tests/support/testing.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lyrette;
using namespace lyrette::testing;

namespace {

TrackSearchResult hit(const QString& name, const QString& url) {
  TrackSearchResult result;
  result.name = name;
  result.artistName = "Band";
  result.links = {MediaLink{.platformId = "spotify", .url = url}};
  return result;
}

LastfmRecentTrack played(const QString& name) {
  LastfmRecentTrack track;
  track.trackName = name;
  track.artistName = "Band";
  track.url = "https://last.fm/" + name;
  return track;
}

bool notInCatalog(const std::exception_ptr& failure) {
  if (!failure) return false;
  try {
    std::rethrow_exception(failure);
  } catch (const TrackNotInCatalogException&) {
    return true;
  } catch (...) {
    return false;
  }
}

class ComposerItemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    preferences = run(PreferenceStore::open(dir.filePath("preferences.json")));
    api->media.insert_or_assign("https://x/a", track("a"));
    api->media.insert_or_assign("https://x/b", track("b"));
  }

  std::unique_ptr<ComposerStateController> opened(ComposerIntent intent = {}) {
    auto controller = std::make_unique<ComposerStateController>(
        api, std::make_shared<SendCounts>(preferences), std::make_shared<ComposerDrafts>(store),
        std::move(intent), clock);
    run(controller->init());
    return controller;
  }

  static QString itemId(const ComposerState& state) {
    return state.media ? state.media->core().id : QString();
  }

  QTemporaryDir dir;
  ManualClock clock;
  std::shared_ptr<PreferenceStore> preferences;
  std::shared_ptr<FakeComposerApi> api = std::make_shared<FakeComposerApi>();
  std::shared_ptr<MemoryDraftStore> store = std::make_shared<MemoryDraftStore>();
};

TEST_F(ComposerItemTest, OfTwoLinksOnlyTheSecondIsTakenWhateverAnswersFirst) {
  auto composer = opened();
  api->holdLink("https://x/a");
  api->holdLink("https://x/refused");
  auto first = composer->setUrl("https://x/a");
  auto refused = composer->setUrl("https://x/refused");
  auto second = composer->setUrl("https://x/b");
  // The earlier answers arrive after the second link was given.
  api->releaseLink("https://x/a");
  api->releaseLink("https://x/refused");
  EXPECT_NO_THROW(run(std::move(first)));
  EXPECT_NO_THROW(run(std::move(refused)));  // a superseded failure is neither shown nor thrown
  run(std::move(second));
  EXPECT_EQ(itemId(composer->state()), "b");
  EXPECT_FALSE(composer->state().error);
}

TEST_F(ComposerItemTest, AClearOrAPickDuringAResolveDropsItsAnswer) {
  auto composer = opened();
  api->holdLink("https://x/a");
  auto pending = composer->setUrl("https://x/a");
  EXPECT_TRUE(composer->state().isResolvingMedia);
  composer->clearTrack();
  EXPECT_FALSE(composer->state().isResolvingMedia);  // the spinner stops at once
  api->releaseLink("https://x/a");
  run(std::move(pending));
  EXPECT_FALSE(composer->state().media);

  api->holdLink("https://x/a");
  pending = composer->setUrl("https://x/a");
  LibraryShare entry;
  entry.media = track("lib");
  composer->pickFromLibrary(entry);
  api->releaseLink("https://x/a");
  run(std::move(pending));
  EXPECT_EQ(itemId(composer->state()), "lib");
}

TEST_F(ComposerItemTest, ALockedItemIgnoresEveryChange) {
  auto composer = opened({.media = track("fwd"), .mediaLocked = true});
  run(composer->setUrl("https://x/a"));
  LibraryShare entry;
  entry.media = track("lib");
  composer->pickFromLibrary(entry);
  EXPECT_EQ(run(composer->pickRecentTrack(played("Song"))), std::nullopt);
  composer->clearTrack();
  EXPECT_EQ(itemId(composer->state()), "fwd");
  EXPECT_FALSE(composer->state().busyRecentUrl);
  EXPECT_TRUE(api->resolved.isEmpty());
  EXPECT_TRUE(api->searches.isEmpty());
}

TEST_F(ComposerItemTest, ARecentTrackIsLookedUpInTheCatalog) {
  auto composer = opened();
  // Not in the catalog.
  EXPECT_EQ(run(composer->pickRecentTrack(played("Gone"))), std::nullopt);
  EXPECT_EQ(api->searches.last(), "Band Gone");
  EXPECT_TRUE(notInCatalog(composer->state().error));
  EXPECT_FALSE(composer->state().busyRecentUrl);

  // Several: the search text becomes the settled query.
  api->catalog["Band Twice"] = {hit("Twice", "https://x/a"), hit("Twice (live)", "https://x/b")};
  EXPECT_EQ(run(composer->pickRecentTrack(played("Twice"))), QString("Band Twice"));
  EXPECT_EQ(composer->state().query, "Band Twice");
  EXPECT_EQ(composer->state().searchResults.size(), 2);
  EXPECT_TRUE(composer->state().searchSettled);
  EXPECT_FALSE(composer->state().media);

  // One: resolved through its first link.
  api->catalog["Band Once"] = {hit("Once", "https://x/b")};
  EXPECT_EQ(run(composer->pickRecentTrack(played("Once"))), std::nullopt);
  EXPECT_EQ(itemId(composer->state()), "b");
  EXPECT_EQ(api->resolved.last(), "https://x/b");

  // A failed lookup shows its failure.
  composer->clearTrack();
  api->failSearch = true;
  run(composer->pickRecentTrack(played("Offline")));
  EXPECT_TRUE(composer->state().error);
  EXPECT_FALSE(composer->state().busyRecentUrl);
}

TEST_F(ComposerItemTest, TheLibraryPickerDropsTheSearchButKeepsTheQuery) {
  auto composer = opened();
  api->catalog["lumen"] = {hit("Lumen", "https://x/a")};
  run(composer->search("lumen"));
  ASSERT_EQ(composer->state().searchResults.size(), 1);
  composer->setLibraryOpen(true);
  EXPECT_TRUE(composer->state().libraryOpen);
  EXPECT_EQ(composer->state().query, "lumen");
  EXPECT_TRUE(composer->state().searchResults.isEmpty());
  EXPECT_FALSE(composer->state().searchSettled);
  run(composer->search("lumen"));  // with the picker open a search only sets the query
  EXPECT_EQ(api->searches.size(), 1);
}

TEST_F(ComposerItemTest, AFailedItemIsResolvedAgainFromItsLink) {
  auto composer = opened();
  api->media.insert_or_assign("https://x/a", track("a", MediaStatus::failed));
  run(composer->setUrl("https://x/a"));
  api->media.insert_or_assign("https://x/a", track("a"));
  run(composer->retryMediaResolve());
  EXPECT_EQ(composer->state().media->core().status, MediaStatus::ready);
  EXPECT_EQ(api->resolved, (QStringList{"https://x/a", "https://x/a"}));

  // An item without a known link: nothing happens.
  LibraryShare entry;
  entry.media = track("lib", MediaStatus::failed);
  composer->pickFromLibrary(entry);
  run(composer->retryMediaResolve());
  EXPECT_EQ(itemId(composer->state()), "lib");
  EXPECT_EQ(api->resolved.size(), 2);
}

}  // namespace

LibraryShare entry(const QString& id, bool archived) {
  return LibraryShare{.id = id, .media = track("m-" + id), .archived = archived};
}

TEST_F(ComposerItemTest, TheShelfFollowsTheLibraryAndLastfmOnceTheSlotIsEmpty) {
  const LastfmConnection connected{.connected = true, .username = "ana"};
  api->library.push(QList{entry("kept", false), entry("gone", true)});
  api->lastfm.push(connected);
  api->recent.push(QList{played("One"), played("Two")});
  auto composer = opened();
  ASSERT_TRUE(waitUntil([&] { return composer->state().recentTracks.size() == 2; }));
  ASSERT_EQ(composer->state().libraryPicks.size(), 1);  // archived letters are not offered
  EXPECT_EQ(composer->state().libraryPicks.first().id, "kept");

  // New plays replace the list; a disconnect (read once the tracks stream ends) empties it,
  // and connecting again fills it from a new read.
  api->recent.push(QList{played("Three")});
  ASSERT_TRUE(waitUntil([&] { return composer->state().recentTracks.size() == 1; }));
  api->recent.push(std::nullopt);
  api->lastfm.push(LastfmConnection{});
  ASSERT_TRUE(waitUntil([&] { return composer->state().recentTracks.isEmpty(); }));
  api->recent.push(QList{played("Four")});
  api->lastfm.push(connected);
  ASSERT_TRUE(waitUntil([&] { return composer->state().recentTracks.size() == 1; }));
  EXPECT_EQ(composer->state().recentTracks.first().trackName, "Four");
  EXPECT_EQ(api->recent.reads, 2);
}

TEST_F(ComposerItemTest, TheShelfWaitsForAnEmptySlotAndALockedItemNeverReadsIt) {
  {
    auto locked = opened(ComposerIntent{.media = track("f"), .mediaLocked = true});
    locked->clearTrack();
    QCoreApplication::processEvents();
    EXPECT_EQ(api->library.reads, 0);
    EXPECT_EQ(api->lastfm.reads, 0);
  }
  auto composer = opened(ComposerIntent{.url = "https://x/a"});
  ASSERT_TRUE(waitUntil([&] { return composer->state().media.has_value(); }));
  EXPECT_EQ(api->library.reads, 0);
  api->library.push(QList{entry("kept", false)});
  composer->clearTrack();
  ASSERT_TRUE(waitUntil([&] { return composer->state().libraryPicks.size() == 1; }));
  EXPECT_EQ(api->library.reads, 1);
  EXPECT_EQ(api->lastfm.reads, 1);
}

TEST_F(ComposerItemTest, TheChosenItemIsFollowedItsSendsAndAPendingItemUntilReady) {
  api->media.insert_or_assign("https://x/p", track("p", MediaStatus::pending));
  api->readyAs = track("p", MediaStatus::ready, "Song", "Band");
  QPromise<void> gate;
  gate.start();
  api->readyGate = gate.future();
  auto composer = opened();
  run(composer->setUrl("https://x/p"));
  ASSERT_TRUE(waitUntil([&] { return itemId(composer->state()) == "p"; }));
  EXPECT_EQ(composer->state().media->core().status, MediaStatus::pending);
  EXPECT_EQ(api->sendWatches, QStringList{"p"});

  const PreviousSend toAna{.recipient = {.id = "ana", .name = "Ana"}};
  api->sends["p"].push(QList{toAna});
  ASSERT_TRUE(waitUntil([&] { return composer->state().previousSends.size() == 1; }));

  // The poll answers: the item is ready in place.
  gate.finish();
  ASSERT_TRUE(
      waitUntil([&] { return composer->state().media->core().status == MediaStatus::ready; }));
  EXPECT_EQ(itemId(composer->state()), "p");

  // Another item: a late list of the earlier one's sends is not shown.
  run(composer->setUrl("https://x/a"));
  ASSERT_EQ(itemId(composer->state()), "a");
  EXPECT_TRUE(composer->state().previousSends.isEmpty());
  EXPECT_EQ(api->sendWatches, (QStringList{"p", "a"}));
  api->sends["p"].push(QList{toAna});
  ASSERT_TRUE(waitUntil([&] { return api->sends["p"].yielded == 2; }));
  QCoreApplication::processEvents();
  EXPECT_TRUE(composer->state().previousSends.isEmpty());
}
