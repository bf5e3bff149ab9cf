#include "core/widgets/music/music_card_data.h"

#include "core/data/models/json_text.h"
#include "core/data/models/library_share.h"
#include "core/utils/logging/logger.h"
#include "core/widgets/media/media_opening.h"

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
    return MusicCardData::ofShare(LibraryShare::fromJson(readJsonText(entryJson.toUtf8())),
                                  inArchive);
  } catch (const std::exception& error) {
    logWarning(QStringLiteral("[MusicCards] Unreadable entry: ") + QString::fromUtf8(error.what()));
    return {};
  }
}

QVariant MusicCardData::mediaVariant() const {
  return MediaOpening::variantOf(media);
}

QVariant MusicCards::mediaOf(const QString& mediaJson) const {
  try {
    return MediaOpening::variantOf(Media::fromJson(readJsonText(mediaJson.toUtf8())));
  } catch (const std::exception& error) {
    logWarning(QStringLiteral("[MusicCards] Unreadable media: ") + QString::fromUtf8(error.what()));
    return {};
  }
}

}  // namespace lyrette
