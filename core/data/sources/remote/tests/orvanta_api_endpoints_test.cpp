#include "core/data/models/json_fields.h"
#include "core/data/networking/http_factory.h"
#include "core/data/networking/session_end.h"
#include "core/data/networking/token_storage.h"
#include "core/data/sources/remote/api_error.h"
#include "core/data/sources/remote/orvanta_api.h"
#include "core/data/sources/remote/response_exceptions.h"
#include "core/data/sources/remote/tests/loopback_api_settings.h"
#include "core/data/sources/remote/transport_exceptions.h"
#include "core/utils/app_clock.h"
#include "net_middleware/network_client.h"
#include "net_middleware/swr_cache.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/testing.h"

#include <QHash>

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>

using namespace lyrette;
using namespace std::chrono_literals;
using lyrette::testing::collect;
using lyrette::testing::LogCapture;
using lyrette::testing::LoopbackHttpServer;
using lyrette::testing::run;
using lyrette::testing::waitUntil;

namespace {

const QString kToken = "tok-5f1c9e";
const QString kInvite = "f3b9c0d1-2e4a-4b6c-8d0e-1f2a3b4c5d6e";

template <typename T>
QList<T> watch(QCoro::AsyncGenerator<T> stream) {
  return run(collect(std::move(stream)));
}

QByteArray dump(const Json& json) {
  return QByteArray::fromStdString(json.dump());
}

QByteArray page(const QList<Json>& items) {
  Json array = Json::array();
  for (const Json& item : items) array.push_back(item);
  return dump(Json{{"items", array}});
}

QDateTime at(int day, int hour) {
  return QDateTime(QDate(2026, 3, day), QTime(hour, 0), Qt::UTC);
}

// Sample records whose JSON forms are the recorded answers.
Track track(const QString& id, MediaStatus status = MediaStatus::ready) {
  Track t;
  t.id = id;
  t.status = status;
  t.name = "Holocene";
  t.artistName = "Bon Iver";
  t.durationSeconds = 337;
  return t;
}

Platform platform() {
  return {"SPOTIFY", "Spotify", "https://cdn.example/spotify.png", 1};
}

LibraryShare share() {
  LibraryShare s;
  s.id = "s1";
  s.media = track("t1");
  s.from = CorrespondentRef{"u1", QString("Ann"), std::nullopt, false};
  s.receivedAt = at(1, 10).toLocalTime();
  s.vibe = Vibe::joy;
  s.listened = true;
  s.seq = 4;
  s.pairSeq = 2;
  return s;
}

Correspondent correspondent(const QString& id, bool self) {
  Correspondent c;
  c.id = id;
  c.username = id + "_name";
  c.name = "Person " + id;
  c.isSelf = self;
  if (!self) c.becameFriendsAt = at(2, 9).toLocalTime();
  c.stats = {3, 2, 1};
  return c;
}

ConversationItem conversationItem() {
  ConversationItem item;
  item.id = "s7";
  item.direction = ConversationDirection::sent;
  item.media = track("t2");
  item.timestamp = at(3, 8).toLocalTime();
  item.seq = 7;
  return item;
}

BlockedUser blocked() {
  return {"u9", "troll", "Troll", std::nullopt, at(4, 12).toLocalTime()};
}

PendingInvite invite() {
  PendingInvite i;
  i.id = "i1";
  i.link = "https://lyrette.example/i/" + kInvite;
  i.createdAt = at(5, 11).toLocalTime();
  i.label = "Band";
  i.usageLimit = 5;
  return i;
}

UserProfile profile() {
  UserProfile p;
  p.id = "me";
  p.username = "ann";
  p.name = "Ann";
  p.createdAt = at(1, 1);
  p.updatedAt = at(6, 1);
  return p;
}

LastfmConnection lastfm() {
  return {true, QString("annfm"), at(6, 2).toLocalTime()};
}

// The real API and transfer chains over a loopback server that answers a request only when
// its method, target and body are the ones a route expects.
class EndpointsTest : public ::testing::Test {
 protected:
  struct Route {
    QByteArray body;    // expected request body; empty: none
    QByteArray answer;  // recorded answer
    int status = 200;
  };

  EndpointsTest() {
    storage->setAccessToken(kToken);
    server.setHandler([this](std::shared_ptr<LoopbackHttpServer::Exchange> exchange) {
      const auto& request = exchange->request();
      const QByteArray key = request.method + ' ' + request.target;
      if (!routes.contains(key)) {
        exchange->respond(
            404, R"({"type":"about:blank","status":404,"code":"NOT_FOUND","detail":"no route"})");
        return;
      }
      const Route route = routes.value(key);
      if (request.body != route.body) {
        exchange->respond(
            422,
            R"({"type":"about:blank","status":422,"code":"VALIDATION_ERROR","detail":"body"})");
        return;
      }
      exchange->respond(route.status, route.answer, {{"Content-Type", "application/json"}});
    });
  }

  void route(const QByteArray& method, const QByteArray& target, QByteArray answer,
             QByteArray body = {}, int status = 200) {
    routes[method + ' ' + target] = {std::move(body), std::move(answer), status};
  }

  ~EndpointsTest() override { lyrette::testing::finishInFlight(live, networkClock); }

