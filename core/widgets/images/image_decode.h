#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace lyrette {

struct DecodedImage {
  QImage image;  // null on failure
  QString error;
};

// Decodes encoded bytes at the slot's size (fitToSlot of the picture's own size). A picture
// whose full decode would take more than maxDecodeBytes is refused from its header alone,
// before anything is allocated for its pixels.
DecodedImage decodeAtSlot(const QByteArray& bytes, int slotPixels, qint64 maxDecodeBytes);

}  // namespace lyrette
