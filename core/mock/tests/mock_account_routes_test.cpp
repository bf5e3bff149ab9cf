#include "core/mock/mock_account_routes.h"

#include <gtest/gtest.h>

#include "core/data/models/invite_records.h"
#include "core/data/models/json_fields.h"
#include "core/data/models/lastfm_connection.h"
#include "core/mock/mock_catalog.h"
#include "core/mock/mock_origin.h"
#include "core/mock/mock_route.h"
#include "core/mock/mock_world.h"
#include "core/mock/tests/mock_backend_fixture.h"
#include "core/utils/app_clock.h"

using namespace lyrette;
using namespace std::chrono_literals;
namespace routes = MockAccountRoutes;

namespace {

using Handler = MockRouteResponse (*)(MockWorld&, const MockRouteRequest&);

QString wire(ApiErrorCode code) {
  return code.wireText();
}

// One refusal as the route answers it.
struct Refusal {
  int status = 422;
  ApiErrorCode code = ApiErrorCode::validationError;
  QString detail{};
};

Refusal invalid(const char* detail) {
  return {422, ApiErrorCode::validationError, QString::fromUtf8(detail)};
}

void expectRefusal(const MockRouteResponse& response, const Refusal& expected,
                   const std::string& context = {}) {
  SCOPED_TRACE(context);
  ASSERT_EQ(response.status, expected.status);
  ASSERT_TRUE(response.body.has_value());
  const Json problem{{"type", "about:blank"},
                     {"status", expected.status},
                     {"code", expected.code.wireText().toStdString()},
                     {"detail", expected.detail.toStdString()}};
  EXPECT_EQ(*response.body, problem);
}

QString text(const Json& value) {
  return QString::fromStdString(value.get<std::string>());
}

std::string dumped(const std::optional<Json>& body) {
  return body ? body->dump() : "none";
}

class MockAccountRoutesTest : public ::testing::Test {
 protected:
  // What the backend answers for a handler: a malformed body becomes its 422.
  MockRouteResponse call(Handler handler, std::optional<Json> body = std::nullopt,
                         QHash<QString, QString> params = {}, QHash<QString, QString> query = {}) {
    MockRouteRequest request;
    request.params = std::move(params);
    for (auto it = query.cbegin(); it != query.cend(); ++it) {
      request.query.insert(it.key(), it.value());
      request.queryAll.insert(it.key(), {it.value()});
    }
    if (body) request.bodyLength = qint64(body->dump().size());
    request.body = std::move(body);
    return answer(handler, request);
  }

  MockRouteResponse answer(Handler handler, const MockRouteRequest& request) {
    try {
      return handler(world, request);
    } catch (const _BodyShape& shape) {
      return _invalid(shape.message());
    }
  }

  MockRouteResponse patchProfile(const Json& body) { return call(routes::updateProfile, body); }

  MockRouteResponse upload(const QString& slot, std::optional<QString> contentType, qint64 size) {
    MockRouteRequest request;
    request.params.insert(QStringLiteral("upload"), slot);
    request.contentType = std::move(contentType);
    request.bodyLength = size;
    return answer(routes::uploadAvatar, request);
  }

