// The search language, the filters it gives, the chips offered from suggestions, and the
// arrivals mark.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "core/data/sources/local/preference_store.h"
#include "features/library/data/arrivals_mark.h"
#include "features/library/data/library_search_query.h"
#include "features/library/data/library_suggestion_offer.h"
#include "tests/support/testing.h"

namespace lyrette {
namespace {

using testing::run;

struct ParseCase {
  const char* typed;
  ParsedLibraryQuery expected;
};

TEST(LibrarySearchGrammar, ParsesTheTypedText) {
  using Q = ParsedLibraryQuery;
  const std::vector<ParseCase> cases{
      {"", Q{}},
      {"   ", Q{}},
      {"FROM:Kit", Q{.from = {"Kit"}}},
      {R"(from:"Night Owl" hello)", Q{.text = QString("hello"), .from = {"Night Owl"}}},
      {"status:new status:reacted", Q{.status = LibraryListenFilter::reacted}},
      {"status:bogus", Q{}},
      {"status:NoReaction", Q{.status = LibraryListenFilter::noReaction}},
      {"status:opened", Q{.status = LibraryListenFilter::noReaction}},
      {"vibe: calm", Q{.text = QString("vibe: calm")}},
      {R"(from:"open)", Q{.from = {"\"open"}}},
      {"rock from:x roll", Q{.text = QString("rock  roll"), .from = {"x"}}},
      {"xartist:lumen", Q{.text = QString("x"), .artist = {"lumen"}}},
      {"artist:B Vibe:joy artist:A", Q{.artist = {"B", "A"}, .vibe = {"joy"}}},
      {"from:@kit songs", Q{.text = QString("songs"), .from = {"@kit"}}},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(LibrarySearchQueryParser::parse(QString::fromUtf8(c.typed)), c.expected);
  }
}

TEST(LibrarySearchGrammar, NamesOfStatuses) {
  const std::vector<std::pair<const char*, std::optional<LibraryListenFilter>>> cases{
      {"fresh", LibraryListenFilter::fresh},
      {"NEW", LibraryListenFilter::fresh},
      {"noreaction", LibraryListenFilter::noReaction},
      {"Opened", LibraryListenFilter::noReaction},
      {"reacted", LibraryListenFilter::reacted},
      {"no reaction", std::nullopt},
      {"", std::nullopt}};
  for (const auto& [word, status] : cases) {
    SCOPED_TRACE(word);
    EXPECT_EQ(libraryListenFilterFromName(word), status);
  }
}

QList<Vibe> resolver(const QString& word) {
  if (word == "loud") return {Vibe::joy, Vibe::power, Vibe::tension};
  if (word == "sad") return {Vibe::sadness};
  return {};
}

TEST(LibrarySearchGrammar, FiltersJoinTypedValuesAndChips) {
  const CorrespondentRef ann{.id = "u1", .name = QString("Ann")};
  // From values search as free text (after it, without one "@"); only chips filter by sender.
  const auto typed = LibrarySearchQueryParser::parse(
      "from:@kit songs artist:Lumen vibe:loud vibe:sad vibe:zzz status:fresh");
  const LibrarySearchFilters plain = typed.toFilters({}, resolver);
  EXPECT_EQ(plain,
            (LibrarySearchFilters{.q = QString("songs kit"),
                                  .artist = {"Lumen"},
                                  .vibe = {Vibe::joy, Vibe::power, Vibe::tension, Vibe::sadness},
                                  .status = LibraryListenFilter::fresh}));

  const QList<LibrarySearchPick> picks{
      LibrarySearchPick::ofStatus(LibraryListenFilter::reacted), LibrarySearchPick::sender(ann),
      LibrarySearchPick::ofArtist("Ölund"), LibrarySearchPick::ofVibe(Vibe::joy),
      LibrarySearchPick::ofStatus(LibraryListenFilter::noReaction)};
  const LibrarySearchFilters withChips = typed.toFilters(picks, resolver);
  EXPECT_EQ(withChips.from, QStringList{"u1"});
  EXPECT_EQ(withChips.artist, (QStringList{"Lumen", "Ölund"}));
  EXPECT_EQ(withChips.vibe,
            (QList<Vibe>{Vibe::joy, Vibe::power, Vibe::tension, Vibe::sadness, Vibe::joy}));
  EXPECT_EQ(withChips.status, LibraryListenFilter::reacted);  // the first status chip wins
  EXPECT_EQ(withChips.toQuery(),
            (LibrarySearchFilters::Query{{"q", {"songs kit"}},
                                         {"from", {"u1"}},
                                         {"artist", {"Lumen", "Ölund"}},
                                         {"vibe", {"joy", "power", "tension", "sadness", "joy"}},
                                         {"status", {"reacted"}}}));

  // Operators whose values name nothing leave no active filter.
  const auto unknown =
      LibrarySearchQueryParser::parse("status:bogus vibe:zzz").toFilters({}, resolver);
  EXPECT_FALSE(unknown.hasActiveFilters());
  EXPECT_TRUE(unknown.toQuery().isEmpty());
  EXPECT_EQ(LibrarySearchQueryParser::parse("from:@").toFilters({}, resolver),
            LibrarySearchFilters{});
}

