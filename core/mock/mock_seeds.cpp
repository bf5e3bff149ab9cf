#include "core/mock/mock_seeds.h"

#include "core/mock/mock_catalog.h"

namespace lyrette {

namespace {

struct FriendSeed {
  const char* name;
  const char* username;
  qint64 secondsAgo;
};

constexpr qint64 kMinute = 60;
constexpr qint64 kHour = 60 * kMinute;
constexpr qint64 kDay = 24 * kHour;

// F1 to F10 of the lived history; ids are "user-" and the first name in lower case.
constexpr FriendSeed kFriends[] = {
    {"Maya", "maya.k", 124 * kDay},  {"Leo", "leo_b", 87 * kDay},   {"Nora", "nora.v", 41 * kDay},
    {"Sam", "samwise", 19 * kDay},   {"Iris", "iris_m", 64 * kDay}, {"Theo", "theo.r", 33 * kDay},
    {"Jonas", "jonas_x", 52 * kDay}, {"Ruby", "ruby.t", 26 * kDay}, {"Omar", "omar_f", 11 * kDay},
    {"Zoe", "zoe.q", 14 * kHour},
};

QString friendId(int n) {
  return QStringLiteral("user-") + QString::fromLatin1(kFriends[n - 1].name).toLower();
}

CorrespondentRef friendRef(int n) {
  return MockCatalog::refFor(friendId(n), QString::fromLatin1(kFriends[n - 1].name));
}

CorrespondentRef meRef() {
  return CorrespondentRef{kMockMe, QStringLiteral("You"), std::nullopt, false};
}

CorrespondentRef goneRef() {
  return CorrespondentRef{QStringLiteral("user-gone"), std::nullopt, std::nullopt, true};
}

QString title(int n) {
  return MockCatalog::trackNames().at(n - 1);
}
Media trackMedia(int n) {
  return Media(MockCatalog::track(title(n)));
}
Media albumMedia(int n) {
  return Media(MockCatalog::album(MockCatalog::albumNames().at(n - 1)));
}

class LivedBuilder {
 public:
  explicit LivedBuilder(const QDateTime& now) : _now(now) {}

  QDateTime ago(qint64 seconds) const { return _now.addSecs(-seconds); }

  MockSeeds build() const {
    MockSeeds seeds;
    seeds.me = profile(ago(120 * kDay), ago(3 * kDay), MockCatalog::avatarFor(kMockMe));
    for (int n = 1; n <= 10; ++n) {
      const FriendSeed& f = kFriends[n - 1];
      seeds.friends << MockFriend{ago(f.secondsAgo), friendId(n), QString::fromLatin1(f.name),
                                  QString::fromLatin1(f.username)};
    }
    seeds.outbox = outbox();
    seeds.library = library();
    seeds.simulatedShares = {
        arrival("lib-sim-001", trackMedia(19), friendRef(5),
                "Found this on a long walk. Yours now.", Vibe::joy),
        arrival("lib-sim-002", trackMedia(20), friendRef(8), nullptr, std::nullopt),
        arrival("lib-sim-003", trackMedia(21), meRef(), "Keep for a slow Sunday.",
                Vibe::peacefulness),
    };
    seeds.mailLastVisitedAt = ago(30 * kHour);
    seeds.blockedIds = {friendId(7)};
    return seeds;
  }

  UserProfile profile(const QDateTime& created, const QDateTime& updated,
                      std::optional<QString> avatar) const {
    UserProfile me;
    me.id = kMockMe;
    me.username = QStringLiteral("you");
    me.name = QStringLiteral("You");
    me.email = MockSeeds::email();
    me.locale = QStringLiteral("en");
    me.notifications =
        NotificationPreferences{NotificationDelivery::instant, NotificationDelivery::instant,
                                NotificationDelivery::instant, 19};
    me.createdAt = created;
    me.updatedAt = updated;
    me.avatarUrl = std::move(avatar);
    return me;
  }