  ManualClock clock{QDateTime(QDate(2026, 5, 4), QTime(18, 0))};
  MockWorld world{MockScenario::lived, clock};
};

// ----------------------------------------------------------------------------------- account

TEST_F(MockAccountRoutesTest,
       IntrospectionAnswersTheProfileUntilDeletionAndAgainAfterRegistration) {
  const auto signedIn = call(routes::introspect);
  ASSERT_EQ(signedIn.status, 200);
  EXPECT_EQ(text(signedIn.body->at("uid")), QStringLiteral("me"));
  EXPECT_EQ(signedIn.body->at("user"), world.me().toJson());

  const auto deleted = call(routes::deleteAccount);
  EXPECT_EQ(deleted.status, 204);
  EXPECT_FALSE(deleted.body);
  const Refusal notRegistered{
      401, ApiErrorCode::userNotRegistered,
      QStringLiteral("User is authenticated but not registered in this application.")};
  expectRefusal(call(routes::introspect), notRegistered);
  expectRefusal(call(routes::introspect), notRegistered, "stays refused until registration");

  EXPECT_EQ(call(routes::registerAccount).status, 204);
  const auto registered = call(routes::introspect);
  ASSERT_EQ(registered.status, 200);
  EXPECT_EQ(registered.body->at("user"), world.me().toJson());
  EXPECT_TRUE(world.libraryShares().isEmpty()) << "an empty account after registering again";
}

TEST_F(MockAccountRoutesTest, PlatformsAreTheFixedListOnTheMockOriginPaged) {
  const auto all = call(routes::listPlatforms);
  ASSERT_EQ(all.status, 200);
  const Json& items = all.body->at("items");
  const char* expected[][3] = {
      {"SPOTIFY", "Spotify", "spotify"},
      {"APPLE_MUSIC", "Apple Music", "apple_music"},
      {"YOUTUBE_MUSIC", "YouTube Music", "youtube_music"},
      {"YANDEX", "Yandex Music", "yandex"},
      {"DEEZER", "Deezer", "deezer"},
      {"TIDAL", "Tidal", "tidal"},
  };
  ASSERT_EQ(items.size(), 6u);
  EXPECT_FALSE(all.body->contains("nextCursor"));
  for (std::size_t i = 0; i < 6; ++i) {
    const Platform platform = Platform::fromJson(items[i]);
    EXPECT_EQ(platform.id, QLatin1String(expected[i][0]));
    EXPECT_EQ(platform.name, QLatin1String(expected[i][1]));
    EXPECT_EQ(platform.logoUrl, MockOrigin::url() + QStringLiteral("/logos/") +
                                    QLatin1String(expected[i][2]) + QStringLiteral(".png"));
    EXPECT_EQ(platform.order, int(i) + 1);
    EXPECT_EQ(items[i], platform.toJson()) << "written as the record writes itself";
  }

  const auto page = call(routes::listPlatforms, std::nullopt, {},
                         {{QStringLiteral("cursor"), QStringLiteral("2")},
                          {QStringLiteral("limit"), QStringLiteral("2")}});
  ASSERT_EQ(page.body->at("items").size(), 2u);
  EXPECT_EQ(page.body->at("items")[0], items[2]);
  EXPECT_EQ(text(page.body->at("nextCursor")), QStringLiteral("4"));
}

// ----------------------------------------------------------------------------- profile update

TEST_F(MockAccountRoutesTest, ProfileUpdateRefusalsInTheirOrder) {
  const QString locales = QStringLiteral(
      "en, ru, es, de, fr, it, pl, sr, sr-Latn, uk, pt-BR, pt-PT, tr, ro, cs, nl, el, hu, bg");
  const Refusal empty = invalid("At least one profile field is required");
  const Refusal timeZone = invalid("timeZone must be an IANA time zone");
  const Refusal hours = invalid("libraryAutoArchiveAfterHours must be between 0 and 8760");
  const Refusal locale{422, ApiErrorCode::validationError,
                       QStringLiteral("locale must be one of ") + locales};
  const Refusal username = invalid("username must be 4-12 characters of [a-z0-9._]");
  const Refusal taken{409, ApiErrorCode::usernameTaken,
                      QStringLiteral("Username is already taken")};
  const Refusal name = invalid("name must be 2-32 characters");
  const Refusal moderated{422, ApiErrorCode::contentRejected,
                          QStringLiteral("Text did not pass moderation")};
  const Refusal notUploaded =
      invalid("avatarUrl must point to an avatar uploaded via POST /files/v1/avatars/upload-url");

  const struct {
    Json body;
    Refusal refusal;
  } cases[] = {
      // Nothing given; a null counts only for the keys that are tested for presence.
      {Json::object(), empty},
      {{{"primaryPlatformId", nullptr}}, empty},
      {{{"username", nullptr}, {"name", nullptr}, {"locale", nullptr}, {"timeZone", nullptr}},
       empty},
      // Wrong types answer while the fields are read, before any check.
      {{{"timeZone", "no zone"}, {"username", 5}}, invalid("username must not be int")},
      {{{"libraryAutoArchiveAfterHours", 24.5}},
       invalid("libraryAutoArchiveAfterHours must not be double")},
      {{{"name", true}}, invalid("name must not be bool")},
      {{{"avatarUrl", Json::array()}}, invalid("avatarUrl must not be List")},
      // Each fault masks the ones after it.
      {{{"timeZone", "Europe/New York"},
        {"notifications", Json::object()},
        {"libraryAutoArchiveAfterHours", 9000},
        {"locale", "xx"},
        {"username", "ab"},
        {"name", "A"}},
       timeZone},
      {{{"notifications", Json::object()},
        {"libraryAutoArchiveAfterHours", 9000},
        {"locale", "xx"},
        {"username", "ab"},
        {"name", "A"}},
       invalid("notifications must be a non-empty object")},
      {{{"libraryAutoArchiveAfterHours", 9000},
        {"locale", "xx"},
        {"username", "ab"},
        {"name", "A"}},
       hours},
      {{{"locale", "xx"}, {"username", "ab"}, {"name", "A"}}, locale},
      {{{"username", "ab"}, {"name", "A"}}, username},
      {{{"username", "maya.k"}, {"name", "A"}}, taken},
      {{{"username", "nsfw.fan"}, {"name", "A"}}, name},
      {{{"username", "nsfw.fan"}, {"name", "Al"}, {"avatarUrl", "https://elsewhere.test/a.png"}},
       moderated},
      {{{"name", "Al"}, {"avatarUrl", "https://elsewhere.test/a.png"}}, notUploaded},
      // Time zones.
      {{{"timeZone", "1Europe/Berlin"}}, timeZone},
      {{{"timeZone", "Europe//Berlin"}}, timeZone},
      {{{"timeZone", "Europe/"}}, timeZone},
      {{{"timeZone", QString(QChar(0xC9)).append(u"vora").toStdString()}}, timeZone},
      {{{"timeZone", std::string(65, 'A')}}, timeZone},
      {{{"timeZone", ""}}, timeZone},
      // Hours.
      {{{"libraryAutoArchiveAfterHours", 8761}}, hours},
      {{{"libraryAutoArchiveAfterHours", -1}}, hours},
      // Locales compare exactly.
      {{{"locale", "EN"}}, locale},
      {{{"locale", "sr-latn"}}, locale},
      // Usernames: every rule gives the same refusal; a valid free one then meets the taken ones.
      {{{"username", "abc"}}, username},
      {{{"username", "Abcd"}}, username},
      {{{"username", "abcdefghijklm"}}, username},
      {{{"username", "ab cd"}}, username},
      {{{"username", "  MAYA.K  "}}, username},
      {{{"username", "  maya.k  "}}, taken},
      {{{"username", "leo_b"}}, taken},
      // Names.
      {{{"name", " A "}}, name},
      {{{"name", std::string(33, 'n')}}, name},
      // Moderation over the username and the name, in any letter case.
      {{{"name", "I am NSFW"}}, moderated},
      {{{"username", "nsfw"}}, moderated},
  };
  for (const auto& c : cases) {
    const std::string context = c.body.dump();
    expectRefusal(patchProfile(c.body), c.refusal, context);
  }
  EXPECT_EQ(world.me().username, QStringLiteral("you")) << "refusals change nothing";
  EXPECT_EQ(world.me().name, QStringLiteral("You"));
}

TEST_F(MockAccountRoutesTest, NotificationsRefusalsInTheirOrder) {
  const Refusal nonEmpty = invalid("notifications must be a non-empty object");
  const Refusal hour = invalid("notifications.digestHour must be 0..23");
  const Refusal oneKind = invalid("notifications carries one kind per request");
  const auto deliveries = [](const char* kind) {
    return Refusal{422, ApiErrorCode::validationError,
                   QStringLiteral("notifications.") + QLatin1String(kind) +
                       QStringLiteral(" must be one of instant | digest | off")};
  };
  const struct {
    Json notifications;
    Refusal refusal;
  } cases[] = {
      {nullptr, nonEmpty},
      {Json::object(), nonEmpty},
      {Json::array({1}), nonEmpty},
      {"replies", nonEmpty},
      {{{"digestHour", 24}}, hour},
      {{{"digestHour", -1}}, hour},
      {{{"digestHour", 7.5}}, hour},
      {{{"digestHour", "7"}}, hour},
      {{{"likes", "off"}}, invalid("notifications.likes is not a notification kind")},
      {{{"Replies", "off"}}, invalid("notifications.Replies is not a notification kind")},
      {{{"replies", "OFF"}}, deliveries("replies")},
      {{{"friends", 1}}, deliveries("friends")},
      {{{"tracks", nullptr}}, deliveries("tracks")},
      {{{"replies", "off"}, {"tracks", "off"}}, oneKind},
      {{{"replies", "off"}, {"replies2", "off"}},
       invalid("notifications.replies2 is not a notification kind")},
      // The entries are walked in order: the first fault answers.
      {{{"replies", "off"}, {"tracks", "never"}}, deliveries("tracks")},
      {{{"digestHour", 25}, {"likes", "off"}}, hour},
      {{{"likes", "off"}, {"digestHour", 25}},
       invalid("notifications.likes is not a notification kind")},
  };
  for (const auto& c : cases) {
    const Json body{{"notifications", c.notifications}};
    expectRefusal(patchProfile(body), c.refusal, body.dump());
  }
}

TEST_F(MockAccountRoutesTest, NotificationsPatchReadsAKindAndAnHour) {
  using Patch = NotificationPreferencesPatch;
  const struct {
    Json value;
    Patch patch;
  } cases[] = {
      {{{"digestHour", 7}}, Patch{std::nullopt, 7}},
      {{{"digestHour", 0}}, Patch{std::nullopt, 0}},
      {{{"replies", "digest"}},
       Patch{std::pair{NotificationKind::replies, NotificationDelivery::digest}, std::nullopt}},
      {{{"friends", "off"}, {"digestHour", 23}},
       Patch{std::pair{NotificationKind::friends, NotificationDelivery::off}, 23}},
  };
  for (const auto& c : cases) {
    const auto read = routes::_notificationsPatch(c.value);
    ASSERT_TRUE(std::holds_alternative<Patch>(read)) << c.value.dump();
    EXPECT_EQ(std::get<Patch>(read), c.patch) << c.value.dump();
  }
}

TEST_F(MockAccountRoutesTest, TimeZoneShape) {
  for (const char* zone : {"Europe/Berlin", "America/Argentina/Buenos_Aires", "Etc/GMT+3",
                           "Etc/GMT-14", "UTC", "a", "America/Port-au-Prince"}) {
    EXPECT_TRUE(routes::_timeZoneShape(QString::fromLatin1(zone))) << zone;
  }
  for (const char* zone : {"", "1Europe", "_Europe", "/Europe", "Europe/", "Europe//Berlin",
                           "Europe/New York", "Europe\\Berlin", "Europe/Berlin\n"}) {
    EXPECT_FALSE(routes::_timeZoneShape(QString::fromLatin1(zone))) << zone;
  }
  // Only ASCII letters count as letters.
  EXPECT_FALSE(routes::_timeZoneShape(QStringLiteral("Europe/Z\u00fcrich")));
}

TEST_F(MockAccountRoutesTest, ProfileUpdateAppliesTheGivenFields) {
  const auto response =
      patchProfile({{"username", "  new.name "},
                    {"name", " New Name "},
                    {"primaryPlatformId", "NOT_IN_THE_LIST"},
                    {"libraryAutoArchiveAfterHours", 8760},
                    {"locale", "pt-BR"},
                    {"timeZone", std::string(64, 'Z')},
                    {"notifications", {{"tracks", "digest"}, {"digestHour", 7}}}});
  ASSERT_EQ(response.status, 204) << dumped(response.body);
  EXPECT_FALSE(response.body);
  const UserProfile& me = world.me();
  EXPECT_EQ(me.username, QStringLiteral("new.name"));
  EXPECT_EQ(me.name, QStringLiteral("New Name"));
  EXPECT_EQ(me.primaryPlatformId, QStringLiteral("NOT_IN_THE_LIST")) << "not checked";
  EXPECT_EQ(me.libraryAutoArchiveAfterHours, 8760);
  EXPECT_EQ(me.locale, QStringLiteral("pt-BR"));
  EXPECT_EQ(me.timeZone, QString(64, u'Z'));
  ASSERT_TRUE(me.notifications);
  EXPECT_EQ(me.notifications->tracks, NotificationDelivery::digest);
  EXPECT_EQ(me.notifications->digestHour, 7);

  // The own username is free, in any case the rules accept; null hours mean manual archiving.
  ASSERT_EQ(
      patchProfile({{"username", "new.name"}, {"libraryAutoArchiveAfterHours", nullptr}}).status,
      204);
  EXPECT_EQ(world.me().libraryAutoArchiveAfterHours, std::nullopt);
  ASSERT_EQ(patchProfile({{"libraryAutoArchiveAfterHours", 0}}).status, 204);
  EXPECT_EQ(world.me().libraryAutoArchiveAfterHours, 0);
}

TEST_F(MockAccountRoutesTest, AvatarUrlNullAloneRemovesTheAvatar) {
  const auto response = patchProfile({{"avatarUrl", nullptr}});
  ASSERT_EQ(response.status, 204) << dumped(response.body);
  EXPECT_EQ(world.me().avatarUrl, world.defaultAvatarUrl());
  // The default avatar is always accepted.
  EXPECT_EQ(patchProfile({{"avatarUrl", world.defaultAvatarUrl().toStdString()}}).status, 204);
}

// ------------------------------------------------------------------------------------ avatar

TEST_F(MockAccountRoutesTest, UploadSlotRefusesOtherTypes) {
  const Refusal types = invalid("contentType must be one of image/png, image/jpeg, image/webp");
  const struct {
    std::optional<Json> body;
    Refusal refusal;
  } cases[] = {
      {std::nullopt, types},
      {Json::object(), types},
      {Json{{"contentType", nullptr}}, types},
      {Json{{"contentType", "image/gif"}}, types},
      {Json{{"contentType", "IMAGE/PNG"}}, types},
      {Json{{"contentType", 3}}, invalid("contentType must not be int")},
  };
  for (const auto& c : cases) {
    expectRefusal(call(routes::avatarUploadUrl, c.body), c.refusal, dumped(c.body));
  }
}

TEST_F(MockAccountRoutesTest, AvatarUploadInTwoSteps) {
  const auto slot = call(routes::avatarUploadUrl, Json{{"contentType", "image/jpeg"}});
  ASSERT_EQ(slot.status, 200);
  const Json expectedSlot{
      {"uploadUrl", (MockOrigin::url() + QStringLiteral("/uploads/avatars/1")).toStdString()},
      {"expiresIn", 300},
      {"objectKey", "users/me/avatars/1.jpg"},
      {"objectUrl",
       (MockOrigin::url() + QStringLiteral("/files/users/me/avatars/1.jpg")).toStdString()},
      {"contentType", "image/jpeg"}};
  EXPECT_EQ(*slot.body, expectedSlot);
  EXPECT_EQ(slot.body->dump(), expectedSlot.dump()) << "keys in order";
  const std::string objectUrl = expectedSlot["objectUrl"];

  expectRefusal(patchProfile({{"avatarUrl", objectUrl}}),
                invalid("Avatar has not been uploaded yet"));

  expectRefusal(upload(QStringLiteral("2"), QStringLiteral("image/jpeg"), 10),
                {404, ApiErrorCode::notFound, QStringLiteral("Upload slot not found")});
  const auto uploaded = upload(QStringLiteral("1"), QStringLiteral("image/jpeg"), 5242880);
  EXPECT_EQ(uploaded.status, 200);
  EXPECT_FALSE(uploaded.body);

  const auto accepted = patchProfile({{"avatarUrl", objectUrl}});
  ASSERT_EQ(accepted.status, 204) << dumped(accepted.body);
  EXPECT_EQ(world.me().avatarUrl, QString::fromStdString(objectUrl));
}

TEST_F(MockAccountRoutesTest, UploadedBytesAreCheckedWhenTheProfileNamesThem) {
  const auto slot = call(routes::avatarUploadUrl, Json{{"contentType", "image/png"}});
  ASSERT_EQ(slot.status, 200);
  const Json avatar{{"avatarUrl", slot.body->at("objectUrl")}};

  // Without a content type the bytes count as an octet stream.
  ASSERT_EQ(upload(QStringLiteral("1"), std::nullopt, 100).status, 200);
  expectRefusal(patchProfile(avatar),
                invalid("Avatar must be one of image/png, image/jpeg, image/webp, got "
                        "application/octet-stream"));
  ASSERT_EQ(upload(QStringLiteral("1"), QStringLiteral("image/png"), 5242881).status, 200);
  expectRefusal(patchProfile(avatar), invalid("Avatar must not exceed 5242880 bytes"));
  ASSERT_EQ(upload(QStringLiteral("1"), QStringLiteral("image/png"), 1).status, 200);
  EXPECT_EQ(patchProfile(avatar).status, 204);
}

// ------------------------------------------------------------------------------- push tokens

TEST_F(MockAccountRoutesTest, PushTokensAreAddedAndRemoved) {
  const Refusal required = invalid("token is required");
  for (const Handler handler : {routes::addFcmToken, routes::removeFcmToken}) {
    expectRefusal(call(handler), required, "no body");
    expectRefusal(call(handler, Json{{"token", ""}}), required, "empty");
    expectRefusal(call(handler, Json{{"token", nullptr}}), required, "null");
    expectRefusal(call(handler, Json{{"token", 7}}), invalid("token must not be int"), "int");
  }
  EXPECT_TRUE(world.fcmTokens().isEmpty());

  EXPECT_EQ(call(routes::addFcmToken, Json{{"token", "device-1"}}).status, 204);
  EXPECT_EQ(call(routes::addFcmToken, Json{{"token", "device-1"}}).status, 204);
  EXPECT_EQ(world.fcmTokens(), QSet<QString>{QStringLiteral("device-1")});
  EXPECT_EQ(call(routes::removeFcmToken, Json{{"token", "device-1"}}).status, 204);
  EXPECT_EQ(call(routes::removeFcmToken, Json{{"token", "device-1"}}).status, 204);
  EXPECT_TRUE(world.fcmTokens().isEmpty());
}

// ----------------------------------------------------------------------------------- Last.fm

TEST_F(MockAccountRoutesTest, LastfmLinkIsPendingOnceThenConnectedThenNotStarted) {
  const Refusal notStarted{409, ApiErrorCode::lastfmAuthNotStarted,
                           QStringLiteral("No pending Last.fm authorization")};
  const Refusal notConnected{409, ApiErrorCode::lastfmNotConnected,
                             QStringLiteral("Last.fm account is not connected")};
  // The lived account starts without a link.
  const auto unlinked = call(routes::lastfmConnection);
  ASSERT_EQ(unlinked.status, 200);
  EXPECT_EQ(*unlinked.body, (Json{{"connected", false}}));
  expectRefusal(call(routes::lastfmRecentTracks), notConnected);
  expectRefusal(call(routes::lastfmAuthComplete), notStarted, "complete without a start");

  const auto started = call(routes::lastfmAuthStart);
  ASSERT_EQ(started.status, 200);
  EXPECT_EQ(*started.body,
            (Json{{"authUrl", "https://www.last.fm/api/auth/?api_key=mock&token=mock-1"}}));
  expectRefusal(call(routes::lastfmAuthComplete),
                {409, ApiErrorCode::lastfmAuthPending,
                 QStringLiteral("The user has not approved access on Last.fm yet")});
  const auto connected = call(routes::lastfmAuthComplete);
  ASSERT_EQ(connected.status, 200);
  const LastfmConnection connection = LastfmConnection::fromJson(*connected.body);
  EXPECT_TRUE(connection.connected);
  EXPECT_EQ(connection.username, world.me().username);
  EXPECT_EQ(*connected.body, world.lastfmConnection().toJson());
  EXPECT_EQ(*call(routes::lastfmConnection).body, *connected.body);
  expectRefusal(call(routes::lastfmAuthComplete), notStarted, "after the link was made");

  // A new start after the link asks again: pending first.
  EXPECT_EQ(text(call(routes::lastfmAuthStart).body->at("authUrl")),
            QStringLiteral("https://www.last.fm/api/auth/?api_key=mock&token=mock-2"));
  EXPECT_EQ(call(routes::lastfmAuthComplete).status, 409);

  EXPECT_EQ(call(routes::lastfmDisconnect).status, 204);
  EXPECT_EQ(*call(routes::lastfmConnection).body, (Json{{"connected", false}}));
  expectRefusal(call(routes::lastfmRecentTracks), notConnected, "after disconnecting");
  expectRefusal(call(routes::lastfmAuthComplete), notStarted,
                "disconnecting drops the pending one");
}

TEST_F(MockAccountRoutesTest, RecentTracksArePaged) {
  world.setLastfmConnected(true);
  const auto all = call(routes::lastfmRecentTracks);
  ASSERT_EQ(all.status, 200);
  const auto tracks = world.recentTracks();
  ASSERT_TRUE(tracks);
  Json expected = Json::array();
  for (const auto& track : *tracks) expected.push_back(track.toJson());
  EXPECT_EQ(all.body->at("items"), expected);
  EXPECT_EQ(all.body->at("items").size(), 10u);
  EXPECT_FALSE(all.body->contains("nextCursor"));

  const auto first = call(routes::lastfmRecentTracks, std::nullopt, {},
                          {{QStringLiteral("limit"), QStringLiteral("3")}});
  ASSERT_EQ(first.body->at("items").size(), 3u);
  EXPECT_EQ(first.body->at("items")[0], expected[0]);
  EXPECT_EQ(text(first.body->at("nextCursor")), QStringLiteral("3"));
}

// ----------------------------------------------------------------------------------- invites

TEST_F(MockAccountRoutesTest, InviteCreationRefusalsInTheirOrder) {
  const Refusal limit = invalid("usageLimit must be at least 1");
  const Refusal moderated{422, ApiErrorCode::contentRejected,
                          QStringLiteral("Text did not pass moderation")};
  const Refusal trackUrl = invalid("trackUrl must be a streaming track link");
  const QString trackLink = MockCatalog::track(MockCatalog::trackNames().first()).links.first().url;
  const QString albumLink = MockCatalog::album(MockCatalog::albumNames().first()).links.first().url;
  const struct {
    Json body;
    Refusal refusal;
  } cases[] = {
      {{{"label", 1}, {"usageLimit", "x"}}, invalid("label must not be int")},
      {{{"trackNote", false}}, invalid("trackNote must not be bool")},
      {{{"usageLimit", 1.5}}, invalid("usageLimit must not be double")},
      {{{"usageLimit", 0}, {"label", "nsfw"}, {"trackUrl", "https://example.com/x"}}, limit},
      {{{"label", "NSFW"}, {"trackUrl", "https://example.com/x"}}, moderated},
      {{{"trackNote", "so nSfW"}, {"trackUrl", "https://example.com/x"}}, moderated},
      {{{"trackUrl", trackLink.toStdString()}, {"trackNote", "nsfw"}}, moderated},
      {{{"trackUrl", "https://example.com/x"}}, trackUrl},
      {{{"usageLimit", -3}}, limit},
      {{{"trackUrl", ""}}, trackUrl},
      {{{"trackUrl", albumLink.toStdString()}}, trackUrl},
  };
  for (const auto& c : cases)
    expectRefusal(call(routes::createInvite, c.body), c.refusal, c.body.dump());
  EXPECT_TRUE(world.pendingInvites().isEmpty()) << "refusals change nothing";
}

TEST_F(MockAccountRoutesTest, InvitesAreCreatedListedPreviewedAndRevoked) {
  EXPECT_EQ(*call(routes::listInvites).body, (Json{{"items", Json::array()}}));

  const auto single = call(routes::createInvite, Json::object());
  ASSERT_EQ(single.status, 201);
  const PendingInvite first = PendingInvite::fromJson(*single.body);
  EXPECT_EQ(first.id, QStringLiteral("invite-1"));
  EXPECT_EQ(first.usageLimit, 1) << "one use without the key";

  const auto unlimited =
      call(routes::createInvite, Json{{"usageLimit", nullptr}, {"label", "band"}});
  ASSERT_EQ(unlimited.status, 201);
  EXPECT_EQ(PendingInvite::fromJson(*unlimited.body).usageLimit, std::nullopt) << "null: no limit";

  const QString trackLink = MockCatalog::track(MockCatalog::trackNames().first()).links.first().url;
  const auto withLetter = call(
      routes::createInvite,
      Json{{"trackUrl", trackLink.toStdString()}, {"trackNote", "for you"}, {"usageLimit", 3}});
  ASSERT_EQ(withLetter.status, 201) << dumped(withLetter.body);
  ASSERT_TRUE(withLetter.body->contains("letter"));
  const PendingInvite lettered = PendingInvite::fromJson(*withLetter.body);
  ASSERT_TRUE(lettered.letter);
  EXPECT_EQ(lettered.letter->note, QStringLiteral("for you"));
  EXPECT_EQ(lettered.usageLimit, 3);
  EXPECT_EQ(*withLetter.body, world.pendingInvites().last().toJson());

  // The list leaves every letter out.
  const auto list = call(routes::listInvites);
  const Json& items = list.body->at("items");
  ASSERT_EQ(items.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    Json expected = world.pendingInvites().at(qsizetype(i)).toJson();
    expected.erase("letter");
    EXPECT_EQ(items[i], expected);
  }

  // Previews: the own invite shows the user and its letter; unknown tokens show a joiner.
  const auto own = call(routes::previewInvite, std::nullopt,
                        {{QStringLiteral("token"), QStringLiteral("mock-invite-3")}});
  ASSERT_EQ(own.status, 200);
  EXPECT_EQ(*own.body, world.previewInvite(QStringLiteral("mock-invite-3"))->toJson());
  EXPECT_TRUE(InvitePreview::fromJson(*own.body).hasLetter);
  EXPECT_EQ(InvitePreview::fromJson(*own.body).ownerUsername, world.me().username);

  const Refusal noInvite{404, ApiErrorCode::notFound, QStringLiteral("Invite not found")};
  const Refusal noLink{404, ApiErrorCode::notFound, QStringLiteral("Invite link not found")};
  EXPECT_EQ(
      call(routes::revokeInvite, std::nullopt, {{QStringLiteral("id"), QStringLiteral("invite-3")}})
          .status,
      204);
  expectRefusal(call(routes::revokeInvite, std::nullopt,
                     {{QStringLiteral("id"), QStringLiteral("invite-3")}}),
                noInvite, "revoked twice");
  expectRefusal(call(routes::revokeInvite, std::nullopt,
                     {{QStringLiteral("id"), QStringLiteral("invite-9")}}),
                noInvite, "unknown");
  for (const char* token : {"mock-invite-3", "gone", "spent"}) {
    expectRefusal(call(routes::previewInvite, std::nullopt,
                       {{QStringLiteral("token"), QString::fromLatin1(token)}}),
                  noLink, token);
  }
  expectRefusal(call(routes::acceptInvite, Json{{"token", "mock-invite-3"}}), noLink,
                "a revoked token is gone");
  EXPECT_EQ(call(routes::listInvites).body->at("items").size(), 2u);
}

TEST_F(MockAccountRoutesTest, AcceptingInvites) {
  const Refusal gone{404, ApiErrorCode::notFound, QStringLiteral("Invite link not found")};
  const Refusal spent{409, ApiErrorCode::inviteLimitReached,
                      QStringLiteral("Invite link has reached its limit")};
  for (int i = 0; i < 2; ++i) {
    expectRefusal(call(routes::acceptInvite, Json{{"token", "gone"}}), gone, "gone");
    expectRefusal(call(routes::acceptInvite, Json{{"token", "spent"}}), spent, "spent");
  }
  expectRefusal(call(routes::acceptInvite, Json{{"token", 12}}), invalid("token must not be int"));

  const auto preview = world.previewInvite(QStringLiteral("someone-elses"));
  ASSERT_TRUE(preview);
  const auto accepted = call(routes::acceptInvite, Json{{"token", "someone-elses"}});
  ASSERT_EQ(accepted.status, 200);
  const AcceptedInvite answer = AcceptedInvite::fromJson(*accepted.body);
  EXPECT_FALSE(answer.alreadyAccepted);
  EXPECT_EQ(answer.owner.name, preview->ownerName);
  EXPECT_EQ(answer.owner.avatarUrl, std::nullopt);
  EXPECT_FALSE(answer.owner.deleted);
  EXPECT_TRUE(world.isFriend(answer.owner.id));
  EXPECT_EQ(*accepted.body,
            (AcceptedInvite{
                CorrespondentRef{answer.owner.id, answer.owner.name, std::nullopt, false}, false}
                 .toJson()));

  const auto again = call(routes::acceptInvite, Json{{"token", "someone-elses"}});
  ASSERT_EQ(again.status, 200);
  EXPECT_EQ(AcceptedInvite::fromJson(*again.body), (AcceptedInvite{answer.owner, true}));

  // An own invite with one use: accepted once, then spent.
  ASSERT_EQ(call(routes::createInvite, Json::object()).status, 201);
  ASSERT_EQ(call(routes::acceptInvite, Json{{"token", "mock-invite-1"}}).status, 200);
  EXPECT_TRUE(world.pendingInvites().isEmpty());
  expectRefusal(call(routes::acceptInvite, Json{{"token", "mock-invite-1"}}), spent, "own, spent");

  // Without a token the pool still answers; once it is empty, nobody accepts.
  EXPECT_EQ(call(routes::acceptInvite, Json::object()).status, 200);
  EXPECT_EQ(call(routes::acceptInvite, Json{{"token", "third"}}).status, 200);
  EXPECT_TRUE(world.inviteJoinerPool().isEmpty());
  expectRefusal(call(routes::acceptInvite, Json{{"token", "fifth"}}), gone, "pool exhausted");
}

// ------------------------------------------------------------------ through the mock backend

class MockAccountRoutesOverBackendTest : public lyrette::testing::MockBackendFixture {};

TEST_F(MockAccountRoutesOverBackendTest, AvatarBytesReachTheirSlotUnderAnImageType) {
  const auto slot = send("POST", QStringLiteral("/api/files/v1/avatars/upload-url"),
                         Json{{"contentType", "image/webp"}});
  ASSERT_EQ(slot.status, 200);
  const QUrl uploadUrl(text(slot.json["uploadUrl"]));
  EXPECT_EQ(uploadUrl.scheme() + QStringLiteral("://") + uploadUrl.host(), MockOrigin::url());

  // Picture bytes are no JSON; under an image type they are counted, never parsed.
  const QByteArray picture("RIFF\x10\0\0\0WEBPVP8 {not json", 25);
  const auto put = send("PUT", uploadUrl.path(), picture, "image/webp");
  EXPECT_EQ(put.status, 200);
  EXPECT_TRUE(put.bytes.isEmpty());
  const auto stored = world().upload(QStringLiteral("1"));
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->contentType, QStringLiteral("image/webp"));
  EXPECT_EQ(stored->size, picture.size());

