#include <functional>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>
#include <QSet>

#include "core/data/models/media.h"
#include "core/data/models/platform.h"
#include "core/data/models/tests/json_test_support.h"
#include "core/data/models/track_search_result.h"
#include "core/data/sources/remote/transport_exceptions.h"

namespace lyrette {
namespace {

using testing::parse;
using testing::readError;

MediaLink spotifyLink() {
  return MediaLink{.platformId = "SPOTIFY",
                   .url = "https://open.spotify.com/track/1",
                   .name = "Teardrop",
                   .artistName = "Massive Attack",
                   .artworkUrl = "https://i.scdn.co/1.jpg",
                   .durationSeconds = 331};
}

MediaLink bareLink(const QString& platformId, const QString& url) {
  return MediaLink{.platformId = platformId, .url = url};
}

Track fullTrack() {
  Track track;
  track.id = "t1";
  track.status = MediaStatus::ready;
  track.name = "Teardrop";
  track.artistName = "Massive Attack";
  track.artworkUrl = "https://img.example/t1.jpg";
  track.sourcePlatformId = "SPOTIFY";
  track.trending = true;
  track.links = {spotifyLink(), bareLink("DEEZER", "https://deezer.com/track/9")};
  track.durationSeconds = 330;
  return track;
}

Album fullAlbum() {
  Album album;
  album.id = "a1";
  album.status = MediaStatus::failed;
  album.name = "Mezzanine";
  album.artistName = "Massive Attack";
  album.links = {bareLink("APPLE_MUSIC", "https://music.apple.com/album/2")};
  album.trackCount = 11;
  album.releaseDate = QDate(1998, 4, 20);
  return album;
}

Track bareTrack(const QString& id) {
  Track track;
  track.id = id;
  return track;
}

TEST(MediaJson, EveryKindRoundTripsThroughItsEnvelope) {
  Album bareAlbum;
  bareAlbum.id = "a2";
  const std::vector<Media> items = {fullTrack(), bareTrack("t2"), fullAlbum(), bareAlbum};
  for (const Media& item : items) {
    const Json written = item.toJson();
    EXPECT_EQ(Media::fromJson(written), item) << written.dump();
    // Through text too: what the cache stores and the server sends.
    EXPECT_EQ(Media::fromJson(Json::parse(written.dump())), item);
  }
}

TEST(MediaJson, WritesKeysInOrderAndLeavesOutNullsAndFalseFlags) {
  EXPECT_EQ(Media(fullTrack()).toJson().dump(),
            R"({"kind":"track","track":{"id":"t1","status":"ready","name":"Teardrop",)"
            R"("artistName":"Massive Attack","artworkUrl":"https://img.example/t1.jpg",)"
            R"("sourcePlatformId":"SPOTIFY","trending":true,"links":[{"platformId":"SPOTIFY",)"
            R"("url":"https://open.spotify.com/track/1","name":"Teardrop",)"
            R"("artistName":"Massive Attack","artworkUrl":"https://i.scdn.co/1.jpg",)"
            R"("durationSeconds":331},{"platformId":"DEEZER","url":"https://deezer.com/track/9"}],)"
            R"("durationSeconds":330}})");
  EXPECT_EQ(Media(fullAlbum()).toJson().dump(),
            R"({"kind":"album","album":{"id":"a1","status":"failed","name":"Mezzanine",)"
            R"("artistName":"Massive Attack","links":[{"platformId":"APPLE_MUSIC",)"
            R"("url":"https://music.apple.com/album/2"}],"trackCount":11,)"
            R"("releaseDate":"1998-04-20"}})");
}

TEST(MediaJson, PayloadWithOnlyAnIdIsAPendingTrackWithNothingElse) {
  const Media media = Media::fromJson(parse(R"({"kind":"track","track":{"id":"t9"}})"));
  ASSERT_NE(media.track(), nullptr);
  EXPECT_EQ(media.album(), nullptr);
  EXPECT_EQ(*media.track(), bareTrack("t9"));
  EXPECT_EQ(media.core().status, MediaStatus::pending);
  EXPECT_FALSE(media.core().trending);
  EXPECT_TRUE(media.core().links.isEmpty());
  EXPECT_EQ(media.payloadJson().dump(), R"({"id":"t9","status":"pending","links":[]})");
}

TEST(MediaJson, LetterRecordsCarryTheEnvelopeAmongTheirOwnKeys) {
  const Media media = Media::fromJson(
      parse(R"({"id":"letter-1","note":"for you","kind":"album","album":{"id":"a3"}})"));
  EXPECT_EQ(media.kind(), MediaKind::album);
  EXPECT_EQ(media.core().id, "a3");
}

TEST(MediaJson, StatusTokensMatchExactlyElsePending) {
  const std::vector<std::pair<const char*, MediaStatus>> cases = {
      {R"("ready")", MediaStatus::ready},
      {R"("failed")", MediaStatus::failed},
      {R"("pending")", MediaStatus::pending},
      {R"("Ready")", MediaStatus::pending},
      {R"("resolved")", MediaStatus::pending},
      {"null", MediaStatus::pending},
      {"1", MediaStatus::pending},
  };
  for (const auto& [status, expected] : cases) {
    const std::string text = std::string(R"({"id":"t","status":)") + status + "}";
    EXPECT_EQ(Track::fromJson(Json::parse(text)).status, expected) << status;
  }
}

TEST(MediaJson, EnvelopeFailuresNameTheKeyOrTheKind) {
  struct Case {
    const char* json;
    std::string field;
    std::string message;
  };
  const std::vector<Case> cases = {
      {R"({"track":{"id":"t"}})", "kind", R"("kind": missing, expected string)"},
      {R"({"kind":3,"track":{"id":"t"}})", "kind", R"("kind": found integer, expected string)"},
      {R"({"kind":"track"})", "track", R"("track": missing, expected object)"},
      {R"({"kind":"album","album":[]})", "album", R"("album": found array, expected object)"},
      {R"({"kind":"track","track":{"name":"x"}})", "track.id",
       R"("track.id": missing, expected string)"},
      {R"([{"kind":"track"}])", "", "found array, expected media object"},
  };
  for (const Case& c : cases) {
    const JsonReadError error = readError([&] { Media::fromJson(parse(c.json)); });
    EXPECT_EQ(error.field(), c.field) << c.json;
    EXPECT_STREQ(error.what(), c.message.c_str()) << c.json;
  }
  // An unknown kind, or a known one in another letter case, is a format error.
  for (const char* kind : {"video", "Track", "ALBUM", ""}) {
    const Json json = {{"kind", kind}, {"track", {{"id", "t"}}}};
    try {
      Media::fromJson(json);
      ADD_FAILURE() << kind;
    } catch (const FormatException& error) {
      EXPECT_EQ(error.message(), QStringLiteral("Unknown media kind: ") + kind);
    } catch (...) {
      ADD_FAILURE() << "not a format error: " << kind;
    }
  }
}

TEST(MediaJson, TypedFieldsRefuseOtherTypesNamingFoundAndExpected) {
  struct Case {
    const char* payload;
    std::string message;
  };
  const std::vector<Case> cases = {
      {R"({"id":"t","durationSeconds":"200"})",
       R"("durationSeconds": found string, expected integer)"},
      {R"({"id":"t","durationSeconds":200.0})",
       R"("durationSeconds": found double, expected integer)"},
      {R"({"id":"t","durationSeconds":3000000000})", R"("durationSeconds": integer out of range)"},
      {R"({"id":"t","trending":"true"})", R"("trending": found string, expected boolean)"},
      {R"({"id":"t","name":5})", R"("name": found integer, expected string)"},
      {R"({"id":null})", R"("id": found null, expected string)"},
      {R"({"id":7})", R"("id": found integer, expected string)"},
  };
  for (const Case& c : cases) {
    const JsonReadError error = readError([&] { Track::fromJson(parse(c.payload)); });
    EXPECT_STREQ(error.what(), c.message.c_str()) << c.payload;
  }
  // Negative and zero integers are integers; nulls of optional keys are absent.
  const Track track =
      Track::fromJson(parse(R"({"id":"t","durationSeconds":-1,"name":null,"trending":null})"));
  EXPECT_EQ(track.durationSeconds, -1);
  EXPECT_EQ(track.name, std::nullopt);
  EXPECT_FALSE(track.trending);

  const Track notTrending = Track::fromJson(parse(R"({"id":"t","trending":false})"));
  EXPECT_FALSE(notTrending.trending);
  EXPECT_FALSE(notTrending.payloadJson().contains("trending"));
}

TEST(MediaJson, PayloadLinksAreLenientButALinkObjectIsReadStrictly) {
  const std::vector<const char*> emptied = {
      R"({"id":"t"})",
      R"({"id":"t","links":null})",
      R"({"id":"t","links":"https://x"})",
      R"({"id":"t","links":[{"platformId":"SPOTIFY","url":"https://s"},5]})",
  };
  for (const char* payload : emptied) {
    EXPECT_TRUE(Track::fromJson(parse(payload)).links.isEmpty()) << payload;
  }
  const JsonReadError error = readError([] {
    Media::fromJson(parse(R"({"kind":"track","track":{"id":"t","links":[)"
                          R"({"platformId":"A","url":"https://a"},{"platformId":"B"}]}})"));
  });
  EXPECT_EQ(error.field(), "track.links[1].url");
  EXPECT_STREQ(error.what(), R"("track.links[1].url": missing, expected string)");
}

TEST(MediaJson, AlbumReleaseDateKeepsTheCalendarDate) {
  struct Case {
    const char* releaseDate;
    std::optional<QDate> expected;
    const char* written;  // null: no key
  };
  const std::vector<Case> cases = {
      {R"("2021-03-04")", QDate(2021, 3, 4), "2021-03-04"},
      {R"("0999-12-31")", QDate(999, 12, 31), "0999-12-31"},
      {R"("2021-03-04T10:00:00Z")", QDate(2021, 3, 4), "2021-03-04"},
      // A moment with an offset names the date of that moment in UTC.
      {R"("2021-03-04T23:30:00-02:00")", QDate(2021, 3, 5), "2021-03-05"},
      {R"("not a date")", std::nullopt, nullptr},
      {R"("2021-02-30")", std::nullopt, nullptr},
      {R"("")", std::nullopt, nullptr},
      {"null", std::nullopt, nullptr},
  };
  for (const Case& c : cases) {
    const std::string text = std::string(R"({"id":"a","releaseDate":)") + c.releaseDate + "}";
    const Album album = Album::fromJson(Json::parse(text));
    EXPECT_EQ(album.releaseDate, c.expected) << c.releaseDate;
    const Json payload = album.payloadJson();
    if (c.written) {
      EXPECT_EQ(payload.value("releaseDate", ""), c.written);
    } else {
      EXPECT_FALSE(payload.contains("releaseDate")) << c.releaseDate;
    }
  }
  const JsonReadError error =
      readError([] { Album::fromJson(parse(R"({"id":"a","releaseDate":20210304})")); });
  EXPECT_EQ(error.field(), "releaseDate");
  const JsonReadError count =
      readError([] { Album::fromJson(parse(R"({"id":"a","trackCount":11.0})")); });
  EXPECT_EQ(count.field(), "trackCount");
}

TEST(MediaLinks, LinkOnFindsTheFirstLinkOfAPlatformAndLensNeedsItsOwnName) {
  Track track = bareTrack("t");
  track.links = {bareLink("DEEZER", "https://deezer/1"), spotifyLink(),
                 bareLink("DEEZER", "https://deezer/2")};
  EXPECT_EQ(track.linkOn("DEEZER"), bareLink("DEEZER", "https://deezer/1"));
  EXPECT_EQ(track.linkFor("DEEZER"), "https://deezer/1");
  EXPECT_EQ(track.linkOn("deezer"), std::nullopt);  // exact identifiers
  EXPECT_EQ(track.linkFor("TIDAL"), std::nullopt);

  // The Deezer link carries no name of its own, so there is no lens, yet it still opens.
  EXPECT_EQ(track.lensOn(QString("DEEZER")), std::nullopt);
  EXPECT_EQ(track.lensOn(QString("SPOTIFY")), spotifyLink());
  EXPECT_EQ(track.lensOn(std::nullopt), std::nullopt);
  EXPECT_EQ(track.lensOn(QString("TIDAL")), std::nullopt);

  const Media media = track;
  EXPECT_EQ(media.core().linkFor("SPOTIFY"), "https://open.spotify.com/track/1");
}

TEST(MediaCopies, ThroughTakesTheLinksNamesNullsIncluded) {
  const MediaLink lens{.platformId = "SPOTIFY",
                       .url = "https://s",
                       .name = "Teardrop (Remastered)",
                       .artistName = std::nullopt,
                       .artworkUrl = "https://s/art.jpg",
                       .durationSeconds = std::nullopt};
  const Track track = fullTrack().through(lens);
  EXPECT_EQ(track.name, "Teardrop (Remastered)");
  EXPECT_EQ(track.artistName, std::nullopt);
  EXPECT_EQ(track.artworkUrl, "https://s/art.jpg");
  EXPECT_EQ(track.durationSeconds, std::nullopt);
  // Everything else stays.
  EXPECT_EQ(track.copyWith({.name = fullTrack().name,
                            .artistName = fullTrack().artistName,
                            .artworkUrl = fullTrack().artworkUrl,
                            .durationSeconds = fullTrack().durationSeconds}),
            fullTrack());

  const Album album = fullAlbum().through(lens);
  EXPECT_EQ(album.name, "Teardrop (Remastered)");
  EXPECT_EQ(album.artistName, std::nullopt);
  EXPECT_EQ(album.trackCount, 11);
  EXPECT_EQ(album.releaseDate, QDate(1998, 4, 20));
}

TEST(MediaCopies, CopyWithSetsClearsOrKeepsEachField) {
  const Track original = fullTrack();
  EXPECT_EQ(original.copyWith({}), original);

  const Track copy = original.copyWith({.id = QString("t2"),
                                        .artworkUrl = std::nullopt,
                                        .sourcePlatformId = std::nullopt,
                                        .links = QList<MediaLink>{}});
  EXPECT_EQ(copy.id, "t2");
  EXPECT_EQ(copy.artworkUrl, std::nullopt);
  EXPECT_EQ(copy.sourcePlatformId, std::nullopt);
  EXPECT_TRUE(copy.links.isEmpty());
  EXPECT_EQ(copy.name, original.name);
  EXPECT_EQ(copy.durationSeconds, original.durationSeconds);
  EXPECT_EQ(copy.status, MediaStatus::ready);
  EXPECT_TRUE(copy.trending);

  const Album album = fullAlbum().copyWith({.name = std::nullopt});
  EXPECT_EQ(album.name, std::nullopt);
  EXPECT_EQ(album.trackCount, 11);
  EXPECT_EQ(album.releaseDate, QDate(1998, 4, 20));
  EXPECT_EQ(album.status, MediaStatus::failed);
}

TEST(MediaEquality, ComparesEveryFieldAndNeverATrackWithAnAlbum) {
  Album album;
  album.id = "same";
  EXPECT_NE(Media(bareTrack("same")), Media(album));

  Track reordered = fullTrack();
  std::swap(reordered.links[0], reordered.links[1]);
  EXPECT_NE(reordered, fullTrack());

  const std::vector<std::function<void(Track&)>> changes = {
      [](Track& t) { t.id = "other"; },
      [](Track& t) { t.status = MediaStatus::pending; },
      [](Track& t) { t.name = std::nullopt; },
      [](Track& t) { t.artistName = "Other"; },
      [](Track& t) { t.artworkUrl = std::nullopt; },
      [](Track& t) { t.sourcePlatformId = "DEEZER"; },
      [](Track& t) { t.trending = false; },
      [](Track& t) { t.links[1].name = "x"; },
      [](Track& t) { t.durationSeconds = 1; },
  };
  for (std::size_t i = 0; i < changes.size(); ++i) {
    Track changed = fullTrack();
    changes[i](changed);
    EXPECT_NE(changed, fullTrack()) << "change " << i;
    EXPECT_NE(Media(changed), Media(fullTrack())) << "change " << i;
  }
}

TEST(MediaEquality, EqualRecordsHashAlike) {
  Album bareAlbum;
  bareAlbum.id = "a2";
  const std::vector<Media> items = {fullTrack(), bareTrack("t2"), fullAlbum(), bareAlbum};
  QSet<Media> set;
  for (const Media& item : items) {
    const Media read = Media::fromJson(Json::parse(item.toJson().dump()));
    EXPECT_EQ(qHash(read, 7), qHash(item, 7));
    set.insert(item);
    set.insert(read);
  }
  EXPECT_EQ(set.size(), 4);

  const TrackSearchResult result{.name = "A", .artistName = "B", .links = {spotifyLink()}};
  EXPECT_EQ(qHash(TrackSearchResult::fromJson(result.toJson())), qHash(result));
  const Platform platform{.id = "S", .name = "S", .logoUrl = "https://l", .order = 1};
  EXPECT_EQ(qHash(Platform::fromJson(platform.toJson())), qHash(platform));
}

TEST(TrackSearchResultJson, RoundTripsAndReadsItsLinksStrictly) {
  const TrackSearchResult full{.name = "Teardrop",
                               .artistName = "Massive Attack",
                               .artworkUrl = "https://art",
                               .durationSeconds = 330,
                               .isrc = "GBAAA9800123",
                               .links = {spotifyLink(), bareLink("DEEZER", "https://d")}};
  const TrackSearchResult bare{.name = "A", .artistName = "B", .links = {}};
  for (const TrackSearchResult& result : {full, bare}) {
    EXPECT_EQ(TrackSearchResult::fromJson(Json::parse(result.toJson().dump())), result);
  }
  EXPECT_EQ(bare.toJson().dump(), R"({"name":"A","artistName":"B","links":[]})");

  struct Case {
    const char* json;
    std::string field;
  };
  const std::vector<Case> cases = {
      {R"({"name":"A","artistName":"B"})", "links"},
      {R"({"name":"A","artistName":"B","links":"x"})", "links"},
      {R"({"name":"A","artistName":"B","links":[{"platformId":"S","url":"https://s"},5]})",
       "links[1]"},
      {R"({"name":"A","links":[]})", "artistName"},
      {R"({"name":"A","artistName":"B","links":[],"isrc":1})", "isrc"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(readError([&] { TrackSearchResult::fromJson(parse(c.json)); }).field(), c.field)
        << c.json;
  }
}

TEST(TrackSearchResultJson, ResolvesThroughTheFirstLinkAndKeysByFoldedNames) {
  const TrackSearchResult result{
      .name = "A", .artistName = "B", .links = {bareLink("DEEZER", "https://d"), spotifyLink()}};
  EXPECT_EQ(result.resolveUrl(), "https://d");
  const TrackSearchResult without{.name = "A", .artistName = "B", .links = {}};
  EXPECT_THROW(without.resolveUrl(), std::logic_error);

  EXPECT_EQ(TrackSearchResult::matchKeyOf("  Ёлка ", " ABBA  "), QString::fromUtf8("елка|abba"));
  EXPECT_EQ(TrackSearchResult::matchKeyOf("Teardrop", "Massive Attack"),
            TrackSearchResult::matchKeyOf("TEARDROP ", "massive attack"));
}

TEST(PlatformJson, RoundTripsRequiresEveryKeyAndPrintsItself) {
  const Platform platform{
      .id = "APPLE_MUSIC", .name = "Apple Music", .logoUrl = "https://logo", .order = 2};
  EXPECT_EQ(platform.toJson().dump(),
            R"({"id":"APPLE_MUSIC","name":"Apple Music","logoUrl":"https://logo","order":2})");
  EXPECT_EQ(Platform::fromJson(platform.toJson()), platform);
  EXPECT_EQ(platform.toString(), "Platform(id: APPLE_MUSIC, name: Apple Music)");

  const std::vector<std::pair<const char*, std::string>> cases = {
      {R"({"id":"S","name":"S","logoUrl":"https://l"})", "order"},
      {R"({"id":"S","name":"S","logoUrl":"https://l","order":1.5})", "order"},
      {R"({"id":"S","name":"S","logoUrl":"https://l","order":"1"})", "order"},
      {R"({"id":"S","name":"S","order":1})", "logoUrl"},
      {R"({"id":"S","name":null,"logoUrl":"https://l","order":1})", "name"},
  };
  for (const auto& [json, field] : cases) {
    EXPECT_EQ(readError([&] { Platform::fromJson(parse(json)); }).field(), field) << json;
  }
}

TEST(MediaLinkJson, OnlyPlatformAndUrlAreRequired) {
  EXPECT_EQ(bareLink("S", "https://s").toJson().dump(), R"({"platformId":"S","url":"https://s"})");
  EXPECT_EQ(MediaLink::fromJson(spotifyLink().toJson()), spotifyLink());
  EXPECT_EQ(readError([] { MediaLink::fromJson(parse(R"({"url":"https://s"})")); }).field(),
            "platformId");
}

}  // namespace
}  // namespace lyrette
