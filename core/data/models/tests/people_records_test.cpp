#include <ctime>
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <QTimeZone>

#include "core/data/models/blocked_user.h"
#include "core/data/models/correspondent_ref.h"
#include "core/data/models/introspect_response.h"
#include "core/data/models/lastfm_connection.h"
#include "core/data/models/lastfm_recent_track.h"
#include "core/data/models/library_auto_archive.h"
#include "core/data/models/notification_preferences.h"
#include "core/data/models/person_name.h"
#include "core/data/models/tests/json_test_support.h"
#include "core/data/models/user_profile.h"

namespace lyrette {
namespace {

using testing::formatError;
using testing::parse;
using testing::readError;

QDateTime utc(int year, int month, int day, int hour, int minute, int second = 0, int ms = 0) {
  return QDateTime(QDate(year, month, day), QTime(hour, minute, second, ms), Qt::UTC);
}

// Local time is Berlin's in these tests, so that "converted to local time" is visible (UTC+1 in
// winter, UTC+2 in summer).
class PeopleRecords : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    qputenv("TZ", "Europe/Berlin");
    tzset();
  }
};

UserProfile fullProfile() {
  return UserProfile{
      .id = "u1",
      .email = "heron@example.org",
      .username = "heron_b",
      .name = "Blue Heron",
      .avatarUrl = "https://img/u1.jpg",
      .avatarRemoved = ModerationRule::impersonation,
      .nameRemoved = ModerationRule::harassment,
      .usernameRemoved = ModerationRule::spam,
      .primaryPlatformId = "SPOTIFY",
      .libraryAutoArchiveAfterHours = 168,
      .locale = "pt-PT",
      .timeZone = "Europe/Lisbon",
      .notifications = NotificationPreferences{.replies = NotificationDelivery::instant,
                                               .tracks = NotificationDelivery::digest,
                                               .friends = NotificationDelivery::off,
                                               .digestHour = 8},
      .createdAt = utc(2024, 1, 2, 3, 4, 5, 123),
      .updatedAt = utc(2024, 7, 1, 12, 0),
  };
}

UserProfile bareProfile() {
  return UserProfile{.id = "u2",
                     .username = "wren",
                     .name = "",
                     .createdAt = utc(2024, 1, 2, 3, 4),
                     .updatedAt = utc(2024, 1, 2, 3, 4)};
}

TEST_F(PeopleRecords, ProfileRoundTripsWithKeysInOrder) {
  for (const UserProfile& profile : {fullProfile(), bareProfile()}) {
    EXPECT_EQ(UserProfile::fromJson(Json::parse(profile.toJson().dump())), profile);
  }
  EXPECT_EQ(fullProfile().toJson().dump(),
            R"({"id":"u1","email":"heron@example.org","username":"heron_b","name":"Blue Heron",)"
            R"("avatarUrl":"https://img/u1.jpg","avatarRemoved":"impersonation",)"
            R"("nameRemoved":"harassment","usernameRemoved":"spam","primaryPlatformId":"SPOTIFY",)"
            R"("libraryAutoArchiveAfterHours":168,"locale":"pt-PT","timeZone":"Europe/Lisbon",)"
            R"("notifications":{"replies":"instant","tracks":"digest","friends":"off",)"
            R"("digestHour":8},"createdAt":"2024-01-02T03:04:05.123Z",)"
            R"("updatedAt":"2024-07-01T12:00:00.000Z"})");
  EXPECT_EQ(bareProfile().toJson().dump(),
            R"({"id":"u2","username":"wren","name":"","createdAt":"2024-01-02T03:04:00.000Z",)"
            R"("updatedAt":"2024-01-02T03:04:00.000Z"})");
}

