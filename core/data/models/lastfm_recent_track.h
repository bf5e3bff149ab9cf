#pragma once

#include <optional>

#include <QDateTime>
#include <QString>

#include "core/data/models/json_fwd.h"

namespace lyrette {

// One scrobble of the linked Last.fm account.
struct LastfmRecentTrack {
  QString trackName{};
  QString artistName{};
  std::optional<QString> albumName{};
  std::optional<QString> artworkUrl{};
  std::optional<QDateTime> playedAt{};  // local time once read
  bool nowPlaying = false;
  QString url{};  // the track's Last.fm page

  static LastfmRecentTrack fromJson(const Json& json);
  Json toJson() const;

  // "<artist> <track>": what the composer searches for.
  QString searchQuery() const;

  bool operator==(const LastfmRecentTrack& other) const;
};

}  // namespace lyrette