 private:
  static std::optional<QString> text(const char* note) {
    if (!note) return std::nullopt;
    return QString::fromUtf8(note);
  }

  MockOutboxLetter sent(const char* id, Media media, int to, qint64 sentAgo, const char* note,
                        std::optional<Vibe> vibe,
                        std::optional<MockOutboxReaction> reaction = std::nullopt) const {
    MockOutboxLetter letter;
    letter.id = QString::fromLatin1(id);
    letter.track = std::move(media);
    letter.sentTo = friendRef(to);
    letter.sentAt = ago(sentAgo);
    letter.yourMessage = text(note);
    letter.vibe = vibe;
    letter.friendReaction = std::move(reaction);
    return letter;
  }

  MockOutboxReaction reacted(Reaction reaction, qint64 secondsAgo,
                             const char* message = nullptr) const {
    return MockOutboxReaction{reaction, text(message), std::nullopt, ago(secondsAgo)};
  }

  QList<MockOutboxLetter> outbox() const {
    MockOutboxLetter answer = sent("sent-011", trackMedia(27), 2, 30 * kMinute,
                                   "This one answers yours, same colour of evening.", Vibe::joy);
    answer.replyToShareId = QStringLiteral("lib-reply-001");
    answer.replyMediaName = title(17);
    return {
        sent("sent-001", trackMedia(1), 2, 2 * kDay, "Play it with the window open.",
             Vibe::peacefulness, reacted(Reaction::fire, kHour, "On repeat since breakfast.")),
        answer,
        sent("sent-002", trackMedia(2), 1, 8 * kHour, "For the drive home.", std::nullopt,
             reacted(Reaction::good, 4 * kHour)),
        sent("sent-003", trackMedia(3), 3, kDay, nullptr, Vibe::joy),
        sent("sent-012", albumMedia(2), 1, 3 * kDay, "The whole record, start to finish.",
             std::nullopt, reacted(Reaction::good, 68 * kHour)),
        sent("sent-004", trackMedia(4), 4, 2 * kDay, "You said you wanted something slower.",
             std::nullopt, reacted(Reaction::skip, kDay, "Not my kind of slow, sorry.")),
        sent("sent-005", trackMedia(5), 2, 3 * kDay, nullptr, Vibe::tenderness,
             reacted(Reaction::skip, 2 * kDay, "Too bright for me.")),
        sent("sent-006", trackMedia(6), 1, 5 * kHour, nullptr, Vibe::sadness),
        sent("sent-007", trackMedia(7), 4, 4 * kDay, "Turn it up at the chorus.", Vibe::power),
        sent("sent-008", trackMedia(8), 3, 6 * kDay, "The river one I kept humming.", std::nullopt,
             reacted(Reaction::fire, 5 * kDay, "How did I not know this?")),
        sent("sent-009", trackMedia(9), 2, 24 * kDay, "Good for working late.", Vibe::peacefulness,
             reacted(Reaction::fire, 22 * kDay, "Exactly what the night needed.")),
        sent("sent-010", trackMedia(10), 1, 31 * kDay, "Short and sweet.", Vibe::tenderness,
             reacted(Reaction::good, 29 * kDay)),
    };
  }

  LibraryShare received(const char* id, Media media, CorrespondentRef from, qint64 receivedAgo,
                        const char* note, std::optional<Vibe> vibe,
                        std::optional<std::pair<Reaction, qint64>> reaction = std::nullopt,
                        bool archived = false) const {
    LibraryShare share;
    share.id = QString::fromLatin1(id);
    share.media = std::move(media);
    share.from = std::move(from);
    share.receivedAt = ago(receivedAgo);
    share.note = text(note);
    share.vibe = vibe;
    if (reaction) {
      share.reaction = reaction->first;
      share.reactedAt = ago(reaction->second);
      share.listened = true;
    }
    share.archived = archived;
    return share;
  }

