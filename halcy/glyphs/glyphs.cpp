#include "halcy/glyphs/glyphs.h"

#include "halcy/live/live_item.h"
#include "halcy/live/live_views.h"

#include <QQuickWindow>

#include <cmath>

namespace halcy {

HalcyGlyphs::HalcyGlyphs(QQuickItem* parent)
    : QQuickItem(parent),
      _slot(this, new QQuickItem),
      _transform(new HalcyLiveTransform(this)),
      _tracker([this] { repaint(); },
               [this](std::function<void()> callback) { requestFrame(std::move(callback)); }),
      _frames(this, [this] { observeFrame(); }) {
  _transform->attachTo(_slot.item());
  if (parent) windowChanged(window());
  // The content's own size changes are content changes: a raster of it is stale.
  connect(_slot.item(), &QQuickItem::childrenRectChanged, this, [this](const QRectF& rect) {
    setImplicitSize(rect.right(), rect.bottom());
    _stability.contentChanged();
    dropRaster();
  });
  // The children's rectangle is tracked (and signalled) only once it has been asked for.
  _slot.item()->childrenRect();
}

HalcyGlyphs::~HalcyGlyphs() {
  setCover(nullptr);
}

void HalcyGlyphs::setSnaps(bool snaps) {
  if (snaps == _snaps) return;
  _snaps = snaps;
  Q_EMIT snapsChanged();
  repaint();
}

void HalcyGlyphs::setAligned(bool aligned) {
  if (aligned == _aligned) return;
  _aligned = aligned;
  Q_EMIT alignedChanged();
  repaint();
}

void HalcyGlyphs::setCover(HalcyValueListenable<double>* cover) {
  if (_cover && _coverListener) _cover->removeListener(_coverListener);
  _coverListener = 0;
  _cover = cover;
  if (_cover && !_cover->isFixed()) _coverListener = _cover->addListener([this] { repaint(); });
  repaint();
}

double HalcyGlyphs::coverNow() const {
  if (!_cover) return 0;
  const double value = _cover->value();
  return value > 0 ? value : 0;
}

QMatrix4x4 HalcyGlyphs::correction() const {
  return _transform->matrix();
}

QSize HalcyGlyphs::rasterTextureSize() const {
  QObject* layer = halcyItemLayer(_slot.item());
  return layer ? layer->property("textureSize").toSize() : QSize();
}

void HalcyGlyphs::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  QQuickItem::geometryChange(newGeometry, oldGeometry);
  _slot.fit();
  if (newGeometry.size() != oldGeometry.size()) repaint();
}

void HalcyGlyphs::itemChange(ItemChange change, const ItemChangeData& data) {
  QQuickItem::itemChange(change, data);
  if (change == ItemSceneChange) windowChanged(data.window);
}

void HalcyGlyphs::windowChanged(QQuickWindow* window) {
  // Attaching or detaching starts over: live, with no scale history.
  _tracker.reset();
  dropRaster();
  _transform->setMatrix(QMatrix4x4());
  _nextFrame.clear();
  _frames.setWindow(window);
  _frames.requestFrame();
}

void HalcyGlyphs::requestFrame(std::function<void()> callback) {
  _nextFrame.push_back(std::move(callback));
  _frames.requestFrame();
}

void HalcyGlyphs::repaint() {
  _frames.requestFrame();
}

double HalcyGlyphs::devicePixelRatio() const {
  return _frames.window() ? _frames.window()->effectiveDevicePixelRatio() : 1.0;
}

void HalcyGlyphs::observeFrame() {
  for (auto& callback : std::exchange(_nextFrame, {})) callback();
  ++_observedFrames;
  QQuickItem* content = _slot.item();
  if (!isVisible() || !content->isVisible()) return;

  const double dpr = devicePixelRatio();
  if (dpr != _lastDevicePixelRatio) {
    if (_lastDevicePixelRatio != 0) _stability.contentChanged();
    _lastDevicePixelRatio = dpr;
    dropRaster();
  }
  const bool stable = _stability.advance(_tracker.lastScale().has_value());
  const QTransform toScreen = itemTransform(nullptr, nullptr);
  const double scale = HalcyGlyphScale::of(toScreen) * dpr;
  _screenScale = scale;
  const bool rasterPossible = width() > 0 && height() > 0 && !content->childItems().isEmpty();
  const HalcyGlyphMode mode = _tracker.observe({.rasterPossible = rasterPossible,
                                                .scale = scale,
                                                .aligned = _aligned,
                                                .cover = coverNow(),
                                                .snaps = _snaps,
                                                .stable = stable},
                                               false);
  if (opacity() <= 0) {
    // Nothing shows: nothing is worth keeping.
    dropRaster();
    if (mode != HalcyGlyphMode::live) _tracker.settle();
    return;
  }
  switch (mode) {
    case HalcyGlyphMode::snapped:
      showSnapped(scale, toScreen);
      return;
    case HalcyGlyphMode::raster:
      showRaster(scale);
      return;
    case HalcyGlyphMode::live:
    case HalcyGlyphMode::shaded:
      showLive();
      return;
  }
}

void HalcyGlyphs::showLive() {
  dropRaster();
  _transform->setMatrix(QMatrix4x4());
}

void HalcyGlyphs::showSnapped(double scale, const QTransform& toScreen) {
  dropRaster();
  const double dpr = devicePixelRatio();
  double s = _tracker.snap(scale, dpr) / scale;
  if (!std::isfinite(s) || std::abs(s - 1) < 0.0001) s = 1;
  const double shift = _aligned ? HalcyGlyphMath::alignment(toScreen, width(), s, dpr) : 0;
  if (s == 1 && std::abs(scale * shift) < 0.001) {
    _tracker.drewExact();
    _transform->setMatrix(QMatrix4x4());
    return;
  }
  _tracker.settle();
  _transform->setMatrix(
      QMatrix4x4(HalcyGlyphMath::correction(QPointF(width() / 2, height() / 2), s, shift)));
}

void HalcyGlyphs::showRaster(double scale) {
  _tracker.settle();
  _transform->setMatrix(QMatrix4x4());
  const double target = HalcyGlyphMath::rasterTarget(scale, devicePixelRatio());
  if (_rasterScale == target && _rasterSize == size()) return;
  QObject* layer = halcyItemLayer(_slot.item());
  if (!layer) return;
  // Recorded at the quantised scale, drawn smoothed into the item's box.
  layer->setProperty("textureSize", QSize(static_cast<int>(std::ceil(width() * target)),
                                          static_cast<int>(std::ceil(height() * target))));
  layer->setProperty("smooth", true);
  layer->setProperty("enabled", true);
  _rasterScale = target;
  _rasterSize = size();
}

void HalcyGlyphs::dropRaster() {
  if (_rasterScale == 0) return;
  _rasterScale = 0;
  _rasterSize = QSizeF();
  if (QObject* layer = halcyItemLayer(_slot.item())) layer->setProperty("enabled", false);
}

}  // namespace halcy
