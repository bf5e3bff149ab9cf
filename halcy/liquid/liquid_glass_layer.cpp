#include "halcy/liquid/liquid_glass_layer.h"

#include "halcy/errors/halcy_error.h"
#include "halcy/liquid/effect_root_hold.h"
#include "halcy/liquid/glass_clips.h"
#include "halcy/liquid/glass_matte_backend.h"
#include "halcy/liquid/glass_pass_node.h"
#include "halcy/liquid/glass_plane.h"
#include "halcy/liquid/liquid_glass.h"
#include "halcy/liquid/shader_variants.h"

#include <QtGui/private/qwindow_p.h>
#include <QtQuick/private/qquickitem_p.h>
#include <QtQuick/private/qsgcontext_p.h>
#include <QImage>
#include <QQuickWindow>
#include <QSGClipNode>
#include <QSGRendererInterface>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace halcy {

namespace {

LiquidGlass* shapeOf(const GlassFrameEntry& entry) {
  return static_cast<LiquidGlass*>(const_cast<void*>(entry.shape));
}

bool within(double a, double b) {
  return std::abs(a - b) <= 1e-6;
}

}  // namespace

int GlassCompositionProbe::alphaOf(double opacity) {
  if (std::isnan(opacity)) return 255;
  return static_cast<int>(std::lround(std::clamp(opacity, 0.0, 1.0) * 255));
}

bool GlassCompositionProbe::syncOpacity(const QQuickItem* owner) {
  bool translucent = false;
  bool hidden = false;
  for (const QQuickItem* node = owner->parentItem(); node; node = node->parentItem()) {
    if (qobject_cast<const LiquidGlassLayer*>(node)) break;
    const int alpha = alphaOf(node->opacity());
    if (alpha == 0) {
      hidden = true;
      break;
    }
    if (alpha < 255) translucent = true;
  }
  const bool seeded = translucent && !hidden;
  if (seeded == _seeded) return false;
  _seeded = seeded;
  return true;
}

LiquidGlassLayer::LiquidGlassLayer(QQuickItem* parent)
    : QQuickItem(parent), _ownRead(new GlassBackdropKey(this)) {
  setFlag(ItemHasContents);
  setClip(true);
}

LiquidGlassLayer::~LiquidGlassLayer() {
  *_alive = false;
  listenForNewPrograms(false);
  // Shapes outlive their layer only as placeholders: they forget the link, which asks this
  // layer for nothing more.
  const std::vector<LiquidGlass*> shapes = _link.shapes();
  _link.dispose();
  for (LiquidGlass* shape : shapes) shape->setRenderLink(nullptr);
  captureBackdrop(nullptr);
  setBeneath(nullptr);
  followPainted({});
}

void LiquidGlassLayer::setRead(Read read) {
  if (read == _read) return;
  _read = read;
  _passInputsChanged = true;
  Q_EMIT readChanged();
  requestPaint();
}

void LiquidGlassLayer::setReach(double reach) {
  if (reach == _reach) return;
  _reach = reach;
  Q_EMIT reachChanged();
  update();
}

QRectF LiquidGlassLayer::clipRect() const {
  return QRectF(0, 0, width(), height()).adjusted(-_reach, -_reach, _reach, _reach);
}

void LiquidGlassLayer::bindSources(Sources sources) {
  _sources = std::move(sources);
  _channelBinding.bindLive(_sources.channel, [this] {
    if (_sources.settings) setSettings(_sources.settings());
    if (_sources.field) setField(_sources.field());
    if (_sources.glow) setGlow(_sources.glow());
  });
  _glowsBinding.bindLive(_sources.glows, [this] {
    if (_sources.glow) setGlow(_sources.glow());
  });
}

void LiquidGlassLayer::setSettings(const LiquidGlassSettings& settings) {
  if (settings == _settings) return;
  const LiquidGlassSettings old = _settings;
  _settings = settings;
  _passInputsChanged = true;
  if (requiresGeometryRebuild(settings, old)) {
    _geometryRequested = true;
    _rest.inputsChanged();
  }
  Q_EMIT settingsChanged();
  requestPaint();
}

void LiquidGlassLayer::setDefaultAppearance(const LiquidGlassAppearance& appearance) {
  if (appearance == _defaultAppearance) return;
  _defaultAppearance = appearance;
  _passInputsChanged = true;
  requestPaint();
}

void LiquidGlassLayer::setField(LiquidField field) {
  if (field == _field) return;  // the same field object
  _field = std::move(field);
  _geometryRequested = true;
  _rest.inputsChanged();
  requestPaint();
}

bool LiquidGlassLayer::setGlow(std::optional<LiquidGlassGlow> glow) {
  if (glow == _glow) return false;
  _glow = std::move(glow);
  // Only uniforms change: the scene graph takes them at its next sync, no polish.
  update();
  return true;
}

void LiquidGlassLayer::setGpuGeometryRenderer(std::shared_ptr<GpuGeometryRenderer> renderer) {
  if (renderer == _renderer) return;
  _renderer = std::move(renderer);
  requestPaint();
}

GlassBackdropKey* LiquidGlassLayer::backdropKey() const {
  return backdropKeyOf(_ancestry.plane());
}

GlassBackdropKey* LiquidGlassLayer::backdropKeyOf(GlassPlane* plane) const {
  if (_read != Read::Plane) return nullptr;
  return plane ? plane->backdropKey() : _ownRead;
}

