#include "core/mock/mock_catalog.h"
#include "core/mock/mock_origin.h"
#include "core/mock/mock_world.h"
#include "core/utils/build_info.h"
#include "tests/support/testing.h"

#include <gtest/gtest.h>

using namespace lyrette;
using namespace std::chrono_literals;

namespace {

const QString kMaya = QStringLiteral("user-maya");
const QString kLeo = QStringLiteral("user-leo");
const QString kJonas = QStringLiteral("user-jonas");  // blocked in the lived world

Track catalogueTrack(int n) {
  return MockCatalog::track(MockCatalog::trackNames().at(n - 1));
}

QString spotifyLinkOf(const Media& media) {
  return *media.core().linkFor("SPOTIFY");
}

const LibraryShare* findLetter(const MockWorld& world, const QString& id) {
  for (const auto& share : world.libraryShares()) {
    if (share.id == id) return &share;
  }
  return nullptr;
}

const MockOutboxLetter* findSent(const MockWorld& world, const QString& id) {
  for (const auto& letter : world.outbox()) {
    if (letter.id == id) return &letter;
  }
  return nullptr;
}

class MockWorldWritesTest : public ::testing::Test {
 protected:
  QDateTime now() const { return clock.now(); }

  // A friend's letter for hand-made seeds; numbered by time, so ascending times give 1, 2, 3 …
  LibraryShare letterFrom(const QString& id, const QString& from, int minutesAgo) const {
    LibraryShare share;
    share.id = id;
    share.media = catalogueTrack(1);
    share.from = CorrespondentRef{from, from, std::nullopt, false};
    share.receivedAt = now().addSecs(-60 * minutesAgo);
    return share;
  }

  // The newcomer's profile with one friend, marks that saw nothing, and the given letters.
  MockSeeds seedsWith(QList<LibraryShare> library) const {
    MockSeeds seeds = MockSeeds::of(MockScenario::newcomer, now());
    seeds.friends = {MockFriend{now().addDays(-30), QStringLiteral("user-a"), QStringLiteral("Ada"),
                                QStringLiteral("ada")}};
    seeds.library = std::move(library);
    seeds.mailLastVisitedAt = now().addDays(-60);
    return seeds;
  }

