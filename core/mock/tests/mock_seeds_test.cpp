#include "core/mock/mock_seeds.h"
#include "core/mock/mock_catalog.h"
#include "core/mock/tests/mock_world_lookups.h"
#include "tests/support/testing.h"

#include <gtest/gtest.h>

using namespace lyrette;
using lyrette::testing::idsOf;
using lyrette::testing::title;

namespace {

const QDateTime kNow(QDate(2026, 3, 10), QTime(15, 30));

qint64 hoursBefore(const QDateTime& at) {
  return at.secsTo(kNow) / 3600;
}

QString trackId(int n) {
  return MockCatalog::track(title(n)).id;
}

template <typename Letter>
const Letter& byId(const QList<Letter>& letters, const QString& id) {
  for (const auto& letter : letters) {
    if (letter.id == id) return letter;
  }
  throw std::out_of_range(id.toStdString());
}

TEST(MockSeedsTest, EachScenarioHasItsCounts) {
  struct Case {
    MockScenario scenario;
    int friends, outbox, library, simulated, blocked, pending, failed;
    bool lastfm;
    qint64 marksHoursAgo;
  };
  const Case cases[] = {
      {MockScenario::lived, 10, 12, 17, 3, 1, 0, 0, false, 30},
      {MockScenario::newcomer, 0, 0, 0, 0, 0, 0, 0, false, 0},
      {MockScenario::quiet, 10, 8, 10, 3, 1, 0, 0, true, 0},
      {MockScenario::resolving, 10, 12, 17, 3, 1, 2, 1, false, 30},
      {MockScenario::moderated, 10, 12, 17, 3, 1, 0, 0, false, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(enumNameText(c.scenario).toStdString());
    const MockSeeds seeds = MockSeeds::of(c.scenario, kNow);
    EXPECT_EQ(seeds.friends.size(), c.friends);
    EXPECT_EQ(seeds.outbox.size(), c.outbox);
    EXPECT_EQ(seeds.library.size(), c.library);
    EXPECT_EQ(seeds.simulatedShares.size(), c.simulated);
    EXPECT_EQ(seeds.blockedIds.size(), c.blocked);
    EXPECT_EQ(seeds.pendingMediaIds.size(), c.pending);
    EXPECT_EQ(seeds.failedMediaIds.size(), c.failed);
    EXPECT_EQ(seeds.lastfmUsername.has_value(), c.lastfm);
    EXPECT_EQ(hoursBefore(seeds.mailLastVisitedAt), c.marksHoursAgo);
    EXPECT_EQ(seeds.me.id, "me");
    EXPECT_EQ(seeds.me.username, "you");
    EXPECT_EQ(seeds.me.email, MockSeeds::email());
    EXPECT_EQ(seeds.me.locale, "en");
    for (const auto& letter : seeds.library) EXPECT_EQ(letter.seq + letter.pairSeq, 0);
  }
}

TEST(MockSeedsTest, LivedHasTheFriendsAndLettersOfItsHistory) {
  const MockSeeds seeds = MockSeeds::of(MockScenario::lived, kNow);
  EXPECT_EQ(seeds.me.name, "You");
  EXPECT_EQ(seeds.me.createdAt.daysTo(kNow), 120);
  EXPECT_EQ(seeds.me.updatedAt.daysTo(kNow), 3);
  EXPECT_EQ(seeds.me.avatarUrl, MockCatalog::avatarFor("me"));
  EXPECT_EQ(seeds.me.notifications,
            (NotificationPreferences{NotificationDelivery::instant, NotificationDelivery::instant,
                                     NotificationDelivery::instant, 19}));

  const qint64 friendHours[] = {124 * 24, 87 * 24, 41 * 24, 19 * 24, 64 * 24,
                                33 * 24,  52 * 24, 26 * 24, 11 * 24, 14};
  for (int i = 0; i < 10; ++i) {
    const MockFriend& f = seeds.friends[i];
    EXPECT_EQ(hoursBefore(f.becameFriendsAt), friendHours[i]) << f.id.toStdString();
    EXPECT_EQ(f.id, "user-" + f.name.toLower());
    EXPECT_TRUE(MockCatalog::avatarFor(f.id).has_value());
  }
  EXPECT_EQ(seeds.blockedIds, QSet<QString>{seeds.friends[6].id});

  EXPECT_EQ(idsOf(seeds.outbox),
            (QStringList{"sent-001", "sent-011", "sent-002", "sent-003", "sent-012", "sent-004",
                         "sent-005", "sent-006", "sent-007", "sent-008", "sent-009", "sent-010"}));
  const MockOutboxLetter& answer = byId(seeds.outbox, "sent-011");
  EXPECT_EQ(answer.track.core().id, trackId(27));
  EXPECT_EQ(answer.sentTo, MockCatalog::refFor(seeds.friends[1].id, seeds.friends[1].name));
  EXPECT_EQ(answer.replyToShareId, "lib-reply-001");
  EXPECT_EQ(answer.replyMediaName, title(17));
  EXPECT_EQ(answer.sentAt.secsTo(kNow), 30 * 60);
  const MockOutboxLetter& first = byId(seeds.outbox, "sent-001");
  ASSERT_TRUE(first.friendReaction.has_value());
  EXPECT_EQ(first.friendReaction->reaction, Reaction::fire);
  EXPECT_EQ(hoursBefore(first.friendReaction->at), 1);
  EXPECT_TRUE(first.friendReaction->message.has_value());
  EXPECT_FALSE(byId(seeds.outbox, "sent-002").friendReaction->message.has_value());
  EXPECT_EQ(byId(seeds.outbox, "sent-012").track.kind(), MediaKind::album);
  EXPECT_EQ(byId(seeds.outbox, "sent-007").vibe, Vibe::power);
  EXPECT_FALSE(byId(seeds.outbox, "sent-003").yourMessage.has_value());

  EXPECT_EQ(
      idsOf(seeds.library),
      (QStringList{"lib-001", "lib-002", "lib-003", "lib-album-001", "lib-004", "lib-self-001",
                   "lib-self-002", "lib-010", "lib-011", "lib-012", "lib-013", "lib-reply-001",
                   "lib-reply-002", "lib-020", "lib-021", "lib-030", "lib-031"}));
  int listened = 0, archived = 0, selfSends = 0;
  for (const auto& letter : seeds.library) {
    EXPECT_EQ(letter.listened, letter.reaction.has_value()) << letter.id.toStdString();
    EXPECT_EQ(letter.reactedAt.has_value(), letter.reaction.has_value());
    EXPECT_FALSE(letter.reactionMessage.has_value());
    listened += letter.listened;
    archived += letter.archived;
    selfSends += letter.isSelfSend();
  }
  EXPECT_EQ(listened, 10);
  EXPECT_EQ(archived, 2);
  EXPECT_EQ(selfSends, 2);
  const LibraryShare& gone = byId(seeds.library, "lib-021");
  EXPECT_EQ(gone.from, (CorrespondentRef{"user-gone", std::nullopt, std::nullopt, true}));
  EXPECT_EQ(byId(seeds.library, "lib-self-001").from,
            (CorrespondentRef{"me", "You", std::nullopt, false}));
  EXPECT_EQ(byId(seeds.library, "lib-reply-002").replyTo, (ReplyReference{"sent-002", title(2)}));
  EXPECT_EQ(byId(seeds.library, "lib-album-001").media.kind(), MediaKind::album);
  EXPECT_TRUE(byId(seeds.library, "lib-030").archived);

  EXPECT_EQ(idsOf(seeds.simulatedShares),
            (QStringList{"lib-sim-001", "lib-sim-002", "lib-sim-003"}));
  EXPECT_EQ(seeds.simulatedShares[2].from.id, "me");
  EXPECT_EQ(seeds.simulatedShares[0].media.core().id, trackId(19));
}

// Media: a positive number is a track's position, a negative one an album's.
struct LetterRow {
  const char* id;
  int media;
  const char* person;
  qint64 minutesAgo;
  bool note;
  std::optional<Vibe> vibe;
  std::optional<Reaction> reaction;
  qint64 reactionMinutesAgo;
};

QString mediaIdOf(int media) {
  return media > 0 ? trackId(media)
                   : MockCatalog::album(MockCatalog::albumNames().at(-media - 1)).id;
}

constexpr qint64 H = 60, D = 24 * 60;

TEST(MockSeedsTest, LivedLettersAreExactlyTheHistory) {
  const MockSeeds seeds = MockSeeds::of(MockScenario::lived, kNow);
  const LetterRow sentRows[] = {
      {"sent-001", 1, "user-leo", 2 * D, true, Vibe::peacefulness, Reaction::fire, 1 * H},
      {"sent-011", 27, "user-leo", 30, true, Vibe::joy, std::nullopt, 0},
      {"sent-002", 2, "user-maya", 8 * H, true, std::nullopt, Reaction::good, 4 * H},
      {"sent-003", 3, "user-nora", 1 * D, false, Vibe::joy, std::nullopt, 0},
      {"sent-012", -2, "user-maya", 3 * D, true, std::nullopt, Reaction::good, 68 * H},
      {"sent-004", 4, "user-sam", 2 * D, true, std::nullopt, Reaction::skip, 1 * D},
      {"sent-005", 5, "user-leo", 3 * D, false, Vibe::tenderness, Reaction::skip, 2 * D},
      {"sent-006", 6, "user-maya", 5 * H, false, Vibe::sadness, std::nullopt, 0},
      {"sent-007", 7, "user-sam", 4 * D, true, Vibe::power, std::nullopt, 0},
      {"sent-008", 8, "user-nora", 6 * D, true, std::nullopt, Reaction::fire, 5 * D},
      {"sent-009", 9, "user-leo", 24 * D, true, Vibe::peacefulness, Reaction::fire, 22 * D},
      {"sent-010", 10, "user-maya", 31 * D, true, Vibe::tenderness, Reaction::good, 29 * D},
  };
  ASSERT_EQ(seeds.outbox.size(), std::size(sentRows));
  for (int i = 0; i < seeds.outbox.size(); ++i) {
    const auto& row = sentRows[i];
    const auto& letter = seeds.outbox[i];
    SCOPED_TRACE(row.id);
    EXPECT_EQ(letter.id, row.id);
    EXPECT_EQ(letter.track.core().id, mediaIdOf(row.media));
    EXPECT_EQ(letter.sentTo.id, row.person);
    EXPECT_EQ(letter.sentAt.secsTo(kNow), row.minutesAgo * 60);
    EXPECT_EQ(letter.yourMessage.has_value(), row.note);
    EXPECT_EQ(letter.vibe, row.vibe);
    EXPECT_FALSE(letter.awaitingInviteId.has_value());
    ASSERT_EQ(letter.friendReaction.has_value(), row.reaction.has_value());
    if (row.reaction) {
      EXPECT_EQ(letter.friendReaction->reaction, *row.reaction);
      EXPECT_EQ(letter.friendReaction->at.secsTo(kNow), row.reactionMinutesAgo * 60);
      // Only the good reactions come without a message.
      EXPECT_EQ(letter.friendReaction->message.has_value(), *row.reaction != Reaction::good);
    }
  }

  const LetterRow libraryRows[] = {
      {"lib-001", 11, "user-maya", 15, true, Vibe::power, std::nullopt, 0},
      {"lib-002", 12, "user-iris", 2 * H, true, std::nullopt, std::nullopt, 0},
      {"lib-003", 13, "user-theo", 5 * H, false, Vibe::power, std::nullopt, 0},
      {"lib-album-001", -1, "user-leo", 7 * H, true, std::nullopt, std::nullopt, 0},
      {"lib-004", 14, "user-ruby", 9 * H, true, Vibe::peacefulness, std::nullopt, 0},
      {"lib-self-001", 15, "me", 1 * H, true, Vibe::tension, std::nullopt, 0},
      {"lib-self-002", 16, "me", 20 * H, false, Vibe::tenderness, std::nullopt, 0},
      {"lib-010", 1, "user-maya", 30 * H, true, Vibe::peacefulness, Reaction::good, 28 * H},
      {"lib-011", 2, "user-leo", 2 * D, true, std::nullopt, Reaction::fire, 44 * H},
      {"lib-012", 3, "user-nora", 3 * D, false, Vibe::joy, Reaction::good, 70 * H},
      {"lib-013", 5, "user-maya", 4 * D, false, Vibe::tenderness, Reaction::good, 92 * H},
      {"lib-reply-001", 17, "user-leo", 26 * H, true, std::nullopt, Reaction::good, 24 * H},
      {"lib-reply-002", 18, "user-maya", 52 * H, false, Vibe::tenderness, Reaction::fire, 50 * H},
      {"lib-020", 4, "user-sam", 3 * D, false, std::nullopt, Reaction::skip, 66 * H},
      {"lib-021", 16, "user-gone", 12 * D, true, Vibe::sadness, Reaction::good, 11 * D},
      {"lib-030", 9, "user-leo", 24 * D, true, Vibe::peacefulness, Reaction::fire, 22 * D},
      {"lib-031", 8, "user-nora", 31 * D, false, std::nullopt, Reaction::good, 29 * D},
  };
  ASSERT_EQ(seeds.library.size(), std::size(libraryRows));
  for (int i = 0; i < seeds.library.size(); ++i) {
    const auto& row = libraryRows[i];
    const auto& letter = seeds.library[i];
    SCOPED_TRACE(row.id);
    EXPECT_EQ(letter.id, row.id);
    EXPECT_EQ(letter.media.core().id, mediaIdOf(row.media));
    EXPECT_EQ(letter.from.id, row.person);
    EXPECT_EQ(letter.receivedAt.secsTo(kNow), row.minutesAgo * 60);
    EXPECT_EQ(letter.note.has_value(), row.note);
    EXPECT_EQ(letter.vibe, row.vibe);
    EXPECT_EQ(letter.reaction, row.reaction);
    if (row.reaction) {
      EXPECT_EQ(letter.reactedAt->secsTo(kNow), row.reactionMinutesAgo * 60);
    }
  }

  // Every friend's letters in both directions.
  const std::pair<int, int> perFriend[] = {{4, 4}, {4, 4}, {2, 2}, {2, 1}, {0, 1},
                                           {0, 1}, {0, 0}, {0, 1}, {0, 0}, {0, 0}};
  for (int i = 0; i < 10; ++i) {
    const QString id = seeds.friends[i].id;
    int sentCount = 0, receivedCount = 0;
    for (const auto& letter : seeds.outbox) sentCount += letter.sentTo.id == id;
    for (const auto& letter : seeds.library) receivedCount += letter.from.id == id;
    EXPECT_EQ(std::make_pair(sentCount, receivedCount), perFriend[i]) << id.toStdString();
  }
}

TEST(MockSeedsTest, QuietKeepsOnlyWhatIsAnswered) {
  const MockSeeds quiet = MockSeeds::of(MockScenario::quiet, kNow);
  EXPECT_EQ(quiet.me.primaryPlatformId, "SPOTIFY");
  EXPECT_EQ(quiet.me.notifications,
            (NotificationPreferences{NotificationDelivery::instant, NotificationDelivery::digest,
                                     NotificationDelivery::instant, 18}));
  EXPECT_EQ(quiet.lastfmUsername, "you");
  EXPECT_EQ(quiet.mailLastVisitedAt, kNow);
  // Only the newest friendship moved back, to nine days.
  EXPECT_EQ(quiet.friends[9].becameFriendsAt.daysTo(kNow), 9);
  EXPECT_EQ(quiet.friends[8].becameFriendsAt.daysTo(kNow), 11);
  EXPECT_EQ(idsOf(quiet.outbox), (QStringList{"sent-001", "sent-002", "sent-012", "sent-004",
                                              "sent-005", "sent-008", "sent-009", "sent-010"}));
  EXPECT_EQ(idsOf(quiet.library).first(), "lib-010");
  for (const auto& letter : quiet.library) EXPECT_TRUE(letter.reaction.has_value());
  EXPECT_EQ(quiet.simulatedShares.size(), 3);
  EXPECT_EQ(quiet.blockedIds, QSet<QString>{"user-jonas"});
}

TEST(MockSeedsTest, NewcomerResolvingAndModeratedVariants) {
  const MockSeeds newcomer = MockSeeds::of(MockScenario::newcomer, kNow);
  EXPECT_EQ(newcomer.me.createdAt.secsTo(kNow), 300);
  EXPECT_EQ(newcomer.me.updatedAt.secsTo(kNow), 300);
  EXPECT_FALSE(newcomer.me.avatarUrl.has_value());
  EXPECT_EQ(newcomer.mailLastVisitedAt, kNow);

  const MockSeeds resolving = MockSeeds::of(MockScenario::resolving, kNow);
  EXPECT_EQ(resolving.pendingMediaIds, (QSet<QString>{trackId(11), trackId(27)}));
  EXPECT_EQ(resolving.failedMediaIds, QSet<QString>{trackId(13)});
  EXPECT_EQ(byId(resolving.library, "lib-001").media.core().id, trackId(11));
  EXPECT_EQ(byId(resolving.library, "lib-003").media.core().id, trackId(13));

  const MockSeeds lived = MockSeeds::of(MockScenario::lived, kNow);
  const MockSeeds moderated = MockSeeds::of(MockScenario::moderated, kNow);
  EXPECT_EQ(moderated.me.name, "you");
  EXPECT_EQ(moderated.me.nameRemoved, ModerationRule::impersonation);
  EXPECT_FALSE(moderated.me.avatarUrl.has_value());
  EXPECT_EQ(moderated.me.avatarRemoved, ModerationRule::infringement);
  const auto& sent7 = byId(moderated.outbox, "sent-007");
  EXPECT_FALSE(sent7.yourMessage.has_value());
  EXPECT_EQ(sent7.noteRemoved, ModerationRule::spam);
  const auto& reaction8 = *byId(moderated.outbox, "sent-008").friendReaction;
  const auto& livedReaction8 = *byId(lived.outbox, "sent-008").friendReaction;
  EXPECT_EQ(reaction8.reaction, livedReaction8.reaction);
  EXPECT_EQ(reaction8.at, livedReaction8.at);
  EXPECT_FALSE(reaction8.message.has_value());
  EXPECT_EQ(reaction8.messageRemoved, ModerationRule::harassment);
  EXPECT_EQ(byId(moderated.library, "lib-013").noteRemoved, ModerationRule::harassment);
  EXPECT_EQ(byId(moderated.library, "lib-011").reactionMessageRemoved, ModerationRule::spam);
  // Nothing else differs from lived.
  int differing = 0;
  for (int i = 0; i < lived.outbox.size(); ++i)
    differing += !(lived.outbox[i] == moderated.outbox[i]);
  for (int i = 0; i < lived.library.size(); ++i)
    differing += !(lived.library[i] == moderated.library[i]);
  EXPECT_EQ(differing, 4);
}

TEST(MockSeedsTest, CopyWithKeepsWhatIsNotGiven) {
  const MockSeeds lived = MockSeeds::of(MockScenario::lived, kNow);
  const MockSeeds copy = lived.copyWith({.library = QList<LibraryShare>{}, .lastfmUsername = "x"});
  EXPECT_TRUE(copy.library.isEmpty());
  EXPECT_EQ(copy.lastfmUsername, "x");
  EXPECT_EQ(copy.outbox, lived.outbox);
  EXPECT_EQ(copy.simulatedShares, lived.simulatedShares);
  EXPECT_EQ(copy.blockedIds, lived.blockedIds);
  EXPECT_FALSE(lived.copyWith({.lastfmUsername = std::nullopt}).lastfmUsername.has_value());
  EXPECT_EQ(MockSeeds::never(), QDateTime(QDate(2100, 1, 1), QTime(0, 0)));
}

}  // namespace