bool LiquidGlassLayer::gpuBackend() const {
  QQuickWindow* scene = window();
  if (!scene) return false;
  // A window keeps its graphics API for life; asked for many times a frame.
  if (scene != _gpuWindow) {
    _gpuWindow = scene;
    _gpu = QSGRendererInterface::isApiRhiBased(scene->rendererInterface()->graphicsApi());
  }
  return _gpu;
}

bool LiquidGlassLayer::glassActive() const {
  // The layer's programs never change keys: once all are loaded they stay loaded.
  if (!_programsReady && _finalPrograms) _programsReady = _finalPrograms->ready();
  return gpuBackend() && _renderer && _programsReady;
}

void LiquidGlassLayer::takeCachedRenderer() {
  if (_rendererAttempted || !gpuBackend()) return;
  ensureGpuGeometryRendererFactory();
  GpuGeometryRendererFactory* factory = GpuGeometryRendererFactory::instance();
  if (!factory) return;
  if (auto renderer = factory->tryCreateCached(ShaderKeys::gpuGeometryShaderBundle())) {
    _rendererAttempted = true;
    setGpuGeometryRenderer(std::move(renderer));
  }
}

void LiquidGlassLayer::scheduleRendererCreation() {
  if (_rendererAttempted || _rendererScheduled || !gpuBackend()) return;
  _rendererScheduled = true;
  // After the frame: making a renderer never holds up the one being built.
  addPostFrameCallback([this] {
    _rendererScheduled = false;
    if (!window() || _rendererAttempted) return;
    _rendererAttempted = true;
    ensureGpuGeometryRendererFactory();
    GpuGeometryRendererFactory* factory = GpuGeometryRendererFactory::instance();
    if (!factory) return;
    std::weak_ptr<bool> alive = _alive;
    factory->fromAsset(ShaderKeys::gpuGeometryShaderBundle(),
                       [this, alive](std::shared_ptr<GpuGeometryRenderer> renderer) {
                         // A layer gone meanwhile drops the renderer at once; a failure is
                         // swallowed and never retried.
                         const auto token = alive.lock();
                         if (!token || !*token || !renderer) return;
                         setGpuGeometryRenderer(std::move(renderer));
                       });
  });
}

void LiquidGlassLayer::ensurePrograms() {
  if (_finalPrograms || !_renderer || !gpuBackend()) return;
  std::weak_ptr<bool> alive = _alive;
  _finalPrograms = std::make_unique<MultiShaderBuilder>(
      ShaderKeys::liquidGlassRenders(), MultiShaderBuilder::resourceLoader(), [this, alive] {
        if (const auto token = alive.lock(); token && *token) requestPaint();
      });
}

void LiquidGlassLayer::requestPaint() {
  _polishRequested = true;
  polish();
  update();
}

void LiquidGlassLayer::requestGeometryFrame() {
  _geometryRequested = true;
  requestPaint();
}

void LiquidGlassLayer::requestRestFrame() {
  // Held to analytic rows, a layer at rest would encode the same rows again and watch again,
  // on every frame: once it rests there is nothing left to ask for.
  if (_encodingPath == EncodingPath::analytic && _rest.resting()) return;
  // Kept apart from other requests: a frame whose shapes moved meanwhile ends the rest anyway,
  // so it may move its rows in place.
  _restRequested = true;
  requestPaint();
}

std::optional<QRectF> LiquidGlassLayer::collectFrameGeometry(std::vector<GlassFrameEntry>& frame) {
  _link.updatePaintOrder(this);
  // Cleared at the scene graph's sync that follows every polish: the frame's compositing turn,
  // which comes between the two, need not poll again what was just collected.
  _polled = true;
  std::optional<QRectF> bounds;
  const std::vector<LiquidGlass*>& shapes = _link.shapes();
  const std::size_t count = shapes.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (shapes.size() != count)
      throw std::logic_error("The glass shapes of a layer changed while it collected them.");
    LiquidGlass* shape = shapes[i];
    const auto poll = shape->pollRelativeTransforms(this);
    GeometryCachePtr cache = shape->maybeRebuildGeometry();
    if (!cache || !poll.transform) continue;
    frame.push_back({shape, cache, *poll.transform});
    const QRectF mapped = poll.transform->mapRect(cache->bounds);
    bounds = bounds ? bounds->united(mapped) : mapped;
  }
  return bounds;
}

void LiquidGlassLayer::commitFrameGeometry(std::vector<GlassFrameEntry> frame) {
  _collected = std::move(frame);
  commitCollectedFrame();
}

void LiquidGlassLayer::commitCollectedFrame() {
  setCompositorTranslation(QPointF());
  // The two lists trade places, so that each keeps its capacity from frame to frame.
  _frameGeometry.swap(_collected);
  _collected.clear();
  _shapeItems.clear();
  for (const GlassFrameEntry& entry : _frameGeometry) _shapeItems.push_back(shapeOf(entry));
  _retainedClip.update(this, _shapeItems);
}