TEST_F(PeopleRecords, ProfileKeepsItsTimestampsAsParsed) {
  struct Case {
    const char* createdAt;
    QDateTime expected;
  };
  const std::vector<Case> cases = {
      {"2024-01-02T03:04:05Z", utc(2024, 1, 2, 3, 4, 5)},
      {"2024-01-02T03:04:05.250Z", utc(2024, 1, 2, 3, 4, 5, 250)},
      // An offset names a moment: it is kept in UTC, not in the offset's zone.
      {"2024-01-02T03:04:05+02:00", utc(2024, 1, 2, 1, 4, 5)},
      // No zone: local time, as written.
      {"2024-01-02T03:04:05", QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5), Qt::LocalTime)},
  };
  for (const Case& c : cases) {
    Json json = bareProfile().toJson();
    json["createdAt"] = c.createdAt;
    const UserProfile profile = UserProfile::fromJson(json);
    EXPECT_EQ(profile.createdAt, c.expected) << c.createdAt;
    EXPECT_EQ(profile.createdAt.timeSpec(), c.expected.timeSpec()) << c.createdAt;
  }
  // Written back in UTC: 03:04:05 in Berlin in winter is 02:04:05Z.
  Json local = bareProfile().toJson();
  local["createdAt"] = "2024-01-02T03:04:05";
  EXPECT_EQ(UserProfile::fromJson(local).toJson()["createdAt"], "2024-01-02T02:04:05.000Z");
}

TEST_F(PeopleRecords, DatesOfTheSameMomentDifferWhenOneIsLocal) {
  UserProfile local = fullProfile();
  local.createdAt = local.createdAt.toLocalTime();
  EXPECT_EQ(local.createdAt, fullProfile().createdAt);  // QDateTime alone cannot tell
  EXPECT_NE(local, fullProfile());
}

TEST_F(PeopleRecords, ProfileEqualityComparesEveryField) {
  const std::vector<std::function<void(UserProfile&)>> changes = {
      [](UserProfile& p) { p.id = "x"; },
      [](UserProfile& p) { p.email = std::nullopt; },
      [](UserProfile& p) { p.username = "x"; },
      [](UserProfile& p) { p.name = "x"; },
      [](UserProfile& p) { p.avatarUrl = std::nullopt; },
      [](UserProfile& p) { p.avatarRemoved = std::nullopt; },
      [](UserProfile& p) { p.nameRemoved = ModerationRule::spam; },
      [](UserProfile& p) { p.usernameRemoved = std::nullopt; },
      [](UserProfile& p) { p.primaryPlatformId = "DEEZER"; },
      [](UserProfile& p) { p.libraryAutoArchiveAfterHours = 24; },
      [](UserProfile& p) { p.locale = "en"; },
      [](UserProfile& p) { p.timeZone = std::nullopt; },
      [](UserProfile& p) { p.notifications->digestHour = 9; },
      [](UserProfile& p) { p.createdAt = p.createdAt.addMSecs(1); },
      [](UserProfile& p) { p.updatedAt = p.updatedAt.addSecs(-1); },
  };
  for (std::size_t i = 0; i < changes.size(); ++i) {
    UserProfile changed = fullProfile();
    changes[i](changed);
    EXPECT_NE(changed, fullProfile()) << "change " << i;
  }
}

TEST_F(PeopleRecords, ProfileNotificationsAndRemovalsDegradeToNone) {
  Json json = bareProfile().toJson();
  EXPECT_EQ(UserProfile::fromJson(json).notifications, std::nullopt);

  json["notifications"] = Json::object();
  const UserProfile empty = UserProfile::fromJson(json);
  ASSERT_TRUE(empty.notifications.has_value());
  EXPECT_EQ(*empty.notifications, NotificationPreferences{});
  EXPECT_EQ(empty.notifications->digestHour, 19);
  EXPECT_EQ(empty.toJson()["notifications"].dump(), R"({"digestHour":19})");

  for (const char* notifications : {"null", R"("instant")", "[]", "3"}) {
    json["notifications"] = Json::parse(notifications);
    EXPECT_EQ(UserProfile::fromJson(json).notifications, std::nullopt) << notifications;
  }
  json["notifications"] = parse(R"({"replies":"Instant","tracks":"weekly","friends":1})");
  EXPECT_EQ(UserProfile::fromJson(json).notifications, NotificationPreferences{});

  json = bareProfile().toJson();
  json["nameRemoved"] = "doxxing";
  json["avatarRemoved"] = 2;
  json["usernameRemoved"] = "harmfulContent";
  const UserProfile profile = UserProfile::fromJson(json);
  EXPECT_EQ(profile.nameRemoved, std::nullopt);
  EXPECT_EQ(profile.avatarRemoved, std::nullopt);
  EXPECT_EQ(profile.usernameRemoved, ModerationRule::harmfulContent);
}

