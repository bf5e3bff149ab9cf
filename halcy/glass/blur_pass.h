#pragma once

// One pass of the separable Gaussian blur shared by the backdrop blur and the liquid glass frost:
// a quad sampling a texture along `texel`, optionally laid over a base, filled and cut to a
// rounded box.

#include <QSGMaterial>
#include <QSGTexture>
#include <QVector2D>
#include <QVector4D>

class QSGLayer;
class QSGRenderContext;

namespace halcy {

// A layer capturing part of the scene graph as the blur passes and the glass sample it: no
// mipmaps, the top row first, filtered linearly and clamped at its edges.
QSGLayer* halcyCaptureLayer(QSGRenderContext* context, bool live);

// One pass's inputs; the layout of the shaders' uniform block after the matrix and opacity.
struct BlurPass {
  QSGTexture* texture = nullptr;
  float sigma = 0;
  QVector2D texel;
  QVector4D uvRect;  // origin and inverse extent of the texture in the pass's units; z 0: none
  QVector4D fill;
  QVector4D base;
  QVector2D size{1, 1};
  float radius = -1;  // negative: no cut
  float pixel = 1;

  bool operator==(const BlurPass&) const = default;
};

class BlurPassMaterial : public QSGMaterial {
 public:
  BlurPassMaterial() { setFlag(Blending); }

  QSGMaterialType* type() const override;
  QSGMaterialShader* createShader(QSGRendererInterface::RenderMode) const override;
  int compare(const QSGMaterial* other) const override;

  BlurPass pass;
};

}  // namespace halcy