GlassFrameState LiquidGlassLayer::classifyFrame(const std::vector<GlassFrameEntry>& frame) const {
  if (frame.empty()) return GlassFrameState::empty;
  bool visible = false;
  bool drawable = false;
  for (const GlassFrameEntry& entry : frame) {
    for (const ShapeGeometry& shape : entry.cache->shapes) {
      if (shape.appearance.visible()) visible = true;
    }
    if (!entry.cache->shapes.empty() && GlassGeometryEncoder::shapeBasis(entry.transform))
      drawable = true;
  }
  if (!visible) return GlassFrameState::idle;
  return drawable ? GlassFrameState::active : GlassFrameState::empty;
}

std::optional<QPointF> LiquidGlassLayer::sharedTranslation(const std::vector<QMatrix4x4>& from,
                                                           const std::vector<QMatrix4x4>& to) {
  if (from.size() != to.size()) return std::nullopt;
  std::optional<QPointF> first;
  for (std::size_t i = 0; i < from.size(); ++i) {
    const float* a = from[i].constData();
    const float* b = to[i].constData();
    for (int k = 0; k < 16; ++k) {
      if (k == 12 || k == 13) continue;
      if (!within(a[k], b[k])) return std::nullopt;
    }
    const QPointF delta(double(b[12]) - a[12], double(b[13]) - a[13]);
    if (!first) {
      first = delta;
    } else if (!within(delta.x(), first->x()) || !within(delta.y(), first->y())) {
      return std::nullopt;
    }
  }
  return first.value_or(QPointF());
}

bool LiquidGlassLayer::sameEncodedShapes() const {
  if (!_encodedFrameRect || _encodedInputs.size() != _frameGeometry.size()) return false;
  for (std::size_t i = 0; i < _frameGeometry.size(); ++i) {
    if (_encodedInputs[i].shape != _frameGeometry[i].shape ||
        _encodedInputs[i].cache->version != _frameGeometry[i].cache->version) {
      return false;
    }
  }
  return true;
}

std::optional<QPointF> LiquidGlassLayer::encodedMatteDelta(const QRectF& bounds,
                                                           bool sameShapes) const {
  if (!sameShapes) return std::nullopt;
  std::vector<QMatrix4x4>& from = _fromScratch;
  std::vector<QMatrix4x4>& to = _toScratch;
  from.clear();
  to.clear();
  for (std::size_t i = 0; i < _frameGeometry.size(); ++i) {
    from.push_back(_encodedInputs[i].transform);
    to.push_back(_frameGeometry[i].transform);
  }
  const auto delta = sharedTranslation(from, to);
  if (!delta) return std::nullopt;
  const QRectF moved = _encodedFrameRect->translated(*delta);
  if (within(moved.left(), bounds.left()) && within(moved.top(), bounds.top()) &&
      within(moved.right(), bounds.right()) && within(moved.bottom(), bounds.bottom())) {
    return delta;
  }
  return std::nullopt;
}

bool LiquidGlassLayer::setCompositorTranslation(QPointF offset) {
  if (within(offset.x(), _compositorTranslation.x()) &&
      within(offset.y(), _compositorTranslation.y())) {
    return false;
  }
  _compositorTranslation = offset;
  _moved = true;
  update();
  return true;
}

LiquidGlassLayer::PollResult LiquidGlassLayer::pollCompositorTranslation() {
  const std::vector<LiquidGlass*>& shapes = _link.shapes();
  if (_polled && _frameGeometry.size() == shapes.size()) return {false, QPointF()};
  if (shapes.empty() && _frameGeometry.empty()) return {false, QPointF()};
  if (_frameGeometry.empty() || _frameGeometry.size() != shapes.size()) {
    for (LiquidGlass* shape : std::vector<LiquidGlass*>(shapes))
      shape->pollRelativeTransforms(this);
    return {true, std::nullopt};
  }
  bool translatable = true;
  bool stale = false;
  std::vector<QMatrix4x4>& from = _fromScratch;
  std::vector<QMatrix4x4>& to = _toScratch;
  std::vector<LiquidGlass*>& moved = _movedScratch;
  from.clear();
  to.clear();
  moved.clear();
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    LiquidGlass* shape = shapes[i];
    const GlassFrameEntry& entry = _frameGeometry[i];
    const bool sameVersion = shape->geometryCache() &&
                             shape->geometryCache()->version == entry.cache->version &&
                             shape->geometryState() == LiquidGlassGeometryState::updated;
    const auto poll = shape->pollRelativeTransforms(this);
    if (poll.changed) stale = true;
    if (shape != shapeOf(entry) || !sameVersion || !poll.transform) {
      stale = true;
      translatable = false;
      continue;
    }
    from.push_back(entry.transform);
    to.push_back(*poll.transform);
    if (poll.changed) moved.push_back(shape);
  }
  if (!translatable) return {stale, std::nullopt};
  const auto translation = sharedTranslation(from, to);
  if (!translation) return {true, std::nullopt};
  // The move left their geometry as it was.
  for (LiquidGlass* shape : moved) {
    if (shape->geometryState() == LiquidGlassGeometryState::mightNeedUpdate) {
      shape->setGeometryState(LiquidGlassGeometryState::updated);
    }
  }
  return {false, translation};
}