  const auto patch =
      send("PATCH", QStringLiteral("/api/users/v1"), Json{{"avatarUrl", slot.json["objectUrl"]}});
  EXPECT_EQ(patch.status, 204) << patch.bytes.toStdString();
  EXPECT_EQ(world().me().avatarUrl, text(slot.json["objectUrl"]));
}

TEST_F(MockAccountRoutesOverBackendTest, WrongTypesAndRefusalsTravelAsProblems) {
  const auto hours =
      send("PATCH", QStringLiteral("/api/users/v1"), Json{{"libraryAutoArchiveAfterHours", 24.5}});
  EXPECT_EQ(hours.status, 422);
  EXPECT_EQ(hours.code(), wire(ApiErrorCode::validationError));
  EXPECT_EQ(hours.detail(), QStringLiteral("libraryAutoArchiveAfterHours must not be double"));

  const auto removal =
      send("DELETE", QStringLiteral("/api/notifications/v1/fcm-token"), QByteArray(), std::nullopt);
  EXPECT_EQ(removal.status, 422);
  EXPECT_EQ(removal.detail(), QStringLiteral("token is required"));
  EXPECT_EQ(
      send("DELETE", QStringLiteral("/api/notifications/v1/fcm-token"), Json{{"token", "device"}})
          .status,
      204);

  EXPECT_EQ(send("DELETE", QStringLiteral("/api/users/v1")).status, 204);
  const auto introspection = send("POST", QStringLiteral("/api/auth/v1/introspect"));
  EXPECT_EQ(introspection.status, 401);
  EXPECT_EQ(introspection.code(), wire(ApiErrorCode::userNotRegistered));
  EXPECT_EQ(send("POST", QStringLiteral("/api/auth/v1/register")).status, 204);
  EXPECT_EQ(send("POST", QStringLiteral("/api/auth/v1/introspect")).status, 200);
}

}  // namespace
