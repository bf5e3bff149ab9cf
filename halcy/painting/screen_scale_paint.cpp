#include "halcy/painting/screen_scale_paint.h"

#include "halcy/glyphs/glyph_scale.h"

#include <QPainter>
#include <QQuickWindow>

#include <cmath>

namespace halcy {

HalcyScreenScalePaint::HalcyScreenScalePaint(QQuickItem* parent)
    : QQuickPaintedItem(parent), _frames(this, [this] { followScreen(); }) {
  setAntialiasing(true);
  // A parent given here was set before this class could hear of it.
  if (parent) {
    _binding.setAttached(window() != nullptr);
    _frames.setWindow(window());
  }
}

void HalcyScreenScalePaint::setPainter(Painter painter) {
  _painter = std::move(painter);
  repaint();
}

void HalcyScreenScalePaint::setListenable(HalcyListenable* listenable) {
  _binding.bindLive(
      listenable, [this] { repaint(); }, false);
}

void HalcyScreenScalePaint::itemChange(ItemChange change, const ItemChangeData& data) {
  QQuickPaintedItem::itemChange(change, data);
  if (change != ItemSceneChange) return;
  _binding.setAttached(data.window != nullptr);
  _frames.setWindow(data.window);
}

void HalcyScreenScalePaint::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
  if (newGeometry.size() != oldGeometry.size()) followScreen();
}

QMatrix4x4 HalcyScreenScalePaint::toScreen() const {
  QMatrix4x4 matrix(itemTransform(nullptr, nullptr));
  const double dpr = window() ? window()->effectiveDevicePixelRatio() : 1.0;
  QMatrix4x4 device;
  device.scale(dpr, dpr, 1);
  return device * matrix;
}

void HalcyScreenScalePaint::followScreen() {
  const QMatrix4x4 matrix = toScreen();
  // From the exact transform: the float matrix is for painting only.
  const double dpr = window() ? window()->effectiveDevicePixelRatio() : 1.0;
  _screenScale = HalcyGlyphScale::of(itemTransform(nullptr, nullptr)) * dpr;
  // The texture takes the size the item has on screen.
  const double scale = _screenScale > 0 ? _screenScale : 1.0;
  const QSize texture(std::max(1, static_cast<int>(std::ceil(width() * scale))),
                      std::max(1, static_cast<int>(std::ceil(height() * scale))));
  if (texture != textureSize()) setTextureSize(texture);
  if (matrix == _lastToScreen) return;
  _lastToScreen = matrix;
  repaint();
}

void HalcyScreenScalePaint::repaint() {
  ++_repaints;
  update();
}

void HalcyScreenScalePaint::paint(QPainter* painter) {
  if (!_painter) return;
  painter->save();
  _painter(*painter, size(), _lastToScreen);
  painter->restore();
}

}  // namespace halcy