void LiquidGlassLayer::updatePolish() {
  _polishRequested = false;
  ++_polishCount;
  updateDevicePixelRatio();
  scheduleRendererCreation();
  ensurePrograms();
  if (!glassActive()) return;
  GlassPlane* plane = _ancestry.plane();
  captureBackdrop(readableBackdrop());
  followPainted(_beneathFrom && plane ? plane->paintedBeneath(_beneathFrom)
                                      : std::vector<QQuickItem*>{});
  if (_ancestry.takeOpacityChange()) _probe.syncOpacity(this);
  _moved = false;
  _collected.clear();
  const std::optional<QRectF> bounds = collectFrameGeometry(_collected);
  commitCollectedFrame();
  _frameState = classifyFrame(_frameGeometry);
  {
    // Matte passes recorded now wait for the window's hand-over at the start of its sync.
    const QsgGlassMatteBackend::FrameScope building;
    paintFrame(bounds);
  }

  const std::shared_ptr<GlassFrameSnapshot> snapshot = recycledSnapshot();
  snapshot->state = _frameState;
  snapshot->glassBounds = _glassBounds;
  snapshot->analytic = _analytic;
  snapshot->geometryBounds = _geometryBounds;
  snapshot->geometryCenter = _geometryCenter;
  snapshot->geometrySize = _geometrySize;
  snapshot->pixelSize = _pixelSize;
  snapshot->materialSize = _materialSize;
  // A recycled snapshot that took this list before keeps it: copied only after a change.
  if (snapshot->appearancesSet != _shapeAppearancesSet) {
    snapshot->appearances = _shapeAppearances;
    snapshot->appearancesSet = _shapeAppearancesSet;
  }
  if (hasGeometry()) {
    snapshot->shapes = _encoder.shapes();
  } else {
    snapshot->shapes = GlassShapePack();
  }
  snapshot->matte = _matte;
  snapshot->material = _material;
  snapshot->settings = _settings;
  snapshot->defaultAppearance = _defaultAppearance;
  snapshot->backdropKey = backdropKeyOf(plane);
  snapshot->blursOwnBackdrop = blursOwnBackdrop();
  snapshot->encoding = _encoding;
  _snapshot = snapshot;
  // A polish asked for from the window's compositing turn runs in the next frame, after the
  // update that came with it was spent: the new snapshot needs its own sync.
  update();
}

void LiquidGlassLayer::paintFrame(const std::optional<QRectF>& bounds) {
  if (!bounds) {
    clearGeometryImage();
    _glassBounds = QRectF();
    return;
  }
  _glassBounds = prepareGeometryAppearance(*bounds);
  switch (_frameState) {
    case GlassFrameState::active: {
      if (_matte && !_analytic && _encoder.rasterGridStale(passTransform(), _analytic)) {
        _geometryRequested = true;
      }
      if (_geometryRequested || _restRequested || !hasGeometry() || _link.dirty()) {
        _link.updateAllGeometries();
        _link.markClean();
        // A rest request wants the unchanged frame encoded at rest, so only a frame whose
        // shapes moved apart from one another (which ends the rest) may move its rows instead.
        // Asked once: both ways of keeping the encoding need the same shapes.
        const bool sameShapes = sameEncodedShapes();
        const std::optional<QPointF> delta = encodedMatteDelta(*bounds, sameShapes);
        const bool reused = !_geometryRequested && hasGeometry() &&
                            ((!_restRequested && reuseUniformlyTranslatedGeometry(bounds, delta)) ||
                             (!delta && sameShapes && moveShapesInPlace(*bounds)));
        _geometryRequested = false;
        _restRequested = false;
        if (!reused) {
          _rest.noteFrame(delta.has_value());
          clearGeometryImage();
          encodeAndAdopt(*bounds);
        }
      }
      break;
    }
    case GlassFrameState::idle:
      break;
    case GlassFrameState::empty:
      clearGeometryImage();
      _geometryRequested = false;
      _restRequested = false;
      _link.markClean();
      break;
  }
}

QRectF LiquidGlassLayer::prepareGeometryAppearance(const QRectF& bounds) {
  const bool wasMixed = _mixed;
  const bool wasCompatible = _compatible;
  std::vector<LiquidGlassAppearance>& committed = _committedAppearances;
  // A shape's cache is immutable and held here: the same caches hold the same appearances.
  const bool sameSources = std::equal(
      _frameGeometry.begin(), _frameGeometry.end(), _appearanceSources.begin(),
      _appearanceSources.end(), [](const GlassFrameEntry& entry, const GeometryCachePtr& cache) {
        return entry.cache == cache;
      });
  if (!sameSources) {
    committed.clear();
    _appearanceSources.clear();
    for (const GlassFrameEntry& entry : _frameGeometry) {
      _appearanceSources.push_back(entry.cache);
      for (const ShapeGeometry& shape : entry.cache->shapes) committed.push_back(shape.appearance);
    }
  }
  // Compared again only when either side changed since the last frame.
  if (!sameSources || _appearancesComparedAt != _shapeAppearancesSet) {
    _appearancesMatch = committed == _shapeAppearances;
    _appearancesComparedAt = _shapeAppearancesSet;
  }
  const bool match = _appearancesMatch;
  if (!match) setShapeAppearances(committed);
  if (_mixed != wasMixed || _compatible != wasCompatible || (!match && _mixed)) {
    _geometryRequested = true;
    _rest.inputsChanged();
  }
  const double outset = GlassGeometryEncoder::contourOutset(_settings, _dpr);
  return bounds.adjusted(-outset, -outset, outset, outset);
}

