#include "core/mock/mock_catalog.h"

#include <QHash>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

namespace lyrette {

namespace {

struct BaseTrack {
  const char* title;
  const char* artist;
  int seconds;
};

// Sample data. The 10th and 21st share an artist, the 16th has a live version, the 11th and
// 22nd trend.
constexpr BaseTrack kBaseTracks[] = {
    {"Paper Lanterns", "Mara Quell", 245},
    {"Northbound Static", "The Velvet Hours", 244},
    {"Glass Harbor", "Juniper Vale", 229},
    {"Small Hours Waltz", "Otis Brandt", 193},
    {"Copper Sky", "Nadia Forde", 240},
    {"Salt and Cedar", "Harrow Lane", 233},
    {"Midnight Arcade", "Neon Pilgrims", 252},
    {"Slow River Song", "Elm & Ash", 320},
    {"Quiet Engines", "Tomas Reyes", 337},
    {"Little Thunder", "Bea Kowalski", 122},
    {"Gold Rush Radio", "Sunset Machine", 203},
    {"Wildflower Code", "Ivy Marlowe", 354},
    {"Orbit Lullaby", "Kepler Choir", 326},
    {"Rain on Tin", "Cass Whitford", 302},
    {"Hollow Bones", "The Lamplighters", 258},
    {"Ember Hymn", "Solenne Ray", 331},
    {"Paper Moon Drive", "Dusk Motel", 318},
    {"Violet Hour", "Ruth Calloway", 327},
    {"Tidewater", "Finn Ashby", 253},
    {"Kite Season", "Poppy Lanes", 264},
    {"Fireside Letters", "Bea Kowalski", 178},
    {"Heatwave Parade", "Coral Youth", 209},
    {"Long Way Down the Valley", "Amos Greer", 429},
    {"Neon Orchard", "Lumen Twins", 214},
    {"Snowfall Telegraph", "Greta Nils", 236},
    {"Marble Heart", "Dario Senn", 247},
    {"Static Bloom", "Yara Okafor", 221},
    {"Last Train Home", "Wes Calder", 258},
};
constexpr int kBaseCount = int(std::size(kBaseTracks));
static_assert(kBaseCount == 28);

constexpr auto kLiveTitle = "Ember Hymn (Live)";
constexpr int kLiveSeconds = 402;

struct BaseAlbum {
  const char* name;
  const char* artist;
  const char* coverTitle;
  const char* releaseDate;  // empty: none
  int trackCount;
};

constexpr BaseAlbum kBaseAlbums[] = {
    {"Lantern Season", "Dusk Motel", "Paper Moon Drive", "2021-09-17", 10},
    {"Heat and Parade", "Coral Youth", "Heatwave Parade", "2023-06-02", 16},
    {"Valley Records", "Amos Greer", "Long Way Down the Valley", "2019-03-08", 16},
    {"Radio Gold", "Sunset Machine", "Gold Rush Radio", "2024-02-23", 14},
    {"River Sessions", "Elm & Ash", "Slow River Song", "", 9},
};

constexpr QLatin1String kAvatarOrigin("https://i.pravatar.cc");

struct AvatarEntry {
  const char* id;
  int picture;
};

// "me", the ten friends, then the four invite joiners.
constexpr AvatarEntry kAvatars[] = {
    {"me", 32},        {"user-maya", 12}, {"user-leo", 7},    {"user-nora", 3},  {"user-sam", 21},
    {"user-iris", 16}, {"user-theo", 13}, {"user-jonas", 52}, {"user-ruby", 23}, {"user-omar", 11},
    {"user-zoe", 8},   {"user-kai", 5},   {"user-lena", 14},  {"user-felix", 9}, {"user-mira", 17},
};

// Each service's own web origin.
constexpr QLatin1String kSpotify("https://open.spotify.com");
constexpr QLatin1String kAppleMusic("https://music.apple.com");
constexpr QLatin1String kYandex("https://music.yandex.ru");
constexpr QLatin1String kDeezer("https://www.deezer.com");
constexpr QLatin1String kTidal("https://tidal.com");
constexpr QLatin1String kYoutubeMusic("https://music.youtube.com");

QString artworkUrlFor(const QString& title) {
  return QStringLiteral("https://picsum.photos/seed/%1/600/600").arg(MockCatalog::slugOf(title));
}

// The cover pictures of the base titles, in table order; tracks and albums are built over it.
struct ArtworkTable {
  QStringList titles;
  QHash<QString, QString> urls;
};

const ArtworkTable& artworkTable() {
  static const ArtworkTable table = [] {
    ArtworkTable t;
    for (const auto& base : kBaseTracks) {
      const QString title = QString::fromUtf8(base.title);
      t.titles << title;
      t.urls.insert(title, artworkUrlFor(title));
    }
    return t;
  }();
  return table;
}

struct Catalog {
  QStringList trackNames;
  QList<Track> tracks;
  QHash<QString, qsizetype> trackIndex;
  QStringList albumNames;
  QList<Album> albums;
  QHash<QString, qsizetype> albumIndex;
  QHash<QString, QString> liveVersions;
  QHash<QString, QString> avatars;
};

QList<MediaLink> linksFor(const QString& id, const QString& name, const QString& artist,
                          const std::optional<QString>& artwork, std::optional<int> seconds,
                          int seed, bool withVideo) {
  const bool isTrack = id.startsWith(QLatin1String("trk-"));
  const QString kind = isTrack ? QStringLiteral("track") : QStringLiteral("album");
  const QString path = QStringLiteral("/%1/mock-%2").arg(kind, id);
  auto link = [&](const char* platformId, const QString& url) {
    return MediaLink{QString::fromLatin1(platformId), url, name, artist, artwork, seconds};
  };
  QList<MediaLink> links;
  links << link("SPOTIFY", kSpotify + path);
  if (seed % 3 != 0) links << link("APPLE_MUSIC", kAppleMusic + path);
  if (seed % 4 != 0) links << link("YANDEX", kYandex + path);
  if (seed % 5 == 0) links << link("DEEZER", kDeezer + path);
  if (seed % 7 == 0) links << link("TIDAL", kTidal + QStringLiteral("/browse") + path);
  if (withVideo) {
    const auto& titles = artworkTable().titles;
    const QString preview = artworkTable().urls.value(titles.at(seed % titles.size()));
    links << MediaLink{QStringLiteral("YOUTUBE_MUSIC"),
                       kYoutubeMusic + QStringLiteral("/watch?v=mock-") + id,
                       name + QStringLiteral(" (Official Video)"),
                       artist,
                       preview,
                       std::nullopt};
  }
  return links;
}

Album buildAlbum(const BaseAlbum& base) {
  const QString name = QString::fromUtf8(base.name);
  const QString slug = MockCatalog::slugOf(name);
  Album album;
  album.id = QStringLiteral("alb-") + slug;
  album.status = MediaStatus::ready;
  album.name = name;
  album.artistName = QString::fromUtf8(base.artist);
  album.artworkUrl = artworkTable().urls.value(QString::fromUtf8(base.coverTitle));
  album.sourcePlatformId = QStringLiteral("SPOTIFY");
  album.trending = false;
  album.links = linksFor(album.id, name, *album.artistName, album.artworkUrl, std::nullopt,
                         MockCatalog::conversionSeed(slug), false);
  album.trackCount = base.trackCount;
  if (*base.releaseDate)
    album.releaseDate = QDate::fromString(QString::fromLatin1(base.releaseDate), Qt::ISODate);
  return album;
}

const Catalog& catalog() {
  static const Catalog c = [] {
    Catalog c;
    auto add = [&c](Track track) {
      c.trackIndex.insert(*track.name, c.tracks.size());
      c.trackNames << *track.name;
      c.tracks << std::move(track);
    };
    for (const auto& base : kBaseTracks) {
      add(MockCatalog::build(QString::fromUtf8(base.title), QString::fromUtf8(base.artist),
                             base.seconds));
    }
    const BaseTrack& original = kBaseTracks[15];
    add(MockCatalog::build(QString::fromLatin1(kLiveTitle), QString::fromUtf8(original.artist),
                           kLiveSeconds, QString::fromUtf8(original.title)));
    c.liveVersions.insert(QString::fromUtf8(original.title), QString::fromLatin1(kLiveTitle));
    for (const auto& base : kBaseAlbums) {
      Album album = buildAlbum(base);
      c.albumIndex.insert(*album.name, c.albums.size());
      c.albumNames << *album.name;
      c.albums << std::move(album);
    }
    for (const auto& avatar : kAvatars) {
      c.avatars.insert(
          QString::fromLatin1(avatar.id),
          QStringLiteral("%1/300?img=%2").arg(QString(kAvatarOrigin)).arg(avatar.picture));
    }
    return c;
  }();
  return c;
}

TrackSearchResult searchHit(const Track& track,
                            std::initializer_list<std::pair<const char*, QString>> platforms) {
  TrackSearchResult hit{*track.name,           *track.artistName, track.artworkUrl,
                        track.durationSeconds, std::nullopt,      {}};
  for (const auto& [platformId, origin] : platforms) {
    hit.links << MediaLink{QString::fromLatin1(platformId),
                           origin + QStringLiteral("/track/mock-") + track.id,
                           track.name,
                           track.artistName,
                           track.artworkUrl,
                           track.durationSeconds};
  }
  return hit;
}

QStringList titlesAt(std::initializer_list<int> positions) {
  QStringList titles;
  for (int position : positions) titles << catalog().trackNames.at(position - 1);
  return titles;
}

}  // namespace

int MockCatalog::conversionSeed(const QString& text) {
  int seed = 0;
  for (const QChar unit : text) seed = (seed + unit.unicode()) % 997;
  return seed;
}

QString MockCatalog::slugOf(const QString& title) {
  static const QRegularExpression others(QStringLiteral("[^a-z0-9]+"));
  return title.toLower().replace(others, QStringLiteral("-"));
}

Track MockCatalog::build(const QString& title, const QString& artist, int seconds,
                         const std::optional<QString>& artworkTitle) {
  const ArtworkTable& artwork = artworkTable();
  const QString slug = slugOf(title);
  Track track;
  track.id = QStringLiteral("trk-") + slug;
  track.status = MediaStatus::ready;
  track.name = title;
  track.artistName = artist;
  const QString artworkKey = artworkTitle.value_or(title);
  if (artwork.urls.contains(artworkKey)) track.artworkUrl = artwork.urls.value(artworkKey);
  track.sourcePlatformId = QStringLiteral("SPOTIFY");
  // The 11th and 22nd.
  track.trending = title == artwork.titles.at(10) || title == artwork.titles.at(21);
  track.durationSeconds = seconds;
  track.links =
      linksFor(track.id, title, artist, track.artworkUrl, seconds, conversionSeed(slug), true);
  return track;
}

Track MockCatalog::track(const QString& title) {
  const Catalog& c = catalog();
  const auto found = c.trackIndex.constFind(title);
  if (found == c.trackIndex.cend()) {
    throw std::invalid_argument("not a catalogue track: " + title.toStdString());
  }
  return c.tracks.at(*found);
}

Album MockCatalog::album(const QString& name) {
  const Catalog& c = catalog();
  const auto found = c.albumIndex.constFind(name);
  if (found == c.albumIndex.cend()) {
    throw std::invalid_argument("not a catalogue album: " + name.toStdString());
  }
  return c.albums.at(*found);
}

const QStringList& MockCatalog::trackNames() {
  return catalog().trackNames;
}
const QStringList& MockCatalog::albumNames() {
  return catalog().albumNames;
}

std::optional<Media> MockCatalog::mediaById(const QString& id) {
  const Catalog& c = catalog();
  for (const Track& track : c.tracks) {
    if (track.id == id) return Media(track);
  }
  for (const Album& album : c.albums) {
    if (album.id == id) return Media(album);
  }
  return std::nullopt;
}

std::optional<Media> MockCatalog::mediaByOwnUrl(const QString& url) {
  static const QRegularExpression own(QStringLiteral("mock-((?:trk|alb)-[a-z0-9-]+)"));
  const auto match = own.match(url);
  if (!match.hasMatch()) return std::nullopt;
  return mediaById(match.captured(1));
}

std::optional<QString> MockCatalog::detectPlatformFromUrl(const QString& url) {
  static const std::pair<const char*, const char*> tests[] = {
      {"spotify.com", "SPOTIFY"},       {"music.apple.com", "APPLE_MUSIC"},
      {"youtube.com", "YOUTUBE_MUSIC"}, {"youtu.be", "YOUTUBE_MUSIC"},
      {"tidal.com", "TIDAL"},           {"deezer.com", "DEEZER"},
      {"music.yandex.", "YANDEX"},
  };
  for (const auto& [needle, platform] : tests) {
    if (url.contains(QLatin1String(needle))) return QString::fromLatin1(platform);
  }
  return std::nullopt;
}

bool MockCatalog::isAlbumUrl(const QString& text) {
  const QString trimmed = text.trimmed();
  const QUrl url(trimmed, QUrl::StrictMode);
  if (trimmed.isEmpty() || !url.isValid()) return false;
  const QStringList segments = url.path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
  if (!segments.contains(QLatin1String("album")) && !segments.contains(QLatin1String("albums"))) {
    return false;
  }
  const auto platform = detectPlatformFromUrl(trimmed);
  if (platform == QLatin1String("APPLE_MUSIC")) {
    return !QUrlQuery(url).hasQueryItem(QStringLiteral("i"));
  }
  if (platform == QLatin1String("YANDEX")) return !segments.contains(QLatin1String("track"));
  return true;
}

QList<TrackSearchResult> MockCatalog::searchTracks(const QString& q) {
  static const QRegularExpression spaces(QStringLiteral("\\s+"));
  const QStringList words = q.toLower().split(spaces, Qt::SkipEmptyParts);
  if (words.isEmpty()) return {};
  const Catalog& c = catalog();
  const Track* found = nullptr;
  for (const Track& track : c.tracks) {
    const QString haystack = (*track.name + QLatin1Char(' ') + *track.artistName).toLower();
    if (std::all_of(words.cbegin(), words.cend(),
                    [&](const QString& word) { return haystack.contains(word); })) {
      found = &track;
      break;
    }
  }
  if (!found) return {};
  const auto live = c.liveVersions.constFind(*found->name);
  if (live == c.liveVersions.cend()) {
    return {searchHit(*found, {{"DEEZER", kDeezer}, {"YANDEX", kYandex}})};
  }
  return {searchHit(*found, {{"DEEZER", kDeezer}}), searchHit(track(*live), {{"YANDEX", kYandex}})};
}

std::optional<QString> MockCatalog::avatarFor(const QString& id) {
  const auto& avatars = catalog().avatars;
  const auto found = avatars.constFind(id);
  if (found == avatars.cend()) return std::nullopt;
  return *found;
}

CorrespondentRef MockCatalog::refFor(const QString& id, const QString& name) {
  return CorrespondentRef{id, name, avatarFor(id), false};
}

const QStringList& MockCatalog::recentPlayTitles() {
  static const QStringList titles = titlesAt({19, 8, 18, 9, 21, 15, 23, 14, 16, 22});
  return titles;
}

const QStringList& MockCatalog::foreignTrackTitles() {
  static const QStringList titles = titlesAt({24, 25, 26, 28});
  return titles;
}

const QStringList& MockCatalog::foreignAlbumNames() {
  static const QStringList names = {catalog().albumNames.at(2), catalog().albumNames.at(3),
                                    catalog().albumNames.at(4)};
  return names;
}

}  // namespace lyrette