TEST_F(PeopleRecords, ProfileReadFailuresNameTheField) {
  struct Case {
    std::string key;
    Json value;  // null Json with remove: the key is taken out
    bool remove;
    std::string field;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"updatedAt", nullptr, true, "updatedAt", R"("updatedAt": missing, expected string)"},
      {"createdAt", 1704164645, false, "createdAt",
       R"("createdAt": found integer, expected string)"},
      {"name", nullptr, true, "name", R"("name": missing, expected string)"},
      {"libraryAutoArchiveAfterHours", 24.5, false, "libraryAutoArchiveAfterHours",
       R"("libraryAutoArchiveAfterHours": found double, expected integer)"},
      {"notifications", parse(R"({"digestHour":"7"})"), false, "notifications.digestHour",
       R"("notifications.digestHour": found string, expected integer)"},
  };
  for (const Case& c : cases) {
    Json json = fullProfile().toJson();
    if (c.remove) {
      json.erase(c.key);
    } else {
      json[c.key] = c.value;
    }
    const JsonReadError error = readError([&] { UserProfile::fromJson(json); });
    EXPECT_EQ(error.field(), c.field) << c.key;
    EXPECT_STREQ(error.what(), c.message.c_str()) << c.key;
  }
  Json undated = fullProfile().toJson();
  undated["createdAt"] = "yesterday";
  EXPECT_EQ(formatError([&] { UserProfile::fromJson(undated); }),
            "\"createdAt\": not an ISO-8601 date-time");
}

TEST_F(PeopleRecords, ProfileCopyWithSetsClearsOrKeeps) {
  const UserProfile original = fullProfile();
  EXPECT_EQ(original.copyWith({}), original);

  const UserProfile copy = original.copyWith({.name = QString("Grey Heron"),
                                              .avatarUrl = std::nullopt,
                                              .nameRemoved = std::nullopt,
                                              .libraryAutoArchiveAfterHours = std::nullopt,
                                              .notifications = std::nullopt,
                                              .updatedAt = utc(2025, 1, 1, 0, 0)});
  UserProfile expected = original;
  expected.name = "Grey Heron";
  expected.avatarUrl = std::nullopt;
  expected.nameRemoved = std::nullopt;
  expected.libraryAutoArchiveAfterHours = std::nullopt;
  expected.notifications = std::nullopt;
  expected.updatedAt = utc(2025, 1, 1, 0, 0);
  EXPECT_EQ(copy, expected);
}

TEST_F(PeopleRecords, NotificationPreferencesChangeOneKindAtATime) {
  const NotificationPreferences none;
  EXPECT_FALSE(none.digests());
  const NotificationPreferences tracksDigest =
      none.withDelivery(NotificationKind::tracks, NotificationDelivery::digest);
  EXPECT_EQ(tracksDigest, NotificationPreferences{.tracks = NotificationDelivery::digest});
  EXPECT_TRUE(tracksDigest.digests());
  EXPECT_FALSE(
      tracksDigest.withDelivery(NotificationKind::tracks, NotificationDelivery::off).digests());
  EXPECT_EQ(tracksDigest.copyWith({.tracks = std::nullopt, .digestHour = 6}),
            NotificationPreferences{.digestHour = 6});

  const NotificationPreferences full{.replies = NotificationDelivery::instant,
                                     .tracks = NotificationDelivery::digest,
                                     .friends = NotificationDelivery::off,
                                     .digestHour = 0};
  EXPECT_EQ(NotificationPreferences::fromJson(full.toJson()), full);
  EXPECT_EQ(NotificationPreferences::fromJson(parse(R"({"digestHour":null})")).digestHour, 19);
}

