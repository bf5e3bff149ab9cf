#include "features/composer/controllers/composer_state.h"
#include "features/composer/tests/composer_fakes.h"

#include <gtest/gtest.h>

using namespace lyrette;
using lyrette::testing::idsOf;
using lyrette::testing::track;

namespace {

LastfmRecentTrack recent(const QString& name, const QString& artist) {
  LastfmRecentTrack t;
  t.trackName = name;
  t.artistName = artist;
  t.url = "https://last.fm/" + name;
  return t;
}

LibraryShare pick(const QString& id, const QString& mediaId, const QString& name,
                  const QString& artist, MediaStatus status = MediaStatus::ready) {
  LibraryShare share;
  share.id = id;
  share.media = track(mediaId, status, name, artist);
  return share;
}

TrackSearchResult found(const QString& name, const QString& artist) {
  TrackSearchResult result;
  result.name = name;
  result.artistName = artist;
  return result;
}

QStringList names(const QList<LastfmRecentTrack>& tracks) {
  QStringList out;
  for (const auto& t : tracks) out << t.trackName;
  return out;
}
QStringList names(const QList<TrackSearchResult>& results) {
  QStringList out;
  for (const auto& r : results) out << r.name;
  return out;
}

TEST(ComposerStateTest, DerivedValuesOfTheLetter) {
  ComposerState initial;
  EXPECT_TRUE(initial.invites);
  EXPECT_FALSE(initial.letterReady());
  EXPECT_FALSE(initial.canSend());
  EXPECT_FALSE(initial.hasRecipient());
  EXPECT_FALSE(initial.hasData());
  EXPECT_EQ(initial.recipientCount(), 0);

  ComposerState s;
  s.media = track("m", MediaStatus::pending);
  s.selectedRecipientIds = {"unknown-friend"};
  s.selfSelected = true;
  s.newPersonSelected = true;
  EXPECT_EQ(s.recipientCount(), 3);
  EXPECT_TRUE(s.canSend());
  for (auto flag :
       {&ComposerState::isResolvingMedia, &ComposerState::isSubmitting, &ComposerState::sent}) {
    ComposerState busy = s;
    busy.*flag = true;
    EXPECT_FALSE(busy.letterReady());
  }
  ComposerState failed = s;
  failed.media = track("m", MediaStatus::failed);
  EXPECT_FALSE(failed.letterReady());
}

TEST(ComposerStateTest, EqualityTakesTheChosenPeopleAsASetAndListsInOrder) {
  ComposerState a;
  a.selectedRecipientIds = {"x", "y"};
  ComposerState b;
  b.selectedRecipientIds = {"y", "x"};
  EXPECT_EQ(a, b);
  a.recentTracks = {recent("1", "a"), recent("2", "a")};
  b.recentTracks = {recent("2", "a"), recent("1", "a")};
  EXPECT_NE(a, b);
}

TEST(ComposerStateTest, MatchesAreComputedOncePerValue) {
  ComposerState s;
  s.recentTracks = {recent("One", "A")};
  const ComposerMatches* first = &s.matches();
  EXPECT_EQ(&s.matches(), first);
  EXPECT_EQ(&s.recentMatches(), &first->recent);
  ComposerState changed = s;
  changed.recentTracks.clear();
  EXPECT_TRUE(changed.recentMatches().isEmpty());  // a copy never shows the old value's matches
  EXPECT_EQ(s.recentMatches().size(), 1);
}

TEST(ComposerStateTest, ShortQueryShelfIsCappedRecentFirst) {
  ComposerState s;
  s.query = "x";
  s.recentTracks = {recent("One", "A"), recent("Two", "A")};
  s.libraryPicks = {
      pick("l1", "m1", " ONE ", "a "), pick("l2", "m2", "Three", "B"),
      pick("l3", "m2", "Three", "B"),  pick("l4", "m4", "Four", "C", MediaStatus::failed),
      pick("l5", "m5", "Five", "C"),   pick("l6", "m6", "Six", "C")};
  s.searchResults = {found("Seven", "D")};
  EXPECT_EQ(idsOf(s.libraryMatches()),
            (QStringList{"l2", "l3", "l4", "l5", "l6"}));  // l1 repeats a recent track
  const auto shelf = s.shelf();
  EXPECT_EQ(names(shelf.recent), (QStringList{"One", "Two"}));
  EXPECT_EQ(idsOf(shelf.library),
            (QStringList{"l2", "l5", "l6"}));  // failed and repeated items skipped
  EXPECT_TRUE(shelf.catalog.isEmpty());
  EXPECT_FALSE(s.searchMissed());

  ComposerState many;
  for (int i = 0; i < 6; ++i) many.recentTracks.append(recent(QString::number(i), "A"));
  many.libraryPicks = {pick("l1", "m1", "Other", "B")};
  EXPECT_EQ(many.shelf().recent.size(), 5);
  EXPECT_TRUE(many.shelf().library.isEmpty());
}

TEST(ComposerStateTest, LongQueryFiltersAndDropsRepeatedKeys) {
  ComposerState s;
  s.query = "lumen";
  s.recentTracks = {recent("Lumen", "Ёлка"), recent("Other", "B")};
  s.libraryPicks = {pick("l1", "m1", "Lumen", "Елка"),
                    pick("l2", "m2", "Lumens", "C", MediaStatus::failed)};
  s.searchResults = {found("lumen", "ЕЛКА "), found("Lumens ", "c"), found("Lumen Live", "D")};
  s.searchSettled = true;
  EXPECT_EQ(names(s.recentMatches()), QStringList{"Lumen"});
  EXPECT_EQ(idsOf(s.libraryMatches()), QStringList{"l2"});  // l1 repeats the recent track (ё as е)
  EXPECT_EQ(names(s.catalogMatches()),
            QStringList{"Lumen Live"});  // the failed pick still keeps its key
  const auto shelf = s.shelf();
  EXPECT_TRUE(shelf.library.isEmpty());
  EXPECT_EQ(names(shelf.catalog), QStringList{"Lumen Live"});
  EXPECT_FALSE(s.searchMissed());  // a failed library entry still counts as a match
}

TEST(ComposerStateTest, SearchMissed) {
  ComposerState s;
  s.query = "zz";
  s.recentTracks = {recent("Other", "B")};
  s.searchResults = {found("x", "y")};
  s.libraryOpen = true;
  EXPECT_TRUE(s.searchMissed());  // the library picker alone: a miss at once
  EXPECT_TRUE(s.recentMatches().isEmpty());
  EXPECT_TRUE(s.catalogMatches().isEmpty());

  ComposerState searching;
  searching.query = "zz";
  searching.isSearching = true;
  EXPECT_FALSE(searching.searchMissed());
  ComposerState settled;
  settled.query = "zz";
  settled.searchSettled = true;
  EXPECT_TRUE(settled.searchMissed());
  ComposerState recentHit = settled;
  recentHit.recentTracks = {recent("zz top", "x")};
  EXPECT_FALSE(recentHit.searchMissed());
}

}  // namespace
