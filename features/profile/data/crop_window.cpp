#include "features/profile/data/crop_window.h"

#include <algorithm>

namespace lyrette {

std::optional<CropWindow> CropWindow::of(QSizeF area, QSizeF image) {
  const double d = std::min({area.width() - 64.0, area.height() - 96.0, 400.0});
  if (!(d > 0) || image.isEmpty()) return std::nullopt;
  return CropWindow{image, QPointF(area.width() / 2, area.height() / 2), d};
}

double CropWindow::shorterSide() const {
  return std::min(image.width(), image.height());
}

double CropWindow::cover() const {
  return diameter / shorterSide();
}

double CropWindow::maxZoom() const {
  return std::max(shorterSide() / 256.0, 1.0);
}

QRectF CropWindow::imageRect(QPointF offset, double zoom) const {
  const double s = cover() * zoom;
  const QSizeF size(image.width() * s, image.height() * s);
  return QRectF(offset - QPointF(size.width() / 2, size.height() / 2), size);
}

double CropWindow::clampZoom(double zoom) const {
  return std::clamp(zoom, 1.0, maxZoom());
}

QPointF CropWindow::clampOffset(QPointF offset, double zoom) const {
  const double s = cover() * zoom;
  const double roomX = std::max(image.width() * s / 2 - diameter / 2, 0.0);
  const double roomY = std::max(image.height() * s / 2 - diameter / 2, 0.0);
  return QPointF(std::clamp(offset.x(), -roomX, roomX), std::clamp(offset.y(), -roomY, roomY));
}

QPointF CropWindow::zoomAbout(QPointF focal, QPointF newFocal, QPointF o0, double z0,
                              double z1) const {
  const QPointF p = (focal - o0) / (z0 * cover());
  return clampOffset(newFocal - p * (z1 * cover()), z1);
}

QRectF CropWindow::crop(QPointF offset, double zoom) const {
  const double s = cover() * zoom;
  const double side = std::min(diameter / s, shorterSide());
  const QRectF r = imageRect(offset, zoom);
  const double left =
      std::clamp((-diameter / 2 - r.left()) / s, 0.0, std::max(image.width() - side, 0.0));
  const double top =
      std::clamp((-diameter / 2 - r.top()) / s, 0.0, std::max(image.height() - side, 0.0));
  return QRectF(left, top, side, side);
}

}  // namespace lyrette
