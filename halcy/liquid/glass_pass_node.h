#pragma once

#include "halcy/liquid/glass_backdrop_passes.h"
#include "halcy/liquid/glass_final_pass.h"
#include "halcy/liquid/glass_matte_backend.h"
#include "halcy/liquid/shader_variants.h"

#include <QtQuick/private/qsgadaptationlayer_p.h>
#include <QPointF>
#include <QRectF>
#include <QSGGeometry>
#include <QSGGeometryNode>
#include <QSGNode>
#include <QSGSimpleTextureNode>
#include <QSize>
#include <QTransform>

#include <memory>
#include <optional>
#include <vector>

class QSGMaterial;
class QSGRenderContext;
class QSGTexture;

namespace halcy {

class BackdropCapture;

// The glass quad on the render thread: the final pass's material of the frame's variant over the
// capture of its backdrop. Where the layer sits on the window's pixel grid the pass is drawn into
// a texture of its own and that texture is shown, so that a frame in which nothing under or in
// the glass changed costs a plain texture draw instead of the program.
class GlassPassNode : public QSGNode {
 public:
  explicit GlassPassNode(QSGTexture* blank);
  ~GlassPassNode() override;

  struct Sync {
    const void* key = nullptr;
    QSGRenderContext* context = nullptr;
    QSGNode* backdrop = nullptr;
    QRectF quad;
    // The quad's reach in the backdrop's coordinates, and the map from the layer there.
    QRectF around;
    QTransform toBackdrop;
    double dpr = 1;
    LiquidShaderVariant variant = LiquidShaderVariant::direct;
    GlassUniformMirror uniforms;
    GlassBackdropMapping mapping;
    GlassTargetTexturePtr matte;
    GlassTargetTexturePtr material;
    // The blur in front of the program, logical px (0: none).
    double filterSigma = 0;
    // Where the ancestors' clips leave the layer visible, in its coordinates.
    std::optional<QRectF> paintClip;
    // What the glass reads beneath it over the plane's capture, lowest first, and the quad's
    // reach in the layer's coordinates.
    std::vector<GlassBeneath> beneath;
    QRectF reach;
    // Where the layer's origin falls within a window pixel, in device px, when the layer lies
    // unscaled and unturned in the window; none draws the pass straight into the window.
    std::optional<QPointF> phase;
  };

  void sync(Sync sync);

  // After every reader's sync, before the frame's own pass: the capture now knows everything
  // asked of it, so the texture coordinates and sample bounds are taken from it here.
  void preprocess() override;

 private:
  // Moves the pass between the window and its own texture.
  void showCached(bool cached);

  // What the pass's texture was drawn from, beyond the material's inputs.
  struct Drawn {
    int generation = -1;
    QRectF rect;
    QSize texels;
    bool operator==(const Drawn&) const = default;
  };

  // Draws the pass into its texture when anything it reads changed; the texture covers the quad
  // grown to whole window pixels, so that its texels fall on the window's (and by one more where
  // a side would be a power of two).
  void drawCache(bool changed, int generation);

  QSGGeometry _geometry;
  QSGGeometryNode _glass;
  QSGRootNode _cacheRoot;
  QSGSimpleTextureNode _shown;
  Drawn _drawn;
  QSGTexture* _blank;
  const void* _key = nullptr;
  std::shared_ptr<BackdropCapture> _capture;
  QRectF _quad;
  Sync _sync;
  GlassMatteTargets _targets;
  std::unique_ptr<FrostChain> _frost;
  std::unique_ptr<LiftedBackdrop> _lifted;
  const QSGMaterial* _marked = nullptr;
  QSGTexture* _matte = nullptr;
  QSGTexture* _material = nullptr;
  // Last, so that it goes before the nodes it draws.
  std::unique_ptr<QSGLayer> _cache;
};

}  // namespace halcy
