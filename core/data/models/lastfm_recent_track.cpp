#include "core/data/models/lastfm_recent_track.h"

#include <tuple>

#include "core/data/models/json_fields.h"
#include "core/data/models/same_moment.h"

namespace lyrette {

using namespace jsonfields;

LastfmRecentTrack LastfmRecentTrack::fromJson(const Json& json) {
  const Json& object = expectObject(json, "Last.fm track");
  return LastfmRecentTrack{
      .trackName = requiredString(object, "trackName"),
      .artistName = requiredString(object, "artistName"),
      .albumName = optionalString(object, "albumName"),
      .artworkUrl = optionalString(object, "artworkUrl"),
      .playedAt = dateTimeWhenText(object, "playedAt", DateReading::toLocal),
      .nowPlaying = optionalFlag(object, "nowPlaying"),
      .url = requiredString(object, "url"),
  };
}

Json LastfmRecentTrack::toJson() const {
  Json json = objectWithRoom(7);
  json["trackName"] = text(trackName);
  json["artistName"] = text(artistName);
  putOptional(json, "albumName", albumName);
  putOptional(json, "artworkUrl", artworkUrl);
  putOptional(json, "playedAt", playedAt);
  putFlag(json, "nowPlaying", nowPlaying);
  json["url"] = text(url);
  return json;
}

QString LastfmRecentTrack::searchQuery() const {
  return artistName + u' ' + trackName;
}

bool LastfmRecentTrack::operator==(const LastfmRecentTrack& other) const {
  return std::tie(trackName, artistName, albumName, artworkUrl, nowPlaying, url) ==
             std::tie(other.trackName, other.artistName, other.albumName, other.artworkUrl,
                      other.nowPlaying, other.url) &&
         sameMoment(playedAt, other.playedAt);
}

}  // namespace lyrette
