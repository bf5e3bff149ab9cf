// The library search on the controller: debounce, stale answers, suggestions and the view.

#include "features/library/tests/library_server.h"

namespace lyrette {
namespace {

using namespace std::chrono_literals;
using testing::idsOf;
using testing::letter;
using testing::run;

constexpr auto kSearchLumen = "/api/library/v2/shares?archived=false&q=lumen";
constexpr auto kSuggestions = "/api/library/v2/suggestions?archived=false";

class LibrarySearchControllerTest : public testing::LibraryServerTest {
 protected:
  void SetUp() override {
    LibraryServerTest::SetUp();
    library = {letter("a", 1), letter("b", 2)};
    run(controller->loadLibrary());
  }

  qsizetype searchReads() const {
    return requestsTo("GET", "/api/library/v2/shares?archived=false&");
  }
};

TEST_F(LibrarySearchControllerTest, TypingWaitsForAPauseChipsAndBlanksApplyAtOnce) {
  controller->search("lum", {}, {});
  EXPECT_EQ(state().query, "lum");
  clock.advance(399ms);
  controller->search("lumen", {}, {});  // restarts the pause
  clock.advance(399ms);
  QCoreApplication::processEvents();
  EXPECT_EQ(searchReads(), 0);
  EXPECT_FALSE(state().isSearching());
  clock.advance(1ms);
  EXPECT_EQ(state().filters.q, QString("lumen"));
  EXPECT_EQ(state().searchType, StateType::loading);
  answerHalf(awaitRequest("GET", kSearchLumen), {letter("b", 2), letter("z", 9)});
  settle([&] { return state().searchType == StateType::success; });
  EXPECT_EQ(idsOf(state().libraryEntries()), (QStringList{"z", "b"}));
  EXPECT_EQ(state().entries.size(), 3);  // merged in

  // A chip applies at once, whatever the text.
  const auto chip = LibrarySearchPick::ofStatus(LibraryListenFilter::fresh);
  controller->search("lumen", {chip}, {});
  EXPECT_EQ(state().filters.status, LibraryListenFilter::fresh);
  answerHalf(awaitRequest("GET", "/api/library/v2/shares?archived=false&q=lumen&status=fresh"), {});
  settle([&] { return state().found && state().found->isEmpty(); });
  EXPECT_TRUE(state().libraryEntries().isEmpty());

  // A blank text applies at once too; with no filter left the lists are whole again.
  controller->search("   ", {}, {});
  EXPECT_FALSE(state().isSearching());
  EXPECT_EQ(state().found, std::nullopt);
  EXPECT_EQ(state().searchType, StateType::idle);
  EXPECT_EQ(state().libraryEntries().size(), 3);
}

TEST_F(LibrarySearchControllerTest, UnchangedFiltersReadNothingButRefreshSuggestions) {
  controller->watchSuggestions(true);
  answerHalf(awaitRequest("GET", kSuggestions), {});
  const qsizetype suggestionReads = requestsTo("GET", kSuggestions);
  controller->search("lumen", {}, {});
  clock.advance(400ms);
  answerHalf(awaitRequest("GET", kSearchLumen), {letter("a", 1)});
  settle([&] { return state().searchType == StateType::success; });
  const auto suggestions =
      awaitRequest("GET", "/api/library/v2/suggestions?archived=false&q=lumen");
  suggestions->respond(200, R"({"people":[],"artists":["Lumen"],"vibes":[],"statuses":["fresh"]})",
                       {{"Content-Type", "application/json"}});
  settle([&] { return state().suggestions.artists == QStringList{"Lumen"}; });

  // "lumen " parses to the same filters: no search read, the suggestions again.
  const qsizetype searchesBefore = searchReads();
  controller->search("lumen ", {}, {});
  clock.advance(400ms);
  awaitRequest("GET", "/api/library/v2/suggestions?archived=false&q=lumen");
  EXPECT_EQ(searchReads(), searchesBefore);
  EXPECT_GT(requestsTo("GET", "/api/library/v2/suggestions"), suggestionReads + 1);

  // Switched off: a late answer changes nothing.
  controller->watchSuggestions(false);
  awaitRequest("GET", "/api/library/v2/suggestions?archived=false&q=lumen")
      ->respond(200, R"({"people":[],"artists":["Other"],"vibes":[],"statuses":[]})",
                {{"Content-Type", "application/json"}});
  flush();
  EXPECT_EQ(state().suggestions.artists, QStringList{"Lumen"});
}

TEST_F(LibrarySearchControllerTest, AResultAfterClearingIsDropped) {
  controller->search("lumen", {}, {});
  clock.advance(400ms);
  const auto read = awaitRequest("GET", kSearchLumen);
  controller->clearSearch();
  EXPECT_EQ(state().query, "");
  EXPECT_EQ(state().searchType, StateType::idle);
  answerHalf(read, {letter("z", 9)});
  flush();
  EXPECT_EQ(state().found, std::nullopt);
  EXPECT_EQ(state().entries.size(), 2);

  // A pending pause is cancelled by clearing as well.
  controller->search("lumen", {}, {});
  controller->clearSearch();
  clock.advance(1s);
  EXPECT_FALSE(state().isSearching());
  EXPECT_EQ(searchReads(), 1);

  // Retrying without a filter reads nothing.
  run(controller->retrySearch());
  EXPECT_EQ(state().searchType, StateType::idle);
  EXPECT_EQ(searchReads(), 1);
}

TEST_F(LibrarySearchControllerTest, UnrecognisedOperatorsStartNoRead) {
  controller->search("status:bogus", {}, {});
  clock.advance(400ms);
  controller->search("status:bogus vibe:zz", {}, [](const QString&) { return QList<Vibe>{}; });
  clock.advance(400ms);
  QCoreApplication::processEvents();
  EXPECT_EQ(searchReads(), 0);
  EXPECT_FALSE(state().isSearching());
  EXPECT_EQ(state().libraryEntries().size(), 2);
}

TEST_F(LibrarySearchControllerTest, SwitchingToTheArchiveDuringASearch) {
  controller->search("lumen", {}, {});
  clock.advance(400ms);
  answerHalf(awaitRequest("GET", kSearchLumen), {letter("a", 1)});
  settle([&] { return state().searchType == StateType::success; });

  holdHalves = true;
  controller->setView(LibraryView::archive);
  EXPECT_EQ(state().found, std::nullopt);
  EXPECT_EQ(state().searchType, StateType::loading);
  EXPECT_EQ(state().archiveType, StateType::loading);
  EXPECT_TRUE(state().libraryEntries().isEmpty());
  EXPECT_TRUE(state().archiveEntries().isEmpty());
  answerHalf(awaitRequest("GET", kArchive), {letter("x", 5, true)});
  answerHalf(awaitRequest("GET", "/api/library/v2/shares?archived=true&q=lumen"),
             {letter("y", 6, true)});
  settle([&] {
    return state().searchType == StateType::success && state().archiveType == StateType::success;
  });
  EXPECT_EQ(idsOf(state().archiveEntries()), QStringList{"y"});

  // The current view again changes nothing and reads nothing.
  const auto requests = server.requestCount();
  const LibraryState before = state();
  controller->setView(LibraryView::archive);
  EXPECT_EQ(state(), before);
  EXPECT_EQ(server.requestCount(), requests);
}

TEST_F(LibrarySearchControllerTest, AFailedSearchKeepsAnEarlierResult) {
  controller->search("lumen", {}, {});
  clock.advance(400ms);
  refuse(awaitRequest("GET", kSearchLumen));
  settle([&] { return state().searchType == StateType::failure; });

  auto retry = controller->retrySearch();
  answerHalf(awaitRequest("GET", kSearchLumen), {letter("a", 1)});
  run(std::move(retry));
  EXPECT_EQ(state().searchType, StateType::success);
  auto again = controller->retrySearch();
  refuse(awaitRequest("GET", kSearchLumen));
  run(std::move(again));
  EXPECT_EQ(state().searchType, StateType::success);
  EXPECT_EQ(idsOf(state().libraryEntries()), QStringList{"a"});
}

// Answers one after another lay their letters over the list as it is by then: a letter found
// again takes its place with what changed, and a new one is appended once. Each answer tells
// where its letters stand, once each, until the search is cleared.
TEST_F(LibrarySearchControllerTest, AnswersLayTheirLettersOverTheListAsItNowIs) {
  const auto seqs = [this] {
    QStringList out;
    for (const LibraryShare& entry : state().entries)
      out << entry.id + QLatin1Char('=') + QString::number(entry.seq);
    return out;
  };
  const auto placed = [this] {
    const std::shared_ptr<const LibraryFoundPlaces> places = state().foundPlaces;
    EXPECT_TRUE(places && places->serves(state()));
    QStringList out;
    if (places)
      for (const qint32 place : places->places) out << state().entries.at(place).id;
    out.sort();
    return out;
  };
  controller->search("lumen", {}, {});
  clock.advance(400ms);
  answerHalf(awaitRequest("GET", kSearchLumen), {letter("b", 2), letter("z", 9)});
  settle([&] { return state().searchType == StateType::success; });
  EXPECT_EQ(seqs(), (QStringList{"a=1", "b=2", "z=9"}));
  EXPECT_EQ(placed(), (QStringList{"b", "z"}));

  auto again = controller->retrySearch();
  answerHalf(awaitRequest("GET", kSearchLumen),
             {letter("b", 5), letter("y", 8), letter("z", 9), letter("y", 8)});
  run(std::move(again));
  EXPECT_EQ(seqs(), (QStringList{"a=1", "b=5", "z=9", "y=8"}));
  EXPECT_EQ(placed(), (QStringList{"b", "y", "z"}));

  // The answer before made the list another one: the next answer finds its letters there.
  auto third = controller->retrySearch();
  answerHalf(awaitRequest("GET", kSearchLumen), {letter("y", 11), letter("z", 10), letter("q", 7)});
  run(std::move(third));
  EXPECT_EQ(seqs(), (QStringList{"a=1", "b=5", "z=10", "y=11", "q=7"}));
  EXPECT_EQ(idsOf(state().libraryEntries()), (QStringList{"y", "z", "q"}));
  EXPECT_EQ(placed(), (QStringList{"q", "y", "z"}));

  controller->search("", {}, {});
  EXPECT_EQ(state().foundPlaces, nullptr);
}

}  // namespace
}  // namespace lyrette