void LiquidGlassLayer::setShapeAppearances(const std::vector<LiquidGlassAppearance>& appearances) {
  const GlassAppearanceClass kind = classifyGlassAppearances(appearances, _defaultAppearance);
  if (kind.mixed == _mixed && kind.compatible == _compatible && appearances == _shapeAppearances)
    return;
  _mixed = kind.mixed;
  _compatible = kind.compatible;
  _shapeAppearances = appearances;
  ++_shapeAppearancesSet;
  _passInputsChanged = true;
}

void LiquidGlassLayer::encodeAndAdopt(const QRectF& bounds) {
  _analytic = false;
  try {
    const GlassGeometry geometry =
        _encoder.encode(_frameGeometry, bounds,
                        {.analyticEnabled = _encodingPath != EncodingPath::matte,
                         .capsules = false,
                         .resting = _rest.resting() && _encodingPath != EncodingPath::analytic},
                        passTransform());
    ++_encoding;
    adopt(geometry, bounds);
  } catch (const GlassStateError& error) {
    // Nothing is adopted: the frame draws no glass and the next change encodes again.
    halcyReportError(
        HalcyError(QStringLiteral("Glass geometry could not be encoded."),
                   QString::fromUtf8(error.what()),
                   QStringLiteral("The layer draws no glass until its shapes change.")),
        QStringLiteral("while encoding glass geometry"));
    clearGeometryImage();
  }
}

void LiquidGlassLayer::adopt(const GlassGeometry& geometry, const QRectF& bounds) {
  if (geometry.analytic()) {
    _matte.reset();
    _material.reset();
    _materialSize = QSize(1, 1);
    _analytic = true;
  } else {
    _matte = geometry.matte;
    _material = geometry.material;
    _materialSize = geometry.materialSize();
    _analytic = false;
  }
  _rest.afterFrame();
  _geometryBounds = geometry.bounds;
  _pixelSize = geometry.pixelSize;
  _geometryCenter = geometry.center;
  _geometrySize = geometry.size;
  setShapeAppearances(geometry.appearances);
  rememberFrameInputs(bounds);
}

bool LiquidGlassLayer::reuseUniformlyTranslatedGeometry(const std::optional<QRectF>& bounds,
                                                        const std::optional<QPointF>& translation) {
  // A matte aligned to the pass's pixel phase must be drawn again at the new phase.
  if (!translation || _encoder.passPhase()) return false;
  _geometryBounds.translate(*translation);
  _geometryCenter += *translation;
  _encoder.shapes().translate(*translation * _dpr);
  _passInputsChanged = true;
  ++_reuseCount;
  rememberFrameInputs(*bounds);
  return true;
}

bool LiquidGlassLayer::moveShapesInPlace(const QRectF& bounds) {
  // Analytic rows of the same shapes (the caller checked), not all moved by one translation.
  if (!_analytic) return false;
  const auto geometry = _encoder.moveAnalyticShapes(_encodedInputs, _frameGeometry, bounds);
  if (!geometry) return false;
  // The watch sees what an encoding of this frame would have shown it.
  _rest.noteFrame(false);
  ++_encoding;
  _geometryBounds = geometry->bounds;
  _pixelSize = geometry->pixelSize;
  _geometryCenter = geometry->center;
  _geometrySize = geometry->size;
  _rest.afterFrame();
  rememberFrameInputs(bounds);
  return true;
}

void LiquidGlassLayer::clearGeometryImage() {
  _matte.reset();
  _material.reset();
  _analytic = false;
  _encodedInputs.clear();
  _encodedFrameRect.reset();
}

void LiquidGlassLayer::rememberFrameInputs(const QRectF& bounds) {
  // Own copies: later changes of the committed frame must not reach them.
  _encodedInputs = _frameGeometry;
  _encodedFrameRect = bounds;
}

bool LiquidGlassLayer::hasReusableIdleContents() const {
  return _frameState != GlassFrameState::active && !_frameGeometry.empty();
}

QMatrix4x4 LiquidGlassLayer::passTransform() const {
  if (!window()) return {};
  return QMatrix4x4(glassTransformTo(this, window()->contentItem()));
}

QPointF LiquidGlassLayer::rasterPhaseShift(const GlassFrameEntry& entry,
                                           const GlassRasterGrid& grid) const {
  std::optional<QMatrix4x4> anchor;
  // The raster anchor is the nearest layer between the shape and this one (its member).
  for (QQuickItem* node = shapeOf(entry)->parentItem(); node && node != this;
       node = node->parentItem()) {
    if (qobject_cast<LiquidGlassLayer*>(node)) {
      anchor = QMatrix4x4(node->itemTransform(const_cast<LiquidGlassLayer*>(this), nullptr));
      break;
    }
  }
  return glassRasterPhaseShift(grid, anchor, _dpr);
}

bool LiquidGlassLayer::analyticShadersReady(bool fused) {
  // Asked on every encoding: a yes holds until the cache changes.
  const int generation = MultiShaderBuilder::cacheGeneration();
  int& readyAt = _analyticReadyAt[fused ? 1 : 0];
  if (readyAt == generation) return true;
  const bool ready =
      MultiShaderBuilder::programsReady(fused ? ShaderKeys::liquidGlassAnalyticFusedRenders()
                                              : ShaderKeys::liquidGlassAnalyticRenders());
  readyAt = ready ? generation : -1;
  return ready;
}

void LiquidGlassLayer::materialShortSideChanged() {
  _passInputsChanged = true;
}

