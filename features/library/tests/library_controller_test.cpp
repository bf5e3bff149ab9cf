// The library controller's halves, departures, loads and edits, on a manual clock.

#include "core/data/sources/remote/api_error.h"
#include "features/library/tests/library_server.h"

namespace lyrette {
namespace {

using namespace std::chrono_literals;
using testing::idsOf;
using testing::letter;
using testing::run;
using testing::sortedIds;

class LibraryControllerTest : public testing::LibraryServerTest {};

// Letters "a" and "b" that carry the same music item.
QList<LibraryShare> twoLettersCarrying(const Track& track) {
  QList<LibraryShare> letters{letter("a", 1), letter("b", 2)};
  for (LibraryShare& entry : letters) entry.media = track;
  return letters;
}

TEST_F(LibraryControllerTest, AnEntryGoneFromItsHalfLingersThenLeavesUnlessItReturns) {
  library = {letter("a", 1), letter("b", 2), letter("c", 3)};
  run(controller->loadLibrary());
  EXPECT_EQ(state().stateType, StateType::success);
  EXPECT_EQ(idsOf(state().libraryEntries()), (QStringList{"c", "b", "a"}));

  library = {letter("a", 1), letter("c", 3)};
  run(controller->beginVisit());
  EXPECT_TRUE(state().isDeparting("b"));
  EXPECT_EQ(idsOf(state().libraryEntries()), (QStringList{"c", "b", "a"}));  // still shown
  clock.advance(299ms);
  EXPECT_TRUE(state().isDeparting("b"));
  clock.advance(1ms);
  EXPECT_FALSE(state().isDeparting("b"));
  EXPECT_EQ(sortedIds(state().entries), (QStringList{"a", "c"}));

  // Back before its time is up: the mark goes and it never leaves.
  library = {letter("c", 3)};
  run(controller->beginVisit());
  EXPECT_TRUE(state().isDeparting("a"));
  clock.advance(200ms);
  library = {letter("a", 1), letter("c", 3)};
  run(controller->beginVisit());
  EXPECT_FALSE(state().isDeparting("a"));
  clock.advance(1s);
  EXPECT_EQ(idsOf(state().libraryEntries()), (QStringList{"c", "a"}));
}

TEST_F(LibraryControllerTest, AnEntryArchivedOnAnotherDeviceTravelsToTheArchive) {
  library = {letter("a", 1), letter("b", 2)};
  run(controller->loadLibrary());
  run(controller->ensureArchive());
  EXPECT_EQ(state().archiveType, StateType::success);

  // The archive reports it first (the library answer is held back): it moves out.
  holdHalves = true;
  auto visit = controller->beginVisit();
  const auto libraryRead = awaitRequest("GET", kLibrary);
  const auto archiveRead = awaitRequest("GET", kArchive);
  answerHalf(archiveRead, {letter("b", 2, true)});
  settle([&] { return state().isDeparting("b"); });
  EXPECT_EQ(state().departing.value("b"), LibraryDeparture::movedOut);
  EXPECT_EQ(idsOf(state().libraryEntries()), (QStringList{"b", "a"}));
  EXPECT_TRUE(state().archiveEntries().isEmpty());
  answerHalf(libraryRead, {letter("a", 1)});
  run(std::move(visit));
  clock.advance(300ms);
  EXPECT_EQ(idsOf(state().libraryEntries()), (QStringList{"a"}));
  EXPECT_EQ(idsOf(state().archiveEntries()), (QStringList{"b"}));

  // The library drops it first: it vanishes, then arrives with the archive's next list.
  auto again = controller->beginVisit();
  answerHalf(awaitRequest("GET", kLibrary), {});
  settle([&] { return state().isDeparting("a"); });
  EXPECT_EQ(state().departing.value("a"), LibraryDeparture::vanished);
  clock.advance(300ms);
  EXPECT_FALSE(state().holds());
  answerHalf(awaitRequest("GET", kArchive), {letter("a", 1, true), letter("b", 2, true)});
  run(std::move(again));
  EXPECT_EQ(idsOf(state().archiveEntries()), (QStringList{"b", "a"}));
}

TEST_F(LibraryControllerTest, SortsAndCountsFreshLetters) {
  LibraryShare early = letter("early", 5);
  early.receivedAt = early.receivedAt.addDays(-1);
  LibraryShare listened = letter("listened", 1);
  listened.listened = true;
  LibraryShare reacted = letter("reacted", 2);
  reacted.reaction = Reaction::good;
  library = {early, letter("late", 5), listened, reacted, letter("fresh", 3)};
  archive = {letter("old", 9, true), letter("older", 8, true)};
  run(controller->loadLibrary());
  run(controller->ensureArchive());

  EXPECT_EQ(idsOf(state().libraryEntries()),
            (QStringList{"late", "early", "fresh", "reacted", "listened"}));
  controller->toggleSortDirection();
  EXPECT_EQ(idsOf(state().libraryEntries()),
            (QStringList{"listened", "reacted", "fresh", "early", "late"}));
  EXPECT_EQ(idsOf(state().archiveEntries()), (QStringList{"old", "older"}));
  controller->toggleSortDirection();
  EXPECT_EQ(state().sortDirection, LibrarySortDirection::desc);

  // Departing entries still count as fresh.
  EXPECT_EQ(state().freshCount(), 3);
  library = {letter("late", 5)};
  run(controller->beginVisit());
  EXPECT_TRUE(state().isDeparting("early"));
  EXPECT_EQ(state().freshCount(), 3);
}

TEST_F(LibraryControllerTest, ACachedListSurvivesAFailingNetwork) {
  library = {letter("a", 1)};
  run(controller->loadLibrary());

  // A new controller over the same cache: the cached list, then the network fails.
  failHalves = true;
  controller = makeController();
  run(controller->loadLibrary());
  EXPECT_EQ(state().stateType, StateType::success);
  EXPECT_EQ(idsOf(state().entries), QStringList{"a"});

  // Nothing cached and the network fails: failure, and a new load starts from loading.
  cache = std::make_shared<netmw::InMemorySwrCache>();
  api = std::make_shared<OrvantaAPI>(
      std::make_shared<HttpFactory>(testing::loopbackApiSettings(cache, storage), clock),
      server.url("/api").toString(), clock);
  controller = makeController();
  run(controller->loadLibrary());
  EXPECT_EQ(state().stateType, StateType::failure);
  holdHalves = true;
  auto load = controller->loadLibrary();
  const auto read = awaitRequest("GET", kLibrary);
  EXPECT_EQ(state().stateType, StateType::loading);
  failHalves = false;
  answerHalf(read, {letter("a", 1)});
  run(std::move(load));
  EXPECT_EQ(state().stateType, StateType::success);
}

TEST_F(LibraryControllerTest, ARefreshRaisesItsFailureAVisitAndTheArchiveRetryDoNot) {
  library = {letter("a", 1)};
  run(controller->loadLibrary());
  failHalves = true;
  EXPECT_THROW(run(controller->refresh()), ApiError);
  EXPECT_NO_THROW(run(controller->beginVisit()));
  EXPECT_EQ(state().stateType, StateType::success);

  run(controller->ensureArchive());
  EXPECT_EQ(state().archiveType, StateType::failure);
  failHalves = false;
  archive = {letter("x", 4, true)};
  run(controller->ensureArchive());  // read again only after a failure
  EXPECT_EQ(state().archiveType, StateType::success);
  const auto reads = requestsTo("GET", kArchive);
  run(controller->ensureArchive());
  EXPECT_EQ(requestsTo("GET", kArchive), reads);
  EXPECT_EQ(idsOf(state().archiveEntries()), QStringList{"x"});
}

TEST_F(LibraryControllerTest, TheFirstArchiveReadKeepsSearchResultsALaterOnePrunes) {
  library = {letter("a", 1)};
  run(controller->loadLibrary());
  controller->search("artist:x", {}, {});
  clock.advance(400ms);
  const auto searchRead = awaitRequest("GET", "/api/library/v2/shares?archived=false&artist=x");
  answerHalf(searchRead, {letter("a", 1), letter("old", 7, true)});
  settle([&] { return state().searchType == StateType::success; });
  EXPECT_EQ(sortedIds(state().entries), (QStringList{"a", "old"}));

  archive = {letter("kept", 3, true)};
  run(controller->ensureArchive());
  EXPECT_FALSE(state().isDeparting("old"));
  // A later visit re-reads the archive with removal (and the search, fresh).
  auto visit = controller->beginVisit();
  answerHalf(awaitRequest("GET", "/api/library/v2/shares?archived=false&artist=x"),
             {letter("a", 1)});
  run(std::move(visit));
  EXPECT_TRUE(state().isDeparting("old"));
  clock.advance(300ms);
  EXPECT_EQ(sortedIds(state().entries), (QStringList{"a", "kept"}));
}

TEST_F(LibraryControllerTest, ArchivingTwiceWithinTheLingerKeepsTheEntryAndSendsBothWrites) {
  library = {letter("a", 1), letter("b", 2)};
  run(controller->loadLibrary());

  auto first = controller->toggleArchive("a");
  EXPECT_TRUE(state().isDeparting("a"));
  EXPECT_EQ(idsOf(state().libraryEntries()), (QStringList{"b", "a"}));  // leaving, still shown
  auto second = controller->toggleArchive("a");
  EXPECT_FALSE(state().isDeparting("a"));
  const auto write1 = awaitRequest("PATCH", "/api/shares/v2/a");
  EXPECT_EQ(write1->request().body, R"({"archived":true})");
  answerShare(write1, letter("a", 1, true));
  const auto write2 = awaitRequest("PATCH", "/api/shares/v2/a");
  EXPECT_EQ(write2->request().body, R"({"archived":false})");
  answerShare(write2, letter("a", 1));
  EXPECT_TRUE(run(std::move(first)));
  EXPECT_TRUE(run(std::move(second)));
  clock.advance(1s);
  EXPECT_EQ(idsOf(state().libraryEntries()), (QStringList{"b", "a"}));
  EXPECT_TRUE(state().departing.isEmpty());

  // Once: the other half 300 ms later, answered or not.
  auto once = controller->toggleArchive("b");
  clock.advance(300ms);
  EXPECT_EQ(idsOf(state().archiveEntries()), QStringList{"b"});
  answerShare(awaitRequest("PATCH", "/api/shares/v2/b"), letter("b", 2, true));
  EXPECT_TRUE(run(std::move(once)));
  EXPECT_EQ(idsOf(state().archiveEntries()), QStringList{"b"});
  EXPECT_TRUE(state().departing.isEmpty());
}

TEST_F(LibraryControllerTest, ALateRefusalTravelsBack) {
  library = {letter("a", 1)};
  run(controller->loadLibrary());
  run(controller->ensureArchive());

  // Halves that arrive while the toggle is in flight show the toggled value, and the archive
  // list that lacks the letter does not make it vanish.
  holdHalves = true;
  auto visit = controller->beginVisit();
  const auto libraryRead = awaitRequest("GET", kLibrary);
  const auto archiveRead = awaitRequest("GET", kArchive);
  auto toggle = controller->toggleArchive("a");
  answerHalf(libraryRead, {letter("a", 1)});
  answerHalf(archiveRead, {});
  run(std::move(visit));
  EXPECT_TRUE(state().entries.first().archived);
  EXPECT_EQ(state().departing.value("a"), LibraryDeparture::movedOut);
  clock.advance(300ms);
  EXPECT_EQ(idsOf(state().archiveEntries()), QStringList{"a"});

  refuse(awaitRequest("PATCH", "/api/shares/v2/a"));
  EXPECT_FALSE(run(std::move(toggle)));
  EXPECT_EQ(state().departing.value("a"), LibraryDeparture::movedOut);
  EXPECT_EQ(idsOf(state().archiveEntries()), QStringList{"a"});  // leaving the archive
  clock.advance(300ms);
  EXPECT_EQ(idsOf(state().libraryEntries()), QStringList{"a"});
  EXPECT_TRUE(state().departing.isEmpty());
}

TEST_F(LibraryControllerTest, MarkingListened) {
  LibraryShare heard = letter("heard", 2);
  heard.listened = true;
  library = {letter("a", 1), heard};
  run(controller->loadLibrary());
  const auto requestsBefore = server.requestCount();
  EXPECT_TRUE(run(controller->markListened("heard")));
  EXPECT_EQ(server.requestCount(), requestsBefore);

  auto mark = controller->markListened("a");
  EXPECT_TRUE(state().entries.first().listened);  // at once
  const auto write = awaitRequest("PATCH", "/api/shares/v2/a");
  EXPECT_EQ(write->request().body, R"({"listened":true})");
  refuse(write);
  EXPECT_FALSE(run(std::move(mark)));
  EXPECT_FALSE(state().entries.first().listened);

  // A letter the library does not hold still gets its write.
  auto unknown = controller->markListened("elsewhere");
  LibraryShare answered = letter("elsewhere", 9);
  answered.listened = true;
  answerShare(awaitRequest("PATCH", "/api/shares/v2/elsewhere"), answered);
  EXPECT_TRUE(run(std::move(unknown)));
  EXPECT_EQ(state().entries.size(), 2);
}

TEST_F(LibraryControllerTest, ReactingKeepsOrClearsTheMessage) {
  LibraryShare noted = letter("a", 1);
  noted.reaction = Reaction::good;
  noted.reactionMessage = "nice";
  library = {noted};
  run(controller->loadLibrary());
  EXPECT_FALSE(run(controller->react("nobody", Reaction::fire)));
  EXPECT_FALSE(run(controller->resetReaction("nobody")));

  auto keep = controller->react("a", Reaction::fire);
  EXPECT_EQ(state().entries.first().reaction, Reaction::fire);
  EXPECT_EQ(state().entries.first().reactedAt, clock.now());
  const auto kept = awaitRequest("PUT", "/api/shares/v2/a/reaction");
  EXPECT_EQ(kept->request().body, R"({"reaction":"fire","message":"nice"})");
  LibraryShare fire = noted;
  fire.reaction = Reaction::fire;
  answerShare(kept, fire);
  EXPECT_TRUE(run(std::move(keep)));

  auto clear = controller->react("a", Reaction::good, QString("  "));
  EXPECT_EQ(state().entries.first().reactionMessage, std::nullopt);
  const auto cleared = awaitRequest("PUT", "/api/shares/v2/a/reaction");
  EXPECT_EQ(cleared->request().body, R"({"reaction":"good"})");
  answerShare(cleared, letter("a", 1));
  EXPECT_TRUE(run(std::move(clear)));

  auto reset = controller->resetReaction("a");
  answerShare(awaitRequest("DELETE", "/api/shares/v2/a/reaction"), letter("a", 1));
  EXPECT_TRUE(run(std::move(reset)));
  EXPECT_EQ(state().entries.first().reaction, std::nullopt);
}

TEST_F(LibraryControllerTest, RetryResolveNeedsALinkOnTheSourcePlatform) {
  LibraryShare unlinked = letter("a", 1);
  Track track = *unlinked.media.track();
  track.sourcePlatformId = "SPOTIFY";
  unlinked.media = track;
  library = {unlinked};
  run(controller->loadLibrary());
  const auto requestsBefore = server.requestCount();
  EXPECT_FALSE(run(controller->retryResolve("a")));
  EXPECT_FALSE(run(controller->retryResolve("nobody")));
  EXPECT_EQ(server.requestCount(), requestsBefore);
}

TEST_F(LibraryControllerTest, RetryResolveTakesTheNewItemIntoEveryLetterOfTheOld) {
  Track failed = *letter("a", 1).media.track();
  failed.status = MediaStatus::failed;
  failed.sourcePlatformId = "SPOTIFY";
  failed.links = {MediaLink{.platformId = "SPOTIFY", .url = "https://open.spotify.com/track/1"}};
  library = twoLettersCarrying(failed);
  run(controller->loadLibrary());

  auto retry = controller->retryResolve("a");
  const auto resolve = awaitRequest("POST", "/api/media/v1/resolve");
  EXPECT_TRUE(resolve->request().body.contains("https://open.spotify.com/track/1"));
  Track resolved = failed;
  resolved.id = "m-new";
  resolved.status = MediaStatus::ready;
  resolve->respond(200, QByteArray::fromStdString(Media(resolved).toJson().dump()),
                   {{"Content-Type", "application/json"}});
  EXPECT_TRUE(run(std::move(retry)));
  for (const LibraryShare& entry : state().entries) EXPECT_EQ(entry.media, Media(resolved));

  // Still failed: the item is taken in, the answer is false.
  auto again = controller->retryResolve("b");
  Track stillFailed = resolved;
  stillFailed.id = "m-newer";
  stillFailed.status = MediaStatus::failed;
  awaitRequest("POST", "/api/media/v1/resolve")
      ->respond(200, QByteArray::fromStdString(Media(stillFailed).toJson().dump()),
                {{"Content-Type", "application/json"}});
  EXPECT_FALSE(run(std::move(again)));
  EXPECT_EQ(state().entries.last().media, Media(stillFailed));
}

TEST_F(LibraryControllerTest, MediaResolvedLaterReachesEntriesAndEditsInFlight) {
  Track pending = *letter("a", 1).media.track();
  pending.status = MediaStatus::pending;
  library = twoLettersCarrying(pending);
  run(controller->loadLibrary());
  auto listen = controller->markListened("a");

  clock.advance(500ms);  // the first poll of the pending item, followed once for both letters
  Track ready = pending;
  ready.status = MediaStatus::ready;
  ready.name = "Resolved";
  awaitRequest("GET", "/api/media/v1/m-a")
      ->respond(200, QByteArray::fromStdString(Media(ready).toJson().dump()),
                {{"Content-Type", "application/json"}});
  settle([&] { return state().entries.first().media.core().status == MediaStatus::ready; });
  EXPECT_EQ(state().entries.last().media, Media(ready));
  EXPECT_EQ(requestsTo("GET", "/api/media/v1/"), 1);

  // The refused edit falls back to a confirmed value that took the resolved item in.
  refuse(awaitRequest("PATCH", "/api/shares/v2/a"));
  EXPECT_FALSE(run(std::move(listen)));
  EXPECT_FALSE(state().entries.first().listened);
  EXPECT_EQ(state().entries.first().media, Media(ready));
}

TEST_F(LibraryControllerTest, SendersOfNewArrivalsAreOfferedWhenSuggestionsAreKept) {
  QList<LibraryStateController::SenderOffer> offers;
  controller = std::make_unique<LibraryStateController>(
      api, std::make_shared<ArrivalsMark>(preferences, clock),
      [&offers](const LibraryStateController::SenderOffer& offer) { offers << offer; }, clock);
  LibraryShare self = letter("self", 3);
  self.from = {.id = "me", .name = QString("Me")};
  LibraryShare deleted = letter("deleted", 4);
  deleted.from = {.id = "u2", .name = QString("Bo"), .deleted = true};
  LibraryShare nameless = letter("nameless", 5);
  nameless.from = {.id = "u3"};
  library = {letter("a", 1), letter("b", 2), self, deleted, nameless};
  run(controller->loadLibrary());
  ASSERT_EQ(offers.size(), 1);
  EXPECT_EQ(offers.first().id, "u1");
  EXPECT_EQ(offers.first().name, "Ann");
  EXPECT_TRUE(offers.first().received);
  EXPECT_EQ(preferences->getInt(ArrivalsMark::preferenceKey), 5);

  run(controller->beginVisit());  // nothing new
  EXPECT_EQ(offers.size(), 1);
  library << letter("c", 6);
  run(controller->beginVisit());
  EXPECT_EQ(offers.size(), 2);
}

TEST_F(LibraryControllerTest, DisposingStopsDeparturesAndDropsReadsInFlight) {
  library = {letter("a", 1), letter("b", 2)};
  run(controller->loadLibrary());
  library = {letter("a", 1)};
  run(controller->beginVisit());
  ASSERT_TRUE(state().isDeparting("b"));
  controller->search("lumen", {}, {});  // waiting for its pause
  controller->watchSuggestions(true);
  const auto suggestions =
      awaitRequest("GET", "/api/library/v2/suggestions?archived=false&q=lumen");

  controller->dispose();
  suggestions->respond(200, R"({"artists":["Lumen"]})", {{"Content-Type", "application/json"}});
  const LibraryState before = state();
  clock.advance(1s);
  flush();
  EXPECT_EQ(state(), before);
  EXPECT_TRUE(state().isDeparting("b"));
  EXPECT_EQ(requestsTo("GET", "/api/library/v2/shares?archived=false&q="), 0);
  controller.reset();  // destroying it with a read in flight is safe too
  flush();
}

}  // namespace
}  // namespace lyrette
