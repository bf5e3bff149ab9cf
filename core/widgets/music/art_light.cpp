#include "core/widgets/music/art_light.h"

#include "core/widgets/images/image_decode.h"
#include "core/widgets/images/slot_image.h"

#include <QCache>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QPainter>
#include <QPointer>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QThreadPool>

#include <algorithm>
#include <cmath>
#include <vector>

namespace lyrette {

namespace {

// Blurred glows by source; a few dozen small images.
QCache<QString, std::shared_ptr<const ArtLight::Glow>>& glowCache() {
  static QCache<QString, std::shared_ptr<const ArtLight::Glow>> cache(48);
  return cache;
}

std::vector<float> gaussianKernel(double sigma, int radius) {
  std::vector<float> kernel(static_cast<std::size_t>(2 * radius + 1));
  double sum = 0;
  for (int i = -radius; i <= radius; ++i) {
    const double weight = std::exp(-(i * i) / (2 * sigma * sigma));
    kernel[static_cast<std::size_t>(i + radius)] = static_cast<float>(weight);
    sum += weight;
  }
  for (float& weight : kernel) weight = static_cast<float>(weight / sum);
  return kernel;
}

// One pass of a separable blur over premultiplied pixels; outside the image is transparent.
QImage blurPass(const QImage& source, const std::vector<float>& kernel, bool horizontal) {
  const int width = source.width();
  const int height = source.height();
  const int radius = static_cast<int>(kernel.size() / 2);
  QImage target(width, height, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < height; ++y) {
    auto* out = reinterpret_cast<QRgb*>(target.scanLine(y));
    for (int x = 0; x < width; ++x) {
      float a = 0, r = 0, g = 0, b = 0;
      for (int k = -radius; k <= radius; ++k) {
        const int sx = horizontal ? x + k : x;
        const int sy = horizontal ? y : y + k;
        if (sx < 0 || sy < 0 || sx >= width || sy >= height) continue;
        const QRgb pixel = reinterpret_cast<const QRgb*>(source.constScanLine(sy))[sx];
        const float w = kernel[static_cast<std::size_t>(k + radius)];
        a += w * static_cast<float>(qAlpha(pixel));
        r += w * static_cast<float>(qRed(pixel));
        g += w * static_cast<float>(qGreen(pixel));
        b += w * static_cast<float>(qBlue(pixel));
      }
      out[x] = qRgba(qRound(r), qRound(g), qRound(b), qRound(a));
    }
  }
  return target;
}

}  // namespace

ArtLight::Glow ArtLight::glowOf(const QImage& picture, double side, int work) {
  if (picture.isNull() || side <= 0 || work <= 0) return {};
  const int crop = std::min(picture.width(), picture.height());
  const QImage square =
      picture.copy((picture.width() - crop) / 2, (picture.height() - crop) / 2, crop, crop);
  const double smallSigma = sigma * work / side;
  const int margin = static_cast<int>(std::ceil(3 * smallSigma));
  QImage canvas(work + 2 * margin, work + 2 * margin, QImage::Format_ARGB32_Premultiplied);
  canvas.fill(Qt::transparent);
  {
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(margin, margin, work, work), square);
  }
  const std::vector<float> kernel = gaussianKernel(smallSigma, margin);
  QImage blurred = blurPass(blurPass(canvas, kernel, true), kernel, false);
  return {std::move(blurred), static_cast<double>(margin) / work};
}

ArtLight::Glow ArtLight::glowOfBytes(const QByteArray& bytes, double side, int slotPixels) {
  // The loader's own caps: bytes made here are held to what a download would be.
  const DecodedImage decoded =
      decodeAtSlot(bytes, slotPixels, ImageLoader::Limits{}.maxDecodeBytes);
  return glowOf(decoded.image, side, kWork);
}

ArtLight::ArtLight(QQuickItem* parent) : QQuickItem(parent) {
  setFlag(ItemHasContents);
}

void ArtLight::setUrl(const QString& url) {
  if (url == _url) return;
  _url = url;
  Q_EMIT sourceChanged();
  load();
}

