#include "core/mock/mock_world.h"
#include "core/mock/mock_catalog.h"
#include "core/mock/tests/mock_world_lookups.h"
#include "tests/support/testing.h"

#include <gtest/gtest.h>

using namespace lyrette;
using lyrette::testing::sent;
using namespace std::chrono_literals;

namespace {

QString catalogTrackId(int n) {
  return MockCatalog::track(MockCatalog::trackNames().at(n - 1)).id;
}

const LibraryShare& letter(const MockWorld& world, const QString& id) {
  for (const auto& share : world.libraryShares()) {
    if (share.id == id) return share;
  }
  throw std::out_of_range(id.toStdString());
}

class MockWorldTest : public ::testing::Test {
 protected:
  QDateTime now() const { return clock.now(); }
  MockSeeds seeds(MockScenario scenario = MockScenario::lived) const {
    return MockSeeds::of(scenario, clock.now());
  }
  LibraryShare share(const char* id, const QString& from, const QDateTime& at) const {
    LibraryShare s;
    s.id = QString::fromLatin1(id);
    s.media = MockCatalog::track(MockCatalog::trackNames().first());
    s.from = CorrespondentRef{from, from, std::nullopt, false};
    s.receivedAt = at;
    return s;
  }

  ManualClock clock{QDateTime(QDate(2026, 5, 4), QTime(18, 0))};
};

TEST_F(MockWorldTest, NumbersSeededLettersByTimeThenIdAcrossBothDirections) {
  MockWorld world(MockScenario::lived, clock);
  const std::pair<const char*, qint64> library[] = {
      {"lib-031", 1},       {"lib-030", 2},       {"lib-021", 3},        {"lib-013", 4},
      {"lib-012", 5},       {"lib-020", 6},  // both three days old: by id
      {"lib-reply-002", 7}, {"lib-011", 8},       {"lib-010", 9},        {"lib-reply-001", 10},
      {"lib-self-002", 11}, {"lib-004", 12},      {"lib-album-001", 13}, {"lib-003", 14},
      {"lib-002", 15},      {"lib-self-001", 16}, {"lib-001", 17},
  };
  for (const auto& [id, seq] : library) EXPECT_EQ(world.librarySeqOf(id), seq) << id;
  EXPECT_EQ(world.lastLibrarySeq(), 17);

  // One friend's conversation: received and sent letters share one count; equal times go by id.
  const std::pair<const char*, qint64> leo[] = {
      {"lib-030", 1},  {"sent-009", 2},      {"sent-005", 3},      {"lib-011", 4},
      {"sent-001", 5}, {"lib-reply-001", 6}, {"lib-album-001", 7}, {"sent-011", 8},
  };
  for (const auto& [id, seq] : leo) EXPECT_EQ(world.pairSeqOf(id), seq) << id;
  EXPECT_EQ(world.lastPairSeq("user-leo"), 8);
  EXPECT_EQ(world.pairSeqOf("lib-self-002"), 1);
  EXPECT_EQ(world.pairSeqOf("lib-self-001"), 2);
  EXPECT_EQ(world.lastPairSeq("user-gone"), 1);
  EXPECT_EQ(world.pairSeqOf("no-such-letter"), 0);

  const LibraryShare numbered = world._numbered(letter(world, "lib-album-001"));
  EXPECT_EQ(numbered.seq, 13);
  EXPECT_EQ(numbered.pairSeq, 7);
}

TEST_F(MockWorldTest, TiesOfSeededLettersGoByIdInTextOrder) {
  const QDateTime at = now().addSecs(-3600);
  MockWorld world(MockScenario::newcomer, clock);
  MockOutboxLetter toB;
  toB.id = "sent-a";
  toB.sentTo = CorrespondentRef{"user-b", "B", std::nullopt, false};
  toB.sentAt = at;
  MockOutboxLetter waiting = toB;
  waiting.id = "sent-invite-1";
  waiting.awaitingInviteId = "invite-1";
  world._seed(seeds(MockScenario::newcomer)
                  .copyWith({.outbox = QList<MockOutboxLetter>{toB, waiting},
                             .library = QList<LibraryShare>{
                                 share("lib-b", "user-b", at), share("lib-a", "user-b", at),
                                 share("lib-0", "user-c", at.addSecs(60))}}));
  EXPECT_EQ(world.librarySeqOf("lib-a"), 1);
  EXPECT_EQ(world.librarySeqOf("lib-b"), 2);
  EXPECT_EQ(world.librarySeqOf("lib-0"), 3);  // later, whatever its id
  EXPECT_EQ(world.pairSeqOf("lib-a"), 1);
  EXPECT_EQ(world.pairSeqOf("lib-b"), 2);
  EXPECT_EQ(world.pairSeqOf("sent-a"), 3);
  EXPECT_EQ(world.pairSeqOf("lib-0"), 1);
  // A letter waiting for an invite belongs to no conversation yet.
  EXPECT_EQ(world.pairSeqOf("sent-invite-1"), 0);
  EXPECT_EQ(world.lastPairSeq("user-b"), 3);
}

TEST_F(MockWorldTest, ReadMarksFollowTheLastVisitAndLateFriendsHaveNone) {
  MockWorld world(MockScenario::lived, clock);
  // The visit was 30 hours ago: lib-010 arrived exactly then and counts as seen.
  EXPECT_EQ(world.libraryRead(), SeqRanges::span(1, 9));
  EXPECT_EQ(world.readConversationIds(),
            (QStringList{"me", "user-maya", "user-leo", "user-nora", "user-sam", "user-iris",
                         "user-theo", "user-jonas", "user-ruby", "user-omar"}));
  EXPECT_FALSE(world.conversationRead("user-zoe").has_value());  // friends for 14 hours only
  EXPECT_EQ(world.conversationRead("user-omar"), SeqRanges());   // a friend, nothing written
  EXPECT_EQ(world.conversationRead("me"), SeqRanges());          // both letters to self are newer
  EXPECT_EQ(world.conversationRead("user-leo"), SeqRanges::span(1, 5));
  EXPECT_FALSE(world.conversationRead("user-gone").has_value());

  EXPECT_TRUE(world._letterSeen(letter(world, "lib-010")));
  EXPECT_TRUE(world._letterSeen(letter(world, "lib-011")));
  EXPECT_FALSE(world._letterSeen(letter(world, "lib-reply-001")));
  EXPECT_FALSE(world._letterSeen(letter(world, "lib-001")));
  LibraryShare unnumbered = letter(world, "lib-001");
  unnumbered.id = "lib-unknown";
  EXPECT_FALSE(world._letterSeen(unnumbered));

  // Reactions made before the visit are seen; newer ones are not.
  EXPECT_TRUE(world._reactionUnread(sent(world, "sent-001")));   // 1 hour ago
  EXPECT_TRUE(world._reactionUnread(sent(world, "sent-004")));   // 1 day ago
  EXPECT_FALSE(world._reactionUnread(sent(world, "sent-012")));  // 68 hours ago
  EXPECT_FALSE(world._reactionUnread(sent(world, "sent-003")));  // no reaction
  EXPECT_EQ(world.reactionSeenAt("sent-012"), sent(world, "sent-012").friendReaction->at);

  // Marks as of now: everything already there is read, every friend has marks.
  MockWorld quiet(MockScenario::quiet, clock);
  EXPECT_EQ(quiet.libraryRead(), SeqRanges::span(1, 10));
  EXPECT_EQ(quiet.readConversationIds().size(), 11);
  for (const auto& share : quiet.libraryShares()) EXPECT_TRUE(quiet._letterSeen(share));
  for (const auto& letter : quiet.outbox()) EXPECT_FALSE(quiet._reactionUnread(letter));

  MockWorld newcomer(MockScenario::newcomer, clock);
  EXPECT_TRUE(newcomer.libraryRead().isEmpty());
  EXPECT_EQ(newcomer.readConversationIds(), QStringList{"me"});
}

TEST_F(MockWorldTest, SeedingSetsBlocksLastfmTokensAndJoiners) {
  MockWorld lived(MockScenario::lived, clock);
  EXPECT_EQ(lived.blockedAt("user-jonas"), now().addDays(-5));
  EXPECT_TRUE(lived.isBlocked("user-jonas"));
  EXPECT_FALSE(lived.isFriend("user-jonas"));
  EXPECT_TRUE(lived._friend("user-jonas").has_value());
  EXPECT_TRUE(lived.isFriend("user-maya"));
  EXPECT_FALSE(lived.isFriend("user-gone"));
  EXPECT_FALSE(lived.lastfm().has_value());
  EXPECT_FALSE(lived.deleted());
  EXPECT_TRUE(lived.isGoneInvite("gone"));
  EXPECT_TRUE(lived.isSpentInvite("spent"));
  EXPECT_FALSE(lived.isGoneInvite("spent"));
  EXPECT_TRUE(lived.pendingInvites().isEmpty());
  EXPECT_EQ(lived.librarySimulatedShares().size(), 3);
  ASSERT_EQ(lived.inviteJoinerPool().size(), 4);
  for (const auto& joiner : lived.inviteJoinerPool()) {
    EXPECT_EQ(joiner.id, "user-" + joiner.name.toLower());
    EXPECT_TRUE(MockCatalog::avatarFor(joiner.id).has_value());
    EXPECT_FALSE(lived._friend(joiner.id).has_value());
  }

  MockWorld quiet(MockScenario::quiet, clock);
  ASSERT_TRUE(quiet.lastfm().has_value());
  EXPECT_EQ(quiet.lastfm()->username, "you");
  EXPECT_EQ(quiet.lastfm()->connectedAt, now().addDays(-40));

  EXPECT_TRUE(lived._canBeNew(letter(lived, "lib-001")));
  EXPECT_FALSE(lived._canBeNew(letter(lived, "lib-self-001")));    // the user's own
  EXPECT_FALSE(lived._canBeNew(letter(lived, "lib-030")));         // archived
  EXPECT_FALSE(lived._canBeNew(share("x", "user-jonas", now())));  // blocked sender
}

TEST_F(MockWorldTest, PendingAndFailedItemsShowBareAtEveryRead) {
  MockWorld world(MockScenario::resolving, clock);
  EXPECT_EQ(world.readyAt(catalogTrackId(11)), MockSeeds::never());
  struct Case {
    int track;
    MediaStatus status;
  };
  for (int round = 0; round < 2; ++round) {
    for (const Case c : {Case{11, MediaStatus::pending}, Case{27, MediaStatus::pending},
                         Case{13, MediaStatus::failed}, Case{12, MediaStatus::ready}}) {
      const Track whole = MockCatalog::track(MockCatalog::trackNames().at(c.track - 1));
      const Media shown = world._snapshot(whole);
      ASSERT_TRUE(shown.track());
      const Track& t = *shown.track();
      EXPECT_EQ(t.status, c.status) << c.track;
      if (c.status == MediaStatus::ready) {
        EXPECT_EQ(shown, Media(whole));
        continue;
      }
      EXPECT_EQ(t.id, whole.id);
      EXPECT_FALSE(t.name || t.artistName || t.artworkUrl || t.durationSeconds) << c.track;
      EXPECT_FALSE(t.trending);  // the trending T11 too
      EXPECT_EQ(t.sourcePlatformId, "SPOTIFY");
      ASSERT_EQ(t.links.size(), 1);
      EXPECT_EQ(t.links[0], (MediaLink{"SPOTIFY", whole.links[0].url, {}, {}, {}, {}}));
    }
    clock.advance(std::chrono::hours(24 * 365));  // pending for good
  }

  const LibraryShare answered = world._withMediaSnapshot(letter(world, "lib-001"));
  EXPECT_EQ(answered.media.core().status, MediaStatus::pending);
  EXPECT_EQ(answered.seq, 17);
  EXPECT_EQ(letter(world, "lib-001").media.core().status, MediaStatus::ready);  // kept whole

  const Album album = MockCatalog::album(MockCatalog::albumNames().first());
  const Media bare = MockWorld::_bare(album, MediaStatus::pending);
  ASSERT_TRUE(bare.album());
  EXPECT_EQ(bare.album()->id, album.id);
  EXPECT_FALSE(bare.album()->trackCount.has_value());
}

TEST_F(MockWorldTest, AutomaticArchivingArmsSweepsAndRearms) {
  auto withDelay = [&](std::optional<int> hours) {
    MockSeeds s = seeds();
    return s.copyWith({.me = s.me.copyWith({.libraryAutoArchiveAfterHours = hours})});
  };
  const QStringList reacted = {"lib-010",       "lib-011",       "lib-012", "lib-013",
                               "lib-reply-001", "lib-reply-002", "lib-020", "lib-021"};

  // A delay of 0 archives every reacted letter at the first sweep, and a fresh reaction at once.
  MockWorld world(MockScenario::lived, clock);
  world._seed(withDelay(0));
  for (const QString& id : reacted) {
    EXPECT_EQ(world.autoArchiveAt(id), letter(world, id).reactedAt) << id.toStdString();
  }
  EXPECT_FALSE(world.autoArchiveAt("lib-030").has_value());  // already archived
  EXPECT_FALSE(world.autoArchiveAt("lib-001").has_value());  // no reaction
  world._sweepAutoArchive();
  for (const QString& id : reacted) {
    EXPECT_TRUE(letter(world, id).archived) << id.toStdString();
    EXPECT_FALSE(world.autoArchiveAt(id).has_value());
  }
  world._armAutoArchive("lib-001", now());
  world._sweepAutoArchive();
  EXPECT_TRUE(letter(world, "lib-001").archived);
  EXPECT_FALSE(letter(world, "lib-002").archived);

  // 48 hours: only what was reacted to at least 48 hours ago, then more as time passes.
  world._seed(withDelay(48));
  world._sweepAutoArchive();
  QStringList archived;
  for (const auto& share : world.libraryShares()) {
    if (share.archived) archived << share.id;
  }
  EXPECT_EQ(archived, (QStringList{"lib-012", "lib-013", "lib-reply-002", "lib-020", "lib-021",
                                   "lib-030", "lib-031"}));
  clock.advance(4h);  // lib-011 was reacted to 44 hours ago
  world._sweepAutoArchive();
  EXPECT_TRUE(letter(world, "lib-011").archived);
  EXPECT_FALSE(letter(world, "lib-010").archived);

  // No delay: nothing is armed, and arming removes any time set.
  world._seed(withDelay(std::nullopt));
  for (const QString& id : reacted) EXPECT_FALSE(world.autoArchiveAt(id).has_value());
  world._armAutoArchive("lib-010", now().addDays(-30));
  world._sweepAutoArchive();
  EXPECT_FALSE(letter(world, "lib-010").archived);
}

TEST_F(MockWorldTest, MakesIdentifiersFromCountersThatStartAtOne) {
  MockWorld world(MockScenario::lived, clock);
  EXPECT_EQ(world._nextInboxLetterId(), "lib-in-18");
  EXPECT_EQ(world._nextComposedLetterId(true), "lib-composed-1");
  EXPECT_EQ(world._nextComposedLetterId(false), "sent-composed-2");  // one shared counter
  EXPECT_EQ(world._nextInviteId(), "invite-1");
  EXPECT_EQ(world._nextInviteId(), "invite-2");
  EXPECT_EQ(MockWorld::_tokenOf("invite-2"), "mock-invite-2");
  EXPECT_EQ(MockWorld::_waitingLetterIdOf("invite-2"), "sent-invite-2");
  EXPECT_EQ(world._nextReportId(), "rep-1");
  EXPECT_EQ(world._madeUpIdFor("trk-marble-heart"), "trk-marble-heart-r1");
  EXPECT_EQ(world._nextUploadSlot(), "1");
  EXPECT_EQ(world._nextLastfmToken(), "mock-1");

  // New letters take the highest numbers, whatever their dates.
  LibraryShare arrival = share("lib-in-18", "user-leo", now().addDays(-400));
  world._deliverToInbox(arrival);
  EXPECT_EQ(world.librarySeqOf("lib-in-18"), 18);
  EXPECT_EQ(world.pairSeqOf("lib-in-18"), 9);
  EXPECT_EQ(world._nextInboxLetterId(), "lib-in-19");
  world._deliverToPair("user-omar", "sent-composed-2");
  EXPECT_EQ(world.pairSeqOf("sent-composed-2"), 1);

  // A new seeding starts every counter again.
  world._seed(seeds());
  EXPECT_EQ(world._nextInviteId(), "invite-1");
  EXPECT_EQ(world._nextComposedLetterId(false), "sent-composed-1");
  EXPECT_EQ(world.librarySeqOf("lib-in-18"), 0);
}

TEST(MockWorldLatestTest, LatestIsTheFirstOfTheNewest) {
  const QDateTime t(QDate(2026, 1, 1), QTime(9, 0));
  const QList<std::pair<int, QDateTime>> events = {
      {0, t}, {1, t.addSecs(5)}, {2, t.addSecs(5)}, {3, t}};
  const auto at = [](const std::pair<int, QDateTime>& e) { return e.second; };
  EXPECT_EQ(MockWorld::_latest(events, at), 1);
  EXPECT_FALSE(MockWorld::_latest(QList<std::pair<int, QDateTime>>{}, at).has_value());
}

}  // namespace