void LiquidGlassLayer::releaseRendererOutput() {
  if (_renderer) _renderer->releaseOutput();
}

bool LiquidGlassLayer::frameScheduled() const {
  // This layer's own request, or any other that will bring the window's next frame.
  QQuickWindow* scene = window();
  return _polishRequested || (scene && QWindowPrivate::get(scene)->updateRequestPending);
}

void LiquidGlassLayer::addPostFrameCallback(std::function<void()> callback) {
  _postFrame.push_back(std::move(callback));
  schedulePostFrame();
}

void LiquidGlassLayer::schedulePostFrame() {
  if (_postFrameTimer.isActive()) return;
  // One zero timer behind the frame being made runs everything asked for during it; stopped
  // when the layer is gone. A timer, not a posted event: posting wakes the event dispatcher,
  // which then also runs the window system's event source, every frame of a drag.
  _postFrameTimer.start(0, Qt::PreciseTimer, this);
}

void LiquidGlassLayer::timerEvent(QTimerEvent* event) {
  if (event->timerId() == _postFrameTimer.timerId()) {
    runPostFrame();
    return;
  }
  QQuickItem::timerEvent(event);
}

void LiquidGlassLayer::runPostFrame() {
  // What the callbacks ask for goes to the next run.
  _postFrameRunning.swap(_postFrame);
  for (const std::function<void()>& callback : _postFrameRunning) callback();
  _postFrameRunning.clear();
  // A callback that asked again (the rest watch, every frame of a drag) keeps the timer: it
  // fires at the event loop's next pass as a new one would, without being registered anew.
  if (_postFrame.empty()) _postFrameTimer.stop();
}

std::shared_ptr<GlassFrameSnapshot> LiquidGlassLayer::recycledSnapshot() {
  // A snapshot no one reads any more (neither the layer's current one nor the scene graph's)
  // is filled again in place: its lists keep their capacity.
  for (std::shared_ptr<GlassFrameSnapshot>& slot : _snapshotPool) {
    if (!slot) slot = std::make_shared<GlassFrameSnapshot>();
    if (slot.use_count() == 1) return slot;
  }
  return std::make_shared<GlassFrameSnapshot>();
}

