#pragma once

#include <QSGMaterial>
#include <QSGMaterialShader>

#include <vector>

namespace halcy {

// A layer's picture drawn through a lens cut on the GPU scene graphs (the tab bar's rows, the
// content copy inside a lifted lens). Never batched: each has its own layer and lens.
class HalcyLayerCutMaterial : public QSGMaterial {
 public:
  HalcyLayerCutMaterial();
  int compare(const QSGMaterial* other) const override;

  QSGTexture* texture = nullptr;
};

// Its shader side. Every uniform block starts with the matrix, the scene's opacity and the
// device pixels per unit of the drawing (whatever scale it is drawn at); the cut's own values
// follow. The layer's texture is the one sampler.
class HalcyLayerCutShader : public QSGMaterialShader {
 public:
  HalcyLayerCutShader(const QString& vertexShader, const QString& fragmentShader);

  bool updateUniformData(RenderState& state, QSGMaterial* current, QSGMaterial* old) final;
  void updateSampledImage(RenderState& state, int binding, QSGTexture** texture,
                          QSGMaterial* current, QSGMaterial* old) final;

 protected:
  // The floats after the opacity and the pixel scale, in the block's order.
  virtual std::vector<float> cutValues(const QSGMaterial& material) const = 0;
};

}  // namespace halcy
