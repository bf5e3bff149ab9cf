#include "image_decode.h"

#include "slot_image.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>
#include <cmath>

namespace lyrette {

QSize slotDecodeSize(int width, int height, int slotPixels) {
  const QSize fitted = fitToSlot(width, height, slotPixels);
  const double longest = double(slotDecodeReach) * std::max(slotPixels, 1);
  const int longer = std::max(fitted.width(), fitted.height());
  if (longer <= longest) return fitted;
  const double scale = longest / longer;
  const auto side = [&](int length) { return std::max(1, int(std::lround(length * scale))); };
  return {side(fitted.width()), side(fitted.height())};
}

DecodedImage decodeAtSlot(const QByteArray& bytes, int slotPixels, qint64 maxDecodeBytes) {
  QByteArray data = bytes;
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  reader.setAutoTransform(true);
  // Qt's own guard, in whole MiB, for formats that do not announce their size.
  reader.setAllocationLimit(static_cast<int>(std::ceil(maxDecodeBytes / (1024.0 * 1024.0))));
  if (!reader.canRead()) return {{}, QStringLiteral("not an image")};
  const QSize size = reader.size();
  if (size.isValid()) {
    // Most decoders allocate the whole picture before scaling it down.
    if (qint64(size.width()) * size.height() * 4 > maxDecodeBytes) {
      return {{}, QStringLiteral("image too large (%1x%2)").arg(size.width()).arg(size.height())};
    }
    const QSize target = slotDecodeSize(size.width(), size.height(), slotPixels);
    if (target != size) reader.setScaledSize(target);
  }
  QImage image = reader.read();
  if (image.isNull()) return {{}, reader.errorString()};
  if (!size.isValid()) {
    // A format that announces no size is decoded whole, then brought to the slot.
    const QSize target = slotDecodeSize(image.width(), image.height(), slotPixels);
    if (target != image.size()) {
      image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
  }
  // The scene graph uploads premultiplied pixels; converting here keeps it off the UI thread.
  if (image.format() != QImage::Format_ARGB32_Premultiplied &&
      image.format() != QImage::Format_RGB32) {
    image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                            : QImage::Format_RGB32);
  }
  return {image, {}};
}

}  // namespace lyrette
