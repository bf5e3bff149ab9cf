#include "core/app/config/api_endpoint.h"
#include "core/data/models/blocked_user.h"
#include "core/data/models/composer_records.h"
#include "core/data/models/introspect_response.h"
#include "core/data/models/invite_records.h"
#include "core/data/models/lastfm_connection.h"
#include "core/data/models/lastfm_recent_track.h"
#include "core/data/models/library_search.h"
#include "core/data/models/moderation_report.h"
#include "core/data/models/platform.h"
#include "core/data/models/profile_records.h"
#include "core/data/models/track_search_result.h"
#include "core/data/sources/auth/mock_auth_gateway.h"
#include "core/data/sources/remote/api_error.h"
#include "core/di/tests/mock_api_fixture.h"
#include "core/mock/mock_catalog.h"
#include "core/mock/mock_library_query.h"
#include "net_middleware/exceptions.h"

#include <nlohmann/json.hpp>

#include <QUrl>

#include <algorithm>
#include <string>

using namespace lyrette;
using lyrette::testing::idsOf;
using lyrette::testing::LogCapture;
using lyrette::testing::run;

namespace {

// Records print as their JSON when a comparison fails.
template <typename T>
std::string dump(const T& value) {
  if constexpr (requires { value.toJson(); }) {
    return value.toJson().dump();
  } else {
    return "(record)";
  }
}

template <typename T>
std::string dump(const QList<T>& values) {
  std::string text = "[";
  for (const auto& value : values) text += dump(value) + ",";
  return text + "]";
}

#define EXPECT_RECORD_EQ(actual, expected)                                           \
  do {                                                                               \
    const auto a_ = (actual);                                                        \
    const auto e_ = (expected);                                                      \
    EXPECT_TRUE(a_ == e_) << "actual:   " << dump(a_) << "\nexpected: " << dump(e_); \
  } while (false)

// The error a call ends with; fails the test when it succeeds or throws something else.
template <typename Error, typename T>
std::optional<Error> failureOf(const std::function<T()>& call) {
  try {
    call();
    ADD_FAILURE() << "succeeded";
  } catch (const Error& e) {
    return e;
  } catch (const std::exception& e) {
    ADD_FAILURE() << "failed otherwise: " << e.what();
  }
  return std::nullopt;
}

// Every method of the REST client, through the chain the app assembles, into the mock
// backend over the default scenario ("lived") with a signed-in mock session.
class MockEndToEndTest : public lyrette::testing::MockApiFixture {
 protected:
  void SetUp() override {
    MockApiFixture::SetUp();
    assembleSignedIn(MockScenario::lived);
  }

  // Friends the user can write to, in the directory's order.
  QStringList friendIds() const {
    QStringList ids;
    for (const auto& person : world().friendsDirectory()) {
      if (world().isFriend(person.id)) ids << person.id;
    }
    return ids;
  }

