#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace lyrette {

struct DecodedImage {
  QImage image;  // null on failure
  QString error;
};

// How large a picture of that size is decoded for the slot: fitToSlot, and then neither side
// longer than slotDecodeReach slots (a strip of 32 by 1,000,000 pixels is not kept at 128 MB
// for a 64 px slot), the proportion kept, each side at least 1.
inline constexpr int slotDecodeReach = 4;
QSize slotDecodeSize(int width, int height, int slotPixels);

// Decodes encoded bytes at slotDecodeSize of the picture's own size. A picture whose full
// decode would take more than maxDecodeBytes is refused from its header alone, before
// anything is allocated for its pixels.
DecodedImage decodeAtSlot(const QByteArray& bytes, int slotPixels, qint64 maxDecodeBytes);

}  // namespace lyrette