  LibraryShare arrival(const char* id, Media media, CorrespondentRef from, const char* note,
                       std::optional<Vibe> vibe) const {
    // The world stamps the received time again when it delivers the letter.
    return received(id, std::move(media), std::move(from), 0, note, vibe);
  }

  QList<LibraryShare> library() const {
    using R = std::pair<Reaction, qint64>;
    LibraryShare reply1 =
        received("lib-reply-001", trackMedia(17), friendRef(2), 26 * kHour,
                 "Answering yours with this one.", std::nullopt, R{Reaction::good, 24 * kHour});
    reply1.replyTo = ReplyReference{QStringLiteral("sent-001"), title(1)};
    LibraryShare reply2 = received("lib-reply-002", trackMedia(18), friendRef(1), 52 * kHour,
                                   nullptr, Vibe::tenderness, R{Reaction::fire, 50 * kHour});
    reply2.replyTo = ReplyReference{QStringLiteral("sent-002"), title(2)};
    return {
        received("lib-001", trackMedia(11), friendRef(1), 15 * kMinute,
                 "This is everywhere right now and I get why.", Vibe::power),
        received("lib-002", trackMedia(12), friendRef(5), 2 * kHour,
                 "Made me think of your garden.", std::nullopt),
        received("lib-003", trackMedia(13), friendRef(6), 5 * kHour, nullptr, Vibe::power),
        received("lib-album-001", albumMedia(1), friendRef(2), 7 * kHour,
                 "An album for the weekend.", std::nullopt),
        received("lib-004", trackMedia(14), friendRef(8), 9 * kHour, "Rainy day essential.",
                 Vibe::peacefulness),
        received("lib-self-001", trackMedia(15), meRef(), kHour, "Remember this one.",
                 Vibe::tension),
        received("lib-self-002", trackMedia(16), meRef(), 20 * kHour, nullptr, Vibe::tenderness),
        received("lib-010", trackMedia(1), friendRef(1), 30 * kHour, "Old favourite of mine.",
                 Vibe::peacefulness, R{Reaction::good, 28 * kHour}),
        received("lib-011", trackMedia(2), friendRef(2), 2 * kDay, "Windows down.", std::nullopt,
                 R{Reaction::fire, 44 * kHour}),
        received("lib-012", trackMedia(3), friendRef(3), 3 * kDay, nullptr, Vibe::joy,
                 R{Reaction::good, 70 * kHour}),
        received("lib-013", trackMedia(5), friendRef(1), 4 * kDay, nullptr, Vibe::tenderness,
                 R{Reaction::good, 92 * kHour}),
        reply1,
        reply2,
        received("lib-020", trackMedia(4), friendRef(4), 3 * kDay, nullptr, std::nullopt,
                 R{Reaction::skip, 66 * kHour}),
        received("lib-021", trackMedia(16), goneRef(), 12 * kDay, "Something to keep.",
                 Vibe::sadness, R{Reaction::good, 11 * kDay}),
        received("lib-030", trackMedia(9), friendRef(2), 24 * kDay, "Late-night engines.",
                 Vibe::peacefulness, R{Reaction::fire, 22 * kDay}, true),
        received("lib-031", trackMedia(8), friendRef(3), 31 * kDay, nullptr, std::nullopt,
                 R{Reaction::good, 29 * kDay}, true),
    };
  }