  std::optional<ApiError> apiErrorOf(const std::function<void()>& call) {
    return failureOf<ApiError, void>(call);
  }
};

TEST_F(MockEndToEndTest, ReadsAnswerWhatTheSeededWorldHolds) {
  // Platforms: the fixed list, logos on the mock origin; the second read comes from the cache.
  const auto platforms = latest(api->watchPlatforms());
  QStringList platformIds;
  for (const auto& platform : platforms) {
    platformIds << platform.id;
    EXPECT_TRUE(platform.logoUrl.startsWith(ApiEndpoint::mockOrigin() + "/logos/"))
        << platform.logoUrl.toStdString();
  }
  EXPECT_EQ(platformIds,
            (QStringList{"SPOTIFY", "APPLE_MUSIC", "YOUTUBE_MUSIC", "YANDEX", "DEEZER", "TIDAL"}));
  EXPECT_RECORD_EQ(drive(api->getPlatforms()), platforms);

  // The account.
  const auto introspection = drive(api->authIntrospect());
  EXPECT_EQ(introspection.uid, "me");
  // A profile keeps its dates as the wire gives them (UTC), the world as local time: the same
  // moments, so their JSON agrees.
  EXPECT_EQ(introspection.user.toJson(), world().me().toJson());
  EXPECT_EQ(drive(api->authIntrospectWithAutoRegister()).user.toJson(), world().me().toJson());

  // Mail: no live event is armed before the read marks are read, so the world answers the
  // same when asked directly.
  const auto mail = latest(api->watchCorrespondents());
  const auto expectedMail = world().correspondents();
  EXPECT_RECORD_EQ(mail.self, expectedMail.self);
  EXPECT_RECORD_EQ(mail.friends, expectedMail.friends);
  EXPECT_EQ(mail.self.id, "me");
  QStringList rowIds = idsOf(mail.friends);
  QStringList writable = friendIds();
  std::sort(rowIds.begin(), rowIds.end());
  std::sort(writable.begin(), writable.end());
  EXPECT_EQ(rowIds, writable);
  ASSERT_EQ(friendIds().size() + 1, world().friendsDirectory().size());  // one is blocked

  const QString friendId = friendIds().first();
  const auto conversation = latest(api->watchConversation(friendId));
  EXPECT_FALSE(conversation.isEmpty());
  EXPECT_RECORD_EQ(conversation, world().conversation(friendId));
  EXPECT_RECORD_EQ(latest(api->watchConversation("me")), world().conversation("me"));

  // Library, archive, a sender filter and the suggestions.
  const auto library = latest(api->watchLibrary());
  EXPECT_FALSE(library.isEmpty());
  EXPECT_RECORD_EQ(library, world().library(LibraryQuery{}));
  EXPECT_RECORD_EQ(latest(api->watchLibrary(true)),
                   world().library(LibraryQuery{.archived = true}));
  const QString sender = library.first().from.id;
  LibrarySearchFilters fromSender;
  fromSender.from = {sender};
  const auto fromOne = latest(api->watchLibrary(false, fromSender));
  EXPECT_FALSE(fromOne.isEmpty());
  EXPECT_RECORD_EQ(fromOne, world().library(LibraryQuery{.senders = {sender}}));
  EXPECT_RECORD_EQ(latest(api->watchLibrarySuggestions(false, {}, "")),
                   LibrarySuggestions::fromJson(world().librarySuggestions(LibraryQuery{})));

  // Blocks, invites, Last.fm.
  const auto blocks = latest(api->watchBlocks());
  EXPECT_EQ(blocks.size(), 1);
  EXPECT_RECORD_EQ(blocks, world().blocks());
  EXPECT_TRUE(latest(api->watchPendingInvites()).isEmpty());
  EXPECT_RECORD_EQ(latest(api->watchLastfmConnection()), world().lastfmConnection());
  EXPECT_FALSE(world().lastfmConnection().connected);
  const auto notConnected = apiErrorOf([&] { latest(api->watchLastfmRecentTracks()); });
  ASSERT_TRUE(notConnected);
  EXPECT_EQ(notConnected->code(), ApiErrorCode::lastfmNotConnected);
  EXPECT_EQ(notConnected->status(), 409);

  // Media, previous sends, search.
  const QString mediaId = library.first().media.core().id;
  EXPECT_RECORD_EQ(drive(api->getMedia(mediaId)), *world().mediaById(mediaId));
  const QString sentMediaId = world().outbox().first().track.core().id;
  const auto sends = latest(api->watchMediaSends(sentMediaId));
  EXPECT_FALSE(sends.isEmpty());
  EXPECT_RECORD_EQ(sends, world().sendHistory(sentMediaId));
  const QString query = MockCatalog::trackNames().first().left(4);
  const auto hits = drive(api->searchTracks("  " + query + " "));
  EXPECT_FALSE(hits.isEmpty());
  EXPECT_RECORD_EQ(hits, MockCatalog::searchTracks(query));
  const auto tooShort = apiErrorOf([&] { drive(api->searchTracks(" a ")); });
  ASSERT_TRUE(tooShort);
  EXPECT_EQ(tooShort->code(), ApiErrorCode::validationError);
  EXPECT_EQ(tooShort->detail(), "q must be at least 2 characters");

  // Invite previews: a vanished token is none; "friend" leads to the first friend.
  EXPECT_EQ(drive(api->previewInvite("gone")), std::nullopt);
  const auto preview = drive(api->previewInvite("friend"));
  ASSERT_TRUE(preview);
  EXPECT_EQ(preview->ownerUsername, world().friendsDirectory().first().username);

  // Read marks as seeded.
  const SeqRanges seenBefore = world().libraryRead();
  const auto marks = latest(api->watchReadMarks());
  EXPECT_RECORD_EQ(marks.seen(), seenBefore);
  EXPECT_EQ(marks.conversationOf(friendId),
            world().conversationRead(friendId).value_or(SeqRanges{}));
}

TEST_F(MockEndToEndTest, ReadingTheMarksArmsTheLiveEventsOfTheNextReads) {
  const auto held = world().librarySimulatedShares();
  ASSERT_GE(held.size(), 2);
  const auto outboxBefore = world().outbox();
  latest(api->watchReadMarks());

  // Two held-back letters arrive at the top of the next library read.
  const auto library = latest(api->watchLibrary());
  ASSERT_GE(library.size(), 2);
  EXPECT_EQ(library[0].id, held[1].id);
  EXPECT_EQ(library[1].id, held[0].id);
  EXPECT_EQ(world().librarySeqOf(library[0].id), world().lastLibrarySeq());

  // A friend reacts to the oldest letter still waiting, at the next mail read.
  const auto mail = latest(api->watchCorrespondents());
  const auto& outbox = world().outbox();
  ASSERT_EQ(outbox.size(), outboxBefore.size());
  auto reacted = outbox.end();
  for (auto it = outbox.begin(); it != outbox.end(); ++it) {
    if (it->friendReaction && !outboxBefore[it - outbox.begin()].friendReaction) {
      EXPECT_EQ(reacted, outbox.end()) << "more than one reaction arrived";
      reacted = it;
    }
  }
  ASSERT_NE(reacted, outbox.end());
  EXPECT_EQ(reacted->friendReaction->reaction, Reaction::good);
  EXPECT_EQ(reacted->friendReaction->message, QStringLiteral("Finally listened - great pick!"));
  const auto row = std::find_if(mail.friends.begin(), mail.friends.end(),
                                [&](const Correspondent& c) { return c.id == reacted->sentTo.id; });
  ASSERT_NE(row, mail.friends.end());
  ASSERT_TRUE(row->unseenReaction);
  EXPECT_EQ(row->unseenReaction->shareId, reacted->id);
}

TEST_F(MockEndToEndTest, WritesChangeTheWorldAsTheServerWould) {
  const QStringList friends = friendIds();
  const QString friendId = friends.first();
  LogCapture log;

  // A letter to a friend and to oneself.
  ComposerSubmission submission;
  submission.mediaId = world().libraryShares().first().media.core().id;
  submission.recipientIds = {friendId};
  submission.toSelf = true;
  submission.note = "for the drive home";
  const auto sent = drive(api->sendShares(submission));
  EXPECT_EQ(sent.shareIds, (QStringList{"lib-composed-1", "sent-composed-2"}));
  EXPECT_EQ(world().outbox().first().id, "sent-composed-2");
  EXPECT_EQ(world().outbox().first().sentTo.id, friendId);
  EXPECT_EQ(world().libraryShares().first().id, "lib-composed-1");
  EXPECT_EQ(log.matching("[OrvantaAPI] Sent "), QStringList{"info [OrvantaAPI] Sent 2 shares"});
  const auto refused = apiErrorOf([&] {
    ComposerSubmission toMe = submission;
    toMe.recipientIds = {"me"};
    drive(api->sendShares(toMe));
  });
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->detail(), "Use toSelf to send to yourself");

