#pragma once

// The track the letter benchmarks' letters carry, numbered, so that their cards show the same
// texts.

#include "core/data/models/media.h"

#include <QString>

namespace lyrette::bench {

inline Track nightDrive(int i) {
  Track track;
  track.id = QStringLiteral("t%1").arg(i);
  track.status = MediaStatus::ready;
  track.name = QStringLiteral("Night Drive %1").arg(i);
  track.artistName = QStringLiteral("Chromatics");
  return track;
}

}  // namespace lyrette::bench
