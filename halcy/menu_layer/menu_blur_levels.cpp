#include "halcy/menu_layer/menu_blur_levels.h"

#include "halcy/painting/gaussian_blur.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace halcy {

QImage halcyMenuBlurred(const QImage& source, double sigma) {
  QImage image = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  if (sigma < 0.5 || image.isNull()) return image;
  halcyGaussianBlur(image, sigma);
  return image;
}

QImage halcyMenuBlurredSmall(const QImage& image, double sigma) {
  // One pixel of the small picture per two sigma of the large one, at most a quarter the size.
  const int factor = std::clamp(static_cast<int>(std::floor(sigma / 2)), 1, 4);
  if (factor == 1 || image.isNull()) return halcyMenuBlurred(image, sigma);
  const QSize small((image.width() + factor - 1) / factor, (image.height() + factor - 1) / factor);
  QImage reduced = image.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  reduced.setDevicePixelRatio(image.devicePixelRatio() / factor);
  return halcyMenuBlurred(reduced, sigma / factor);
}

void HalcyMenuBlurLevels::setSource(const QImage& image) {
  if (image.cacheKey() == _source.cacheKey() && !image.isNull()) return;
  _source = image;
  _blurred.clear();
}

int HalcyMenuBlurLevels::levelOf(const HalcyMenuFade& fade) {
  return fade.blurs() ? static_cast<int>(std::lround(fade.blur * 2)) : 0;
}

const QImage& HalcyMenuBlurLevels::at(int level) {
  if (level <= 0 || _source.isNull()) return _source;
  auto found = _blurred.find(level);
  if (found == _blurred.end()) {
    found = _blurred
                .emplace(level,
                         halcyMenuBlurredSmall(_source, level / 2.0 * _source.devicePixelRatio()))
                .first;
  }
  return found->second;
}

QImage halcyMenuPadded(const QImage& image, double margin) {
  if (image.isNull()) return image;
  const double dpr = image.devicePixelRatio();
  const int pad = static_cast<int>(std::ceil(margin * dpr));
  // In pixels throughout: a ratio on either image would scale the drawing.
  QImage pixels = image;
  pixels.setDevicePixelRatio(1);
  QImage padded(image.width() + 2 * pad, image.height() + 2 * pad,
                QImage::Format_ARGB32_Premultiplied);
  padded.fill(Qt::transparent);
  {
    QPainter painter(&padded);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPoint(pad, pad), pixels);
  }
  padded.setDevicePixelRatio(dpr);
  return padded;
}

}  // namespace halcy