  // The letter's flags and reaction.
  const QString letterId = world().libraryShares().at(1).id;
  const auto archived = drive(api->updateShare(letterId, true));
  EXPECT_TRUE(archived.archived);
  const auto listened = drive(api->updateShare(letterId, std::nullopt, true));
  EXPECT_TRUE(listened.listened);
  const auto reacted = drive(api->reactToShare(letterId, Reaction::fire, QString("loud")));
  EXPECT_EQ(reacted.reaction, Reaction::fire);
  EXPECT_EQ(reacted.reactionMessage, QString("loud"));
  const auto reset = drive(api->resetShareReaction(letterId));
  EXPECT_EQ(reset.reaction, std::nullopt);
  const auto stored = std::find_if(world().libraryShares().begin(), world().libraryShares().end(),
                                   [&](const LibraryShare& s) { return s.id == letterId; });
  ASSERT_NE(stored, world().libraryShares().end());
  EXPECT_TRUE(stored->archived);
  EXPECT_TRUE(stored->listened);
  EXPECT_EQ(stored->reaction, std::nullopt);
  const auto unknownShare = apiErrorOf([&] { drive(api->resetShareReaction("no-such-share")); });
  ASSERT_TRUE(unknownShare);
  EXPECT_EQ(unknownShare->code(), ApiErrorCode::notFound);

