#include "halcy/liquid/liquid_glass.h"

#include "halcy/errors/halcy_error.h"
#include "halcy/liquid/geometry_render_link.h"
#include "halcy/liquid/liquid_glass_layer.h"
#include "halcy/liquid/raster_alignment.h"

#include <QQuickWindow>
#include <QSGImageNode>

namespace halcy {

void LiquidGlassVisibility::setFactor(double factor) {
  if (factor == _factor) return;
  _factor = factor;
  Q_EMIT factorChanged();
}

double LiquidGlassVisibility::of(const QQuickItem* item) {
  for (QQuickItem* node = item ? item->parentItem() : nullptr; node; node = node->parentItem()) {
    if (auto* scope = qobject_cast<LiquidGlassVisibility*>(node)) return scope->factor();
  }
  return 1;
}

LiquidGlass::LiquidGlass(QQuickItem* parent) : QQuickItem(parent) {}

LiquidGlass::~LiquidGlass() {
  if (_link) _link->unregisterGeometry(this);
  _cache.reset();
}

void LiquidGlass::bindFrame(HalcyValueListenable<LiquidGlassShapeFrame>* frames) {
  _frames = frames;
  _binding.bindLive(frames, [this] {
    if (_frames) setFrame(_frames->value());
  });
}

void LiquidGlass::setFrame(const LiquidGlassShapeFrame& frame) {
  _frameValue = frame;
  applyFrame();
}

void LiquidGlass::applyFrame() {
  if (!_frameValue) return;
  const LiquidGlassShapeFrame& frame = *_frameValue;
  setPresent(frame.present);
  setShape(frame.shape);
  if (_layer) setSettings(_layer->currentSettings());
  setAppearance(frame.appearance.copyWith(
      std::nullopt, frame.appearance.visibility * LiquidGlassVisibility::of(this)));
  setShadows(frame.shadows);
}

double LiquidGlass::shadowVisibility() const {
  return std::clamp(_appearance.visibility, 0.0, 1.0);
}

QRectF LiquidGlass::shadowBounds() const {
  return GlassShadowCaster::paintBounds(size(), _shadows, shadowVisibility());
}

QSGNode* LiquidGlass::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
  const double scale = window() ? window()->effectiveDevicePixelRatio() : 1;
  const ShadowKey key{size(), _shape, _shadows, shadowVisibility(), scale};
  auto* node = static_cast<QSGImageNode*>(old);
  if (node && _shadowKey == key) return node;
  _shadowKey = key;
  // Drawn again only when the size, shape, shadows, visibility or scale changed.
  const auto picture =
      _shadowCaster.paint(key.size, key.shape, key.shadows, key.visibility, key.scale);
  if (!picture || picture->image.isNull()) {
    delete node;
    return nullptr;
  }
  if (!node) {
    node = window()->createImageNode();
    node->setOwnsTexture(true);
  }
  node->setTexture(window()->createTextureFromImage(picture->image));
  node->setRect(picture->rect);
  node->setSourceRect(QRectF(QPointF(0, 0), picture->image.size()));
  return node;
}

void LiquidGlass::requestLayerFrame() {
  if (_link && _link->owner()) _link->owner()->requestPaint();
}

void LiquidGlass::setPresent(bool present) {
  if (present == _present) return;
  _present = present;
  if (present) {
    markGeometryNeedsUpdate(true);
    if (attached() && _link) _link->registerGeometry(this);
  } else if (_link) {
    _link->unregisterGeometry(this);
  }
}

void LiquidGlass::setShape(const LiquidShape& shape) {
  if (shape == _shape) return;
  _shape = shape;
  _shapeSet = true;
  if (!_shadows.empty()) update();
  requestLayerFrame();
  markGeometryNeedsUpdate(true);
}