TEST(LibrarySearchGrammar, PicksCompareByIdentity) {
  EXPECT_EQ(LibrarySearchPick::ofArtist("Ölund"), LibrarySearchPick::ofArtist("ÖLUND"));
  EXPECT_EQ(qHash(LibrarySearchPick::ofArtist("Ölund")),
            qHash(LibrarySearchPick::ofArtist("ÖLUND")));
  EXPECT_EQ(LibrarySearchPick::sender({.id = "u1", .name = QString("Ann")}),
            LibrarySearchPick::sender({.id = "u1", .name = QString("Anna K")}));
  EXPECT_NE(LibrarySearchPick::sender({.id = "u1"}), LibrarySearchPick::sender({.id = "u2"}));
  EXPECT_NE(LibrarySearchPick::ofVibe(Vibe::joy), LibrarySearchPick::ofVibe(Vibe::power));
  // An artist named like a status is still an artist.
  EXPECT_NE(LibrarySearchPick::ofArtist("fresh"),
            LibrarySearchPick::ofStatus(LibraryListenFilter::fresh));
}

QString statusLabel(LibraryListenFilter status) {
  switch (status) {
    case LibraryListenFilter::fresh:
      return "Not opened yet";
    case LibraryListenFilter::noReaction:
      return "No reaction";
    case LibraryListenFilter::reacted:
      return "Reacted";
  }
  return {};
}

QString vibeLabel(Vibe vibe) {
  return vibe == Vibe::joy ? "happy" : enumNameText(vibe);
}

QList<LibrarySearchPick> offered(const LibrarySuggestions& suggestions,
                                 const QList<LibrarySearchPick>& chosen, const QString& text) {
  return offer(suggestions, chosen, text, statusLabel, vibeLabel);
}

TEST(LibrarySearchGrammar, OffersChips) {
  const CorrespondentRef ann{.id = "u1", .name = QString("Ann")};
  const LibrarySuggestions suggestions{
      .people = {ann},
      .artists = {"LUMEN"},
      .vibes = {Vibe::joy, Vibe::power},
      .statuses = {LibraryListenFilter::fresh, LibraryListenFilter::noReaction,
                   LibraryListenFilter::reacted}};
  const auto sender = LibrarySearchPick::sender(ann);
  const auto lumen = LibrarySearchPick::ofArtist("LUMEN");
  const auto fresh = LibrarySearchPick::ofStatus(LibraryListenFilter::fresh);
  const auto reacted = LibrarySearchPick::ofStatus(LibraryListenFilter::reacted);
  const auto noReaction = LibrarySearchPick::ofStatus(LibraryListenFilter::noReaction);

  // Without text: people, artists and every status, no vibes.
  EXPECT_EQ(offered(suggestions, {}, "  "), (QList{sender, lumen, fresh, noReaction, reacted}));
  // With text: vibes and statuses by label, people and artists as the server gave them.
  EXPECT_EQ(offered(suggestions, {}, " hap "),
            (QList{sender, lumen, LibrarySearchPick::ofVibe(Vibe::joy)}));
  EXPECT_EQ(offered(suggestions, {}, "react"), (QList{sender, lumen, noReaction, reacted}));
  // A chosen status hides every status; a chosen artist hides the same artist in other case.
  EXPECT_EQ(offered(suggestions, {reacted, LibrarySearchPick::ofArtist("lumen")}, ""),
            (QList{sender}));

  LibrarySuggestions crowd;
  for (int i = 0; i < 12; ++i) crowd.people << CorrespondentRef{.id = QString("p%1").arg(i)};
  const auto six = offered(crowd, {}, "");
  ASSERT_EQ(six.size(), 6);
  EXPECT_EQ(six.last().person->id, "p5");
}