QSGNode* LiquidGlassLayer::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
  // The GUI thread waits for the sync: the next compositing turn belongs to a new frame.
  _polled = false;
  _rendered.frame = _snapshot;
  _rendered.compositorTranslation = _compositorTranslation;
  _rendered.glow = LiquidGlassGlow::uniformsOf(_glow, _dpr);
  _rendered.seeded = _probe.seeding();
  const GlassFrameSnapshot* frame = _snapshot.get();
  if (!frame || frame->state != GlassFrameState::active || !_captured || !gpuBackend() ||
      frame->glassBounds.isEmpty() || !drawable(*frame)) {
    delete old;
    return nullptr;
  }
  bool invertible = false;
  const QTransform toBackdrop = itemTransform(_captured, &invertible);
  if (!invertible || !toBackdrop.isInvertible()) {
    // A layer scaled to nothing shows no glass this frame.
    delete old;
    return nullptr;
  }
  const double dpr = _dpr;
  const GlassAppearanceClass kind =
      classifyGlassAppearances(frame->appearances, frame->defaultAppearance);
  const GlassShapePack& shapes = frame->shapes;
  const LiquidGlassAppearance appearance = kind.shared.value_or(frame->defaultAppearance);
  const GlassFrost frost = GlassFrost::of(frame->blursOwnBackdrop, dpr, frame->settings.dispersion,
                                          std::max(frame->settings.frost, 0.0));
  const LiquidShaderVariant variant =
      variantFor({.analytic = frame->analytic,
                  .fused = frame->analytic && shapes.boxCount >= 1,
                  .boxes = shapes.fusedBoxes,
                  .frosted = frost.shaderSigma > 0,
                  .regular = appearance.colorModel.shaderCode() != 0,
                  .tint = kind.mixed,
                  .compatible = kind.compatible});

  // The quad follows the compositor translation; the rows stay where they were encoded.
  const QPointF shift = _compositorTranslation;
  const QRectF quad = frame->glassBounds.translated(shift);
  // The capture reaches as far as the frost's taps or its blur read.
  // A backdrop shrink samples beyond the glass, by up to its half size times (1 / k - 1).
  const double kept = 1 - frame->settings.effectiveBackdropShrink();
  const double shrinkReach =
      std::max(quad.width(), quad.height()) / 2 * (1 / std::max(kept, 0.25) - 1);
  const double reach = (frost.filterSigma > 0 ? halcyBlurReach(frost.filterSigma, dpr)
                                              : 2 * frost.shaderSigma / dpr + 2) +
                       std::ceil(shrinkReach);
  GlassPassNode::Sync sync;
  // Layers reading one plane share its capture; the others capture alone.
  sync.key = frame->backdropKey ? static_cast<const void*>(frame->backdropKey) : this;
  sync.context = QQuickItemPrivate::get(this)->sceneGraphRenderContext();
  sync.backdrop = QQuickItemPrivate::get(_captured)->itemNode();
  sync.quad = quad;
  const QRectF captured = _captureExtent.isEmpty() ? quad : quad.united(_captureExtent);
  sync.around = toBackdrop.mapRect(captured.adjusted(-reach, -reach, reach, reach));
  sync.toBackdrop = toBackdrop;
  sync.dpr = dpr;
  sync.variant = variant;
  sync.uniforms.writeCommon({.settings = frame->settings,
                             .appearance = appearance,
                             .dpr = dpr,
                             .geometryCenter = frame->geometryCenter,
                             .geometrySize = frame->geometrySize,
                             .materialShortSide = _encoder.materialShortSide(),
                             .frost = frost,
                             .glow = _glow});
  const auto* matte = dynamic_cast<const GlassMatteImage*>(frame->matte.get());
  const auto* material = dynamic_cast<const GlassMatteImage*>(frame->material.get());
  sync.uniforms.writeGeometry(frame->geometryBounds, frame->pixelSize,
                              material ? std::optional(material->size()) : std::nullopt,
                              frame->geometryCenter, dpr);
  if (frame->analytic) {
    sync.uniforms.writeAnalytic(shapes, liquidShaderFlags(variant).usesTint);
  } else {
    if (liquidShaderFlags(variant).usesBoxes) sync.uniforms.writeFusedTints(shapes);
    sync.matte = matte->texture();
    if (material) sync.material = material->texture();
  }
  sync.filterSigma = frost.filterSigma;
  const auto readBeneath = [&](QQuickItem* item) {
    bool mapped = false;
    const QTransform toItem = itemTransform(item, &mapped);
    if (mapped && toItem.isInvertible()) {
      sync.beneath.push_back({QQuickItemPrivate::get(item)->itemNode(), toItem});
    }
  };
  for (const QPointer<QQuickItem>& item : _painted) {
    if (item && item->window() == window() && !item->isAncestorOf(this)) readBeneath(item);
  }
  if (QQuickItem* beneath = readableBeneath()) readBeneath(beneath);
  sync.reach = quad.adjusted(-reach, -reach, reach, reach);
  // The clips between the shapes and the layer: the glass is drawn here, above them.
  const std::optional<QRectF> retained = _retainedClip.ownerBounds();
  sync.paintClip = halcyLocalPaintClipAbove(this);
  if (retained)
    sync.paintClip = sync.paintClip ? sync.paintClip->intersected(*retained) : *retained;
  const QTransform toWindow = QQuickItemPrivate::get(this)->itemToWindowTransform();
  if (reuseDrawnGlass && toWindow.type() <= QTransform::TxTranslate &&
      within(window()->effectiveDevicePixelRatio(), dpr)) {
    const auto fraction = [](double x) { return x - std::floor(x); };
    sync.phase = QPointF(fraction(toWindow.dx() * dpr), fraction(toWindow.dy() * dpr));
  }
  // The program works in the layer's device pixels; a compositor translation moves the rows.
  sync.mapping.ox = -shift.x() * dpr;
  sync.mapping.oy = -shift.y() * dpr;

  auto* clip = static_cast<QSGClipNode*>(old);
  if (!clip) {
    clip = new QSGClipNode;
    clip->setIsRectangular(true);
    QImage clear(1, 1, QImage::Format_ARGB32_Premultiplied);
    clear.fill(Qt::transparent);
    auto* pass = new GlassPassNode(window()->createTextureFromImage(clear));
    pass->setFlag(QSGNode::OwnedByParent);
    clip->appendChildNode(pass);
  }
  // Without retained clips the cut lies beyond the quad and takes nothing away.
  const QRectF cut = retained.value_or(quad.adjusted(-reach, -reach, reach, reach));
  if (clip->clipRect() != cut) {
    clip->setClipRect(cut);
    QSGGeometry* geometry = clip->geometry();
    if (!geometry) {
      geometry = new QSGGeometry(QSGGeometry::defaultAttributes_Point2D(), 4);
      geometry->setDrawingMode(QSGGeometry::DrawTriangleStrip);
      clip->setGeometry(geometry);
      clip->setFlag(QSGNode::OwnsGeometry);
    }
    QSGGeometry::updateRectGeometry(geometry, cut);
    clip->markDirty(QSGNode::DirtyGeometry);
  }
  static_cast<GlassPassNode*>(clip->firstChild())->sync(std::move(sync));
  return clip;
}

bool LiquidGlassLayer::drawable(const GlassFrameSnapshot& frame) {
  // A matte frame needs the matte renderer's texture.
  return frame.analytic || dynamic_cast<const GlassMatteImage*>(frame.matte.get());
}

void LiquidGlassLayer::captureBackdrop(QQuickItem* backdrop) {
  if (backdrop == _captured) return;
  if (_captured) halcyReleaseEffectRoot(_captured);
  _captured = backdrop;
  if (_captured) halcyHoldEffectRoot(_captured);
}

void LiquidGlassLayer::setBeneath(QQuickItem* beneath) {
  if (beneath == _beneath) return;
  if (_beneath) halcyReleaseEffectRoot(_beneath);
  _beneath = beneath;
  if (_beneath) halcyHoldEffectRoot(_beneath);
  update();
}

void LiquidGlassLayer::setBeneathFrom(QQuickItem* from) {
  if (from == _beneathFrom) return;
  _beneathFrom = from;
  requestPaint();
}

void LiquidGlassLayer::setCaptureExtent(const QRectF& extent) {
  if (extent == _captureExtent) return;
  _captureExtent = extent;
  requestPaint();
}

