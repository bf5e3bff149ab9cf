#include "halcy/liquid/glass_backdrop_passes.h"

#include "halcy/liquid/glass_frost.h"
#include "halcy/liquid/liquid_glass_layer.h"

#include <QMatrix4x4>
#include <QVector2D>
#include <QVector4D>

#include <algorithm>
#include <cmath>

namespace halcy {

QRectF bucketed(const QRectF& around, double dpr) {
  const double scale = dpr / kCaptureBucket;
  return QRectF(
      QPointF(std::floor(around.left() * scale) / scale, std::floor(around.top() * scale) / scale),
      QPointF(std::ceil(around.right() * scale) / scale,
              std::ceil(around.bottom() * scale) / scale));
}

QRectF fitLayer(QSGLayer& layer, const QRectF& rect, double dpr) {
  double texels = dpr;
  const double longest = std::max(rect.width(), rect.height());
  if (longest * texels > kMaximumCapture) texels = kMaximumCapture / longest;
  const int width = std::max(1, qRound(rect.width() * texels));
  const int height = std::max(1, qRound(rect.height() * texels));
  const QSize size(halcyOffPowerOfTwo(width), halcyOffPowerOfTwo(height));
  const QRectF captured(rect.topLeft(), QSizeF(rect.width() + (size.width() - width) / texels,
                                               rect.height() + (size.height() - height) / texels));
  layer.setRect(captured);
  layer.setSize(size);
  layer.setDevicePixelRatio(texels);
  return captured;
}

FrostChain::FrostChain(QSGRenderContext* context) {
  for (Pass& pass : _passes) {
    pass.layer.reset(halcyCaptureLayer(context, false));
    pass.geometry.setDrawingMode(QSGGeometry::DrawTriangleStrip);
    pass.quad.setGeometry(&pass.geometry);
    pass.quad.setMaterial(&pass.material);
    pass.root.appendChildNode(&pass.quad);
    pass.layer->setItem(&pass.root);
  }
  _passes[0].material.pass.texel = QVector2D(1, 0);
  _passes[1].material.pass.texel = QVector2D(0, 1);
  _passes[1].material.pass.texture = _passes[0].layer.get();
}

FrostChain::~FrostChain() {
  for (Pass& pass : _passes) pass.root.removeChildNode(&pass.quad);
}

QSGTexture* FrostChain::blur(QSGTexture* capture, int generation, const QRectF& captured,
                             double sigma, double dpr) {
  const QSize source = capture->textureSize();
  const double texelsPerPx = source.width() / std::max(captured.width(), 1e-6);
  // Past 4√2 device px the blur runs at half resolution, as the frost split plans for.
  const double factor = halcyBlurScaled(sigma) * dpr >= 4 * M_SQRT2 ? 0.5 : 1.0;
  // The blurred texture covers the capture whatever its size: a texel more only stretches it.
  const QSize texels(halcyOffPowerOfTwo(std::max(1, qRound(source.width() * factor))),
                     halcyOffPowerOfTwo(std::max(1, qRound(source.height() * factor))));
  const auto texelSigma = static_cast<float>(sigma * texelsPerPx * factor);
  if (texels == _texels && texelSigma == _sigma && generation == _generation &&
      capture == _passes[0].material.pass.texture)
    return _passes[1].layer.get();
  _texels = texels;
  _sigma = texelSigma;
  _generation = generation;
  _passes[0].material.pass.texture = capture;
  for (Pass& pass : _passes) {
    BlurPass& p = pass.material.pass;
    p.sigma = texelSigma;
    p.texel = QVector2D(p.texel.x() != 0 ? 1.0f / static_cast<float>(texels.width()) : 0.0f,
                        p.texel.y() != 0 ? 1.0f / static_cast<float>(texels.height()) : 0.0f);
    p.uvRect = QVector4D(0, 0, 1, 1);
    QSGGeometry::TexturedPoint2D* v = pass.geometry.vertexDataAsTexturedPoint2D();
    const auto w = static_cast<float>(texels.width());
    const auto h = static_cast<float>(texels.height());
    v[0].set(0, 0, 0, 0);
    v[1].set(0, h, 0, 1);
    v[2].set(w, 0, 1, 0);
    v[3].set(w, h, 1, 1);
    pass.quad.markDirty(QSGNode::DirtyGeometry | QSGNode::DirtyMaterial);
    pass.layer->setRect(QRectF(0, 0, w, h));
    pass.layer->setSize(texels);
    pass.layer->scheduleUpdate();
    pass.layer->updateTexture();
  }
  return _passes[1].layer.get();
}

LiftedBackdrop::LiftedBackdrop(QSGRenderContext* context)
    : _context(context), _composite(halcyCaptureLayer(context, false)) {
  _plane.setFiltering(QSGTexture::Linear);
  _plane.setOwnsTexture(false);
  _planeMove.appendChildNode(&_plane);
  _root.appendChildNode(&_planeMove);
  _composite->setItem(&_root);
}

LiftedBackdrop::~LiftedBackdrop() {
  _planeMove.removeChildNode(&_plane);
  _root.removeAllChildNodes();
}

QRectF LiftedBackdrop::update(QSGTexture* plane, int planeGeneration, const QRectF& captured,
                              const std::vector<GlassBeneath>& beneath,
                              const QTransform& toBackdrop, const QRectF& around, double dpr) {
  const QRectF rect = bucketed(around, dpr);
  bool changed = false;
  while (_overs.size() > beneath.size()) {
    _root.removeChildNode(&_overs.back()->move);
    _overs.pop_back();
    changed = true;
  }
  while (_overs.size() < beneath.size()) {
    _overs.push_back(std::make_unique<Over>(_context));
    _root.appendChildNode(&_overs.back()->move);
    changed = true;
  }
  for (std::size_t k = 0; k < beneath.size(); ++k) {
    Over& over = *_overs[k];
    if (beneath[k].node != over.node) {
      over.node = beneath[k].node;
      over.layer->setItem(over.node);
      changed = true;
    }
    const QRectF under = fitLayer(*over.layer, beneath[k].toItem.mapRect(rect), dpr);
    changed |= over.layer->updateTexture();
    if (over.quad.texture() != over.layer.get()) over.quad.setTexture(over.layer.get());
    if (under != over.under || beneath[k].toItem != over.toItem) {
      over.under = under;
      over.toItem = beneath[k].toItem;
      over.quad.setRect(under);
      over.move.setMatrix(QMatrix4x4(over.toItem.inverted()));
      changed = true;
    }
  }
  if (plane != _plane.texture()) _plane.setTexture(plane);
  changed |= plane != _planeTexture || planeGeneration != _planeGeneration || rect != _rect ||
             captured != _captured || toBackdrop != _toBackdrop;
  if (!changed && _generation > 0) return _composed;
  _planeTexture = plane;
  _planeGeneration = planeGeneration;
  _rect = rect;
  _captured = captured;
  _toBackdrop = toBackdrop;
  _plane.setRect(captured);
  _planeMove.setMatrix(QMatrix4x4(toBackdrop.inverted()));
  _composed = fitLayer(*_composite, rect, dpr);
  _composite->scheduleUpdate();
  _composite->updateTexture();
  ++_generation;
  ++LiquidGlassLayer::liftedBackdropRenders;
  return _composed;
}

LiftedBackdrop::Over::Over(QSGRenderContext* context) : layer(halcyCaptureLayer(context, true)) {
  quad.setFiltering(QSGTexture::Linear);
  quad.setOwnsTexture(false);
  move.appendChildNode(&quad);
}

LiftedBackdrop::Over::~Over() {
  move.removeChildNode(&quad);
}

}  // namespace halcy