TEST_F(PeopleRecords, PreferencePatchWritesOneChangeAndAppliesIt) {
  const NotificationPreferencesPatch delivery{
      .delivery = std::pair(NotificationKind::tracks, NotificationDelivery::off)};
  const NotificationPreferencesPatch hour{.digestHour = 7};
  const NotificationPreferencesPatch both{
      .delivery = std::pair(NotificationKind::friends, NotificationDelivery::digest),
      .digestHour = 21};
  EXPECT_EQ(delivery.toJson().dump(), R"({"tracks":"off"})");
  EXPECT_EQ(hour.toJson().dump(), R"({"digestHour":7})");
  EXPECT_EQ(both.toJson().dump(), R"({"friends":"digest","digestHour":21})");
  EXPECT_EQ(NotificationPreferencesPatch{}.toJson().dump(), "{}");

  const NotificationPreferences start{.replies = NotificationDelivery::instant,
                                      .tracks = NotificationDelivery::digest};
  EXPECT_EQ(delivery.applyTo(start),
            (NotificationPreferences{.replies = NotificationDelivery::instant,
                                     .tracks = NotificationDelivery::off}));
  EXPECT_EQ(hour.applyTo(start).digestHour, 7);
  EXPECT_EQ(both.applyTo(start), (NotificationPreferences{.replies = NotificationDelivery::instant,
                                                          .tracks = NotificationDelivery::digest,
                                                          .friends = NotificationDelivery::digest,
                                                          .digestHour = 21}));
  EXPECT_EQ(NotificationPreferencesPatch{}.applyTo(start), start);
}

TEST_F(PeopleRecords, IntrospectionNeedsAUserObject) {
  const IntrospectResponse response{.uid = "firebase-1", .user = fullProfile()};
  EXPECT_EQ(IntrospectResponse::fromJson(Json::parse(response.toJson().dump())), response);
  EXPECT_EQ(response.toJson().begin().key(), "uid");

  EXPECT_EQ(
      readError([] { IntrospectResponse::fromJson(parse(R"({"uid":"f","user":"u1"})")); }).field(),
      "user");
  EXPECT_EQ(readError([] { IntrospectResponse::fromJson(parse(R"({"user":{}})")); }).field(),
            "uid");
  Json broken = response.toJson();
  broken["user"].erase("username");
  EXPECT_EQ(readError([&] { IntrospectResponse::fromJson(broken); }).field(), "user.username");
}