  QDateTime _now;
};

MockSeeds quiet(const MockSeeds& lived, const QDateTime& now) {
  NotificationPreferences notifications{NotificationDelivery::instant, NotificationDelivery::digest,
                                        NotificationDelivery::instant, 18};
  const UserProfile me = lived.me.copyWith(
      {.primaryPlatformId = QStringLiteral("SPOTIFY"), .notifications = notifications});
  QList<MockFriend> friends = lived.friends;
  for (MockFriend& f : friends) {
    if (f.becameFriendsAt > now.addSecs(-7 * kDay)) f.becameFriendsAt = now.addSecs(-9 * kDay);
  }
  QList<MockOutboxLetter> outbox;
  for (const auto& letter : lived.outbox) {
    if (letter.friendReaction) outbox << letter;
  }
  QList<LibraryShare> library;
  for (const auto& share : lived.library) {
    if (share.reaction) library << share;
  }
  return lived.copyWith({.me = me,
                         .friends = friends,
                         .outbox = outbox,
                         .library = library,
                         .mailLastVisitedAt = now,
                         .lastfmUsername = QStringLiteral("you")});
}

MockSeeds moderated(const MockSeeds& lived) {
  const UserProfile me = lived.me.copyWith({.name = lived.me.username,
                                            .avatarUrl = std::nullopt,
                                            .avatarRemoved = ModerationRule::infringement,
                                            .nameRemoved = ModerationRule::impersonation});
  QList<MockOutboxLetter> outbox = lived.outbox;
  for (auto& letter : outbox) {
    if (letter.id == QLatin1String("sent-007")) {
      letter = letter.copyWith({.yourMessage = std::nullopt, .noteRemoved = ModerationRule::spam});
    } else if (letter.id == QLatin1String("sent-008") && letter.friendReaction) {
      MockOutboxReaction reaction = *letter.friendReaction;
      reaction.message = std::nullopt;
      reaction.messageRemoved = ModerationRule::harassment;
      letter = letter.copyWith({.friendReaction = reaction});
    }
  }
  QList<LibraryShare> library = lived.library;
  for (auto& share : library) {
    if (share.id == QLatin1String("lib-013")) {
      share = share.copyWith({.note = std::nullopt, .noteRemoved = ModerationRule::harassment});
    } else if (share.id == QLatin1String("lib-011")) {
      share = share.copyWith(
          {.reactionMessage = std::nullopt, .reactionMessageRemoved = ModerationRule::spam});
    }
  }
  return lived.copyWith({.me = me, .outbox = outbox, .library = library});
}

}  // namespace

MockSeeds MockSeeds::of(MockScenario scenario, const QDateTime& now) {
  const LivedBuilder builder(now);
  if (scenario == MockScenario::newcomer) {
    MockSeeds seeds;
    seeds.me = builder.profile(builder.ago(5 * kMinute), builder.ago(5 * kMinute), std::nullopt);
    seeds.mailLastVisitedAt = now;
    return seeds;
  }
  const MockSeeds lived = builder.build();
  switch (scenario) {
    case MockScenario::lived:
    case MockScenario::newcomer:
      return lived;
    case MockScenario::quiet:
      return quiet(lived, now);
    case MockScenario::resolving:
      return lived.copyWith({.pendingMediaIds = QSet<QString>{MockCatalog::track(title(11)).id,
                                                              MockCatalog::track(title(27)).id},
                             .failedMediaIds = QSet<QString>{MockCatalog::track(title(13)).id}});
    case MockScenario::moderated:
      return moderated(lived);
  }
  return lived;
}

QDateTime MockSeeds::never() {
  return QDateTime(QDate(2100, 1, 1), QTime(0, 0));
}

QString MockSeeds::email() {
  return QStringLiteral("you@example.com");
}

MockSeeds MockSeeds::copyWith(const Changes& changes) const {
  MockSeeds copy = *this;
  copy.me = changes.me.valueOr(me);
  copy.friends = changes.friends.valueOr(friends);
  copy.outbox = changes.outbox.valueOr(outbox);
  copy.library = changes.library.valueOr(library);
  copy.mailLastVisitedAt = changes.mailLastVisitedAt.valueOr(mailLastVisitedAt);
  copy.pendingMediaIds = changes.pendingMediaIds.valueOr(pendingMediaIds);
  copy.failedMediaIds = changes.failedMediaIds.valueOr(failedMediaIds);
  copy.lastfmUsername = changes.lastfmUsername.valueOr(lastfmUsername);
  return copy;
}

}  // namespace lyrette
