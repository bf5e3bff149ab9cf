#pragma once

#include "core/data/models/media.h"
#include "core/data/models/platform.h"

namespace lyrette::testing {

inline MediaLink linkOn(const char* platform, std::optional<QString> name = std::nullopt,
                        std::optional<int> seconds = std::nullopt) {
  MediaLink link;
  link.platformId = QLatin1String(platform);
  link.url = QStringLiteral("https://music.example/%1/t1").arg(QLatin1String(platform));
  link.name = std::move(name);
  link.durationSeconds = seconds;
  return link;
}

inline Track sampleTrack(QList<MediaLink> links, MediaStatus status = MediaStatus::ready) {
  Track track;
  track.id = QStringLiteral("t1");
  track.status = status;
  track.name = QStringLiteral("Blue Hour");
  track.artistName = QStringLiteral("Nadia");
  track.links = std::move(links);
  return track;
}

inline QList<Platform> samplePlatforms() {
  return {{QStringLiteral("SPOTIFY"), QStringLiteral("Spotify"), QString(), 1},
          {QStringLiteral("APPLE_MUSIC"), QStringLiteral("Apple Music"), QString(), 2},
          {QStringLiteral("DEEZER"), QStringLiteral("Deezer"), QString(), 3},
          {QStringLiteral("TIDAL"), QStringLiteral("Tidal"), QString(), 9}};
}

}  // namespace lyrette::testing