  ManualClock clock{QDateTime(QDate(2026, 5, 4), QTime(18, 0))};
};

// ---- Reading marks ----

TEST_F(MockWorldWritesTest, LibraryMarksFillGapsThatHoldNoUnreadLetter) {
  enum Fourth { own, archived, blockedSender, readInConversation, unread };
  struct Case {
    const char* name;
    Fourth fourth;
    SeqRanges expected;
  };
  const Case cases[] = {
      {"own letter", own, SeqRanges::span(1, 5)},
      {"archived letter", archived, SeqRanges::span(1, 5)},
      {"blocked sender", blockedSender, SeqRanges::span(1, 5)},
      {"read in its conversation", readInConversation, SeqRanges::span(1, 5)},
      // The gap 4..5 is one gap: an unread letter in it keeps it open whole.
      {"unread friend's letter", unread, SeqRanges::span(1, 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString a = QStringLiteral("user-a");
    QList<LibraryShare> library = {letterFrom("l1", a, 50), letterFrom("l2", a, 40),
                                   letterFrom("l3", a, 30), letterFrom("l4", a, 20),
                                   letterFrom("l5", QStringLiteral("me"), 10)};
    MockSeeds seeds = seedsWith({});
    if (c.fourth == own) library[3].from.id = QStringLiteral("me");
    if (c.fourth == archived) library[3].archived = true;
    if (c.fourth == blockedSender) {
      library[3].from.id = QStringLiteral("user-b");
      seeds.friends << MockFriend{now().addDays(-30), QStringLiteral("user-b"),
                                  QStringLiteral("Bo"), QStringLiteral("bo_b")};
      seeds.blockedIds = {QStringLiteral("user-b")};
    }
    seeds.library = library;
    MockWorld world(MockScenario::newcomer, clock);
    world._seed(seeds);
    ASSERT_EQ(world.lastLibrarySeq(), 5);
    if (c.fourth == readInConversation) {
      // Letters 1-3 of the conversation are unread, so only 4 is marked there.
      EXPECT_EQ(world.readConversation(a, SeqRanges::span(4, 4), {}), SeqRanges::span(4, 4));
    }

    EXPECT_EQ(world.readLibrary(SeqRanges::span(1, 3)), c.expected);
    EXPECT_EQ(world.libraryRead(), c.expected);
  }
}

TEST_F(MockWorldWritesTest, MarksAreCutToTheLastNumberAndKeepWhatWasSeen) {
  const QString a = QStringLiteral("user-a");
  MockWorld world(MockScenario::newcomer, clock);
  world._seed(
      seedsWith({letterFrom("l1", a, 30), letterFrom("l2", a, 20), letterFrom("l3", a, 10)}));

  EXPECT_EQ(world.readLibrary(SeqRanges::of({1})), SeqRanges::of({1}));
  // Numbers past the last one given are dropped; earlier marks stay.
  EXPECT_EQ(world.readLibrary(SeqRanges::span(3, 900)), SeqRanges::of({1, 3}));
  EXPECT_EQ(world.readLibrary(SeqRanges()), SeqRanges::of({1, 3}));
}

TEST_F(MockWorldWritesTest, SeventeenRangesAreCappedBySixteenJoiningTheLowest) {
  const QString a = QStringLiteral("user-a");
  QList<LibraryShare> library;
  for (int n = 1; n <= 34; ++n) library << letterFrom(QStringLiteral("l%1").arg(n), a, 100 - n);
  MockWorld world(MockScenario::newcomer, clock);
  world._seed(seedsWith(library));

  std::vector<qint64> odd;
  for (qint64 n = 1; n <= 33; n += 2) odd.push_back(n);
  const SeqRanges marks = world.readLibrary(SeqRanges::of(odd));

  ASSERT_EQ(marks.count(), 16);
  EXPECT_EQ(marks.pairs()[0], (SeqRange{1, 3}));
  EXPECT_EQ(marks.pairs()[1], (SeqRange{5, 5}));
  EXPECT_EQ(marks.pairs()[15], (SeqRange{33, 33}));
}

TEST_F(MockWorldWritesTest, ReadingConversationsAndTheirReactions) {
  MockWorld world(MockScenario::lived, clock);

  // The user's own conversation has nothing unread: every number up to the last is seen.
  ASSERT_EQ(world.lastPairSeq("me"), 2);
  EXPECT_EQ(world.readConversation("me", SeqRanges(), {}), SeqRanges::span(1, 2));

  // No friend, or blocked: nothing changes.
  EXPECT_EQ(world.readConversation("user-nobody", SeqRanges::of({1}), {}), std::nullopt);
  EXPECT_EQ(world.readConversation(kJonas, SeqRanges::of({1}), {}), std::nullopt);
  EXPECT_EQ(world.conversationRead("user-nobody"), std::nullopt);

  // A friend whose conversation was never read gets an entry, at the end.
  ASSERT_EQ(world.conversationRead("user-zoe"), std::nullopt);
  EXPECT_EQ(world.readConversation("user-zoe", SeqRanges(), {}), SeqRanges());
  EXPECT_EQ(world.readConversationIds().last(), "user-zoe");

  // Seeing a reaction records its moment; a letter to someone else is not touched.
  const MockOutboxLetter* toLeo = findSent(world, "sent-001");
  ASSERT_TRUE(toLeo && toLeo->friendReaction);
  ASSERT_TRUE(world._reactionUnread(*toLeo));
  world.readConversation(kLeo, SeqRanges(), {"sent-001", "sent-002"});
  EXPECT_EQ(world.reactionSeenAt("sent-001"), toLeo->friendReaction->at);
  EXPECT_FALSE(world._reactionUnread(*toLeo));
  EXPECT_TRUE(world._reactionUnread(*findSent(world, "sent-002")));  // sent to Maya
}

TEST_F(MockWorldWritesTest, ConversationGapFillsOnlyPastLettersReadInTheLibrary) {
  const QString a = QStringLiteral("user-a");
  MockWorld world(MockScenario::newcomer, clock);
  world._seed(
      seedsWith({letterFrom("l1", a, 30), letterFrom("l2", a, 20), letterFrom("l3", a, 10)}));

  EXPECT_EQ(world.readConversation(a, SeqRanges::of({3}), {}), SeqRanges::of({3}));
  world.readLibrary(SeqRanges::span(1, 2));
  EXPECT_EQ(world.readConversation(a, SeqRanges(), {}), SeqRanges::span(1, 3));
}

// ---- Letters ----

TEST_F(MockWorldWritesTest, SendToTwoFriendsAndOneselfNumbersEveryLetter) {
  MockWorld world(MockScenario::lived, clock);
  lyrette::testing::LogCapture log;
  const qint64 lastLibrary = world.lastLibrarySeq();
  const qint64 lastMaya = world.lastPairSeq(kMaya);
  const qint64 lastLeo = world.lastPairSeq(kLeo);
  const Media media = catalogueTrack(22);

  ComposerSubmission submission;
  submission.recipientIds = {kLeo, kMaya};
  submission.toSelf = true;
  submission.note = QStringLiteral("for you");
  submission.vibe = Vibe::joy;
  const SendResult result = world.sendFromComposer(submission, media);

  EXPECT_EQ(result.shareIds, QStringList({"lib-composed-1", "sent-composed-2", "sent-composed-3"}));
  EXPECT_EQ(result.invite, std::nullopt);

  const LibraryShare& own = world.libraryShares().first();
  EXPECT_EQ(own.id, "lib-composed-1");
  EXPECT_EQ(own.from, (CorrespondentRef{"me", QStringLiteral("You"), std::nullopt, false}));
  EXPECT_EQ(own.receivedAt, now());
  EXPECT_EQ(own.media, media);
  EXPECT_EQ(own.note, "for you");
  EXPECT_EQ(own.vibe, Vibe::joy);
  EXPECT_FALSE(own.archived || own.listened);
  EXPECT_EQ(world.librarySeqOf(own.id), lastLibrary + 1);
  EXPECT_EQ(world.pairSeqOf(own.id), 3);  // after the two seeded letters to oneself

  // New letters go in front, so the last recipient's letter comes first.
  const MockOutboxLetter& toMaya = world.outbox().at(0);
  const MockOutboxLetter& toLeo = world.outbox().at(1);
  EXPECT_EQ(toLeo.id, "sent-composed-2");
  EXPECT_EQ(toMaya.id, "sent-composed-3");
  EXPECT_EQ(toLeo.sentTo,
            (CorrespondentRef{kLeo, QStringLiteral("Leo"), MockCatalog::avatarFor(kLeo), false}));
  EXPECT_EQ(toLeo.sentAt, now());
  EXPECT_EQ(toLeo.yourMessage, "for you");
  EXPECT_FALSE(toLeo.friendReaction || toLeo.awaitingInviteId || toLeo.replyToShareId);
  EXPECT_EQ(world.pairSeqOf(toLeo.id), lastLeo + 1);
  EXPECT_EQ(world.pairSeqOf(toMaya.id), lastMaya + 1);
  EXPECT_EQ(world.lastLibrarySeq(), lastLibrary + 1);  // sent letters have no library number

  EXPECT_EQ(log.matching("[MockWorld] Composer sent 3 shares").size(), 1);
}

TEST_F(MockWorldWritesTest, SendToANewPersonOpensAnInviteWithAWaitingLetter) {
  MockWorld world(MockScenario::lived, clock);
  const qint64 outboxBefore = world.outbox().size();
  ComposerSubmission submission;
  submission.recipientIds = {kMaya};
  submission.toNewPerson = true;
  submission.note = QStringLiteral("hi");
  const SendResult result = world.sendFromComposer(submission, catalogueTrack(22));

  ASSERT_TRUE(result.invite);
  EXPECT_EQ(result.shareIds, QStringList({"sent-composed-1", "sent-invite-1"}));
  const PendingInvite& invite = *result.invite;
  EXPECT_EQ(invite.id, "invite-1");
  EXPECT_EQ(invite.link, QStringLiteral("https://%1/i/mock-invite-1").arg(BuildInfo::siteHost));
  EXPECT_EQ(invite.createdAt, now());
  EXPECT_EQ(invite.label, std::nullopt);
  EXPECT_EQ(invite.usageLimit, std::nullopt);
  EXPECT_EQ(invite.letter, std::nullopt);
  EXPECT_EQ(invite.used, 0);
  EXPECT_EQ(world.pendingInvites(), QList<PendingInvite>({invite}));

  EXPECT_EQ(world.outbox().size(), outboxBefore + 2);
  const MockOutboxLetter* waiting = findSent(world, "sent-invite-1");
  ASSERT_TRUE(waiting);
  EXPECT_EQ(waiting->sentTo, (CorrespondentRef{"invite-1", QString(), std::nullopt, false}));
  EXPECT_EQ(waiting->awaitingInviteId, "invite-1");
  EXPECT_EQ(waiting->yourMessage, "hi");
  EXPECT_EQ(world.pairSeqOf(waiting->id), 0);
}

TEST_F(MockWorldWritesTest, ARepliedLetterKeepsTheAnsweredItemsName) {
  MockWorld world(MockScenario::resolving, clock);
  struct Case {
    const char* answered;
    std::optional<QString> name;
  };
  const Case cases[] = {
      {"lib-002", catalogueTrack(12).name},  // a library letter
      {"sent-003", catalogueTrack(3).name},  // a sent letter
      {"lib-003", std::nullopt},             // its item failed: the bare item has no name
      {"gone-letter", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answered);
    ComposerSubmission submission;
    submission.recipientIds = {kMaya};
    submission.toSelf = true;
    submission.replyToShareId = QString::fromLatin1(c.answered);
    world.sendFromComposer(submission, catalogueTrack(22));
    EXPECT_EQ(world.libraryShares().first().replyTo,
              (ReplyReference{QString::fromLatin1(c.answered), c.name}));
    EXPECT_EQ(world.outbox().first().replyToShareId, c.answered);
    EXPECT_EQ(world.outbox().first().replyMediaName, c.name);
  }
}

TEST_F(MockWorldWritesTest, SubmissionMediaIsTheFullItemByIdOrByLink) {
  MockWorld world(MockScenario::lived, clock);
  const Track known = catalogueTrack(22);

  ComposerSubmission byId;
  byId.mediaId = known.id;
  EXPECT_EQ(world.submissionMedia(byId), Media(known));

  // A link resolved now is still pending, but the letter keeps the full item.
  ComposerSubmission byLink;
  byLink.mediaUrl = QStringLiteral("https://open.spotify.com/track/zz-top-9");
  const auto viaLink = world.submissionMedia(byLink);
  ASSERT_TRUE(viaLink);
  EXPECT_EQ(viaLink->core().status, MediaStatus::ready);
  EXPECT_TRUE(viaLink->core().name);
  EXPECT_EQ(world.mediaById(viaLink->core().id)->core().status, MediaStatus::pending);

  ComposerSubmission unknown;
  unknown.mediaId = QStringLiteral("trk-nothing");
  unknown.mediaUrl = QStringLiteral("https://example.com/song");
  EXPECT_EQ(world.submissionMedia(unknown), std::nullopt);
}

TEST_F(MockWorldWritesTest, ReactionsAndHandDecisionsMoveLettersInAndOutOfTheArchiveTimetable) {
  MockWorld world(MockScenario::lived, clock);
  // Long delays, so that no seeded reaction falls due on the way.
  world.updateProfile({.libraryAutoArchiveAfterHours = 720});
  const QString id = QStringLiteral("lib-001");

  const auto reacted = world.putReaction(id, Reaction::fire, QStringLiteral("loud"));
  ASSERT_TRUE(reacted);
  EXPECT_EQ(reacted->reaction, Reaction::fire);
  EXPECT_EQ(reacted->reactionMessage, "loud");
  EXPECT_EQ(reacted->reactedAt, now());
  EXPECT_FALSE(reacted->archived);
  EXPECT_EQ(reacted->seq, world.librarySeqOf(id));
  EXPECT_EQ(world.autoArchiveAt(id), now().addSecs(720 * 3600));

  // Archived by hand: out of the timetable, and a rearm leaves it alone.
  world.updateShare(id, true, std::nullopt);
  EXPECT_EQ(world.autoArchiveAt(id), std::nullopt);
  world.updateProfile({.libraryAutoArchiveAfterHours = 1000});
  EXPECT_EQ(world.autoArchiveAt(id), std::nullopt);

  // A new reaction makes it subject to automatic archiving again.
  clock.advance(1h);
  world.putReaction(id, Reaction::good, std::nullopt);
  EXPECT_EQ(world.autoArchiveAt(id), now().addSecs(1000 * 3600));
  world.updateShare(id, false, std::nullopt);
  EXPECT_EQ(world.autoArchiveAt(id), std::nullopt);
  EXPECT_FALSE(findLetter(world, id)->archived);
  // Restored by hand: a rearm leaves it alone although it is reacted and in the library.
  world.updateProfile({.libraryAutoArchiveAfterHours = 900});
  EXPECT_EQ(world.autoArchiveAt(id), std::nullopt);
  EXPECT_TRUE(world.autoArchiveAt("lib-010"));  // reacted, never decided by hand

  // Clearing the reaction clears its time and every reaction field.
  world.putReaction(id, Reaction::skip, QStringLiteral("meh"));
  const auto cleared = world.deleteReaction(id);
  ASSERT_TRUE(cleared);
  EXPECT_EQ(world.autoArchiveAt(id), std::nullopt);
  EXPECT_FALSE(cleared->reaction || cleared->reactionMessage || cleared->reactedAt);
}

TEST_F(MockWorldWritesTest, WithNoDelayAReactedLetterIsArchivedInTheAnswer) {
  MockWorld world(MockScenario::lived, clock);
  world.updateProfile({.libraryAutoArchiveAfterHours = 0});
  const auto reacted = world.putReaction("lib-002", Reaction::good, std::nullopt);
  ASSERT_TRUE(reacted);
  EXPECT_TRUE(reacted->archived);
  EXPECT_EQ(world.autoArchiveAt("lib-002"), std::nullopt);

  // Without a delay, reacting arms nothing.
  world.updateProfile({.libraryAutoArchiveAfterHours = std::nullopt});
  world.putReaction("lib-004", Reaction::good, std::nullopt);
  EXPECT_EQ(world.autoArchiveAt("lib-004"), std::nullopt);
  EXPECT_FALSE(findLetter(world, "lib-004")->archived);
}

TEST_F(MockWorldWritesTest, UpdateShareSetsOnlyWhatIsGiven) {
  MockWorld world(MockScenario::lived, clock);
  const auto listened = world.updateShare("lib-001", std::nullopt, true);
  ASSERT_TRUE(listened);
  EXPECT_TRUE(listened->listened);
  EXPECT_FALSE(listened->archived);
  const auto archived = world.updateShare("lib-001", true, std::nullopt);
  EXPECT_TRUE(archived->archived && archived->listened);
  const auto unheard = world.updateShare("lib-001", std::nullopt, false);
  EXPECT_TRUE(unheard->archived);
  EXPECT_FALSE(unheard->listened);
}

TEST_F(MockWorldWritesTest, MissingTargetsAnswerNoneOrFalse) {
  MockWorld world(MockScenario::lived, clock);
  const QString nothing = QStringLiteral("nothing");
  EXPECT_EQ(world.putReaction(nothing, Reaction::good, std::nullopt), std::nullopt);
  EXPECT_EQ(world.deleteReaction(nothing), std::nullopt);
  EXPECT_EQ(world.updateShare(nothing, true, true), std::nullopt);
  EXPECT_EQ(world.setPinned(nothing, true), std::nullopt);
  EXPECT_EQ(world.setPinned(kJonas, true), std::nullopt);  // blocked
  EXPECT_EQ(world.report(nothing, ReportTargetKind::user, ReportReason::spam), std::nullopt);
  // A letter id is no person and a person's id is no letter.
  EXPECT_EQ(world.report("lib-001", ReportTargetKind::user, ReportReason::spam), std::nullopt);
  EXPECT_EQ(world.report(kMaya, ReportTargetKind::share, ReportReason::spam), std::nullopt);
  EXPECT_FALSE(world.unblock(kMaya));
  EXPECT_FALSE(world.revokeInvite("invite-1"));
  EXPECT_FALSE(world.receiveAvatarUpload("1", "image/png", 10));
  EXPECT_EQ(world.block(nothing), (MockBlockOutcome{.notFound = true}));
  EXPECT_EQ(world.block(kJonas), (MockBlockOutcome{.alreadyBlocked = true}));
}

TEST_F(MockWorldWritesTest, PinningAnswersTheFriendsRow) {
  MockWorld world(MockScenario::lived, clock);
  const auto pinned = world.setPinned(kLeo, true);
  ASSERT_TRUE(pinned);
  EXPECT_EQ(pinned->id, kLeo);
  EXPECT_TRUE(pinned->isPinned);
  EXPECT_FALSE(world.setPinned(kLeo, false)->isPinned);
}

// ---- Blocks and reports ----

TEST_F(MockWorldWritesTest, BlockingUnpinsForGoodAndUnblockingRestoresTheRow) {
  MockWorld world(MockScenario::lived, clock);
  world.setPinned(kMaya, true);

  const MockBlockOutcome outcome = world.block(kMaya);
  ASSERT_TRUE(outcome.blocked);
  EXPECT_FALSE(outcome.alreadyBlocked || outcome.notFound);
  EXPECT_EQ(*outcome.blocked, (BlockedUser{kMaya, QStringLiteral("maya.k"), QStringLiteral("Maya"),
                                           MockCatalog::avatarFor(kMaya), now()}));
  EXPECT_EQ(world.blocks().first(), *outcome.blocked);
  EXPECT_FALSE(world.isFriend(kMaya));

  EXPECT_TRUE(world.unblock(kMaya));
  EXPECT_FALSE(world.unblock(kMaya));
  EXPECT_TRUE(world.isFriend(kMaya));
  bool found = false;
  for (const Correspondent& row : world.correspondents().friends) {
    if (row.id == kMaya) {
      found = true;
      EXPECT_FALSE(row.isPinned);
    }
  }
  EXPECT_TRUE(found);
}

TEST_F(MockWorldWritesTest, ReportsAreNumberedAndChangeNothingElse) {
  MockWorld world(MockScenario::lived, clock);
  const QList<LibraryShare> library = world.libraryShares();
  const QList<MockOutboxLetter> outbox = world.outbox();

  struct Case {
    const char* target;
    ReportTargetKind kind;
    const char* id;
  };
  const Case cases[] = {
      {"lib-001", ReportTargetKind::share, "rep-1"},   // a library letter
      {"sent-001", ReportTargetKind::share, "rep-2"},  // a sent letter
      {"user-leo", ReportTargetKind::user, "rep-3"},
      {"user-jonas", ReportTargetKind::user, "rep-4"},  // blocked, still a friend
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    const auto report = world.report(c.target, c.kind, ReportReason::harassment);
    ASSERT_TRUE(report);
    EXPECT_EQ(*report, (ModerationReport{c.id, ReportTarget{c.kind, c.target},
                                         ReportReason::harassment, now()}));
  }
  EXPECT_EQ(world.libraryShares(), library);
  EXPECT_EQ(world.outbox(), outbox);
  EXPECT_TRUE(world.isFriend(kLeo));
}

// ---- Invites ----

TEST_F(MockWorldWritesTest, RevokingAnInviteRemovesItsWaitingLetterAndKillsTheToken) {
  MockWorld world(MockScenario::lived, clock);
  lyrette::testing::LogCapture log;
  const InviteLetter letter{catalogueTrack(23), QStringLiteral("listen"), Vibe::joy};
  const PendingInvite invite = world.createInvite(QStringLiteral("Aunt"), letter, 1);

  EXPECT_EQ(invite.id, "invite-1");
  EXPECT_EQ(invite.label, "Aunt");
  EXPECT_EQ(invite.usageLimit, 1);
  EXPECT_EQ(invite.letter, letter);
  const MockOutboxLetter* waiting = findSent(world, "sent-invite-1");
  ASSERT_TRUE(waiting);
  EXPECT_EQ(waiting->sentTo.name, "Aunt");
  EXPECT_EQ(waiting->track, Media(catalogueTrack(23)));
  EXPECT_EQ(waiting->vibe, Vibe::joy);
  EXPECT_EQ(log.matching("[MockWorld] Invite created: invite-1").size(), 1);

  EXPECT_TRUE(world.revokeInvite("invite-1"));
  EXPECT_EQ(findSent(world, "sent-invite-1"), nullptr);
  EXPECT_TRUE(world.pendingInvites().isEmpty());
  EXPECT_TRUE(world.isGoneInvite("mock-invite-1"));
  EXPECT_EQ(log.matching("[MockWorld] Invite revoked: invite-1").size(), 1);
  EXPECT_FALSE(world.revokeInvite("invite-1"));
}

TEST_F(MockWorldWritesTest, AcceptingAnOwnTokenUsesTheInviteAndDeliversItsLetter) {
  MockWorld world(MockScenario::lived, clock);
  lyrette::testing::LogCapture log;
  const PendingInvite limited = world.createInvite(
      std::nullopt, InviteLetter{catalogueTrack(23), std::nullopt, std::nullopt}, 1);
  const PendingInvite open = world.createInvite(std::nullopt, std::nullopt, std::nullopt);

  const auto accepted = world.acceptInvite(MockWorld::_tokenOf(limited.id));
  ASSERT_TRUE(accepted);
  EXPECT_EQ(*accepted, (MockInviteAcceptance{"user-kai", "Kai", false}));
  EXPECT_TRUE(world.isFriend("user-kai"));
  EXPECT_EQ(world.pendingInvites(), QList<PendingInvite>({open}));
  EXPECT_TRUE(world.isSpentInvite(MockWorld::_tokenOf(limited.id)));
  const MockOutboxLetter* delivered = findSent(world, "sent-invite-1");
  ASSERT_TRUE(delivered);
  EXPECT_EQ(delivered->awaitingInviteId, std::nullopt);
  EXPECT_EQ(delivered->sentTo.id, "user-kai");
  EXPECT_EQ(world.pairSeqOf(delivered->id), 1);
  EXPECT_EQ(log.matching("[MockWorld] Invite accepted: Kai is now a friend").size(), 1);

  // Without a limit the invite stays, counting its uses.
  world.acceptInvite(MockWorld::_tokenOf(open.id));
  ASSERT_EQ(world.pendingInvites().size(), 1);
  EXPECT_EQ(world.pendingInvites().first().used, 1);
  EXPECT_FALSE(world.isSpentInvite(MockWorld::_tokenOf(open.id)));
}

TEST_F(MockWorldWritesTest, AcceptingForeignTokens) {
  MockWorld world(MockScenario::lived, clock);

  // "friend" gives the first friend, already accepted; nobody leaves the pool.
  EXPECT_EQ(world.acceptInvite("friend"), (MockInviteAcceptance{kMaya, "Maya", true}));
  EXPECT_EQ(world.inviteJoinerPool().size(), 4);

  EXPECT_EQ(world.acceptInvite("abc"), (MockInviteAcceptance{"user-kai", "Kai", false}));
  EXPECT_TRUE(world.isFriend("user-kai"));
  // The same token again gives the same person, without taking another.
  EXPECT_EQ(world.acceptInvite("abc"), (MockInviteAcceptance{"user-kai", "Kai", true}));
  EXPECT_EQ(world.inviteJoinerPool().size(), 3);

  for (const char* token : {"t2", "t3", "t4"}) ASSERT_TRUE(world.acceptInvite(token));
  lyrette::testing::LogCapture log;
  EXPECT_EQ(world.acceptInvite("t5"), std::nullopt);
  EXPECT_EQ(log.matching("[MockWorld] Accept invite: joiner pool exhausted").size(), 1);

  // Without friends, "friend" is just another token.
  MockWorld empty(MockScenario::newcomer, clock);
  EXPECT_EQ(empty.acceptInvite("friend"), (MockInviteAcceptance{"user-kai", "Kai", false}));
}

TEST_F(MockWorldWritesTest, InviteLettersResolveTrackLinksOnly) {
  MockWorld world(MockScenario::lived, clock);
  const QString url = spotifyLinkOf(catalogueTrack(22));
  const auto letter = world.resolveInviteLetter("  " + url + " ", QStringLiteral("note"));
  ASSERT_TRUE(letter);
  EXPECT_EQ(letter->media.core().id, catalogueTrack(22).id);
  EXPECT_EQ(letter->note, "note");
  const QList<Vibe> vibes = {Vibe::tenderness, Vibe::tension, Vibe::peacefulness, Vibe::joy};
  EXPECT_EQ(letter->vibe, MockCatalog::stablePick(vibes, url));

  EXPECT_EQ(world.resolveInviteLetter("https://open.spotify.com/album/xyz", std::nullopt),
            std::nullopt);
  EXPECT_EQ(world.resolveInviteLetter("https://example.com/track/1", std::nullopt), std::nullopt);
}

// ---- Music links ----

TEST_F(MockWorldWritesTest, LinksThatCannotBeResolved) {
  MockWorld world(MockScenario::lived, clock);
  for (const char* url : {
           "https://example.com/track/1",                  // no platform
           "open.spotify.com/track/1",                     // no scheme
           "ftp://open.spotify.com/track/1",               // another scheme
           "https://music.youtube.com/album/some-record",  // album links are not on YouTube
           "",
       }) {
    SCOPED_TRACE(url);
    EXPECT_EQ(world.resolveMediaUrl(url), std::nullopt);
  }
}

TEST_F(MockWorldWritesTest, AForeignLinkIsMadeUpOncePendingThenReady) {
  MockWorld world(MockScenario::lived, clock);
  const QString url = QStringLiteral("https://open.spotify.com/track/not-in-catalogue");
  const auto first = world.resolveMediaUrl(url);
  ASSERT_TRUE(first);
  const Track standIn =
      MockCatalog::track(MockCatalog::stablePick(MockCatalog::foreignTrackTitles(), url));
  EXPECT_EQ(first->core().id, standIn.id + "-r1");
  EXPECT_EQ(first->core().status, MediaStatus::pending);
  EXPECT_EQ(first->core().sourcePlatformId, "SPOTIFY");
  EXPECT_FALSE(first->core().name);

  clock.advance(3999ms);
  EXPECT_EQ(world.resolveMediaUrl(url)->core().status, MediaStatus::pending);
  clock.advance(1ms);
  const auto ready = world.resolveMediaUrl(url);
  EXPECT_EQ(ready->core().status, MediaStatus::ready);
  EXPECT_EQ(ready->core().id, first->core().id);
  EXPECT_EQ(ready->core().name, standIn.name);
  EXPECT_EQ(world.mediaById(first->core().id), ready);

  // An album link on another platform takes an album stand-in; the count goes on.
  const QString albumUrl = QStringLiteral("https://www.deezer.com/album/4242");
  const auto album = world.resolveMediaUrl(albumUrl);
  ASSERT_TRUE(album);
  EXPECT_EQ(album->kind(), MediaKind::album);
  const Album albumStandIn =
      MockCatalog::album(MockCatalog::stablePick(MockCatalog::foreignAlbumNames(), albumUrl));
  EXPECT_EQ(album->core().id, albumStandIn.id + "-r2");
  EXPECT_EQ(album->core().sourcePlatformId, "DEEZER");
}

TEST_F(MockWorldWritesTest, ABrokenForeignLinkFailsThenRetriesAfterFourSeconds) {
  MockWorld world(MockScenario::lived, clock);
  const QString url = QStringLiteral("https://open.spotify.com/track/broken-link");
  const auto failed = world.resolveMediaUrl(url);
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->core().status, MediaStatus::failed);
  EXPECT_FALSE(failed->core().name);

  EXPECT_EQ(world.resolveMediaUrl(url)->core().status, MediaStatus::pending);
  clock.advance(4s);
  const auto ready = world.resolveMediaUrl(url);
  EXPECT_EQ(ready->core().status, MediaStatus::ready);
  EXPECT_EQ(ready->core().id, failed->core().id);
}

TEST_F(MockWorldWritesTest, CatalogueLinksOfItemsNoLetterCarriesResolveSlowly) {
  MockWorld world(MockScenario::lived, clock);
  const Track free = catalogueTrack(22);
  const QString url = spotifyLinkOf(free);

  EXPECT_EQ(world.resolveMediaUrl(url)->core().status, MediaStatus::pending);
  clock.advance(2s);
  EXPECT_EQ(world.resolveMediaUrl(url)->core().status, MediaStatus::pending);
  clock.advance(2s);
  const auto ready = world.resolveMediaUrl(url);
  EXPECT_EQ(ready->core().status, MediaStatus::ready);
  EXPECT_EQ(ready->core().sourcePlatformId, "SPOTIFY");
  EXPECT_EQ(ready->core().links.first().url, url);

  // An item a letter carries answers at once as it stands.
  const Track carried = catalogueTrack(11);  // in lib-001
  EXPECT_EQ(world.resolveMediaUrl(spotifyLinkOf(carried)), Media(carried));
}

TEST_F(MockWorldWritesTest, AFailedCatalogueItemStopsFailingWhenItsLinkIsResolved) {
  MockWorld world(MockScenario::resolving, clock);
  const Track failed = catalogueTrack(13);  // failed in this scenario, carried by lib-003
  ASSERT_EQ(world.mediaById(failed.id)->core().status, MediaStatus::failed);

  EXPECT_EQ(world.resolveMediaUrl(spotifyLinkOf(failed))->core().status, MediaStatus::pending);
  clock.advance(4s);
  EXPECT_EQ(world.mediaById(failed.id)->core().status, MediaStatus::ready);
}

// ---- Profile and avatar ----

TEST_F(MockWorldWritesTest, AProfileUpdateChangesOnlyWhatIsGiven) {
  MockWorld world(MockScenario::moderated, clock);
  const UserProfile before = world.me();
  ASSERT_TRUE(before.nameRemoved && before.avatarRemoved);
  clock.advance(1min);

  const UserProfile renamed = world.updateProfile({.name = QStringLiteral("Robin")});
  EXPECT_EQ(renamed.name, "Robin");
  EXPECT_EQ(renamed.nameRemoved, std::nullopt);
  EXPECT_EQ(renamed.avatarRemoved, before.avatarRemoved);
  EXPECT_EQ(renamed.username, before.username);
  EXPECT_EQ(renamed.locale, before.locale);
  EXPECT_EQ(renamed.updatedAt, now());
  EXPECT_EQ(world.me(), renamed);

  // An avatar given as none is the default one.
  const UserProfile noAvatar = world.updateProfile({.avatarUrl = std::nullopt});
  EXPECT_EQ(noAvatar.avatarUrl, world.defaultAvatarUrl());
  EXPECT_EQ(noAvatar.avatarRemoved, std::nullopt);

  const UserProfile rest = world.updateProfile({.locale = QStringLiteral("de"),
                                                .primaryPlatformId = QStringLiteral("TIDAL"),
                                                .timeZone = QStringLiteral("Europe/Berlin"),
                                                .username = QStringLiteral("robin")});
  EXPECT_EQ(rest.locale, "de");
  EXPECT_EQ(rest.primaryPlatformId, "TIDAL");
  EXPECT_EQ(rest.timeZone, "Europe/Berlin");
  EXPECT_EQ(rest.username, "robin");
  EXPECT_EQ(rest.avatarUrl, world.defaultAvatarUrl());
}

TEST_F(MockWorldWritesTest, NotificationPatchesApplyToTheDefaultsWhenThereAreNone) {
  MockWorld world(MockScenario::lived, clock);
  MockSeeds seeds = MockSeeds::of(MockScenario::newcomer, now());
  seeds.me.notifications = std::nullopt;
  world._seed(seeds);

  NotificationPreferencesPatch hour;
  hour.digestHour = 7;
  const auto first = world.updateProfile({.notifications = hour}).notifications;
  EXPECT_EQ(first,
            (NotificationPreferences{NotificationDelivery::instant, NotificationDelivery::instant,
                                     NotificationDelivery::instant, 7}));
  NotificationPreferencesPatch quiet;
  quiet.delivery = {NotificationKind::tracks, NotificationDelivery::off};
  const auto second = world.updateProfile({.notifications = quiet}).notifications;
  EXPECT_EQ(second,
            (NotificationPreferences{NotificationDelivery::instant, NotificationDelivery::off,
                                     NotificationDelivery::instant, 7}));
}

TEST_F(MockWorldWritesTest, TakenUserNames) {
  MockWorld world(MockScenario::lived, clock);
  const std::pair<const char*, bool> cases[] = {
      {"YOU", false},     // the user's own, whatever its case
      {"Maya.K", true},   // a friend's
      {"jonas_x", true},  // a blocked friend's still counts
      {"kai.w", false},   // the joiner pool does not count
      {"free.name", false},
  };
  for (const auto& [name, taken] : cases) {
    EXPECT_EQ(world.isUsernameTaken(name), taken) << name;
  }
}

TEST_F(MockWorldWritesTest, AvatarSlotsAndTheirObjections) {
  MockWorld world(MockScenario::lived, clock);
  const QString origin = MockOrigin::url();
  EXPECT_EQ(world.defaultAvatarUrl(), origin + "/files/users/defaults/avatars/me.png");

  const std::pair<const char*, const char*> extensions[] = {{"image/png", ".png"},
                                                            {"image/webp", ".webp"},
                                                            {"image/jpeg", ".jpg"},
                                                            {"image/gif", ".jpg"}};
  int n = 0;
  for (const auto& [type, extension] : extensions) {
    ++n;
    const MockAvatarSlot slot = world.avatarUploadSlot(type);
    const QString key = QStringLiteral("users/me/avatars/%1%2").arg(n).arg(extension);
    EXPECT_EQ(slot, (MockAvatarSlot{key, origin + "/files/" + key,
                                    origin + QStringLiteral("/uploads/avatars/%1").arg(n)}));
    EXPECT_EQ(world.upload(QString::number(n)),
              (MockAvatarUpload{slot.objectUrl, std::nullopt, 0}));
  }

  const QString url = world.avatarUploadSlot("image/png").objectUrl;  // slot 5
  struct Case {
    const char* type;  // none: nothing uploaded
    qint64 size;
    std::optional<QString> objection;
  };
  const Case cases[] = {
      {nullptr, 0, QStringLiteral("Avatar has not been uploaded yet")},
      {"image/gif", 10,
       QStringLiteral("Avatar must be one of image/png, image/jpeg, image/webp, got image/gif")},
      {"image/webp", 5242881, QStringLiteral("Avatar must not exceed 5242880 bytes")},
      {"image/webp", 5242880, std::nullopt},
      {"image/jpeg", 1, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    // A second upload to the same slot replaces the first.
    if (c.type) {
      ASSERT_TRUE(world.receiveAvatarUpload("5", c.type, c.size));
    }
    EXPECT_EQ(world.avatarObjection(url), c.objection);
  }
  EXPECT_EQ(world.avatarObjection(origin + "/files/users/me/avatars/99.png"),
            "avatarUrl must point to an avatar uploaded via POST /files/v1/avatars/upload-url");
  EXPECT_EQ(world.avatarObjection(world.defaultAvatarUrl()), std::nullopt);
}

// ---- Account ----

TEST_F(MockWorldWritesTest, DeletionAndRegistrationReseedAnEmptyAccountOnce) {
  MockWorld world(MockScenario::lived, clock);
  world.deleteAccount();
  EXPECT_TRUE(world.deleted());
  EXPECT_TRUE(world.friendsDirectory().isEmpty());
  EXPECT_TRUE(world.libraryShares().isEmpty());

  world.createInvite(std::nullopt, std::nullopt, std::nullopt);
  world.registerAgain();
  EXPECT_FALSE(world.deleted());
  EXPECT_TRUE(world.pendingInvites().isEmpty());

  world.createInvite(std::nullopt, std::nullopt, std::nullopt);
  world.registerAgain();  // not deleted: nothing happens
  EXPECT_EQ(world.pendingInvites().size(), 1);
}

TEST_F(MockWorldWritesTest, PushTokensAreASet) {
  MockWorld world(MockScenario::lived, clock);
  world.addFcmToken("a");
  world.addFcmToken("a");
  world.addFcmToken("b");
  world.removeFcmToken("c");
  EXPECT_EQ(world.fcmTokens(), QSet<QString>({"a", "b"}));
  world.removeFcmToken("a");
  EXPECT_EQ(world.fcmTokens(), QSet<QString>({"b"}));
}

// ---- Last.fm ----

TEST_F(MockWorldWritesTest, LastfmLinkNeedsAStartAndTwoPolls) {
  MockWorld world(MockScenario::lived, clock);
  EXPECT_EQ(world.completeLastfmAuth(), MockLastfmCompletion::notStarted);

  EXPECT_EQ(world.startLastfmAuth(), "https://www.last.fm/api/auth/?api_key=mock&token=mock-1");
  EXPECT_EQ(world.completeLastfmAuth(), MockLastfmCompletion::pending);
  clock.advance(10s);
  EXPECT_EQ(world.completeLastfmAuth(), MockLastfmCompletion::connected);
  ASSERT_TRUE(world.lastfm());
  EXPECT_EQ(world.lastfm()->username, world.me().username);
  EXPECT_EQ(world.lastfm()->connectedAt, now());
  EXPECT_EQ(world.completeLastfmAuth(), MockLastfmCompletion::notStarted);

  // A new start resets the poll; disconnecting drops the link and the approval.
  EXPECT_EQ(world.startLastfmAuth(), "https://www.last.fm/api/auth/?api_key=mock&token=mock-2");
  EXPECT_EQ(world.completeLastfmAuth(), MockLastfmCompletion::pending);
  EXPECT_EQ(world.startLastfmAuth(), "https://www.last.fm/api/auth/?api_key=mock&token=mock-3");
  EXPECT_EQ(world.completeLastfmAuth(), MockLastfmCompletion::pending);
  world.disconnectLastfm();
  EXPECT_FALSE(world.lastfm());
  EXPECT_EQ(world.completeLastfmAuth(), MockLastfmCompletion::notStarted);
}

TEST_F(MockWorldWritesTest, DeveloperToolsSetTheLastfmLinkAtOnce) {
  MockWorld world(MockScenario::lived, clock);
  world.startLastfmAuth();
  world.setLastfmConnected(true);
  EXPECT_TRUE(world.lastfmConnection().connected);
  EXPECT_FALSE(world.lastfmPending());
  EXPECT_EQ(world.completeLastfmAuth(), MockLastfmCompletion::notStarted);
  world.setLastfmConnected(false);
  EXPECT_FALSE(world.lastfmConnection().connected);
}

// ---- Developer events ----

TEST_F(MockWorldWritesTest, LettersFromAFriendChangeSenderEverySecondLetter) {
  MockWorld world(MockScenario::lived, clock);
  const qint64 last = world.lastLibrarySeq();
  const QStringList& names = MockCatalog::trackNames();
  // Jonas is blocked, so the senders are Maya, Leo, Nora … in the directory's order.
  const std::tuple<const char*, int> expected[] = {
      {"user-maya", 0}, {"user-maya", 1}, {"user-leo", 2}, {"user-leo", 3}, {"user-nora", 4}};
  qint64 seq = last;
  for (const auto& [sender, track] : expected) {
    ++seq;
    const auto letter = world.receiveFromAFriend();
    ASSERT_TRUE(letter);
    EXPECT_EQ(letter->id, QStringLiteral("lib-in-%1").arg(seq));
    EXPECT_EQ(letter->from.id, sender);
    EXPECT_EQ(letter->media, Media(MockCatalog::track(names.at(track))));
    EXPECT_EQ(letter->seq, seq);
    EXPECT_EQ(letter->receivedAt, now());
    EXPECT_FALSE(letter->note || letter->vibe || letter->archived || letter->listened);
    EXPECT_EQ(world.libraryShares().first().id, letter->id);
  }

  // Blocked friends send nothing.
  MockWorld withoutMaya(MockScenario::lived, clock);
  withoutMaya.block(kMaya);
  EXPECT_EQ(withoutMaya.receiveFromAFriend()->from.id, kLeo);

  MockWorld alone(MockScenario::newcomer, clock);
  EXPECT_EQ(alone.receiveFromAFriend(), std::nullopt);
  EXPECT_THROW(alone.receiveLetter("user-nobody", names.first()), std::invalid_argument);
}

TEST_F(MockWorldWritesTest, ADeveloperLetterShowsAsNewInTheMailListAndTheLibrary) {
  MockWorld world(MockScenario::lived, clock);
  auto unreadOf = [&](const QString& id) {
    for (const Correspondent& row : world.correspondents().friends) {
      if (row.id == id) return row.unreadCount;
    }
    return -1;
  };
  const int before = unreadOf(kLeo);
  const LibraryShare letter = world.receiveLetter(kLeo, MockCatalog::trackNames().at(5));
  EXPECT_EQ(letter.from, MockCatalog::refFor(kLeo, "Leo"));
  EXPECT_EQ(unreadOf(kLeo), before + 1);
  EXPECT_EQ(world.correspondents().friends.first().id, kLeo);  // the latest event leads

  LibraryQuery query;
  query.descending = true;
  EXPECT_EQ(world.library(query).first(), letter);
}

}  // namespace