TEST_F(PeopleRecords, CorrespondentWritesDeletedOnlyWhenTrue) {
  const CorrespondentRef plain{.id = "c1", .name = "Wren"};
  const CorrespondentRef gone{
      .id = "c2", .name = std::nullopt, .avatarUrl = "https://a", .deleted = true};
  EXPECT_EQ(plain.toJson().dump(), R"({"id":"c1","name":"Wren"})");
  EXPECT_EQ(gone.toJson().dump(), R"({"id":"c2","avatarUrl":"https://a","deleted":true})");
  for (const CorrespondentRef& ref : {plain, gone}) {
    EXPECT_EQ(CorrespondentRef::fromJson(ref.toJson()), ref);
  }
  EXPECT_FALSE(CorrespondentRef::fromJson(parse(R"({"id":"c","deleted":false})")).deleted);
  EXPECT_EQ(
      readError([] { CorrespondentRef::fromJson(parse(R"({"id":"c","deleted":"yes"})")); }).field(),
      "deleted");
}

TEST_F(PeopleRecords, BlockedUserReadsItsDateAsLocalTime) {
  const BlockedUser blocked = BlockedUser::fromJson(
      parse(R"({"id":"b1","username":"crow","name":"Crow","blockedAt":"2024-07-01T10:00:00Z"})"));
  EXPECT_EQ(blocked.blockedAt.timeSpec(), Qt::LocalTime);
  EXPECT_EQ(blocked.blockedAt, utc(2024, 7, 1, 10, 0));
  EXPECT_EQ(blocked.blockedAt.time(), QTime(12, 0));  // Berlin summer time
  EXPECT_EQ(
      blocked.toJson().dump(),
      R"({"id":"b1","username":"crow","name":"Crow","blockedAt":"2024-07-01T10:00:00.000Z"})");
  EXPECT_EQ(BlockedUser::fromJson(blocked.toJson()), blocked);

  BlockedUser withAvatar = blocked;
  withAvatar.avatarUrl = "https://a";
  EXPECT_EQ(BlockedUser::fromJson(withAvatar.toJson()), withAvatar);
  EXPECT_NE(withAvatar, blocked);
}

TEST_F(PeopleRecords, LastfmConnectionAlwaysWritesConnected) {
  const LastfmConnection off{.connected = false};
  EXPECT_EQ(off.toJson().dump(), R"({"connected":false})");
  EXPECT_EQ(LastfmConnection::fromJson(off.toJson()), off);

  const LastfmConnection on = LastfmConnection::fromJson(
      parse(R"({"connected":true,"username":"heron","connectedAt":"2024-01-10T08:00:00Z"})"));
  EXPECT_EQ(on.connectedAt->timeSpec(), Qt::LocalTime);
  EXPECT_EQ(on.connectedAt, utc(2024, 1, 10, 8, 0));
  EXPECT_EQ(LastfmConnection::fromJson(on.toJson()), on);

  // A date that is not a string is no date; a string must be a date (else a format error).
  EXPECT_EQ(LastfmConnection::fromJson(parse(R"({"connected":true,"connectedAt":17})")).connectedAt,
            std::nullopt);
  EXPECT_EQ(formatError([] {
              LastfmConnection::fromJson(parse(R"({"connected":true,"connectedAt":"soon"})"));
            }),
            "\"connectedAt\": not an ISO-8601 date-time");
  EXPECT_EQ(readError([] { LastfmConnection::fromJson(parse(R"({"username":"x"})")); }).field(),
            "connected");
}

TEST_F(PeopleRecords, LastfmRecentTrackRoundTripsAndSearchesByArtistThenTrack) {
  const LastfmRecentTrack full{.trackName = "Teardrop",
                               .artistName = "Massive Attack",
                               .albumName = "Mezzanine",
                               .artworkUrl = "https://art",
                               .playedAt = utc(2024, 3, 1, 20, 15).toLocalTime(),
                               .nowPlaying = true,
                               .url = "https://last.fm/t"};
  const LastfmRecentTrack bare{.trackName = "A", .artistName = "B", .url = "https://last.fm/a"};
  EXPECT_EQ(full.toJson().dump(),
            R"({"trackName":"Teardrop","artistName":"Massive Attack","albumName":"Mezzanine",)"
            R"("artworkUrl":"https://art","playedAt":"2024-03-01T20:15:00.000Z",)"
            R"("nowPlaying":true,"url":"https://last.fm/t"})");
  EXPECT_EQ(bare.toJson().dump(),
            R"({"trackName":"A","artistName":"B","url":"https://last.fm/a"})");
  for (const LastfmRecentTrack& track : {full, bare}) {
    EXPECT_EQ(LastfmRecentTrack::fromJson(track.toJson()), track);
  }
  EXPECT_EQ(LastfmRecentTrack::fromJson(
                parse(R"({"trackName":"A","artistName":"B","url":"u","playedAt":false})"))
                .playedAt,
            std::nullopt);
  EXPECT_EQ(full.searchQuery(), "Massive Attack Teardrop");
}

TEST(LibraryAutoArchiveChoice, HoursAndResolve) {
  EXPECT_EQ(hoursOf(LibraryAutoArchive::manual), std::nullopt);
  EXPECT_EQ(hoursOf(LibraryAutoArchive::day), 24);
  EXPECT_EQ(hoursOf(LibraryAutoArchive::week), 168);
  EXPECT_EQ(hoursOf(LibraryAutoArchive::month), 720);

  const std::vector<std::pair<std::optional<int>, std::optional<LibraryAutoArchive>>> cases = {
      {std::nullopt, LibraryAutoArchive::manual},
      {24, LibraryAutoArchive::day},
      {168, LibraryAutoArchive::week},
      {720, LibraryAutoArchive::month},
      {48, std::nullopt},
      {0, std::nullopt},
  };
  for (const auto& [hours, expected] : cases) {
    EXPECT_EQ(resolveLibraryAutoArchive(hours), expected) << hours.value_or(-1);
  }
}

TEST(PersonNameShown, FallsBackOnlyForAnEmptyName) {
  EXPECT_EQ(PersonName::shown(QString(""), "heron_b"), "heron_b");
  EXPECT_EQ(PersonName::shown(std::nullopt, "heron_b"), "heron_b");
  EXPECT_EQ(PersonName::shown(QString("  "), "heron_b"), "  ");
  EXPECT_EQ(PersonName::shown(QString("Blue Heron"), "heron_b"), "Blue Heron");
}

}  // namespace
}  // namespace lyrette
