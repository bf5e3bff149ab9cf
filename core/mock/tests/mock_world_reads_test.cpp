#include "core/mock/mock_catalog.h"
#include "core/mock/mock_world.h"
#include "core/mock/tests/mock_world_lookups.h"
#include "tests/support/testing.h"

#include <QUrl>

#include <algorithm>
#include <random>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

using namespace lyrette;
using lyrette::testing::idsOf;
using lyrette::testing::sent;
using lyrette::testing::title;
using namespace std::chrono_literals;

namespace {

const Correspondent& row(const CorrespondentsResponse& response, const QString& id) {
  for (const auto& r : response.friends) {
    if (r.id == id) return r;
  }
  throw std::out_of_range(id.toStdString());
}

QStringList texts(const Json& list) {
  QStringList values;
  for (const auto& value : list) values << QString::fromStdString(value.get<std::string>());
  return values;
}

QStringList personIds(const Json& people) {
  QStringList ids;
  for (const auto& person : people) ids << QString::fromStdString(person["id"].get<std::string>());
  return ids;
}

CorrespondentRef person(const QString& id, const QString& name) {
  return CorrespondentRef{id, name, std::nullopt, false};
}

Track track(const QString& id, const QString& name, const QString& artist) {
  Track t;
  t.id = id;
  t.status = MediaStatus::ready;
  t.name = name;
  t.artistName = artist;
  t.sourcePlatformId = QStringLiteral("SPOTIFY");
  t.links = {MediaLink{"SPOTIFY", "https://open.spotify.com/track/" + id, {}, {}, {}, {}}};
  return t;
}

class MockWorldReadsTest : public ::testing::Test {
 protected:
  QDateTime now() const { return clock.now(); }
  QDateTime ago(std::chrono::seconds s) const { return clock.now().addSecs(-s.count()); }

  // A newcomer world seeded with the given letters; the last mail visit is now.
  MockSeeds seeds(QList<LibraryShare> library, QList<MockOutboxLetter> outbox = {},
                  QList<MockFriend> friends = {}) const {
    return MockSeeds::of(MockScenario::newcomer, now())
        .copyWith({.friends = friends, .outbox = outbox, .library = library});
  }

  LibraryShare received(const QString& id, const CorrespondentRef& from, const Media& media,
                        std::chrono::seconds receivedAgo) const {
    LibraryShare letter;
    letter.id = id;
    letter.media = media;
    letter.from = from;
    letter.receivedAt = ago(receivedAgo);
    return letter;
  }

  MockOutboxLetter sentLetter(const QString& id, const CorrespondentRef& to, const Media& media,
                              std::chrono::seconds sentAgo) const {
    MockOutboxLetter letter;
    letter.id = id;
    letter.track = media;
    letter.sentTo = to;
    letter.sentAt = ago(sentAgo);
    return letter;
  }

