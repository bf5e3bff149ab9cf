#include "halcy/liquid/glass_pass_node.h"

#include "halcy/glass/blur_pass.h"
#include "halcy/liquid/glass_backdrop_capture.h"
#include "halcy/liquid/liquid_glass_layer.h"

#include <QMatrix4x4>

#include <algorithm>
#include <cmath>

namespace halcy {

namespace {

bool sameInputs(const GlassFinalMaterial::Inputs& a, const GlassFinalMaterial::Inputs& b) {
  return a.floats == b.floats && a.toBackdrop == b.toBackdrop && a.dpr == b.dpr &&
         a.echoIndex == b.echoIndex && a.backdrop == b.backdrop && a.matte == b.matte &&
         a.material == b.material;
}

}  // namespace

GlassPassNode::GlassPassNode(QSGTexture* blank)
    : _geometry(QSGGeometry::defaultAttributes_Point2D(), 4), _blank(blank) {
  setFlag(UsePreprocess);
  _geometry.setDrawingMode(QSGGeometry::DrawTriangleStrip);
  _glass.setGeometry(&_geometry);
  _glass.setFlag(OwnedByParent, false);
  _shown.setFlag(OwnedByParent, false);
  // Its texels fall on the window's pixels; linear, so that an ancestor moved or scaled before
  // the layer's next sync shows the glass smoothly rather than blocky.
  _shown.setFiltering(QSGTexture::Linear);
  _shown.setOwnsTexture(false);
  appendChildNode(&_glass);
}

GlassPassNode::~GlassPassNode() {
  if (_capture) _capture->withdraw(this);
  BackdropCapture::release(std::move(_capture), _sync.context);
  _cache.reset();
  removeAllChildNodes();
  _cacheRoot.removeAllChildNodes();
  delete _blank;
}

void GlassPassNode::sync(Sync sync) {
  if (sync.key != _key) {
    if (_capture) _capture->withdraw(this);
    _key = sync.key;
    _capture = BackdropCapture::forKey(_key, sync.context, sync.backdrop);
  }
  _capture->request(this, sync.backdrop, sync.around, sync.dpr);
  _targets.prune();
  _matte = _targets.textureOf(sync.matte, sync.context);
  _material = _targets.textureOf(sync.material, sync.context);
  if (sync.quad != _quad) {
    _quad = sync.quad;
    QSGGeometry::Point2D* v = _geometry.vertexDataAsPoint2D();
    auto f = [](double x) { return static_cast<float>(x); };
    v[0].set(f(_quad.left()), f(_quad.top()));
    v[1].set(f(_quad.left()), f(_quad.bottom()));
    v[2].set(f(_quad.right()), f(_quad.top()));
    v[3].set(f(_quad.right()), f(_quad.bottom()));
    _glass.markDirty(DirtyGeometry);
  }
  auto* current = static_cast<GlassFinalMaterial*>(_glass.material());
  if (!current || current->variant() != sync.variant) {
    current = new GlassFinalMaterial(sync.variant);
    _glass.setMaterial(current);
    _glass.setFlag(OwnsMaterial);
  }
  _sync = std::move(sync);
  if (_sync.phase.has_value() != static_cast<bool>(_cache)) showCached(_sync.phase.has_value());
}

void GlassPassNode::preprocess() {
  // The matte passes first: the frame's own pass samples what they drew.
  const bool matteDrawn = _targets.render();
  QRectF captured = _capture->update();
  auto* current = static_cast<GlassFinalMaterial*>(_glass.material());
  QSGTexture* backdrop = _capture->texture();
  int generation = _capture->generation();
  QTransform toBackdrop = _sync.toBackdrop;
  if (!_sync.beneath.empty()) {
    if (!_lifted) _lifted = std::make_unique<LiftedBackdrop>(_sync.context);
    captured = _lifted->update(backdrop, generation, captured, _sync.beneath, _sync.toBackdrop,
                               _sync.reach, _sync.dpr);
    backdrop = _lifted->texture();
    generation = _lifted->generation();
    // The composed backdrop lies in the layer's own coordinates.
    toBackdrop = QTransform();
  } else {
    _lifted.reset();
  }
  std::optional<QRectF> bounds = toBackdrop.inverted().mapRect(captured);
  if (_sync.filterSigma > 0) {
    if (!_frost) _frost = std::make_unique<FrostChain>(_sync.context);
    backdrop = _frost->blur(backdrop, generation, captured, _sync.filterSigma, _sync.dpr);
    // With a blur in front, samples stay where the ancestors' clips leave the glass visible.
    if (_sync.paintClip) bounds = bounds->intersected(*_sync.paintClip);
  }
  _sync.uniforms.writeMapping(_sync.mapping, bounds, _sync.dpr);
  GlassFinalMaterial::Inputs inputs = current->inputs;
  inputs.floats = _sync.uniforms.values();
  QMatrix4x4 uv;
  uv.scale(static_cast<float>(1 / captured.width()), static_cast<float>(1 / captured.height()));
  uv.translate(static_cast<float>(-captured.left()), static_cast<float>(-captured.top()));
  inputs.toBackdrop = uv * QMatrix4x4(toBackdrop);
  inputs.toBackdrop.scale(static_cast<float>(1 / _sync.dpr));
  inputs.dpr = static_cast<float>(_sync.dpr);
  inputs.backdrop = backdrop;
  inputs.matte = _matte ? _matte : _blank;
  inputs.material = _material ? _material : _blank;
  // The program takes its uniforms on every frame; a node marked dirty would also make every
  // capture holding it (a lifted layer's backdrop) render again.
  const bool same = sameInputs(inputs, current->inputs) && current == _marked;
  if (!same) {
    current->inputs = inputs;
    _marked = current;
    _glass.markDirty(DirtyMaterial);
  }
  if (_cache) drawCache(!same || matteDrawn, generation);
}

void GlassPassNode::showCached(bool cached) {
  if (cached) {
    removeChildNode(&_glass);
    _cacheRoot.appendChildNode(&_glass);
    _cache.reset(halcyCaptureLayer(_sync.context, false));
    // Half floats, so that the pass's colours reach the window as a direct draw leaves them.
    _cache->setFormat(QSGLayer::RGBA16F);
    _cache->setItem(&_cacheRoot);
    _shown.setTexture(_cache.get());
    appendChildNode(&_shown);
    _drawn = {};
  } else {
    // Off the tree, the shown quad keeps the texture's address until the next one replaces it.
    removeChildNode(&_shown);
    _cache.reset();
    _cacheRoot.removeChildNode(&_glass);
    appendChildNode(&_glass);
  }
}

void GlassPassNode::drawCache(bool changed, int generation) {
  const double dpr = _sync.dpr;
  const QPointF phase = *_sync.phase;
  // From the layer's own pixel grid corner, so that the texture's projection stays put while
  // the quad moves in it.
  const double left = std::floor(std::min(_quad.left(), 0.0) * dpr + phase.x());
  const double top = std::floor(std::min(_quad.top(), 0.0) * dpr + phase.y());
  const double right = std::ceil(_quad.right() * dpr + phase.x());
  const double bottom = std::ceil(_quad.bottom() * dpr + phase.y());
  const QSize texels(halcyOffPowerOfTwo(std::max(1, static_cast<int>(right - left))),
                     halcyOffPowerOfTwo(std::max(1, static_cast<int>(bottom - top))));
  const QRectF rect(QPointF((left - phase.x()) / dpr, (top - phase.y()) / dpr),
                    QSizeF(texels.width() / dpr, texels.height() / dpr));
  const Drawn drawn{generation, rect, texels};
  if (!changed && drawn == _drawn) return;
  _drawn = drawn;
  _cache->setRect(rect);
  _cache->setSize(drawn.texels);
  _cache->setDevicePixelRatio(dpr);
  // A layer grabs only when told its content changed: a new backdrop changes no node of its own.
  _cache->markDirtyTexture();
  _cache->scheduleUpdate();
  _cache->updateTexture();
  if (_shown.rect() != rect) _shown.setRect(rect);
  _shown.markDirty(DirtyMaterial);
  ++LiquidGlassLayer::glassPassDraws;
}

}  // namespace halcy