void ArtLight::setBytes(const QByteArray& bytes) {
  if (bytes == _bytes) return;
  _bytes = bytes;
  Q_EMIT sourceChanged();
  load();
}

void ArtLight::setSlot(double slot) {
  if (qFuzzyCompare(slot, _slot)) return;
  _slot = slot;
  Q_EMIT sourceChanged();
  load();
}

void ArtLight::componentComplete() {
  QQuickItem::componentComplete();
  load();
}

void ArtLight::itemChange(ItemChange change, const ItemChangeData& data) {
  QQuickItem::itemChange(change, data);
  // The slot in physical pixels follows the screen.
  if (change == ItemDevicePixelRatioHasChanged) load();
}

void ArtLight::take(std::shared_ptr<const Glow> glow) {
  const bool wasReady = ready();
  _glow = std::move(glow);
  _textureDirty = true;
  update();
  if (wasReady != ready()) Q_EMIT readyChanged();
}

void ArtLight::load() {
  if (!isComponentComplete()) return;
  ++_generation;
  _receiver.cancel();
  if (_url.isEmpty() && _bytes.isEmpty()) {
    take(nullptr);
    return;
  }
  const double side = _slot;
  const SlotImageKey key =
      SlotImage{_url, side}.keyFor(window() ? window()->effectiveDevicePixelRatio() : 1.0);
  if (!_bytes.isEmpty()) {
    // Bytes have no address: their digest keys the cache.
    const QString cacheKey =
        QString::number(key.pixels) + QStringLiteral("/bytes:") +
        QString::fromLatin1(QCryptographicHash::hash(_bytes, QCryptographicHash::Sha1).toHex());
    const QByteArray bytes = _bytes;
    const int pixels = key.pixels;
    blurOffThread([bytes, side, pixels] { return glowOfBytes(bytes, side, pixels); }, cacheKey);
    return;
  }
  const QString cacheKey = QString::number(key.pixels) + u'/' + key.innerKey;
  if (auto* cached = glowCache().object(cacheKey)) {
    take(*cached);
    return;
  }
  take(nullptr);
  const int generation = _generation;
  _receiver.load(key, [this, generation, cacheKey, side](const QImage& picture, const QString&) {
    // A load error shows nothing.
    if (generation != _generation || picture.isNull()) return;
    blurOffThread([picture, side] { return glowOf(picture, side, kWork); }, cacheKey);
  });
}

void ArtLight::blurOffThread(std::function<Glow()> glow, const QString& cacheKey) {
  if (auto* cached = glowCache().object(cacheKey)) {
    take(*cached);
    return;
  }
  take(nullptr);
  QPointer<ArtLight> self(this);
  const int generation = _generation;
  // The decode and the blur take a few milliseconds: never on the UI thread of a scrolling list.
  QThreadPool::globalInstance()->start([self, glow = std::move(glow), cacheKey, generation] {
    Glow made = glow();
    std::shared_ptr<const Glow> result =
        made.image.isNull() ? nullptr : std::make_shared<const Glow>(std::move(made));
    QMetaObject::invokeMethod(
        qApp,
        [self, result, cacheKey, generation] {
          if (result) glowCache().insert(cacheKey, new std::shared_ptr<const Glow>(result));
          if (self && self->_generation == generation) self->take(result);
        },
        Qt::QueuedConnection);
  });
}

QSGNode* ArtLight::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
  auto* node = static_cast<QSGImageNode*>(old);
  if (!_glow || _glow->image.isNull() || width() <= 0 || height() <= 0) {
    delete node;
    return nullptr;
  }
  if (!node) {
    node = window()->createImageNode();
    node->setOwnsTexture(true);
    node->setFiltering(QSGTexture::Linear);
    _textureDirty = true;
  }
  if (_textureDirty) {
    node->setTexture(window()->createTextureFromImage(_glow->image));
    _textureDirty = false;
  }
  const double reachX = _glow->reach * width();
  const double reachY = _glow->reach * height();
  node->setRect(QRectF(-reachX, -reachY, width() + 2 * reachX, height() + 2 * reachY));
  return node;
}

}  // namespace lyrette