  // Pins and blocks; the mail list is read past the cache.
  drive(api->setCorrespondentPinned(friendId, true));
  const auto pinnedMail = latest(api->watchCorrespondents(true));
  const auto pinnedRow = std::find_if(pinnedMail.friends.begin(), pinnedMail.friends.end(),
                                      [&](const Correspondent& c) { return c.id == friendId; });
  ASSERT_NE(pinnedRow, pinnedMail.friends.end());
  EXPECT_TRUE(pinnedRow->isPinned);
  const QString other = friends.last();
  const auto blocked = drive(api->blockUser(other));
  EXPECT_EQ(blocked.id, other);
  EXPECT_TRUE(world().isBlocked(other));
  const auto twice = apiErrorOf([&] { drive(api->blockUser(other)); });
  ASSERT_TRUE(twice);
  EXPECT_EQ(twice->code(), ApiErrorCode::conflict);
  drive(api->unblockUser(other));
  EXPECT_FALSE(world().isBlocked(other));

  // Read marks.
  const SeqRanges libraryMarks =
      drive(api->readLibrary(SeqRanges::span(1, world().lastLibrarySeq())));
  EXPECT_RECORD_EQ(libraryMarks, world().libraryRead());
  const qint64 lastInPair = world().lastPairSeq(friendId);
  const SeqRanges pairMarks =
      drive(api->readConversation(friendId, SeqRanges::span(1, lastInPair)));
  EXPECT_RECORD_EQ(pairMarks, *world().conversationRead(friendId));

  // Invites: create, list, preview, revoke; the world's fixed tokens; someone else's link.
  const auto invite = drive(api->createInvite(QString("Sam"), 2));
  EXPECT_EQ(invite.id, "invite-1");
  EXPECT_EQ(invite.usageLimit, 2);
  EXPECT_RECORD_EQ(latest(api->watchPendingInvites(true)), world().pendingInvites());
  const auto ownPreview = drive(api->previewInvite("mock-invite-1"));
  ASSERT_TRUE(ownPreview);
  EXPECT_EQ(ownPreview->ownerUsername, world().me().username);
  drive(api->revokeInvite(invite.id));
  EXPECT_TRUE(world().pendingInvites().isEmpty());
  const auto spent = apiErrorOf([&] { drive(api->acceptInvite("spent")); });
  ASSERT_TRUE(spent);
  EXPECT_EQ(spent->code(), ApiErrorCode::inviteLimitReached);
  const auto joiner = world().inviteJoinerPool().first();
  const auto accepted = drive(api->acceptInvite("someone-elses-token"));
  EXPECT_EQ(accepted.owner.id, joiner.id);
  EXPECT_FALSE(accepted.alreadyAccepted);
  EXPECT_TRUE(world().isFriend(joiner.id));