  ManualClock clock{QDateTime(QDate(2026, 5, 4), QTime(18, 0))};
};

TEST_F(MockWorldReadsTest, ReadMarksAnswerTheWorldsMarksInTheirOrder) {
  MockWorld world(MockScenario::lived, clock);
  const ReadMarks marks = world.readMarks();
  EXPECT_EQ(marks.seen(), SeqRanges::span(1, 9));
  QStringList ids;
  for (const auto& [id, ranges] : marks.conversations()) ids << id;
  EXPECT_EQ(ids, world.readConversationIds());
  EXPECT_EQ(marks.conversationOf("user-leo"), SeqRanges::span(1, 5));
}

TEST_F(MockWorldReadsTest, ArrivalsComeTwoAtATimeAfterEachReadOfTheMarks) {
  MockWorld world(MockScenario::lived, clock);
  // Nothing arrives before the read marks were read.
  EXPECT_EQ(world.library({}).size(), 15);
  EXPECT_EQ(world.lastLibrarySeq(), 17);

  world.readMarks();
  clock.advance(1min);
  const QList<LibraryShare> first = world.library({});
  ASSERT_EQ(first.size(), 17);
  EXPECT_EQ(first[0].id, "lib-sim-002");
  EXPECT_EQ(first[0].seq, 19);
  EXPECT_EQ(first[0].receivedAt, now());
  EXPECT_EQ(first[0].pairSeq, world.lastPairSeq("user-ruby"));
  EXPECT_EQ(first[1].id, "lib-sim-001");
  EXPECT_EQ(first[1].seq, 18);
  EXPECT_EQ(world.libraryShares().first().id, "lib-sim-002");  // put in front

  EXPECT_EQ(world.library({}).size(), 17);  // fired once per arming

  world.readMarks();
  world.readMarks();  // arming twice is arming once
  const QList<LibraryShare> second = world.library({});
  ASSERT_EQ(second.size(), 18);
  EXPECT_EQ(second[0].id, "lib-sim-003");
  EXPECT_EQ(second[0].seq, 20);
  EXPECT_EQ(second[0].pairSeq, 3);  // the third letter to self

  world.readMarks();
  EXPECT_EQ(world.library({}).size(), 18);  // the held-back letters have run out
  EXPECT_EQ(world.lastLibrarySeq(), 20);

  MockWorld newcomer(MockScenario::newcomer, clock);
  newcomer.readMarks();
  EXPECT_TRUE(newcomer.library({}).isEmpty());
}

TEST_F(MockWorldReadsTest, MailListBeforeAnyReadOfTheMarksFiresNothing) {
  MockWorld world(MockScenario::lived, clock);
  const QList<MockOutboxLetter> outbox = world.outbox();
  world.correspondents();
  world.correspondents();
  EXPECT_EQ(world.outbox(), outbox);
  EXPECT_EQ(world.inviteJoinerPool().size(), 4);
}

TEST_F(MockWorldReadsTest, EachArmingMakesTheOldestWaitingLetterGetTheNextCannedReaction) {
  MockWorld world(MockScenario::lived, clock);
  // Letters without reaction, oldest first; the reactions come in turn.
  struct Case {
    const char* letter;
    const char* to;
    Reaction reaction;
    std::optional<QString> message;
  };
  const Case cases[] = {
      {"sent-007", "user-sam", Reaction::good, "Finally listened - great pick!"},
      {"sent-003", "user-nora", Reaction::fire, std::nullopt},
      {"sent-006", "user-maya", Reaction::skip, "Need a second pass on this one"},
      {"sent-011", "user-leo", Reaction::good, "Finally listened - great pick!"},
  };
  for (const Case& c : cases) {
    clock.advance(1h);
    world.readMarks();
    world.readMarks();
    const CorrespondentsResponse response = world.correspondents();
    world.correspondents();  // the event has fired: this read changes nothing
    const auto& reaction = sent(world, c.letter).friendReaction;
    ASSERT_TRUE(reaction) << c.letter;
    EXPECT_EQ(reaction->reaction, c.reaction);
    EXPECT_EQ(reaction->message, c.message);
    EXPECT_EQ(reaction->at, now());

    // The friend's row shows it at once, at the top.
    const Correspondent& friendRow = response.friends.first();
    EXPECT_EQ(friendRow.id, c.to);
    EXPECT_EQ(friendRow.lastEvent->kind, CorrespondentEventKind::reacted);
    EXPECT_EQ(friendRow.lastEvent->reaction, c.reaction);
    EXPECT_EQ(friendRow.unseenReaction, (UnseenReaction{c.reaction, c.letter}));
    EXPECT_TRUE(friendRow.isNew);
  }
  EXPECT_FALSE(world._reactToOldestLetter().has_value());  // none waits any more
  const QList<MockOutboxLetter> outbox = world.outbox();
  world.readMarks();
  world.correspondents();
  EXPECT_EQ(world.outbox(), outbox);
}

TEST_F(MockWorldReadsTest, ReactionsSkipBlockedRecipientsAndLettersWaitingForAnInvite) {
  const MockFriend maya{ago(100h), "user-maya", "Maya", "maya.k"};
  const MockFriend leo{ago(100h), "user-leo", "Leo", "leo_b"};
  const Media media = MockCatalog::track(title(1));
  MockOutboxLetter waiting = sentLetter("sent-invite-1", person("invite-1", ""), media, 9h);
  waiting.awaitingInviteId = "invite-1";
  MockSeeds s = seeds({},
                      {sentLetter("sent-b", person("user-leo", "Leo"), media, 2h),
                       sentLetter("sent-a", person("user-leo", "Leo"), media, 2h), waiting,
                       sentLetter("sent-blocked", person("user-maya", "Maya"), media, 8h)},
                      {maya, leo});
  s.blockedIds = {"user-maya"};
  MockWorld world(MockScenario::newcomer, clock);
  world._seed(s);

  const auto recipient = world._reactToOldestLetter();
  ASSERT_TRUE(recipient);
  EXPECT_EQ(recipient->id, "user-leo");
  EXPECT_TRUE(sent(world, "sent-b").friendReaction);  // the first of equal moments
  EXPECT_FALSE(sent(world, "sent-a").friendReaction);
  EXPECT_FALSE(sent(world, "sent-invite-1").friendReaction);
  EXPECT_FALSE(sent(world, "sent-blocked").friendReaction);
}

TEST_F(MockWorldReadsTest, MailListRowsOnTheLivedHistory) {
  MockWorld world(MockScenario::lived, clock);
  const CorrespondentsResponse response = world.correspondents();
  // Latest event first; the blocked friend has no row.
  EXPECT_EQ(idsOf(response.friends),
            (QStringList{"user-maya", "user-leo", "user-iris", "user-theo", "user-ruby", "user-zoe",
                         "user-sam", "user-nora", "user-omar"}));

  const Correspondent& leo = row(response, "user-leo");
  EXPECT_EQ(leo.username, "leo_b");
  EXPECT_EQ(leo.name, "Leo");
  EXPECT_EQ(leo.avatarUrl, MockCatalog::avatarFor("user-leo"));
  EXPECT_EQ(leo.becameFriendsAt, ago(87 * 24h));
  EXPECT_FALSE(leo.isSelf);
  EXPECT_FALSE(leo.isPinned);
  EXPECT_EQ(leo.stats, (CorrespondentStats{4, 4, 3}));
  EXPECT_EQ(leo.waitingCount, 1);  // sent-011
  // Above the marks of the last visit: lib-reply-001 and lib-album-001 (lib-030 is archived).
  EXPECT_EQ(leo.unreadCount, 2);
  ASSERT_TRUE(leo.lastEvent);
  EXPECT_EQ(*leo.lastEvent, (CorrespondentEvent{CorrespondentEventKind::reacted, title(1),
                                                MediaKind::track, Reaction::fire, ago(1h)}));
  EXPECT_EQ(leo.unseenReaction, (UnseenReaction{Reaction::fire, "sent-001"}));
  EXPECT_TRUE(leo.isNew);

  const Correspondent& maya = row(response, "user-maya");
  EXPECT_EQ(*maya.lastEvent, (CorrespondentEvent{CorrespondentEventKind::sentYouTrack, title(11),
                                                 MediaKind::track, std::nullopt, ago(15min)}));
  // sent-002's reaction came 4 hours ago, after the visit.
  EXPECT_EQ(maya.unseenReaction, (UnseenReaction{Reaction::good, "sent-002"}));

  // Only joined: new while the conversation was never read, old once it was.
  const Correspondent& zoe = row(response, "user-zoe");
  EXPECT_EQ(zoe.lastEvent->kind, CorrespondentEventKind::joined);
  EXPECT_EQ(zoe.lastEvent->timestamp, ago(14h));
  EXPECT_EQ(zoe.unreadCount, 0);
  EXPECT_TRUE(zoe.isNew);
  const Correspondent& omar = row(response, "user-omar");
  EXPECT_EQ(omar.lastEvent->kind, CorrespondentEventKind::joined);
  EXPECT_FALSE(omar.isNew);
  EXPECT_EQ(omar.stats, (CorrespondentStats{0, 0, 0}));

  // A reply shows as such: without the album and the sent letters, Leo's latest is an answer.
  MockSeeds withoutAlbum = MockSeeds::of(MockScenario::lived, now());
  withoutAlbum.outbox.clear();
  withoutAlbum.library.removeIf([](const LibraryShare& l) { return l.id == "lib-album-001"; });
  MockWorld replied(MockScenario::lived, clock);
  replied._seed(withoutAlbum);
  EXPECT_EQ(*row(replied.correspondents(), "user-leo").lastEvent,
            (CorrespondentEvent{CorrespondentEventKind::repliedWithTrack, title(17),
                                MediaKind::track, std::nullopt, ago(26h)}));

  const Correspondent& self = response.self;
  EXPECT_EQ(self.id, "me");
  EXPECT_EQ(self.username, "you");
  EXPECT_EQ(self.name, "You");
  EXPECT_TRUE(self.isSelf);
  EXPECT_FALSE(self.avatarUrl.has_value());
  EXPECT_EQ(self.becameFriendsAt.toMSecsSinceEpoch(), 0);
  EXPECT_EQ(*self.lastEvent, (CorrespondentEvent{CorrespondentEventKind::sentYouTrack, title(15),
                                                 MediaKind::track, std::nullopt, ago(1h)}));
  EXPECT_EQ(self.stats, (CorrespondentStats{2, 0, 0}));
  EXPECT_FALSE(self.isNew);
  EXPECT_EQ(self.unreadCount, 0);

  MockWorld newcomer(MockScenario::newcomer, clock);
  const CorrespondentsResponse empty = newcomer.correspondents();
  EXPECT_TRUE(empty.friends.isEmpty());
  EXPECT_FALSE(empty.self.lastEvent.has_value());
}

TEST_F(MockWorldReadsTest, RowsShowPendingItemsWithoutNameAndKeepFriendsOrderOnEqualMoments) {
  MockWorld world(MockScenario::resolving, clock);
  // Maya's latest letter carries the pending T11.
  EXPECT_FALSE(row(world.correspondents(), "user-maya").lastEvent->mediaName.has_value());

  const QDateTime at = ago(5h);
  world._seed(seeds({}, {}, {{at, "user-b", "B", "b"}, {at, "user-a", "A", "a"}}));
  EXPECT_EQ(idsOf(world.correspondents().friends), (QStringList{"user-b", "user-a"}));
}

TEST_F(MockWorldReadsTest, ConversationsByConversationNumberHighestFirst) {
  MockWorld world(MockScenario::lived, clock);
  const QList<ConversationItem> leo = world.conversation("user-leo");
  EXPECT_EQ(idsOf(leo), (QStringList{"sent-011", "lib-album-001", "lib-reply-001", "sent-001",
                                     "lib-011", "sent-005", "sent-009", "lib-030"}));

  struct Case {
    const char* id;
    ConversationDirection direction;
    int seq;
    std::optional<int> inboxSeq;
    std::optional<QString> rootId;
    bool reactionUnread;
  };
  const Case cases[] = {
      // sent-011 answers lib-reply-001, which answers sent-001.
      {"sent-011", ConversationDirection::sent, 8, std::nullopt, "sent-001", false},
      {"lib-album-001", ConversationDirection::received, 7, 13, std::nullopt, false},
      {"lib-reply-001", ConversationDirection::received, 6, 10, "sent-001", false},
      {"sent-001", ConversationDirection::sent, 5, std::nullopt, std::nullopt, true},
      {"sent-005", ConversationDirection::sent, 3, std::nullopt, std::nullopt, false},
  };
  for (const Case& c : cases) {
    const ConversationItem& item = leo[idsOf(leo).indexOf(c.id)];
    EXPECT_EQ(item.direction, c.direction) << c.id;
    EXPECT_EQ(item.seq, c.seq) << c.id;
    EXPECT_EQ(item.inboxSeq, c.inboxSeq) << c.id;
    EXPECT_EQ(item.rootId, c.rootId) << c.id;
    EXPECT_EQ(item.reactionUnread, c.reactionUnread) << c.id;
  }

  const ConversationItem& answer = leo[0];
  const MockOutboxLetter& letter = sent(world, "sent-011");
  EXPECT_EQ(answer.media, letter.track);
  EXPECT_EQ(answer.timestamp, letter.sentAt);
  EXPECT_EQ(answer.note, letter.yourMessage);
  EXPECT_EQ(answer.vibe, Vibe::joy);
  EXPECT_EQ(answer.replyToShareId, "lib-reply-001");
  EXPECT_EQ(answer.replyToMediaName, title(17));
  const ConversationItem& firstSent = leo[3];
  EXPECT_EQ(firstSent.reaction, Reaction::fire);
  EXPECT_EQ(firstSent.reactionMessage, "On repeat since breakfast.");
  const ConversationItem& reply = leo[2];
  EXPECT_EQ(reply.reaction, Reaction::good);  // the user's own
  EXPECT_EQ(reply.replyToShareId, "sent-001");
  EXPECT_EQ(reply.replyToMediaName, title(1));
  EXPECT_EQ(reply.timestamp, ago(26h));

  const QList<ConversationItem> self = world.conversation("me");
  EXPECT_EQ(idsOf(self), (QStringList{"lib-self-001", "lib-self-002"}));
  for (const auto& item : self) {
    EXPECT_EQ(item.direction, ConversationDirection::sent);
    EXPECT_TRUE(item.inboxSeq.has_value());
  }

  EXPECT_TRUE(world.conversation("user-nobody").isEmpty());
  EXPECT_EQ(idsOf(world.conversation("user-gone")), QStringList{"lib-021"});  // whatever matches
}

TEST_F(MockWorldReadsTest, ConversationItemsCarryModerationAndPendingItems) {
  MockWorld moderated(MockScenario::moderated, clock);
  const QList<ConversationItem> sam = moderated.conversation("user-sam");
  const ConversationItem& removed = sam[idsOf(sam).indexOf("sent-007")];
  EXPECT_FALSE(removed.note.has_value());
  EXPECT_EQ(removed.noteRemoved, ModerationRule::spam);
  const QList<ConversationItem> nora = moderated.conversation("user-nora");
  const ConversationItem& reaction = nora[idsOf(nora).indexOf("sent-008")];
  EXPECT_FALSE(reaction.reactionMessage.has_value());
  EXPECT_EQ(reaction.reactionMessageRemoved, ModerationRule::harassment);

  MockWorld resolving(MockScenario::resolving, clock);
  const QList<ConversationItem> leo = resolving.conversation("user-leo");
  EXPECT_EQ(leo[0].id, "sent-011");
  EXPECT_EQ(leo[0].media.core().status, MediaStatus::pending);  // T27
  EXPECT_FALSE(leo[0].media.core().name.has_value());
}

TEST_F(MockWorldReadsTest, RootOfAReplyChainIsFoundWithinBoundedSteps) {
  const Media media = MockCatalog::track(title(1));
  const CorrespondentRef leo = person("user-leo", "Leo");
  QList<LibraryShare> library;
  // c-1 answers nothing; c-k answers c-(k-1).
  for (int k = 1; k <= 40; ++k) {
    LibraryShare letter = received(QString("c-%1").arg(k), leo, media, std::chrono::hours(100 - k));
    if (k > 1) letter.replyTo = ReplyReference{QString("c-%1").arg(k - 1), std::nullopt};
    library << letter;
  }
  // Two letters answering each other.
  LibraryShare loopA = received("loop-a", leo, media, 1h);
  loopA.replyTo = ReplyReference{"loop-b", std::nullopt};
  LibraryShare loopB = received("loop-b", leo, media, 1h);
  loopB.replyTo = ReplyReference{"loop-a", std::nullopt};
  // An answer to a letter the world does not hold.
  LibraryShare orphan = received("orphan", leo, media, 1h);
  orphan.replyTo = ReplyReference{"lost", std::nullopt};
  library << loopA << loopB << orphan;
  MockWorld world(MockScenario::newcomer, clock);
  world._seed(seeds(library));

  struct Case {
    const char* letter;
    std::optional<QString> root;
  };
  const Case cases[] = {
      {"c-1", std::nullopt}, {"c-2", "c-1"},       {"c-33", "c-1"},  // parent and 31 further steps
      {"c-34", "c-1"},                                               // parent and 32 further steps
      {"c-35", "c-2"},                              // the chain is cut after 32 further steps
      {"c-40", "c-7"},       {"loop-a", "loop-b"},  // 33 steps around the loop end on loop-b
      {"orphan", "lost"},
  };
  for (const Case& c : cases) EXPECT_EQ(world._rootOf(c.letter), c.root) << c.letter;
}

TEST_F(MockWorldReadsTest, LibraryFiltersAndOrder) {
  MockWorld world(MockScenario::lived, clock);
  const QStringList all = {"lib-001",       "lib-self-001", "lib-002",       "lib-003",
                           "lib-album-001", "lib-004",      "lib-self-002",  "lib-reply-001",
                           "lib-010",       "lib-011",      "lib-reply-002", "lib-020",
                           "lib-012",       "lib-013",      "lib-021"};
  QStringList ascending = all;
  std::reverse(ascending.begin(), ascending.end());
  struct Case {
    const char* name;
    LibraryQuery query;
    QStringList ids;
  };
  const Case cases[] = {
      {"newest first by default", {}, all},
      {"asc", {.descending = false}, ascending},
      {"archive", {.archived = true}, {"lib-030", "lib-031"}},
      {"senders",
       {.senders = {"user-leo", "user-iris"}},
       {"lib-002", "lib-album-001", "lib-reply-001", "lib-011"}},
      {"vibes", {.vibes = {Vibe::power, Vibe::joy}}, {"lib-001", "lib-003", "lib-012"}},
      {"fresh",
       {.status = LibraryStatusFilter::fresh},
       {"lib-001", "lib-self-001", "lib-002", "lib-003", "lib-album-001", "lib-004",
        "lib-self-002"}},
      {"reacted and from Maya",
       {.senders = {"user-maya"}, .status = LibraryStatusFilter::reacted},
       {"lib-010", "lib-reply-002", "lib-013"}},
      {"artist in any case",
       {.artists = {MockCatalog::track(title(16)).artistName->toUpper()}},
       {"lib-self-002", "lib-021"}},
      {"search over item, artist and sender",
       {.searchText = "maya " + MockCatalog::track(title(11)).name->toUpper()},
       {"lib-001"}},
      {"an archived letter only in the archive", {.archived = true, .senders = {"user-maya"}}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(idsOf(world.library(c.query)), c.ids) << c.name;

  const QList<LibraryShare> letters = world.library({});
  EXPECT_EQ(letters[0].seq, 17);
  EXPECT_EQ(letters[0].pairSeq, world.pairSeqOf("lib-001"));
}

TEST_F(MockWorldReadsTest, SearchWordsAndStatusFiltersOnHandMadeLetters) {
  const CorrespondentRef maya = person("user-maya", "Maya Kovač");
  LibraryShare drive = received("drive", maya, track("t-1", "Night Drive", "Blue Harbor"), 3h);
  LibraryShare reactedUnplayed =
      received("reacted", maya, track("t-2", "Ёлочка", "Старый Двор"), 2h);
  reactedUnplayed.reaction = Reaction::fire;
  LibraryShare played = received("played", maya, track("t-3", "Quiet", "Nobody"), 1h);
  played.listened = true;
  Track nameless = track("t-4", "", "");
  nameless.name.reset();
  nameless.artistName.reset();
  LibraryShare unknown = received("unknown", person("user-x", ""), nameless, 4h);
  unknown.from.name.reset();
  MockWorld world(MockScenario::newcomer, clock);
  world._seed(seeds({drive, reactedUnplayed, played, unknown}));

  struct Case {
    const char* name;
    LibraryQuery query;
    QStringList ids;
  };
  const Case cases[] = {
      {"two words joined by a hyphen, any order and case",
       {.searchText = "HARBOR-night"},
       {"drive"}},
      {"a word may span name and sender", {.searchText = "drive maya"}, {"drive"}},
      {"every word must occur", {.searchText = "drive jazz"}, {}},
      {"substrings count", {.searchText = "arb"}, {"drive"}},
      {"separators only is no search",
       {.searchText = " -_.,/() "},
       {"played", "reacted", "drive", "unknown"}},
      {"folded: e finds ё", {.searchText = "ЕЛОЧ"}, {"reacted"}},
      {"sender name folded", {.searchText = "kovač"}, {"played", "reacted", "drive"}},
      {"fresh hides listened and reacted",
       {.status = LibraryStatusFilter::fresh},
       {"drive", "unknown"}},
      {"not played keeps a reacted letter",
       {.status = LibraryStatusFilter::notPlayed},
       {"reacted", "drive", "unknown"}},
      {"no reaction", {.status = LibraryStatusFilter::noReaction}, {"played", "drive", "unknown"}},
      {"reacted", {.status = LibraryStatusFilter::reacted}, {"reacted"}},
      {"a letter without vibe never passes a vibe filter", {.vibes = {Vibe::joy}}, {}},
      {"a missing artist is the empty text", {.artists = {""}}, {"unknown"}},
  };
  for (const Case& c : cases) EXPECT_EQ(idsOf(world.library(c.query)), c.ids) << c.name;

  EXPECT_EQ(LibraryQuery::searchWords(std::nullopt), QStringList());
  EXPECT_EQ(LibraryQuery::searchWords("  Night-DRIVE_(live), a/b.c "),
            (QStringList{"night", "drive", "live", "a", "b", "c"}));
}

TEST_F(MockWorldReadsTest, BlockedSendersVanishFromMailListLibraryAndConversations) {
  MockSeeds s = MockSeeds::of(MockScenario::lived, now());
  s.blockedIds = {"user-maya"};
  MockWorld world(MockScenario::lived, clock);
  world._seed(s);
  EXPECT_TRUE(world.conversation("user-maya").isEmpty());
  EXPECT_FALSE(idsOf(world.correspondents().friends).contains("user-maya"));
  for (const auto& letter : world.library({})) EXPECT_NE(letter.from.id, "user-maya");
  for (const auto& letter : world.library({.archived = true}))
    EXPECT_NE(letter.from.id, "user-maya");
  EXPECT_EQ(world.library({}).size(), 11);  // 15 less Maya's four
}

TEST_F(MockWorldReadsTest, LibraryReadsArchiveWhatIsDue) {
  MockSeeds s = MockSeeds::of(MockScenario::newcomer, now());
  s.me.libraryAutoArchiveAfterHours = 1;
  LibraryShare letter =
      received("lib-x", person("user-leo", "Leo"), MockCatalog::track(title(1)), 2h);
  letter.reaction = Reaction::good;
  letter.reactedAt = ago(30min);
  s.library = {letter};
  MockWorld world(MockScenario::newcomer, clock);
  world._seed(s);
  EXPECT_EQ(idsOf(world.library({})), QStringList{"lib-x"});
  clock.advance(30min);
  EXPECT_TRUE(world.library({}).isEmpty());
  EXPECT_EQ(idsOf(world.library({.archived = true})), QStringList{"lib-x"});
}

TEST_F(MockWorldReadsTest, SuggestionsOnTheLivedLibrary) {
  MockWorld world(MockScenario::lived, clock);
  struct Case {
    const char* name;
    LibraryQuery query;
    QStringList people;
    QStringList artists;
    QStringList vibes;
    QStringList statuses;
  };
  const Case cases[] = {
      // Maya 4, Leo 3, then the first of the ones met once; deleted senders and "me" never.
      {"no filters",
       {},
       {"user-maya", "user-leo", "user-iris"},
       {},
       {"tenderness", "power", "peacefulness", "tension", "joy", "sadness"},
       {"reacted", "fresh", "noReaction"}},
      // Each group honours the other filters but not its own.
      {"vibe power",
       {.vibes = {Vibe::power}},
       {"user-maya", "user-theo"},
       {},
       {"tenderness", "peacefulness", "tension", "joy", "sadness"},
       {"fresh", "noReaction"}},
      {"chosen people are not proposed again",
       {.senders = {"user-maya"}},
       {"user-leo", "user-iris", "user-theo"},
       {},
       {"tenderness", "power", "peacefulness"},
       {"reacted", "fresh", "noReaction"}},
      {"a status filter proposes no statuses",
       {.status = LibraryStatusFilter::notPlayed},
       {"user-maya", "user-iris", "user-theo"},
       {},
       {"power", "tension", "peacefulness", "tenderness"},
       {}},
      {"the archive",
       {.archived = true},
       {"user-leo", "user-nora"},
       {},
       {"peacefulness"},
       {"reacted"}},
  };
  for (const Case& c : cases) {
    const Json answer = world.librarySuggestions(c.query);
    std::vector<std::string> keys;
    for (const auto& [key, value] : answer.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"people", "artists", "vibes", "statuses"}));
    EXPECT_EQ(personIds(answer["people"]), c.people) << c.name;
    EXPECT_EQ(texts(answer["artists"]), c.artists) << c.name;
    EXPECT_EQ(texts(answer["vibes"]), c.vibes) << c.name;
    EXPECT_EQ(texts(answer["statuses"]), c.statuses) << c.name;
  }

  const Json maya = world.librarySuggestions({})["people"][0];
  EXPECT_EQ(CorrespondentRef::fromJson(maya),
            (CorrespondentRef{"user-maya", "Maya", MockCatalog::avatarFor("user-maya"), false}));

  // Suggestions read the library: the armed arrivals come.
  world.readMarks();
  world.librarySuggestions({});
  EXPECT_EQ(world.lastLibrarySeq(), 19);
}

TEST_F(MockWorldReadsTest, SuggestionsWithTextProposeUpToSixPeopleAndArtists) {
  // Eight senders and artists that all hold "an"; sender k sends k letters.
  const QStringList names = {"Anna", "Hannah", "Ivan", "Dana", "Jan", "Stan", "Nan", "Bran"};
  QList<LibraryShare> library;
  for (int k = 0; k < names.size(); ++k) {
    for (int n = 0; n <= k; ++n) {
      library << received(QString("l-%1-%2").arg(k).arg(n),
                          person("user-" + names[k].toLower(), names[k]),
                          track(QString("t-%1").arg(k), "Song", "Band " + names[k]),
                          std::chrono::hours(100 - 10 * k - n));
    }
  }
  MockWorld world(MockScenario::newcomer, clock);
  world._seed(seeds(library));

  const Json text = world.librarySuggestions({.searchText = "AN"});
  EXPECT_EQ(personIds(text["people"]), (QStringList{"user-bran", "user-nan", "user-stan",
                                                    "user-jan", "user-dana", "user-ivan"}));
  EXPECT_EQ(texts(text["artists"]), (QStringList{"Band Bran", "Band Nan", "Band Stan", "Band Jan",
                                                 "Band Dana", "Band Ivan"}));

  const Json none = world.librarySuggestions({});
  EXPECT_EQ(personIds(none["people"]), (QStringList{"user-bran", "user-nan", "user-stan"}));
  EXPECT_TRUE(none["artists"].empty());

  // Words narrow people by name and artists by artist; chosen artists are not proposed again.
  const Json narrow = world.librarySuggestions({.searchText = "ann", .artists = {"BAND ANNA"}});
  EXPECT_EQ(personIds(narrow["people"]), QStringList{"user-anna"});  // Hannah sends no Band Anna
  EXPECT_EQ(texts(narrow["artists"]), QStringList{"Band Hannah"});
  const Json hannah = world.librarySuggestions({.searchText = "ann"});
  EXPECT_EQ(texts(hannah["artists"]), (QStringList{"Band Hannah", "Band Anna"}));
}

TEST_F(MockWorldReadsTest, ChosenArtistsCompareWithYoReadAsYe) {
  const CorrespondentRef leo = person("user-leo", "Leo");
  MockWorld world(MockScenario::newcomer, clock);
  world._seed(seeds({received("a", leo, track("t-1", "One", "Ёлка"), 2h),
                     received("b", leo, track("t-2", "Two", "Елка Бэнд"), 1h)}));
  EXPECT_EQ(texts(world.librarySuggestions({.searchText = "ел"})["artists"]),
            (QStringList{"Елка Бэнд", "Ёлка"}));
  // The filter "елка" finds no letter (artists compare by lower case only), yet "Ёлка" is taken.
  EXPECT_EQ(texts(world.librarySuggestions({.searchText = "ел", .artists = {"ЕЛКА"}})["artists"]),
            QStringList{"Елка Бэнд"});
}

TEST_F(MockWorldReadsTest, AnArmedMailListReadLetsTheNextJoinerAcceptTheOldestInvite) {
  MockWorld world(MockScenario::lived, clock);
  // With no pending invite the armed acceptance is used up, and nobody leaves the pool.
  world.readMarks();
  world.correspondents();
  EXPECT_EQ(world.inviteJoinerPool().size(), 4);

  const InviteLetter letter{MockCatalog::track(title(3)), "For you", Vibe::joy};
  const PendingInvite limited = world.createInvite("Pal", letter, 2);
  const PendingInvite unlimited = world.createInvite(std::nullopt, std::nullopt, std::nullopt);
  world.correspondents();  // not armed again yet
  EXPECT_EQ(world.inviteJoinerPool().size(), 4);
  EXPECT_EQ(world.pairSeqOf("sent-invite-1"), 0);

  struct Round {
    const char* joiner;
    QList<std::pair<QString, int>> invitesAfter;  // id and uses
  };
  const Round rounds[] = {
      {"user-kai", {{limited.id, 1}, {unlimited.id, 0}}},
      {"user-lena", {{unlimited.id, 0}}},  // the limit is reached: the invite is spent
      {"user-felix", {{unlimited.id, 1}}},
      {"user-mira", {{unlimited.id, 2}}},
      {nullptr, {{unlimited.id, 2}}},  // the pool is empty
  };
  qsizetype friends = world.friendsDirectory().size();
  for (const Round& round : rounds) {
    clock.advance(1h);
    world.readMarks();
    const CorrespondentsResponse response = world.correspondents();
    if (round.joiner) {
      ++friends;
      EXPECT_EQ(world.friendsDirectory().last(),
                (MockFriend{now(), round.joiner, world.friendsDirectory().last().name,
                            world.friendsDirectory().last().username}));
      EXPECT_TRUE(idsOf(response.friends).contains(round.joiner));
    }
    EXPECT_EQ(world.friendsDirectory().size(), friends);
    QList<std::pair<QString, int>> invites;
    for (const auto& invite : world.pendingInvites()) invites << std::pair(invite.id, invite.used);
    EXPECT_EQ(invites, round.invitesAfter) << (round.joiner ? round.joiner : "none");
  }
  EXPECT_TRUE(world.isSpentInvite(MockWorld::_tokenOf(limited.id)));
  EXPECT_FALSE(world.previewInvite(MockWorld::_tokenOf(limited.id)).has_value());
  EXPECT_FALSE(world.isSpentInvite(MockWorld::_tokenOf(unlimited.id)));

  // The letter that waited for the invite went to the first joiner, as the next letter of the
  // new conversation.
  const MockOutboxLetter& delivered = sent(world, "sent-invite-1");
  EXPECT_FALSE(delivered.awaitingInviteId.has_value());
  EXPECT_EQ(delivered.sentTo, MockCatalog::refFor("user-kai", "Kai"));
  EXPECT_EQ(world.pairSeqOf("sent-invite-1"), 1);
  EXPECT_EQ(world.lastPairSeq("user-kai"), 1);
  EXPECT_EQ(idsOf(world.conversation("user-kai")), QStringList{"sent-invite-1"});
  // Reactions kept coming, one per round, oldest letter first: the fifth went to Kai.
  const Correspondent kai = row(world.correspondents(), "user-kai");
  EXPECT_EQ(kai.stats, (CorrespondentStats{1, 0, 1}));
  EXPECT_EQ(kai.waitingCount, 0);
  EXPECT_EQ(kai.unseenReaction, (UnseenReaction{Reaction::fire, "sent-invite-1"}));
  EXPECT_TRUE(kai.isNew);
}

TEST_F(MockWorldReadsTest, PreviewsOfTheUsersOwnAndAcceptedInvites) {
  MockWorld world(MockScenario::lived, clock);
  const PendingInvite withLetter = world.createInvite(
      "Pal", InviteLetter{MockCatalog::track(title(3)), std::nullopt, Vibe::tension}, 1);
  const PendingInvite bare = world.createInvite(std::nullopt, std::nullopt, 1);
  EXPECT_EQ(world.previewInvite(MockWorld::_tokenOf(withLetter.id)),
            (InvitePreview{"You", "you", true, Vibe::tension}));
  EXPECT_EQ(world.previewInvite(MockWorld::_tokenOf(bare.id)),
            (InvitePreview{"You", "you", false, std::nullopt}));

  ASSERT_TRUE(world.acceptInvite("someone-elses"));
  EXPECT_FALSE(world.previewInvite("someone-elses").has_value());
  // Another foreign token now shows the next person of the pool.
  EXPECT_EQ(world.previewInvite("another"), (InvitePreview{"Lena", "lena_p", false, std::nullopt}));
  EXPECT_EQ(world.pendingInvites(), (QList<PendingInvite>{withLetter, bare}));
}

TEST_F(MockWorldReadsTest, InvitePreviews) {
  MockWorld lived(MockScenario::lived, clock);
  MockWorld newcomer(MockScenario::newcomer, clock);
  struct Case {
    const MockWorld* world;
    const char* token;
    std::optional<InvitePreview> preview;
  };
  const Case cases[] = {
      {&lived, "gone", std::nullopt},
      {&lived, "spent", std::nullopt},
      {&lived, "friend", InvitePreview{"Maya", "maya.k", false, std::nullopt}},
      {&lived, "abc", InvitePreview{"Kai", "kai.w", false, std::nullopt}},
      {&newcomer, "friend", std::nullopt},
      {&newcomer, "abc", InvitePreview{"Kai", "kai.w", false, std::nullopt}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.world->previewInvite(c.token), c.preview) << c.token;
  EXPECT_EQ(lived.inviteJoinerPool().size(), 4);  // a preview takes nobody
  EXPECT_TRUE(lived.pendingInvites().isEmpty());
}

TEST_F(MockWorldReadsTest, BlocksListBlockedFriendsOnly) {
  MockWorld world(MockScenario::lived, clock);
  const QList<BlockedUser> blocked = world.blocks();
  ASSERT_EQ(blocked.size(), 1);
  EXPECT_EQ(blocked[0], (BlockedUser{"user-jonas", "jonas_x", "Jonas",
                                     MockCatalog::avatarFor("user-jonas"), ago(5 * 24h)}));

  MockSeeds s = seeds({}, {},
                      {{ago(9h), "user-a", "A", "a"},
                       {ago(8h), "user-zed", "Zed", "zed"},
                       {ago(7h), "user-maya", "Maya", "maya.k"}});
  s.blockedIds = {"user-zed", "user-stranger", "user-maya"};
  world._seed(s);
  QStringList ids;
  for (const auto& b : world.blocks()) ids << b.id;
  // Equal blocking moments keep the friends' order; a stranger is left out.
  EXPECT_EQ(ids, (QStringList{"user-zed", "user-maya"}));
  EXPECT_FALSE(world.blocks()[0].avatarUrl.has_value());
}

TEST_F(MockWorldReadsTest, LastfmConnectionAndRecentPlays) {
  MockWorld lived(MockScenario::lived, clock);
  EXPECT_EQ(lived.lastfmConnection(), LastfmConnection{});
  EXPECT_FALSE(lived.recentTracks().has_value());

  MockWorld quiet(MockScenario::quiet, clock);
  EXPECT_EQ(quiet.lastfmConnection(), (LastfmConnection{true, "you", ago(40 * 24h)}));
  const auto plays = quiet.recentTracks();
  ASSERT_TRUE(plays);
  const QStringList& titles = MockCatalog::recentPlayTitles();
  ASSERT_EQ(plays->size(), 10);
  for (int k = 0; k < 10; ++k) {
    const LastfmRecentTrack& play = (*plays)[k];
    const Track t = MockCatalog::track(titles[k]);
    EXPECT_EQ(play.trackName, t.name);
    EXPECT_EQ(play.artistName, t.artistName);
    EXPECT_EQ(play.artworkUrl, t.artworkUrl);
    EXPECT_EQ(play.nowPlaying, k == 0);
    EXPECT_EQ(play.playedAt,
              k == 0 ? std::nullopt : std::optional(ago(std::chrono::minutes(20 * k))));
    const QUrl url(play.url);
    EXPECT_EQ(url.scheme(), "https");
    EXPECT_EQ(url.host(), "www.last.fm");
    EXPECT_EQ(url.path(QUrl::FullyDecoded), "/music/" + *t.artistName + "/_/" + *t.name);
    EXPECT_FALSE(play.url.contains(' '));
  }
}

TEST_F(MockWorldReadsTest, MediaByIdLooksInMadeUpItemsCatalogueThenLetters) {
  MockWorld resolving(MockScenario::resolving, clock);
  const Track ready = MockCatalog::track(title(12));
  EXPECT_EQ(resolving.mediaById(ready.id), Media(ready));
  EXPECT_EQ(resolving.mediaById(MockCatalog::track(title(11)).id)->core().status,
            MediaStatus::pending);
  EXPECT_EQ(resolving._fullMediaById(MockCatalog::track(title(11)).id),
            Media(MockCatalog::track(title(11))));
  EXPECT_EQ(resolving.mediaById(MockCatalog::track(title(13)).id)->core().status,
            MediaStatus::failed);
  EXPECT_FALSE(resolving.mediaById("trk-nothing").has_value());
  const Album album = MockCatalog::album(MockCatalog::albumNames().first());
  EXPECT_EQ(resolving.mediaById(album.id), Media(album));

  // Items only the letters know: the library's first, then the sent letters'.
  const Track inLibrary = track("t-lib", "Kept", "Someone");
  Track inLibraryOther = inLibrary;
  inLibraryOther.name = "Other";
  const Track inOutbox = track("t-out", "Given", "Someone");
  const CorrespondentRef leo = person("user-leo", "Leo");
  MockWorld world(MockScenario::newcomer, clock);
  world._seed(seeds({received("a", leo, inLibrary, 2h), received("b", leo, inLibraryOther, 1h)},
                    {sentLetter("s", leo, inOutbox, 1h)}));
  EXPECT_EQ(world.mediaById("t-lib"), Media(inLibrary));
  EXPECT_EQ(world.mediaById("t-out"), Media(inOutbox));
}

TEST_F(MockWorldReadsTest, SourceLinkLeadsUnlessThePlatformIsAlreadyThere) {
  Track t = track("t-1", "One", "Someone");
  t.links << MediaLink{"APPLE_MUSIC", "https://music.apple.com/t-1", {}, {}, {}, {}};
  const MediaLink deezer{"DEEZER", "https://www.deezer.com/track/9", {}, {}, {}, {}};
  const Media viaDeezer = MockWorld::_withSourceLink(t, deezer);
  ASSERT_TRUE(viaDeezer.track());
  EXPECT_EQ(viaDeezer.core().sourcePlatformId, "DEEZER");
  EXPECT_EQ(viaDeezer.core().links, (QList<MediaLink>{deezer, t.links[0], t.links[1]}));
  EXPECT_EQ(viaDeezer.core().name, "One");

  const MediaLink apple{"APPLE_MUSIC", "https://music.apple.com/other", {}, {}, {}, {}};
  const Media viaApple = MockWorld::_withSourceLink(t, apple);
  EXPECT_EQ(viaApple.core().sourcePlatformId, "APPLE_MUSIC");
  EXPECT_EQ(viaApple.core().links, t.links);

  const Album album = MockCatalog::album(MockCatalog::albumNames().first());
  const Media albumVia = MockWorld::_withSourceLink(album, deezer);
  ASSERT_TRUE(albumVia.album());
  EXPECT_EQ(albumVia.album()->trackCount, album.trackCount);
}

TEST_F(MockWorldReadsTest, SendHistoryKeepsTheLatestSendPerRecipient) {
  const Media media = MockCatalog::track(title(1));
  const Media other = MockCatalog::track(title(2));
  const CorrespondentRef leo = person("user-leo", "Leo");
  const CorrespondentRef maya = person("user-maya", "Maya");
  CorrespondentRef mayaRenamed = maya;
  mayaRenamed.name = "Maya K";
  MockOutboxLetter waiting = sentLetter("sent-invite-1", person("invite-1", "Pal"), media, 1min);
  waiting.awaitingInviteId = "invite-1";
  MockWorld world(MockScenario::newcomer, clock);
  world._seed(seeds({}, {
                            waiting,
                            sentLetter("s-1", leo, media, 5h),
                            sentLetter("s-2", mayaRenamed, media, 2h),
                            sentLetter("s-3", maya, media, 24h),
                            sentLetter("s-4", leo, media, 5h),  // equal moment: the first stays
                            sentLetter("s-5", leo, other, 1min),
                        }));
  EXPECT_EQ(world.sendHistory(media.core().id),
            (QList<PreviousSend>{{leo, ago(5h)}, {mayaRenamed, ago(2h)}}));
  EXPECT_TRUE(world.sendHistory("trk-nothing").isEmpty());
}

}  // namespace

namespace {

// The library read as a plain scan: every letter shown as the world shows it, filtered, then
// ordered by library number. The world's own read must answer the same for any query.
QList<LibraryShare> libraryByScan(const MockWorld& world, const LibraryQuery& query) {
  QList<LibraryShare> letters;
  for (const LibraryShare& letter : world.libraryShares()) {
    if (world.isBlocked(letter.from.id)) continue;
    LibraryShare shown = world._withMediaSnapshot(letter);
    if (query.matches(shown)) letters << shown;
  }
  std::stable_sort(letters.begin(), letters.end(),
                   [](const LibraryShare& a, const LibraryShare& b) { return a.seq < b.seq; });
  if (query.descending) std::reverse(letters.begin(), letters.end());
  return letters;
}

}  // namespace

TEST_F(MockWorldReadsTest, LibraryReadAnswersAsAPlainScanForRandomQueries) {
  std::mt19937 random(20261217);
  auto pick = [&](const auto& list) { return list[qsizetype(random() % list.size())]; };
  for (const MockScenario scenario : {MockScenario::lived, MockScenario::resolving}) {
    MockWorld world(scenario, clock);
    for (int i = 0; i < 200; ++i) world.receiveFromAFriend();
    world.library({});  // lets the held-back arrivals in before comparing
    const QList<LibraryShare> all = world.libraryShares();
    for (int i = 0; i < 60; ++i) {
      const QString id = pick(all).id;
      switch (random() % 4) {
        case 0:
          world.updateShare(id, true, std::nullopt);
          break;
        case 1:
          world.updateShare(id, std::nullopt, true);
          break;
        case 2:
          world.putReaction(id, Reaction::fire, std::nullopt);
          break;
        default:
          break;
      }
    }
    world.block(pick(world.friendsDirectory()).id);

    QStringList words, senders, artists;
    for (const LibraryShare& letter : all) {
      words << letter.media.core().name.value_or(QString()).split(u' ');
      if (letter.from.name) words << letter.from.name->left(3).toUpper();
      senders << letter.from.id;
      artists << letter.media.core().artistName.value_or(QString());
    }
    const QList<Vibe> vibes{Vibe::joy, Vibe::tension, Vibe::sadness};
    for (int round = 0; round < 300; ++round) {
      LibraryQuery query{.archived = random() % 3 == 0, .descending = random() % 2 == 0};
      if (random() % 2) query.searchText = pick(words) + (random() % 3 ? "" : " " + pick(words));
      if (random() % 4 == 0) query.senders = {pick(senders), pick(senders)};
      if (random() % 4 == 0) query.artists = {pick(artists).toUpper()};
      if (random() % 4 == 0) query.vibes = {pick(vibes)};
      if (random() % 4 == 0) query.status = LibraryStatusFilter(random() % 4);
      const QList<LibraryShare> answered = world.library(query);
      ASSERT_EQ(answered, libraryByScan(world, query))
          << "round " << round << " search " << query.searchText.value_or("-").toStdString();
    }
  }
}
