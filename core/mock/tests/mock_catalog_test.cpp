#include "core/mock/mock_catalog.h"
#include "core/mock/tests/mock_world_lookups.h"
#include "tests/support/testing.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace lyrette;
using lyrette::testing::title;

namespace {

Track trackAt(int n) {
  return MockCatalog::track(title(n));
}

QStringList platformsOf(const QList<MediaLink>& links) {
  QStringList ids;
  for (const auto& link : links) ids << link.platformId;
  return ids;
}

// A lower-case title whose slug has the wanted conversion seed.
QString titleWithSeed(int seed) {
  for (int length = 0; length < 40; ++length) {
    for (char a = 'a'; a <= 'z'; ++a) {
      for (char b = 'a'; b <= 'z'; ++b) {
        const QString text = QString(length, QChar('z')) + QChar(a) + QChar(b);
        if (MockCatalog::conversionSeed(text) == seed) return text;
      }
    }
  }
  return {};
}

TEST(MockCatalogTest, HoldsTwentyNineTracksAndFiveAlbumsOfTheFixedShape) {
  const QList<int> seconds = {245, 244, 229, 193, 240, 233, 252, 320, 337, 122,
                              203, 354, 326, 302, 258, 331, 318, 327, 253, 264,
                              178, 209, 429, 214, 236, 247, 221, 258, 402};
  ASSERT_EQ(MockCatalog::trackNames().size(), 29);
  QSet<QString> ids, artists;
  for (int n = 1; n <= 29; ++n) {
    const Track track = trackAt(n);
    SCOPED_TRACE(title(n).toStdString());
    EXPECT_EQ(track.id, "trk-" + MockCatalog::slugOf(title(n)));
    EXPECT_EQ(track.status, MediaStatus::ready);
    EXPECT_EQ(track.durationSeconds, seconds[n - 1]);
    EXPECT_EQ(track.sourcePlatformId, "SPOTIFY");
    EXPECT_EQ(track.trending, n == 11 || n == 22);
    ASSERT_TRUE(track.artworkUrl.has_value());
    ids << track.id;
    if (n <= 28) artists << *track.artistName;
  }
  EXPECT_EQ(ids.size(), 29);  // unique slugs
  EXPECT_EQ(artists.size(), 27);
  EXPECT_EQ(trackAt(10).artistName, trackAt(21).artistName);
  // The live version: T16's artist and artwork.
  EXPECT_EQ(trackAt(29).artistName, trackAt(16).artistName);
  EXPECT_EQ(trackAt(29).artworkUrl, trackAt(16).artworkUrl);
  EXPECT_NE(trackAt(29).artworkUrl, trackAt(15).artworkUrl);

  struct AlbumShape {
    int trackCount;
    int coverOf;
    bool dated;
  };
  const AlbumShape albums[] = {
      {10, 17, true}, {16, 22, true}, {16, 23, true}, {14, 11, true}, {9, 8, false}};
  ASSERT_EQ(MockCatalog::albumNames().size(), 5);
  for (int i = 0; i < 5; ++i) {
    const Album album = MockCatalog::album(MockCatalog::albumNames().at(i));
    SCOPED_TRACE(album.name->toStdString());
    EXPECT_EQ(album.id, "alb-" + MockCatalog::slugOf(*album.name));
    EXPECT_EQ(album.trackCount, albums[i].trackCount);
    EXPECT_EQ(album.artworkUrl, trackAt(albums[i].coverOf).artworkUrl);
    EXPECT_EQ(album.releaseDate.has_value(), albums[i].dated);
    EXPECT_FALSE(album.trending);
    EXPECT_FALSE(platformsOf(album.links).contains("YOUTUBE_MUSIC"));
    for (const auto& link : album.links) {
      EXPECT_FALSE(link.durationSeconds.has_value());
      EXPECT_TRUE(link.url.contains("/album/mock-" + album.id)) << link.url.toStdString();
    }
  }
  EXPECT_THROW(MockCatalog::track("No Such Song"), std::invalid_argument);
}

TEST(MockCatalogTest, SlugsAndSeeds) {
  EXPECT_EQ(MockCatalog::slugOf("Salt and Cedar"), "salt-and-cedar");
  EXPECT_EQ(MockCatalog::slugOf("Elm & Ash"), "elm-ash");
  EXPECT_EQ(MockCatalog::slugOf("Why?"), "why-");  // trailing punctuation leaves a "-"
  EXPECT_EQ(MockCatalog::slugOf("SALT, and cedar"), MockCatalog::slugOf("salt and Cedar"));
  EXPECT_EQ(MockCatalog::conversionSeed(""), 0);
  EXPECT_EQ(MockCatalog::conversionSeed("a"), 97);
  // 10 units of "z" (122) sum to 1220, which is 223 modulo 997.
  EXPECT_EQ(MockCatalog::conversionSeed(QString(10, QChar('z'))), 223);
}

TEST(MockCatalogTest, TheSeedDecidesWhichPlatformsOfferATrack) {
  struct Case {
    int seed;
    QStringList platforms;
  };
  const Case cases[] = {
      {12, {"SPOTIFY", "YOUTUBE_MUSIC"}},
      {0, {"SPOTIFY", "DEEZER", "TIDAL", "YOUTUBE_MUSIC"}},
      {1, {"SPOTIFY", "APPLE_MUSIC", "YANDEX", "YOUTUBE_MUSIC"}},
      {35, {"SPOTIFY", "APPLE_MUSIC", "YANDEX", "DEEZER", "TIDAL", "YOUTUBE_MUSIC"}},
  };
  for (const Case& c : cases) {
    const QString name = titleWithSeed(c.seed);
    ASSERT_FALSE(name.isEmpty());
    const Track track = MockCatalog::build(name, "Someone", 200);
    EXPECT_EQ(platformsOf(track.links), c.platforms) << c.seed;
    const QString id = "trk-" + name;
    for (const auto& link : track.links) {
      EXPECT_TRUE(link.url.contains("mock-" + id)) << link.url.toStdString();
      EXPECT_EQ(link.artistName, "Someone");
      if (link.platformId == "YOUTUBE_MUSIC") {
        EXPECT_EQ(link.url, "https://music.youtube.com/watch?v=mock-" + id);
        EXPECT_EQ(link.name, name + " (Official Video)");
        EXPECT_FALSE(link.durationSeconds.has_value());
        // The preview is the artwork of the base title at seed modulo 28.
        EXPECT_EQ(link.artworkUrl, trackAt(c.seed % 28 + 1).artworkUrl);
      } else {
        EXPECT_EQ(link.name, name);
        EXPECT_EQ(link.durationSeconds, 200);
        const QString path = link.platformId == "TIDAL" ? "/browse/track/mock-" : "/track/mock-";
        EXPECT_TRUE(link.url.endsWith(path + id)) << link.url.toStdString();
      }
    }
  }
}

TEST(MockCatalogTest, DetectsThePlatformByTheFirstMatchingDomain) {
  struct Case {
    const char* url;
    std::optional<QString> platform;
  };
  const Case cases[] = {
      {"https://open.spotify.com/track/abc", "SPOTIFY"},
      {"https://music.apple.com/us/album/x/1?i=2", "APPLE_MUSIC"},
      {"https://music.youtube.com/watch?v=abc", "YOUTUBE_MUSIC"},  // through the video domain
      {"https://www.youtube.com/watch?v=abc", "YOUTUBE_MUSIC"},
      {"https://youtu.be/abc", "YOUTUBE_MUSIC"},
      {"https://tidal.com/browse/track/1", "TIDAL"},
      {"https://www.deezer.com/track/1", "DEEZER"},
      {"https://music.yandex.ru/album/1/track/2", "YANDEX"},
      {"https://music.yandex.com/album/1", "YANDEX"},
      {"https://www.deezer.com/?from=https://open.spotify.com", "SPOTIFY"},  // earlier test wins
      {"https://OPEN.SPOTIFY.COM/track/abc", std::nullopt},                  // case-sensitive
      {"https://example.com/album/1", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MockCatalog::detectPlatformFromUrl(c.url), c.platform) << c.url;
  }
}

TEST(MockCatalogTest, TellsAlbumLinks) {
  struct Case {
    const char* text;
    bool album;
  };
  const Case cases[] = {
      {"https://open.spotify.com/album/abc", true},
      {"  https://open.spotify.com/album/abc  ", true},
      {"https://music.apple.com/us/album/name/123", true},
      {"https://music.apple.com/us/album/name/123?i=456", false},  // a song inside the album page
      {"https://music.yandex.ru/album/1", true},
      {"https://music.yandex.ru/album/1/track/2", false},
      {"https://www.deezer.com/en/albums/9", true},
      {"https://example.com/album/1", true},  // no platform
      {"https://open.spotify.com/track/abc", false},
      {"https://open.spotify.com/albumx/abc", false},
      {"", false},
      {"http://[::1", false},  // unreadable
  };
  for (const Case& c : cases) EXPECT_EQ(MockCatalog::isAlbumUrl(c.text), c.album) << c.text;
}

TEST(MockCatalogTest, SearchAnswersTheFirstMatchOnDeezerAndYandex) {
  const Track t16 = trackAt(16), t29 = trackAt(29), t1 = trackAt(1);

  // One ordinary track: both links, each carrying the track's names and duration.
  auto hits = MockCatalog::searchTracks("  PAPER   lanterns ");
  ASSERT_EQ(hits.size(), 1);
  EXPECT_EQ(hits[0].name, *t1.name);
  EXPECT_EQ(hits[0].artistName, *t1.artistName);
  EXPECT_EQ(hits[0].artworkUrl, t1.artworkUrl);
  EXPECT_EQ(hits[0].durationSeconds, t1.durationSeconds);
  EXPECT_FALSE(hits[0].isrc.has_value());
  ASSERT_EQ(platformsOf(hits[0].links), (QStringList{"DEEZER", "YANDEX"}));
  EXPECT_EQ(hits[0].links[0].url, "https://www.deezer.com/track/mock-" + t1.id);
  EXPECT_EQ(hits[0].links[1].url, "https://music.yandex.ru/track/mock-" + t1.id);
  EXPECT_EQ(hits[0].links[1].durationSeconds, t1.durationSeconds);

  // Words may come from the artist too; several matches answer only the first.
  EXPECT_EQ(MockCatalog::searchTracks("paper").value(0).name, title(1));
  EXPECT_EQ(MockCatalog::searchTracks("moon dusk").value(0).name, title(17));

  // The song with a live version: one recording on each platform.
  hits = MockCatalog::searchTracks(t16.name->toLower());
  ASSERT_EQ(hits.size(), 2);
  EXPECT_EQ(hits[0].name, *t16.name);
  EXPECT_EQ(platformsOf(hits[0].links), QStringList{"DEEZER"});
  EXPECT_EQ(hits[1].name, *t29.name);
  EXPECT_EQ(hits[1].durationSeconds, 402);
  EXPECT_EQ(platformsOf(hits[1].links), QStringList{"YANDEX"});
  EXPECT_EQ(hits[1].links[0].url, "https://music.yandex.ru/track/mock-" + t29.id);

  // With "live" it is the live version alone, on both.
  hits = MockCatalog::searchTracks(*t16.name + " live");
  ASSERT_EQ(hits.size(), 1);
  EXPECT_EQ(hits[0].name, *t29.name);
  EXPECT_EQ(platformsOf(hits[0].links), (QStringList{"DEEZER", "YANDEX"}));

  EXPECT_TRUE(MockCatalog::searchTracks("   ").isEmpty());
  EXPECT_TRUE(MockCatalog::searchTracks("").isEmpty());
  EXPECT_TRUE(MockCatalog::searchTracks("paper zebra").isEmpty());
}

TEST(MockCatalogTest, EveryOwnUrlResolvesBackToItsItem) {
  int checked = 0;
  auto expectOwn = [&](const QString& url, const Media& item) {
    const auto found = MockCatalog::mediaByOwnUrl(url);
    ASSERT_TRUE(found.has_value()) << url.toStdString();
    EXPECT_EQ(*found, item) << url.toStdString();
    ++checked;
  };
  for (const QString& name : MockCatalog::trackNames()) {
    const Track track = MockCatalog::track(name);
    for (const auto& link : track.links) expectOwn(link.url, track);
    for (const auto& hit : MockCatalog::searchTracks(name)) {
      for (const auto& link : hit.links) {
        expectOwn(link.url, *MockCatalog::mediaByOwnUrl(link.url));
        EXPECT_EQ(MockCatalog::mediaByOwnUrl(link.url)->core().name, hit.name);
      }
    }
  }
  for (const QString& name : MockCatalog::albumNames()) {
    const Album album = MockCatalog::album(name);
    for (const auto& link : album.links) expectOwn(link.url, album);
    EXPECT_EQ(MockCatalog::mediaById(album.id), Media(album));
  }
  EXPECT_GT(checked, 29 * 3);

  EXPECT_FALSE(MockCatalog::mediaByOwnUrl("https://open.spotify.com/track/mock-trk-not-a-song"));
  EXPECT_FALSE(MockCatalog::mediaByOwnUrl("https://open.spotify.com/track/trk-paper-lanterns"));
  EXPECT_FALSE(MockCatalog::mediaById("trk-nothing").has_value());
}

TEST(MockCatalogTest, AvatarsRefsAndStablePicks) {
  EXPECT_EQ(MockCatalog::avatarFor("me"), "https://i.pravatar.cc/300?img=32");
  EXPECT_EQ(MockCatalog::avatarFor("user-maya"), "https://i.pravatar.cc/300?img=12");
  EXPECT_EQ(MockCatalog::avatarFor("user-zoe"), "https://i.pravatar.cc/300?img=8");
  EXPECT_EQ(MockCatalog::avatarFor("user-mira"), "https://i.pravatar.cc/300?img=17");
  EXPECT_FALSE(MockCatalog::avatarFor("user-gone").has_value());

  const CorrespondentRef ref = MockCatalog::refFor("user-leo", "Leo");
  EXPECT_EQ(ref, (CorrespondentRef{"user-leo", "Leo", "https://i.pravatar.cc/300?img=7", false}));

  const QList<QString> pool = {"a", "b", "c"};
  // "a" is 97, 97 % 3 == 1.
  EXPECT_EQ(MockCatalog::stablePick(pool, "a"), "b");
  EXPECT_EQ(MockCatalog::stablePick(pool, "https://x/y"),
            MockCatalog::stablePick(pool, "https://x/y"));
  EXPECT_THROW(MockCatalog::stablePick(QList<QString>{}, "a"), std::invalid_argument);

  EXPECT_EQ(MockCatalog::recentPlayTitles(),
            (QStringList{title(19), title(8), title(18), title(9), title(21), title(15), title(23),
                         title(14), title(16), title(22)}));
  EXPECT_EQ(MockCatalog::foreignTrackTitles(),
            (QStringList{title(24), title(25), title(26), title(28)}));
  EXPECT_EQ(MockCatalog::foreignAlbumNames(), MockCatalog::albumNames().mid(2));
}

}  // namespace