  // A foreign link resolves pending and is ready four seconds later.
  const auto pending = drive(api->resolveMediaUrl("  https://open.spotify.com/track/e2eForeign  "));
  EXPECT_EQ(pending.core().status, MediaStatus::pending);
  const auto ready = drive(api->awaitMediaReady(pending));
  EXPECT_EQ(ready.core().status, MediaStatus::ready);
  EXPECT_EQ(ready.core().id, pending.core().id);

  // The profile and its avatar, uploaded through a transfer client to the mock's slot.
  UpdateProfileRequest rename;
  rename.name = "Robin";
  EXPECT_EQ(drive(api->updateProfile(rename)), std::nullopt);
  EXPECT_EQ(world().me().name, "Robin");
  const auto slot = drive(api->getAvatarUploadUrl());
  EXPECT_TRUE(slot.uploadUrl.startsWith(ApiEndpoint::mockOrigin() + "/uploads/avatars/"));
  const QByteArray jpeg(2048, '\xff');
  drive(api->uploadAvatarToPresignedUrl(jpeg, slot.uploadUrl));
  const QString slotNumber = QUrl(slot.uploadUrl).path().section('/', -1);
  ASSERT_TRUE(world().upload(slotNumber));
  EXPECT_EQ(world().upload(slotNumber)->size, jpeg.size());
  UpdateProfileRequest avatar;
  avatar.avatarUrl = std::optional<QString>(slot.objectUrl);
  drive(api->updateProfile(avatar));
  EXPECT_EQ(world().me().avatarUrl, slot.objectUrl);

  // Last.fm: the first completion is still pending, the second connects.
  const QUrl approval = drive(api->startLastfmAuth());
  EXPECT_EQ(approval.scheme(), "https");
  const auto stillPending = apiErrorOf([&] { drive(api->completeLastfmAuth()); });
  ASSERT_TRUE(stillPending);
  EXPECT_EQ(stillPending->code(), ApiErrorCode::lastfmAuthPending);
  const auto connection = drive(api->completeLastfmAuth());
  EXPECT_TRUE(connection.connected);
  EXPECT_RECORD_EQ(latest(api->watchLastfmConnection()), world().lastfmConnection());
  const auto plays = latest(api->watchLastfmRecentTracks());
  EXPECT_EQ(plays.size(), 10);
  EXPECT_RECORD_EQ(plays, *world().recentTracks());
  drive(api->disconnectLastfm());
  EXPECT_FALSE(world().lastfm());

  // Push tokens and a report.
  drive(api->registerFcmToken("linux", "device-token-1"));
  EXPECT_TRUE(world().fcmTokens().contains("device-token-1"));
  drive(api->deleteFcmToken("device-token-1"));
  EXPECT_TRUE(world().fcmTokens().isEmpty());
  const auto report =
      drive(api->reportContent(ReportTargetKind::user, ReportReason::spam, friendId));
  EXPECT_EQ(report.id, "rep-1");
  EXPECT_EQ(report.target.id, friendId);

  // Deleting the account empties the world; signing in again registers anew.
  drive(api->deleteAccount());
  EXPECT_TRUE(world().deleted());
  const auto unregistered = apiErrorOf([&] { drive(api->authIntrospect()); });
  ASSERT_TRUE(unregistered);
  EXPECT_EQ(unregistered->code(), ApiErrorCode::userNotRegistered);
  const auto again = drive(api->authIntrospectWithAutoRegister());
  EXPECT_FALSE(world().deleted());
  EXPECT_EQ(again.user.toJson(), world().me().toJson());
  drive(api->authRegister());  // registering a registered account changes nothing
  EXPECT_TRUE(latest(api->watchLibrary(false, {}, true)).isEmpty());
}

