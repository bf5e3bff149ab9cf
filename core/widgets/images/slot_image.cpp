#include "slot_image.h"

#include "image_loader.h"

#include <QHashFunctions>
#include <QQmlEngine>

#include <algorithm>
#include <cmath>

namespace lyrette {

QSize fitToSlot(int width, int height, int slotPixels) {
  const int shorter = std::min(width, height);
  if (shorter <= slotPixels || shorter <= 0) return {width, height};
  const double scale = static_cast<double>(slotPixels) / shorter;
  const auto side = [&](int length) {
    return std::max(slotPixels, static_cast<int>(std::lround(length * scale)));
  };
  return {side(width), side(height)};
}

int slotPixelsOf(double side, double devicePixelRatio) {
  const double ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
  const double pixels = std::ceil(side * ratio);
  if (!(pixels >= 1)) return 1;  // also NaN
  return static_cast<int>(std::min(pixels, 1.0e6));
}

std::size_t qHash(const SlotImageKey& key, std::size_t seed) {
  return qHashMulti(seed, key.innerKey, key.pixels);
}

SlotImageKey SlotImage::keyFor(double devicePixelRatio) const {
  return {inner, slotPixelsOf(side, devicePixelRatio)};
}

QString SlotImage::toString() const {
  return QStringLiteral("SlotImage(%1, side: %2)").arg(inner, QString::number(side));
}

std::size_t qHash(const SlotImage& image, std::size_t seed) {
  return qHashMulti(seed, image.inner, image.side);
}

namespace SlotImageUrl {

namespace {
constexpr auto base64Options = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;
}

QString idOf(const SlotImageKey& key) {
  return QString::number(key.pixels) + u'/' +
         QString::fromLatin1(key.innerKey.toUtf8().toBase64(base64Options));
}

QUrl of(const SlotImageKey& key) {
  return QUrl(QStringLiteral("image://%1/%2").arg(QLatin1String(providerId), idOf(key)));
}

std::optional<SlotImageKey> keyOf(const QString& id) {
  const qsizetype slash = id.indexOf(u'/');
  if (slash <= 0) return std::nullopt;
  bool ok = false;
  const int pixels = id.left(slash).toInt(&ok);
  if (!ok || pixels < 1) return std::nullopt;
  const auto decoded = QByteArray::fromBase64Encoding(
      id.mid(slash + 1).toLatin1(), base64Options | QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded) return std::nullopt;
  return SlotImageKey{QString::fromUtf8(*decoded), pixels};
}

}  // namespace SlotImageUrl

void installImageLoader(QQmlEngine& engine) {
  const QString id = QLatin1String(SlotImageUrl::providerId);
  if (engine.imageProvider(id)) return;
  engine.addImageProvider(id, new SlotImageProvider);
}

SlotImages* SlotImages::create(QQmlEngine* engine, QJSEngine*) {
  if (engine) installImageLoader(*engine);
  return new SlotImages;
}

QUrl SlotImages::source(const QString& url, double side, double devicePixelRatio) const {
  if (url.isEmpty()) return {};
  return SlotImageUrl::of(SlotImage{url, side}.keyFor(devicePixelRatio));
}

int SlotImages::pixelsOf(double side, double devicePixelRatio) const {
  return slotPixelsOf(side, devicePixelRatio);
}

}  // namespace lyrette