  HttpFactory::Settings settings() {
    return lyrette::testing::loopbackApiSettings(cache, storage, live);
  }

  QList<QByteArray> targetsSince(qsizetype from) const {
    QList<QByteArray> seen;
    for (const auto& request : server.requests().mid(from))
      seen << request.method + ' ' + request.target;
    return seen;
  }

  LoopbackHttpServer server;
  ManualClock networkClock;  // time-outs, retries and the breaker
  ManualClock pollClock;     // the media polls
  QHash<QByteArray, Route> routes;
  std::shared_ptr<netmw::InMemorySwrCache> cache = std::make_shared<netmw::InMemorySwrCache>();
  std::shared_ptr<TokenStorage> storage = std::make_shared<TokenStorage>();
  std::shared_ptr<int> live = std::make_shared<int>(0);
  std::shared_ptr<HttpFactory> factory = std::make_shared<HttpFactory>(settings(), networkClock);
  OrvantaAPI api{factory, server.url("/api").toString(), pollClock};
};

TEST_F(EndpointsTest, EveryEndpointSendsItsRequestAndReadsItsAnswer) {
  const ComposerSubmission submission{.mediaId = QString("t1"),
                                      .recipientIds = {"u1", "u2"},
                                      .vibe = Vibe::tenderness,
                                      .note = QString("for you")};
  const SendResult sent{{"s8", "s9"}, std::nullopt};
  const ReadMarks marks(SeqRanges::span(1, 5), {{"u1", SeqRanges::of({2, 3})}});
  const PreviousSend previous{CorrespondentRef{"u1", QString("Ann"), std::nullopt, false},
                              at(2, 3).toLocalTime()};
  TrackSearchResult found;
  found.name = "Rock & Roll";
  found.artistName = "Led Zeppelin";
  found.links = {MediaLink{"SPOTIFY", "https://open.spotify.com/track/1"}};
  LibrarySuggestions suggestions;
  suggestions.artists = {"Joan", "Jon"};
  suggestions.vibes = {Vibe::joy};
  const InvitePreview preview{"Ann", "ann", true, Vibe::power};
  const AcceptedInvite accepted{CorrespondentRef{"u1", QString("Ann"), std::nullopt, false}, false};
  const IntrospectResponse introspection{"uid-1", profile()};
  LastfmRecentTrack played;
  played.trackName = "Holocene";
  played.artistName = "Bon Iver";
  played.url = "https://www.last.fm/music/Bon+Iver/_/Holocene";
  const ModerationReport report{
      "r1", {ReportTargetKind::user, "u2"}, ReportReason::spam, at(7, 7).toLocalTime()};
  LibrarySearchFilters filters{.q = QString("a b&c"),
                               .from = {"u1", "u2"},
                               .artist = {"AC/DC"},
                               .vibe = {Vibe::joy, Vibe::power},
                               .status = LibraryListenFilter::fresh};
  UpdateProfileRequest update;
  update.name = "Ann";
  update.avatarUrl = std::optional<QString>();

  struct Case {
    const char* name;
    QByteArray method;
    QByteArray target;  // below the server root
    QByteArray body;    // the request body, compact; empty: none
    QByteArray answer;
    std::function<void()> callAndCheck;
    QString info = {};  // the info line written on success
  };
  const QList<Case> cases{
      {"watchPlatforms",
       "GET",
       "/api/platforms/v1",
       {},
       page({platform().toJson()}),
       [&] { EXPECT_EQ(watch(api.watchPlatforms()), QList<QList<Platform>>{{platform()}}); }},
      {"getMedia",
       "GET",
       "/api/media/v1/m%201%2Fx",
       {},
       dump(Media(track("t1")).toJson()),
       [&] { EXPECT_EQ(run(api.getMedia("m 1/x")), Media(track("t1"))); }},
      {"resolveMediaUrl", "POST", "/api/media/v1/resolve",
       R"({"url":"https://open.spotify.com/track/1?si=a b"})", dump(Media(track("t1")).toJson()),
       [&] {
         EXPECT_EQ(run(api.resolveMediaUrl("  https://open.spotify.com/track/1?si=a b\n")),
                   Media(track("t1")));
       }},
      {"watchMediaSends",
       "GET",
       "/api/media/v1/t1/sends",
       {},
       page({previous.toJson()}),
       [&] {
         EXPECT_EQ(watch(api.watchMediaSends("t1")), QList<QList<PreviousSend>>{{previous}});
       }},
      // Trimmed, and "&" and spaces stay inside the one query component; the cursor is not
      // followed.
      {"searchTracks",
       "GET",
       "/api/tracks/v1/search?q=rock+%26+roll",
       {},
       dump(Json{{"items", Json::array({found.toJson()})}, {"nextCursor", "c2"}}),
       [&] {
         EXPECT_EQ(run(api.searchTracks("  rock & roll \t")), QList<TrackSearchResult>{found});
       }},
      {"watchCorrespondents",
       "GET",
       "/api/mail/v2/correspondents",
       {},
       page({correspondent("u1", false).toJson(), correspondent("me", true).toJson(),
             correspondent("u2", false).toJson()}),
       [&] {
         const auto values = watch(api.watchCorrespondents());
         ASSERT_EQ(values.size(), 1);
         // The own row travels without a friendship date, which reads back as the epoch start.
         EXPECT_EQ(values[0].self.toJson(), correspondent("me", true).toJson());
         EXPECT_TRUE(values[0].self.isSelf);
         EXPECT_EQ(values[0].friends,
                   (QList<Correspondent>{correspondent("u1", false), correspondent("u2", false)}));
       }},
      {"watchConversation",
       "GET",
       "/api/mail/v2/correspondents/u1/shares",
       {},
       page({conversationItem().toJson()}),
       [&] {
         EXPECT_EQ(watch(api.watchConversation("u1")),
                   QList<QList<ConversationItem>>{{conversationItem()}});
       }},
      {"setCorrespondentPinned", "PATCH", "/api/mail/v2/correspondents/u1", R"({"pinned":true})",
       dump(correspondent("u1", false).toJson()),
       [&] { run(api.setCorrespondentPinned("u1", true)); }},
      {"watchBlocks",
       "GET",
       "/api/mail/v1/blocks",
       {},
       page({blocked().toJson()}),
       [&] { EXPECT_EQ(watch(api.watchBlocks()), QList<QList<BlockedUser>>{{blocked()}}); }},
      {"blockUser", "POST", "/api/mail/v1/blocks", R"({"userId":"u9"})", dump(blocked().toJson()),
       [&] { EXPECT_EQ(run(api.blockUser("u9")), blocked()); }},
      {"unblockUser",
       "DELETE",
       "/api/mail/v1/blocks/u9",
       {},
       {},
       [&] { run(api.unblockUser("u9")); }},
      {"watchReadMarks",
       "GET",
       "/api/reads/v1",
       {},
       dump(marks.toJson()),
       [&] { EXPECT_EQ(watch(api.watchReadMarks()), QList<ReadMarks>{marks}); }},
      {"readLibrary", "PUT", "/api/reads/v1/library", R"({"seen":[[4,6]]})", R"({"seen":[[1,6]]})",
       [&] { EXPECT_EQ(run(api.readLibrary(SeqRanges::span(4, 6))), SeqRanges::span(1, 6)); }},
      {"readConversation", "PUT", "/api/reads/v1/conversations/u1",
       R"({"seen":[[2,3]],"reactionsSeen":["s7","s8"]})", R"({"seen":[[1,3]]})",
       [&] {
         EXPECT_EQ(run(api.readConversation("u1", SeqRanges::span(2, 3), {"s7", "s8"})),
                   SeqRanges::span(1, 3));
       }},
      // No reactions seen: no key at all.
      {"readConversation without reactions", "PUT", "/api/reads/v1/conversations/u2",
       R"({"seen":[[2,3]]})", R"({"seen":[[2,3]]})",
       [&] {
         EXPECT_EQ(run(api.readConversation("u2", SeqRanges::span(2, 3), {})),
                   SeqRanges::span(2, 3));
       }},
      {"sendShares", "POST", "/api/shares/v2", dump(submission.toJson()), dump(sent.toJson()),
       [&] { EXPECT_EQ(run(api.sendShares(submission)), sent); }, "[OrvantaAPI] Sent 2 shares"},
      {"updateShare both", "PATCH", "/api/shares/v2/s1", R"({"archived":true,"listened":false})",
       dump(share().toJson()),
       [&] { EXPECT_EQ(run(api.updateShare("s1", true, false)), share()); }},
      {"updateShare listened", "PATCH", "/api/shares/v2/s2", R"({"listened":true})",
       dump(share().toJson()),
       [&] { EXPECT_EQ(run(api.updateShare("s2", std::nullopt, true)), share()); }},
      {"updateShare neither", "PATCH", "/api/shares/v2/s3", "{}", dump(share().toJson()),
       [&] { EXPECT_EQ(run(api.updateShare("s3")), share()); }},
      {"reactToShare with message", "PUT", "/api/shares/v2/s1/reaction",
       R"({"reaction":"fire","message":"wow"})", dump(share().toJson()),
       [&] { EXPECT_EQ(run(api.reactToShare("s1", Reaction::fire, QString("wow"))), share()); }},
      {"reactToShare", "PUT", "/api/shares/v2/s2/reaction", R"({"reaction":"skip"})",
       dump(share().toJson()),
       [&] { EXPECT_EQ(run(api.reactToShare("s2", Reaction::skip)), share()); }},
      {"resetShareReaction",
       "DELETE",
       "/api/shares/v2/s1/reaction",
       {},
       dump(share().toJson()),
       [&] { EXPECT_EQ(run(api.resetShareReaction("s1")), share()); }},
      {"watchLibrary defaults",
       "GET",
       "/api/library/v2/shares?archived=false",
       {},
       page({share().toJson()}),
       [&] { EXPECT_EQ(watch(api.watchLibrary()), QList<QList<LibraryShare>>{{share()}}); }},
      {"watchLibrary filtered",
       "GET",
       "/api/library/v2/"
       "shares?archived=true&q=a+b%26c&from=u1&from=u2&artist=AC%2FDC&vibe=joy&vibe=power&status="
       "fresh",
       {},
       page({share().toJson()}),
       [&] {
         EXPECT_EQ(watch(api.watchLibrary(true, filters)), QList<QList<LibraryShare>>{{share()}});
       }},
      // The query replaces the filters' own text.
      {"watchLibrarySuggestions",
       "GET",
       "/api/library/v2/"
       "suggestions?archived=false&q=jo+n&from=u1&from=u2&artist=AC%2FDC&vibe=joy&vibe=power&"
       "status=fresh",
       {},
       dump(suggestions.toJson()),
       [&] {
         EXPECT_EQ(watch(api.watchLibrarySuggestions(false, filters, " jo n  ")),
                   QList<LibrarySuggestions>{suggestions});
       }},
      {"watchLibrarySuggestions blank",
       "GET",
       "/api/library/v2/suggestions?archived=true",
       {},
       dump(suggestions.toJson()),
       [&] {
         EXPECT_EQ(watch(api.watchLibrarySuggestions(true, LibrarySearchFilters{.q = QString("x")},
                                                     "   ")),
                   QList<LibrarySuggestions>{suggestions});
       }},
      {"watchPendingInvites",
       "GET",
       "/api/invites/v1",
       {},
       page({invite().toJson()}),
       [&] {
         EXPECT_EQ(watch(api.watchPendingInvites()), QList<QList<PendingInvite>>{{invite()}});
       }},
      {"createInvite", "POST", "/api/invites/v1", R"({"label":"Band","usageLimit":5})",
       dump(invite().toJson()),
       [&] { EXPECT_EQ(run(api.createInvite(QString("Band"), 5)), invite()); },
       "[OrvantaAPI] Invite created: i1"},
      {"revokeInvite",
       "DELETE",
       "/api/invites/v1/i1",
       {},
       {},
       [&] { run(api.revokeInvite("i1")); },
       "[OrvantaAPI] Invite revoked: i1"},
      {"previewInvite",
       "GET",
       "/api/invites/v1/preview/" + kInvite.toUtf8(),
       {},
       dump(preview.toJson()),
       [&] { EXPECT_EQ(run(api.previewInvite(kInvite)), preview); }},
      {"acceptInvite", "POST", "/api/invites/v1/accept",
       dump(Json{{"token", kInvite.toStdString()}}), dump(accepted.toJson()),
       [&] { EXPECT_EQ(run(api.acceptInvite(kInvite)), accepted); },
       "[OrvantaAPI] Invite accepted"},
      {"authIntrospect",
       "POST",
       "/api/auth/v1/introspect",
       {},
       dump(introspection.toJson()),
       [&] { EXPECT_EQ(run(api.authIntrospect()), introspection); }},
      {"authRegister",
       "POST",
       "/api/auth/v1/register",
       {},
       {},
       [&] { run(api.authRegister()); },
       "[OrvantaAPI] User registered successfully"},
      {"updateProfile", "PATCH", "/api/users/v1", R"({"name":"Ann","avatarUrl":null})",
       dump(profile().toJson()), [&] { EXPECT_EQ(run(api.updateProfile(update)), profile()); },
       "[OrvantaAPI] Profile updated successfully"},
      {"deleteAccount",
       "DELETE",
       "/api/users/v1",
       {},
       {},
       [&] { run(api.deleteAccount()); },
       "[OrvantaAPI] Account deleted"},
      {"getAvatarUploadUrl", "POST", "/api/files/v1/avatars/upload-url",
       R"({"contentType":"image/jpeg"})",
       R"({"uploadUrl":"https://up.example/u/1?sig=x","expiresIn":300,"objectUrl":"https://cdn.example/a/1.jpg"})",
       [&] {
         EXPECT_EQ(run(api.getAvatarUploadUrl()), (AvatarUploadUrl{"https://up.example/u/1?sig=x",
                                                                   "https://cdn.example/a/1.jpg"}));
       }},
      {"watchLastfmConnection",
       "GET",
       "/api/lastfm/v1/connection",
       {},
       dump(lastfm().toJson()),
       [&] { EXPECT_EQ(watch(api.watchLastfmConnection()), QList<LastfmConnection>{lastfm()}); }},
      {"watchLastfmRecentTracks",
       "GET",
       "/api/lastfm/v1/recent-tracks",
       {},
       page({played.toJson()}),
       [&] {
         EXPECT_EQ(watch(api.watchLastfmRecentTracks()), QList<QList<LastfmRecentTrack>>{{played}});
       }},
      {"startLastfmAuth",
       "POST",
       "/api/lastfm/v1/auth/start",
       {},
       R"({"authUrl":"https://www.last.fm/api/auth?api_key=k&token=t"})",
       [&] {
         EXPECT_EQ(run(api.startLastfmAuth()),
                   QUrl("https://www.last.fm/api/auth?api_key=k&token=t"));
       }},
      {"completeLastfmAuth",
       "POST",
       "/api/lastfm/v1/auth/complete",
       {},
       dump(lastfm().toJson()),
       [&] { EXPECT_EQ(run(api.completeLastfmAuth()), lastfm()); }},
      {"disconnectLastfm",
       "DELETE",
       "/api/lastfm/v1/connection",
       {},
       {},
       [&] { run(api.disconnectLastfm()); },
       "[OrvantaAPI] Last.fm disconnected"},
      {"registerFcmToken",
       "POST",
       "/api/notifications/v1/fcm-token",
       R"({"token":"fcm-1","platform":"linux"})",
       {},
       [&] { run(api.registerFcmToken("linux", "fcm-1")); },
       "[OrvantaAPI] FCM token registered successfully"},
      {"deleteFcmToken",
       "DELETE",
       "/api/notifications/v1/fcm-token",
       R"({"token":"fcm-1"})",
       {},
       [&] { run(api.deleteFcmToken("fcm-1")); },
       "[OrvantaAPI] FCM token deleted successfully"},
      {"reportContent", "POST", "/api/moderation/v1/reports",
       R"({"target":{"kind":"user","id":"u2"},"reason":"spam"})", dump(report.toJson()),
       [&] {
         EXPECT_EQ(run(api.reportContent(ReportTargetKind::user, ReportReason::spam, "u2")),
                   report);
       }},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    routes.clear();
    route(c.method, c.target, c.answer, c.body, c.answer.isEmpty() ? 204 : 200);
    const auto before = server.requestCount();
    LogCapture log;
    try {
      c.callAndCheck();
    } catch (const std::exception& e) {
      ADD_FAILURE() << "failed: " << e.what();
    }
    ASSERT_EQ(targetsSince(before), QList<QByteArray>{c.method + ' ' + c.target});
    const auto& request = server.requests().last();
    EXPECT_EQ(request.body, c.body);
    EXPECT_EQ(request.header("Authorization"), QByteArray("Bearer " + kToken.toUtf8()));
    EXPECT_EQ(request.header("Content-Type"),
              c.body.isEmpty() ? std::nullopt : std::optional<QByteArray>("application/json"));
    const QStringList infos = log.matching("info [OrvantaAPI]");
    EXPECT_EQ(infos, c.info.isEmpty() ? QStringList() : QStringList{"info " + c.info});
  }
}

TEST_F(EndpointsTest, GetPlatformsTakesTheCachedCatalogueFirst) {
  route("GET", "/api/platforms/v1", page({platform().toJson()}));
  EXPECT_EQ(run(api.getPlatforms()), QList<Platform>{platform()});
  Platform other{"DEEZER", "Deezer", "https://cdn.example/deezer.png", 2};
  route("GET", "/api/platforms/v1", page({other.toJson()}));
  EXPECT_EQ(run(api.getPlatforms()), QList<Platform>{platform()});
  // The background revalidation has stored the new catalogue for the next time.
  ASSERT_TRUE(waitUntil([&] { return server.requestCount() == 2; }));
  ASSERT_TRUE(waitUntil([&] { return run(api.getPlatforms()) == QList<Platform>{other}; }));
}

TEST_F(EndpointsTest, LookupsGoPastTheResponseCache) {
  struct Case {
    const char* name;
    QByteArray target;
    QByteArray first, second;
    std::function<Json()> call;  // the result as JSON
  };
  const QList<Case> cases{
      {"getMedia", "/api/media/v1/t1", dump(Media(track("t1", MediaStatus::pending)).toJson()),
       dump(Media(track("t1")).toJson()), [&] { return run(api.getMedia("t1")).toJson(); }},
      {"searchTracks", "/api/tracks/v1/search?q=a", R"({"items":[]})",
       R"({"items":[{"name":"A","artistName":"B","links":[]}]})",
       [&] { return Json(run(api.searchTracks("a")).size()); }},
      {"previewInvite", "/api/invites/v1/preview/abc", dump(InvitePreview{"A", "a"}.toJson()),
       dump(InvitePreview{"B", "b"}.toJson()),
       [&] { return Json(run(api.previewInvite("abc"))->ownerName.toStdString()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    route("GET", c.target, c.first);
    const Json first = c.call();
    route("GET", c.target, c.second);
    EXPECT_NE(c.call(), first);
  }
}

TEST_F(EndpointsTest, WatchesEmitTheCacheThenTheNetworkOnlyWhenDifferent) {
  route("GET", "/api/mail/v1/blocks", page({blocked().toJson()}));
  EXPECT_EQ(watch(api.watchBlocks()).size(), 1);
  EXPECT_EQ(watch(api.watchBlocks()).size(), 1);  // cached and unchanged
  BlockedUser other = blocked();
  other.id = "u10";
  route("GET", "/api/mail/v1/blocks", page({blocked().toJson(), other.toJson()}));
  EXPECT_EQ(watch(api.watchBlocks()), (QList<QList<BlockedUser>>{{blocked()}, {blocked(), other}}));

  // The fresh flag of the library never shows the snapshot.
  route("GET", "/api/library/v2/shares?archived=false", page({share().toJson()}));
  EXPECT_EQ(watch(api.watchLibrary()).size(), 1);
  EXPECT_EQ(watch(api.watchLibrary(false, std::nullopt, true)),
            QList<QList<LibraryShare>>{{share()}});
  EXPECT_EQ(server.requestCount(), 5);
}

TEST_F(EndpointsTest, ACorrespondentListWithoutTheOwnRowFailsTheWatch) {
  route("GET", "/api/mail/v2/correspondents", page({correspondent("u1", false).toJson()}));
  LogCapture log;
  try {
    watch(api.watchCorrespondents(true));
    FAIL() << "no exception";
  } catch (const MalformedResponseException& e) {
    EXPECT_EQ(e.path(), "/mail/v2/correspondents");
    EXPECT_TRUE(e.causeText().contains("correspondents items must contain the self row"))
        << e.causeText().toStdString();
  }
  EXPECT_EQ(
      log.matching("error [OrvantaAPI] GET /mail/v2/correspondents: ответ не разобрался").size(),
      1);
}

TEST_F(EndpointsTest, PreviewOfAnUnknownTokenIsNone) {
  const QByteArray target = "/api/invites/v1/preview/" + kInvite.toUtf8();
  route("GET", target, R"({"type":"about:blank","status":404,"code":"NOT_FOUND","detail":"gone"})",
        {}, 404);
  EXPECT_EQ(run(api.previewInvite(kInvite)), std::nullopt);

  route("GET", target, R"({"type":"about:blank","status":403,"code":"FORBIDDEN","detail":"no"})",
        {}, 403);
  try {
    run(api.previewInvite(kInvite));
    FAIL() << "no exception";
  } catch (const ApiError& e) {
    EXPECT_EQ(e.code(), ApiErrorCode::forbidden);
  }
  route("GET", target, "<html>oops</html>", {}, 400);
  EXPECT_THROW(run(api.previewInvite(kInvite)), HttpStatusException);
}

TEST_F(EndpointsTest, InviteTokensAndSearchWordsStayOutOfLogsAndErrorTexts) {
  LogCapture log;
  QStringList errors;
  const QByteArray preview = "/api/invites/v1/preview/" + kInvite.toUtf8();
  route("GET", preview, R"({"type":"about:blank","status":403,"code":"FORBIDDEN","detail":"no"})",
        {}, 403);
  route("POST", "/api/invites/v1/accept", "<html>down</html>",
        dump(Json{{"token", kInvite.toStdString()}}), 503);
  route("GET", "/api/tracks/v1/search?q=secret+words", "not json");
  const QList<std::function<void()>> calls{
      [&] { run(api.previewInvite(kInvite)); },
      [&] { run(api.acceptInvite(kInvite)); },
      [&] { run(api.searchTracks("secret words")); },
  };
  for (const auto& call : calls) {
    try {
      call();
      ADD_FAILURE() << "no exception";
    } catch (const std::exception& e) {
      errors << QString::fromUtf8(e.what());
    }
  }
  ASSERT_EQ(errors.size(), 3);
  EXPECT_TRUE(errors[2].contains("MalformedResponseException(GET /tracks/v1/search"))
      << errors[2].toStdString();
  const QString all = log.lines().join('\n') + '\n' + errors.join('\n');
  EXPECT_FALSE(all.contains(kInvite)) << all.toStdString();
  EXPECT_FALSE(all.contains(kInvite.left(12))) << all.toStdString();
  EXPECT_FALSE(all.contains("secret")) << all.toStdString();
  EXPECT_TRUE(all.contains("[OrvantaAPI] GET /invites/v1/preview/")) << all.toStdString();
}

TEST_F(EndpointsTest, IdentifiersThatWouldLeaveTheirSegmentAreRefusedBeforeSending) {
  const QList<std::function<void()>> calls{
      [&] { run(api.getMedia("..")); },
      [&] { run(api.unblockUser("")); },
      [&] { run(api.setCorrespondentPinned(".", true)); },
      [&] { run(api.updateShare("..", true)); },
      [&] { run(api.revokeInvite(".")); },
      [&] { run(api.previewInvite("..")); },
      [&] { run(api.readConversation("", SeqRanges::span(1, 2))); },
      [&] { watch(api.watchConversation("..")); },
      [&] { watch(api.watchMediaSends(".")); },
  };
  for (qsizetype i = 0; i < calls.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_THROW(calls[i](), std::invalid_argument);
  }
  EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(EndpointsTest, AnEmptyProfileAnswerIsNone) {
  route("PATCH", "/api/users/v1", {}, R"({"locale":"de"})", 204);
  UpdateProfileRequest request;
  request.locale = "de";
  LogCapture log;
  EXPECT_EQ(run(api.updateProfile(request)), std::nullopt);
  EXPECT_EQ(log.matching("info [OrvantaAPI] Profile updated successfully").size(), 1);

  route("PATCH", "/api/users/v1", R"({"id":"me"})", R"({"locale":"de"})");
  try {
    run(api.updateProfile(request));
    FAIL() << "no exception";
  } catch (const MalformedResponseException& e) {
    EXPECT_EQ(e.method(), "PATCH");
    EXPECT_EQ(e.path(), "/users/v1");
  }
}

TEST_F(EndpointsTest, AnUnknownUserIsRegisteredOnce) {
  const QByteArray notRegistered =
      R"({"type":"about:blank","status":404,"code":"USER_NOT_REGISTERED","detail":"who"})";
  const IntrospectResponse introspection{"uid-1", profile()};
  // The first introspection refuses; registration turns the route to the profile.
  bool registered = false;
  server.setHandler([&](std::shared_ptr<LoopbackHttpServer::Exchange> exchange) {
    const QByteArray target = exchange->request().target;
    if (target == "/api/auth/v1/register") {
      registered = true;
      exchange->respond(201);
    } else if (registered) {
      exchange->respond(200, dump(introspection.toJson()));
    } else {
      exchange->respond(404, notRegistered);
    }
  });
  LogCapture log;
  EXPECT_EQ(run(api.authIntrospectWithAutoRegister()), introspection);
  EXPECT_EQ(targetsSince(0),
            (QList<QByteArray>{"POST /api/auth/v1/introspect", "POST /api/auth/v1/register",
                               "POST /api/auth/v1/introspect"}));
  EXPECT_EQ(log.matching("info [OrvantaAPI] User not registered, registering...").size(), 1);

  // Known at once: no registration.
  EXPECT_EQ(run(api.authIntrospectWithAutoRegister()), introspection);
  EXPECT_EQ(server.requestCount(), 4);
}

TEST_F(EndpointsTest, OtherIntrospectionFailuresPassUnchanged) {
  struct Case {
    const char* name;
    QByteArray introspect;  // status and problem of the first introspection
    int status;
    bool registers;
  };
  route("POST", "/api/auth/v1/register",
        R"({"type":"about:blank","status":409,"code":"CONFLICT","detail":"twice"})", {}, 409);
  const QList<Case> cases{
      {"suspended",
       R"({"type":"about:blank","status":403,"code":"ACCOUNT_SUSPENDED","detail":"x"})", 403,
       false},
      {"registration fails",
       R"({"type":"about:blank","status":404,"code":"USER_NOT_REGISTERED","detail":"x"})", 404,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    route("POST", "/api/auth/v1/introspect", c.introspect, {}, c.status);
    const auto before = server.requestCount();
    try {
      run(api.authIntrospectWithAutoRegister());
      ADD_FAILURE() << "no exception";
    } catch (const ApiError& e) {
      EXPECT_EQ(e.code(), c.registers ? ApiErrorCode::conflict : ApiErrorCode::accountSuspended);
    }
    EXPECT_EQ(targetsSince(before).contains("POST /api/auth/v1/register"), c.registers);
  }
}

// Media polling on the manual clock: the test moves time by each pause in turn.
class MediaPollingTest : public EndpointsTest {
 protected:
  static constexpr std::array<std::chrono::milliseconds, 7> pauses{500ms, 800ms, 1s, 2s,
                                                                   3s,    5s,    8s};

  // Starts the wait and advances through the pauses while it runs; polls answered by the
  // server are counted by the caller.
  Media await(const Media& media, std::function<bool()> abandoned = {}) {
    std::optional<Media> result;
    std::exception_ptr error;
    auto body = [&]() -> QCoro::Task<> {
      try {
        auto task = api.awaitMediaReady(media, abandoned);
        result = co_await std::move(task);
      } catch (...) {
        error = std::current_exception();
      }
    };
    auto running = body();
    for (const auto pause : pauses) {
      if (result || error) break;
      // Each wait is armed only after the previous poll's answer came back.
      EXPECT_TRUE(waitUntil([&] { return pollClock.pendingTimers() == 1 || result || error; }));
      if (result || error) break;
      pollClock.advance(pause - 1ms);
      EXPECT_EQ(pollClock.pendingTimers(), 1) << "fired early at " << pause.count() << " ms";
      pollClock.advance(1ms);
    }
    EXPECT_TRUE(waitUntil([&] { return result || error; }));
    if (error) std::rethrow_exception(error);
    return *result;
  }

  qsizetype polls() const {
    qsizetype count = 0;
    for (const auto& request : server.requests()) count += request.target == "/api/media/v1/t1";
    return count;
  }
};

TEST_F(MediaPollingTest, AReadyItemIsReturnedWithoutARequest) {
  for (const auto status : {MediaStatus::ready, MediaStatus::failed}) {
    EXPECT_EQ(run(api.awaitMediaReady(Media(track("t1", status)))), Media(track("t1", status)));
  }
  EXPECT_EQ(server.requestCount(), 0);
  EXPECT_EQ(pollClock.pendingTimers(), 0);
}

TEST_F(MediaPollingTest, AnItemThatStaysPendingIsPolledSevenTimes) {
  Track pending = track("t1", MediaStatus::pending);
  route("GET", "/api/media/v1/t1", dump(Media(pending).toJson()));
  LogCapture log;
  Track first = pending;
  first.name = std::nullopt;
  EXPECT_EQ(await(Media(first)), Media(pending));  // the last item fetched
  EXPECT_EQ(polls(), 7);
  EXPECT_EQ(log.matching("warning [OrvantaAPI] Media t1 still pending after polling").size(), 1);
}

TEST_F(MediaPollingTest, PollingStopsOnceTheItemIsReady) {
  int answered = 0;
  server.setHandler([&](std::shared_ptr<LoopbackHttpServer::Exchange> exchange) {
    ++answered;
    const auto status = answered < 3 ? MediaStatus::pending : MediaStatus::ready;
    exchange->respond(200, dump(Media(track("t1", status)).toJson()));
  });
  EXPECT_EQ(await(Media(track("t1", MediaStatus::pending))), Media(track("t1")));
  EXPECT_EQ(polls(), 3);
  EXPECT_EQ(pollClock.pendingTimers(), 0);
}

TEST_F(MediaPollingTest, AnAbandonedWaitStopsAskingTheServer) {
  route("GET", "/api/media/v1/t1", dump(Media(track("t1", MediaStatus::pending)).toJson()));
  LogCapture log;
  EXPECT_EQ(await(Media(track("t1", MediaStatus::pending)), [&] { return polls() == 2; }),
            Media(track("t1", MediaStatus::pending)));
  EXPECT_EQ(polls(), 2);
  EXPECT_EQ(log.matching("debug [OrvantaAPI] Media t1 polling abandoned").size(), 1);
}

TEST_F(MediaPollingTest, AFailingPollEndsTheWait) {
  route("GET", "/api/media/v1/t1",
        R"({"type":"about:blank","status":403,"code":"FORBIDDEN","detail":"x"})", {}, 403);
  EXPECT_THROW(await(Media(track("t1", MediaStatus::pending))), ApiError);
  EXPECT_EQ(polls(), 1);
}

// Stands in for the storage service of presigned addresses: sends requests for its https host
// to the loopback server over the real network client, and counts the clients closed.
class StorageHostClient final : public netmw::HttpClient {
 public:
  StorageHostClient(QUrl loopback, std::shared_ptr<int> closed)
      : _loopback(std::move(loopback)), _closed(std::move(closed)) {}

  QCoro::Task<netmw::StreamedResponse> send(netmw::HttpRequest request) override {
    if (request.url.host() == "uploads.example") {
      request.url.setScheme("http");
      request.url.setHost(_loopback.host());
      request.url.setPort(_loopback.port());
    }
    return _inner->send(std::move(request));
  }
  void close() override {
    ++*_closed;
    _inner->close();
  }

 private:
  QUrl _loopback;
  std::shared_ptr<int> _closed;
  std::shared_ptr<netmw::NetworkClient> _inner = std::make_shared<netmw::NetworkClient>();
};

class AvatarUploadTest : public EndpointsTest {
 protected:
  AvatarUploadTest() {
    auto s = settings();
    s.baseClient = [this] { return std::make_shared<StorageHostClient>(server.url(), closed); };
    factory = std::make_shared<HttpFactory>(s, networkClock);
    api = std::make_unique<OrvantaAPI>(factory, server.url("/api").toString(), pollClock);
  }

  std::shared_ptr<int> closed = std::make_shared<int>(0);
  std::unique_ptr<OrvantaAPI> api;
  const QByteArray jpeg = QByteArray("\xFF\xD8\xFF\xE0 jpeg bytes \xFF\xD9", 18);
};

TEST_F(AvatarUploadTest, TheBytesGoToTheAddressWithoutTheSessionToken) {
  route("PUT", "/uploads/avatars/1?X-Amz-Signature=abc", {}, jpeg);
  LogCapture log;
  run(api->uploadAvatarToPresignedUrl(
      jpeg, "https://uploads.example/uploads/avatars/1?X-Amz-Signature=abc"));
  ASSERT_EQ(server.requestCount(), 1);
  const auto& request = server.requests().last();
  EXPECT_EQ(request.method, "PUT");
  EXPECT_EQ(request.body, jpeg);
  EXPECT_EQ(request.header("Content-Type"), QByteArray("image/jpeg"));
  EXPECT_FALSE(request.header("Authorization"));
  EXPECT_NE(request.header("User-Agent"), QByteArray("lyrette/1.0.0/linux"));
  EXPECT_EQ(*closed, 1);
  EXPECT_EQ(log.matching("[OrvantaAPI]"),
            (QStringList{"debug [OrvantaAPI] Uploading avatar to presigned URL",
                         "info [OrvantaAPI] Avatar uploaded successfully"}));

  // A refusal of the storage host reaches the caller, and the client is closed all the same.
  route("PUT", "/uploads/avatars/1?X-Amz-Signature=abc", "<Error>expired</Error>", jpeg, 403);
  EXPECT_THROW(run(api->uploadAvatarToPresignedUrl(
                   jpeg, "https://uploads.example/uploads/avatars/1?X-Amz-Signature=abc")),
               HttpStatusException);
  EXPECT_EQ(*closed, 2);
  EXPECT_EQ(log.matching("Avatar uploaded successfully").size(), 1);
}

TEST_F(AvatarUploadTest, OnlyHttpsAddressesAreAccepted) {
  const QStringList refused{
      server.url("/uploads/avatars/1").toString(),  // plain http, even on this machine
      "file:///home/someone/.bashrc",
      "ftp://uploads.example/a",
      "https:///no-host",
      "uploads.example/avatars/1",
      "",
  };
  for (const QString& url : refused) {
    SCOPED_TRACE(url.toStdString());
    EXPECT_THROW(run(api->uploadAvatarToPresignedUrl(jpeg, url)), std::invalid_argument);
  }
  EXPECT_EQ(server.requestCount(), 0);
  EXPECT_EQ(*closed, 0);
}

}  // namespace