// With a flaky link every third request is dropped: a cut, then a 503, and so on.
class MockFlakyLinkTest : public MockEndToEndTest {
 protected:
  void SetUp() override {
    MockEndToEndTest::SetUp();
    selectLink(MockLink::flaky);
  }
};

TEST_F(MockFlakyLinkTest, RetriesRecoverEveryRepeatableRequest) {
  LogCapture log;
  // Reads (GET) and idempotent writes (PUT, DELETE) are repeated after a drop.
  const auto library = latest(api->watchLibrary());
  EXPECT_RECORD_EQ(library, world().library(LibraryQuery{}));
  const auto mail = latest(api->watchCorrespondents());
  EXPECT_RECORD_EQ(mail.friends, world().correspondents().friends);
  EXPECT_RECORD_EQ(latest(api->watchBlocks()), world().blocks());
  EXPECT_EQ(latest(api->watchPlatforms()).size(), 6);
  const QString friendId = friendIds().first();
  EXPECT_RECORD_EQ(latest(api->watchConversation(friendId)), world().conversation(friendId));
  EXPECT_RECORD_EQ(latest(api->watchPendingInvites()), world().pendingInvites());
  const QString letterId = library.first().id;
  EXPECT_EQ(drive(api->reactToShare(letterId, Reaction::good)).reaction, Reaction::good);
  EXPECT_EQ(drive(api->resetShareReaction(letterId)).reaction, std::nullopt);
  EXPECT_RECORD_EQ(drive(api->readLibrary(SeqRanges::span(1, world().lastLibrarySeq()))),
                   world().libraryRead());
  EXPECT_EQ(drive(api->getMedia(library.first().media.core().id)).core().id,
            library.first().media.core().id);
  // Both kinds of drop happened on the way, and each was repeated.
  EXPECT_FALSE(log.matching("-> cut (flaky)").isEmpty());
  EXPECT_FALSE(log.matching("-> 503 (flaky)").isEmpty());
}

TEST_F(MockFlakyLinkTest, RefusedWritesThatCannotBeRepeatedSurfaceAsErrors) {
  // Requests 1 and 2 pass; the third is cut. A POST is never repeated.
  drive(api->authIntrospect());
  drive(api->authIntrospect());
  const auto cut =
      failureOf<netmw::TransportException, void>([&] { drive(api->createInvite(QString("cut"))); });
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->message(), "Mock link flaky: connection failed");
  EXPECT_TRUE(world().pendingInvites().isEmpty());

  // Requests 4 and 5 pass; the sixth gets a 503, which the app reads as the server's refusal.
  drive(api->authIntrospect());
  drive(api->authIntrospect());
  const auto refused = apiErrorOf([&] { drive(api->createInvite(QString("refused"))); });
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status(), 503);
  EXPECT_EQ(refused->code(), ApiErrorCode::serviceUnavailable);
  EXPECT_EQ(refused->detail(), "Mock link dropped the request");
  EXPECT_TRUE(world().pendingInvites().isEmpty());

  // A PATCH is not repeated either: the seventh and eighth pass, the ninth is cut.
  drive(api->authIntrospect());
  drive(api->authIntrospect());
  const QString friendId = friendIds().first();
  const auto pinCut = failureOf<netmw::TransportException, void>(
      [&] { drive(api->setCorrespondentPinned(friendId, true)); });
  EXPECT_TRUE(pinCut);
  for (const auto& row : world().correspondents().friends)
    EXPECT_FALSE(row.isPinned) << row.id.toStdString();
}

}  // namespace
