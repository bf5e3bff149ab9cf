#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace lyrette {

// The round window of the avatar crop over an image of iw × ih pixels: the circle's diameter d
// and the scale at which the image's shorter side spans it. Offsets are the image centre's
// displacement from the circle's centre, in logical pixels.
struct CropWindow {
  QSizeF image;     // iw × ih, pixels
  QPointF centre;   // c, the crop area's centre
  double diameter;  // d

  // The window for a crop area of this size; none when the circle would have no size (a tiny
  // area) or the image is empty, so nothing paints or crops with d ≤ 0.
  static std::optional<CropWindow> of(QSizeF area, QSizeF image);

  double shorterSide() const;  // m
  double cover() const;        // d / m
  double maxZoom() const;      // max(m / 256, 1)

  QRectF imageRect(QPointF offset, double zoom) const;
  double clampZoom(double zoom) const;
  QPointF clampOffset(QPointF offset, double zoom) const;
  // The offset that keeps the image point under `focal` (at z0, o0) under `newFocal` at z1.
  QPointF zoomAbout(QPointF focal, QPointF newFocal, QPointF o0, double z0, double z1) const;
  // The square of the image behind the circle, in image pixels.
  QRectF crop(QPointF offset, double zoom) const;
};

}  // namespace lyrette