void LiquidGlassLayer::followPainted(const std::vector<QQuickItem*>& items) {
  const bool same = std::equal(items.begin(), items.end(), _painted.begin(), _painted.end(),
                               [](QQuickItem* a, const QPointer<QQuickItem>& b) { return a == b; });
  if (same) return;
  for (const QPointer<QQuickItem>& item : _painted) {
    if (item) halcyReleaseEffectRoot(item);
  }
  _painted.assign(items.begin(), items.end());
  for (QQuickItem* item : items) halcyHoldEffectRoot(item);
  update();
}

QQuickItem* LiquidGlassLayer::readableBeneath() const {
  if (_read != Read::Lifted || !_beneath || _beneath->window() != window() || _beneath == this ||
      _beneath->isAncestorOf(this)) {
    return nullptr;
  }
  return _beneath;
}

QQuickItem* LiquidGlassLayer::readableBackdrop() const {
  QQuickItem* backdrop = _ancestry.planeBackdrop();
  return backdrop && backdrop->window() == window() ? backdrop : nullptr;
}

void LiquidGlassLayer::updateDevicePixelRatio() {
  // Read once per window and again when Qt tells the item that its pixel ratio changed.
  if (_dprKnown) return;
  _dprKnown = window() != nullptr;
  const double dpr = window() ? window()->effectiveDevicePixelRatio() : 1;
  if (dpr == _dpr) return;
  _dpr = dpr;
  _passInputsChanged = true;
  _geometryRequested = true;
  _rest.inputsChanged();
}

void LiquidGlassLayer::itemChange(ItemChange change, const ItemChangeData& data) {
  if (change == ItemSceneChange) {
    _dprKnown = false;
    connectWindow(data.window);
    if (data.window) {
      _link.setOwner(this);
      _channelBinding.attach();
      _glowsBinding.attach();
      listenForNewPrograms(true);
      takeCachedRenderer();
      requestPaint();
    } else {
      _link.releaseOwner(this);
      _channelBinding.detach();
      _glowsBinding.detach();
      listenForNewPrograms(false);
    }
  } else if (change == ItemDevicePixelRatioHasChanged) {
    _dprKnown = false;
    requestPaint();
  } else if (change == ItemParentHasChanged) {
    _ancestry.parentChanged();
  }
  QQuickItem::itemChange(change, data);
}

void LiquidGlassLayer::listenForNewPrograms(bool listen) {
  if (listen && !_programsListener) {
    // Newly loaded programs may allow analytic encodings; invalidations ask for them outright.
    _programsListener =
        MultiShaderBuilder::programsLoaded().addListener([this] { requestGeometryFrame(); });
    _invalidationsListener =
        GlassGeometryFlags::invalidations().addListener([this] { requestGeometryFrame(); });
  } else if (!listen && _programsListener) {
    MultiShaderBuilder::programsLoaded().removeListener(_programsListener);
    GlassGeometryFlags::invalidations().removeListener(_invalidationsListener);
    _programsListener = 0;
    _invalidationsListener = 0;
  }
}

void LiquidGlassLayer::connectWindow(QQuickWindow* window) {
  if (window == _window) return;
  _gpuWindow = nullptr;
  QObject::disconnect(_afterAnimating);
  _window = window;
  _lastTrackedTransform.reset();
  // The window's animations have run and its items are placed: a compositing turn.
  if (window)
    _afterAnimating =
        connect(window, &QQuickWindow::afterAnimating, this, [this] { onCompositing(); });
  handOverGlassMattePassesEachFrame(window);
  // The matte textures age by the frames of windows with glass: one counter per window.
  if (window && !window->property("halcyGlassFrames").toBool()) {
    window->setProperty("halcyGlassFrames", true);
    connect(window, &QQuickWindow::afterAnimating, window,
            [] { QsgGlassMatteBackend::shared()->frameSent(); });
  }
}

void LiquidGlassLayer::onCompositing() {
  if (!window() || !glassActive()) return;
  const QMatrix4x4 transform = passTransform();
  if (!_lastTrackedTransform || *_lastTrackedTransform != transform) {
    if (_lastTrackedTransform) onTransformChanged();
    _lastTrackedTransform = transform;
    // The quad's place over the backdrop is taken at the scene graph's sync.
    update();
  }
  // Read again only after an ancestor's opacity changed (a polish may have read it already).
  if (_ancestry.takeOpacityChange() && _probe.syncOpacity(this)) update();
  const PollResult poll = pollCompositorTranslation();
  if (poll.translation) {
    setCompositorTranslation(*poll.translation);
    if (_moved) watchRasterPhase();
  } else if (poll.stale) {
    requestPaint();
  }
  _moved = false;
}

void LiquidGlassLayer::onTransformChanged() {
  _moved = true;
  // Glass that moves with its layer needs nothing new: the scene graph carries it along.
  if (!_link.shapes().empty() && !hasGeometry() && !hasReusableIdleContents()) requestPaint();
  if (_matte) watchRasterPhase();
}

void LiquidGlassLayer::watchRasterPhase() {
  if (!_matte || _rasterWatchScheduled) return;
  _rasterWatchScheduled = true;
  addPostFrameCallback([this] {
    _rasterWatchScheduled = false;
    if (!window() || !_matte) return;
    if (_encoder.rasterGridStale(passTransform(), _analytic)) requestPaint();
  });
}

}  // namespace halcy