void LiquidGlass::setSettings(const LiquidGlassSettings& settings) {
  if (settings == _settings) return;
  if (requiresGeometryRebuild(settings, _settings)) markGeometryNeedsUpdate(true);
  _settings = settings;
  requestLayerFrame();
}

void LiquidGlass::setAppearance(const LiquidGlassAppearance& appearance) {
  if (appearance == _appearance) return;
  const bool wasVisible = _appearance.visible();
  _appearance = appearance;
  _appearanceSet = true;
  if (!_shadows.empty()) update();
  markGeometryNeedsUpdate();
  requestLayerFrame();
  if (wasVisible != appearance.visible() && _link) _link->changed();
}

void LiquidGlass::setShadows(std::vector<HalcyBoxShadow> shadows) {
  if (shadows == _shadows) return;
  _shadows = std::move(shadows);
  setFlag(ItemHasContents, !_shadows.empty());
  update();
}

void LiquidGlass::setShapeDevicePixelRatio(double dpr) {
  if (dpr == _dpr) return;
  _dpr = dpr;
  markGeometryNeedsUpdate(true);
  requestLayerFrame();
}

void LiquidGlass::setRenderLink(GeometryRenderLink* link) {
  if (link == _link) return;
  if (_link) _link->unregisterGeometry(this);
  _link = link;
  if (_link && _present && attached()) _link->registerGeometry(this);
}

void LiquidGlass::markGeometryNeedsUpdate(bool force) {
  _state = (_state == LiquidGlassGeometryState::needsUpdate || force)
               ? LiquidGlassGeometryState::needsUpdate
               : LiquidGlassGeometryState::mightNeedUpdate;
  if (_link) _link->markDirty();
}

GeometryCachePtr LiquidGlass::maybeRebuildGeometry() {
  if (_state == LiquidGlassGeometryState::updated && _cache) return _cache;
  const QRectF local(0, 0, width(), height());
  if (_state == LiquidGlassGeometryState::mightNeedUpdate && _cache && _cache->shapes.size() == 1 &&
      !local.isEmpty()) {
    const ShapeGeometry& cached = _cache->shapes.front();
    // Shape and appearance are compared only when set since: a drag moves shapes every frame.
    if (cached.rect == local && (!_shapeSet || cached.shape == _shape) &&
        (!_appearanceSet || cached.appearance == _appearance)) {
      _shapeSet = false;
      _appearanceSet = false;
      // A move alone: the cache stays as it is, nothing is made again.
      if (_link) _link->markDirty();
      _state = LiquidGlassGeometryState::updated;
      return _cache;
    }
  }
  _shapeSet = false;
  _appearanceSet = false;
  std::vector<ShapeGeometry> shapes;
  bool structural = false;
  if (!local.isEmpty()) {
    shapes.emplace_back(_appearance, this, _shape, local);
    structural = !(_cache && _cache->shapes.size() == 1 && _cache->shapes.front().rect == local &&
                   _cache->shapes.front().shape == _shape);
  }
  auto sameMatteVisibility = [&] {
    if (!_cache || _cache->shapes.size() != shapes.size()) return false;
    for (std::size_t i = 0; i < shapes.size(); ++i) {
      if (_cache->shapes[i].appearance.visible() != shapes[i].appearance.visible()) return false;
    }
    return true;
  };
  if (_state == LiquidGlassGeometryState::mightNeedUpdate && !structural && _cache &&
      sameMatteVisibility()) {
    // The version stays: the layer sees the geometry as unchanged.
    _cache = std::make_shared<const GeometryCache>(
        GeometryCache{_cache->bounds, std::move(shapes), _cache->version});
    if (_link) _link->markDirty();
    _state = LiquidGlassGeometryState::updated;
    return _cache;
  }
  _cache.reset();
  _state = LiquidGlassGeometryState::updated;
  if (shapes.empty()) return nullptr;
  _cache = std::make_shared<const GeometryCache>(GeometryCache{
      SnapRectToPixels::snapToPixels(local, _dpr), std::move(shapes), ++_versionCounter});
  if (_link) _link->markDirty();
  return _cache;
}