// --- Arrivals mark

class ArrivalsMarkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    preferences = run(PreferenceStore::open(dir.filePath("preferences.json")));
  }

  // Entries numbered first..last; those from recentFrom on arrived a day ago, the rest long ago.
  QList<LibraryShare> numbered(int first, int last, int recentFrom) const {
    QList<LibraryShare> entries;
    for (int seq = first; seq <= last; ++seq) {
      const qint64 daysAgo = seq >= recentFrom ? 1 : 90;
      entries << LibraryShare{
          .id = QString("s%1").arg(seq), .receivedAt = clock.now().addDays(-daysAgo), .seq = seq};
    }
    return entries;
  }

  static QList<qint64> seqsOf(const QList<LibraryShare>& entries) {
    QList<qint64> seqs;
    for (const auto& entry : entries) seqs << entry.seq;
    return seqs;
  }

  std::optional<qint64> stored() const { return preferences->getInt(ArrivalsMark::preferenceKey); }

  QTemporaryDir dir;
  ManualClock clock;
  std::shared_ptr<PreferenceStore> preferences;
};

TEST_F(ArrivalsMarkTest, CountsEachLetterOnce) {
  ArrivalsMark mark(preferences, clock);
  EXPECT_TRUE(mark.take({}).isEmpty());
  EXPECT_TRUE(mark.take({LibraryShare{.id = "unnumbered", .receivedAt = clock.now()}}).isEmpty());
  EXPECT_EQ(stored(), std::nullopt);

  // First use: only the last 30 days count.
  EXPECT_EQ(seqsOf(mark.take(numbered(1, 5, 4))), (QList<qint64>{4, 5}));
  EXPECT_EQ(stored(), 5);
  EXPECT_TRUE(mark.take(numbered(1, 5, 4)).isEmpty());
  EXPECT_EQ(seqsOf(mark.take(numbered(3, 8, 99))), (QList<qint64>{6, 7, 8}));
  EXPECT_EQ(stored(), 8);
  EXPECT_TRUE(mark.take(numbered(1, 7, 1)).isEmpty());
  EXPECT_EQ(stored(), 8);
}

TEST_F(ArrivalsMarkTest, FirstUseWindowEndsExactlyThirtyDaysBack) {
  ArrivalsMark mark(preferences, clock);
  const QDateTime edge = clock.now().addSecs(-ArrivalsMark::firstUseWindowSeconds);
  const QList<LibraryShare> entries{
      LibraryShare{.id = "a", .receivedAt = edge, .seq = 1},
      LibraryShare{.id = "b", .receivedAt = edge.addMSecs(1), .seq = 2}};
  EXPECT_EQ(seqsOf(mark.take(entries)), (QList<qint64>{2}));

  // No numbered entry within the window: nothing new, but the mark is stored.
  ASSERT_TRUE(run(preferences->remove(ArrivalsMark::preferenceKey)));
  EXPECT_TRUE(mark.take(numbered(1, 3, 99)).isEmpty());
  EXPECT_EQ(stored(), 3);
}

}  // namespace
}  // namespace lyrette
