#include "core/widgets/music/music_card_data.h"

#include "core/data/models/library_share.h"
#include "core/utils/logging/logger.h"

#include <nlohmann/json.hpp>

#include <exception>

namespace lyrette {

MusicCardData MusicCardData::ofShare(const LibraryShare& share, bool inArchive) {
  return {.media = share.media,
          .sender = share.from,
          .sentAt = share.receivedAt,
          .note = share.note,
          .noteRemoved = share.noteRemoved,
          .vibe = share.vibe,
          .notPlayed = !inArchive && !share.listened && !share.reaction,
          .fromMe = share.isSelfSend()};
}

MusicCardData MusicCards::cardOfEntry(const QString& entryJson, bool inArchive) const {
  try {
    return MusicCardData::ofShare(LibraryShare::fromJson(Json::parse(entryJson.toStdString())),
                                  inArchive);
  } catch (const std::exception& error) {
    logWarning(QStringLiteral("[MusicCards] Unreadable entry: ") + QString::fromUtf8(error.what()));
    return {};
  }
}

MediaItem MusicCards::mediaOf(const QString& mediaJson) const {
  try {
    return {Media::fromJson(Json::parse(mediaJson.toStdString()))};
  } catch (const std::exception& error) {
    logWarning(QStringLiteral("[MusicCards] Unreadable media: ") + QString::fromUtf8(error.what()));
    return {};
  }
}

}  // namespace lyrette