LiquidGlass::TransformPoll LiquidGlass::pollRelativeTransforms(QQuickItem* layer) {
  if (!attached() || !layer || !layer->window() || width() <= 0 || height() <= 0) return {};
  QMatrix4x4 transform(glassTransformTo(this, layer));
  // Made from a QTransform the matrix counts as general; its real kind (usually a translation)
  // lets every later map of a rect or point take Qt's short path.
  transform.optimize();
  bool changed = false;
  if (!_lastRelativeTransform) {
    _lastRelativeTransform = transform;
  } else if (transform != *_lastRelativeTransform) {
    _lastRelativeTransform = transform;
    changed = true;
  }
  if (changed) markGeometryNeedsUpdate();
  return {changed, transform};
}

void LiquidGlass::itemChange(ItemChange change, const ItemChangeData& data) {
  if (change == ItemSceneChange) {
    _binding.setAttached(data.window != nullptr);
    if (data.window) {
      findLayer();
      setShapeDevicePixelRatio(data.window->effectiveDevicePixelRatio());
      if (_present && _link) _link->registerGeometry(this);
    } else if (_link) {
      _link->unregisterGeometry(this);
    }
  } else if (change == ItemParentHasChanged && attached()) {
    findLayer();
  } else if (change == ItemDevicePixelRatioHasChanged && window()) {
    setShapeDevicePixelRatio(window()->effectiveDevicePixelRatio());
  }
  QQuickItem::itemChange(change, data);
}

void LiquidGlass::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  QQuickItem::geometryChange(newGeometry, oldGeometry);
  markGeometryNeedsUpdate();
  // The layer collects the frame this change lands in: found only by the layer's compositing
  // turn, which comes after the frame's polish, a move would cost a frame of its own and lag
  // one behind. (Shapes moved together by an ancestor change no geometry of their own: the
  // compositing turn follows those.)
  requestLayerFrame();
  if (newGeometry.size() != oldGeometry.size() && !_shadows.empty()) update();
}

void LiquidGlass::findLayer() {
  QObject::disconnect(_visibilityFactor);
  for (QQuickItem* node = parentItem(); node; node = node->parentItem()) {
    if (auto* scope = qobject_cast<LiquidGlassVisibility*>(node)) {
      _visibilityFactor =
          connect(scope, &LiquidGlassVisibility::factorChanged, this, [this] { applyFrame(); });
      break;
    }
  }
  LiquidGlassLayer* found = nullptr;
  for (QQuickItem* node = parentItem(); node && !found; node = node->parentItem()) {
    found = qobject_cast<LiquidGlassLayer*>(node);
  }
  if (!found) {
    halcyReportError(
        HalcyError(QStringLiteral("A LiquidGlass has no glass layer above it."),
                   QStringLiteral("Glass shapes are collected and drawn by the nearest "
                                  "LiquidGlassLayer among their ancestors."),
                   QStringLiteral("Place the shape below a LiquidGlassLayer.")),
        QStringLiteral("while placing a glass shape"));
  }
  attachToLayer(found);
}

void LiquidGlass::attachToLayer(LiquidGlassLayer* layer) {
  if (layer == _layer) return;
  QObject::disconnect(_layerSettings);
  QObject::disconnect(_layerGone);
  _layer = layer;
  if (layer) {
    // The layer's live settings: shapes follow them without a new frame of their own.
    _layerSettings = connect(layer, &LiquidGlassLayer::settingsChanged, this,
                             [this] { setSettings(_layer->currentSettings()); });
    _layerGone = connect(layer, &QObject::destroyed, this, [this] {
      _link = nullptr;
      _layer = nullptr;
    });
    setSettings(layer->currentSettings());
  }
  setRenderLink(layer ? &layer->link() : nullptr);
  applyFrame();
}

}  // namespace halcy
