#pragma once

#include "halcy/glass/blur_pass.h"
#include "halcy/liquid/matte_textures.h"

#include <QtQuick/private/qsgadaptationlayer_p.h>
#include <QRectF>
#include <QSGGeometry>
#include <QSGGeometryNode>
#include <QSGNode>
#include <QSGSimpleTextureNode>
#include <QSize>
#include <QTransform>

#include <array>
#include <memory>
#include <vector>

class QSGRenderContext;
class QSGTexture;

namespace halcy {

// The backdrop capture's longest side, in texels.
constexpr int kMaximumCapture = 4096;
// The capture grows in steps of this many device pixels, so that small moves keep its size.
constexpr double kCaptureBucket = 64;

// The rectangle grown outward to whole buckets of device pixels.
QRectF bucketed(const QRectF& around, double dpr);
// Points a capture layer at the rectangle, at the pixel ratio unless that would pass the
// longest side a texture may have; returns what it captures: the rectangle, grown by a texel to
// the right or below where its side in texels would be a power of two.
QRectF fitLayer(QSGLayer& layer, const QRectF& rect, double dpr);

// The frost in front of the final pass: the capture blurred by a separable Gaussian in two
// passes, each into a layer of its own, at half resolution once the blur is wide enough.
class FrostChain {
 public:
  explicit FrostChain(QSGRenderContext* context);
  ~FrostChain();

  // Blurs the capture by sigma logical px when it or the blur changed; returns the blurred
  // texture, which covers the capture's rectangle.
  QSGTexture* blur(QSGTexture* capture, int generation, const QRectF& captured, double sigma,
                   double dpr);

 private:
  struct Pass {
    std::unique_ptr<QSGLayer> layer;
    QSGRootNode root;
    QSGGeometryNode quad;
    QSGGeometry geometry{QSGGeometry::defaultAttributes_TexturedPoint2D(), 4};
    BlurPassMaterial material;
  };
  std::array<Pass, 2> _passes;
  QSize _texels;
  float _sigma = -1;
  int _generation = -1;
};

// What the glass draws over its plane's capture: items drawn beneath it there (a lifted layer's
// own stack, what a layer reading beneath draws under it), each with the map from the layer.
struct GlassBeneath {
  QSGNode* node = nullptr;
  QTransform toItem;
};

// The backdrop of a layer that reads what lies beneath it: the plane's capture with those items'
// drawing laid over, lowest first, in the layer's coordinates, over the glass's reach. Each item
// is captured by a live layer, so all are rendered again only when something in them changed.
class LiftedBackdrop {
 public:
  explicit LiftedBackdrop(QSGRenderContext* context);
  ~LiftedBackdrop();

  // The plane's capture covers `captured` in the backdrop's coordinates; `around` (the layer's
  // coordinates) is what the glass may sample. Returns the composed rectangle there.
  QRectF update(QSGTexture* plane, int planeGeneration, const QRectF& captured,
                const std::vector<GlassBeneath>& beneath, const QTransform& toBackdrop,
                const QRectF& around, double dpr);
  QSGTexture* texture() const { return _composite.get(); }
  int generation() const { return _generation; }

 private:
  // One item beneath: its live capture, laid over the plane's where it lies.
  struct Over {
    explicit Over(QSGRenderContext* context);
    ~Over();
    std::unique_ptr<QSGLayer> layer;
    QSGTransformNode move;
    QSGSimpleTextureNode quad;
    QSGNode* node = nullptr;
    QRectF under;
    QTransform toItem;
  };

  QSGRenderContext* _context;
  std::unique_ptr<QSGLayer> _composite;
  std::vector<std::unique_ptr<Over>> _overs;
  QSGRootNode _root;
  QSGTransformNode _planeMove;
  QSGSimpleTextureNode _plane;
  QSGTexture* _planeTexture = nullptr;
  int _planeGeneration = -1;
  QRectF _rect;
  QRectF _composed;
  QRectF _captured;
  QTransform _toBackdrop;
  int _generation = 0;
};

}  // namespace halcy
