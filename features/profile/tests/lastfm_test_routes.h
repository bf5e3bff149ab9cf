#pragma once

#include <QByteArray>

namespace lyrette::testing {

// The Last.fm calls as the loopback server sees them.
inline const QByteArray kLastfmConnection = "GET /api/lastfm/v1/connection";
inline const QByteArray kLastfmStart = "POST /api/lastfm/v1/auth/start";
inline const QByteArray kLastfmComplete = "POST /api/lastfm/v1/auth/complete";
inline const QByteArray kLastfmDisconnect = "DELETE /api/lastfm/v1/connection";

}  // namespace lyrette::testing
