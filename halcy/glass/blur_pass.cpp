#include "halcy/glass/blur_pass.h"

#include <QtQuick/private/qsgadaptationlayer_p.h>
#include <QtQuick/private/qsgcontext_p.h>

#include <QSGMaterialShader>

#include <cstring>
#include <functional>

namespace halcy {

QSGLayer* halcyCaptureLayer(QSGRenderContext* context, bool live) {
  QSGLayer* layer = context->sceneGraphContext()->createLayer(context);
  layer->setLive(live);
  layer->setRecursive(false);
  layer->setHasMipmaps(false);
  // Top row first, as every backend samples it and the scene graph's texture nodes draw it.
  layer->setMirrorVertical(true);
  layer->setFiltering(QSGTexture::Linear);
  layer->setHorizontalWrapMode(QSGTexture::ClampToEdge);
  layer->setVerticalWrapMode(QSGTexture::ClampToEdge);
  return layer;
}

namespace {

class BlurPassShader : public QSGMaterialShader {
 public:
  BlurPassShader() {
    setShaderFileName(VertexStage, QStringLiteral(":/Halcy/shaders/backdrop_blur.vert.qsb"));
    setShaderFileName(FragmentStage, QStringLiteral(":/Halcy/shaders/backdrop_blur.frag.qsb"));
  }

  bool updateUniformData(RenderState& state, QSGMaterial* newMaterial, QSGMaterial*) override {
    QByteArray* buffer = state.uniformData();
    Q_ASSERT(buffer->size() >= 144);
    char* data = buffer->data();
    if (state.isMatrixDirty()) std::memcpy(data, state.combinedMatrix().constData(), 64);
    const float opacity = state.opacity();
    std::memcpy(data + 64, &opacity, 4);
    const BlurPass& pass = static_cast<BlurPassMaterial*>(newMaterial)->pass;
    std::memcpy(data + 68, &pass.sigma, 4);
    const float rest[] = {pass.texel.x(),  pass.texel.y(),  pass.uvRect.x(), pass.uvRect.y(),
                          pass.uvRect.z(), pass.uvRect.w(), pass.fill.x(),   pass.fill.y(),
                          pass.fill.z(),   pass.fill.w(),   pass.base.x(),   pass.base.y(),
                          pass.base.z(),   pass.base.w(),   pass.size.x(),   pass.size.y(),
                          pass.radius,     pass.pixel};
    std::memcpy(data + 72, rest, sizeof(rest));
    return true;
  }

  void updateSampledImage(RenderState& state, int binding, QSGTexture** texture,
                          QSGMaterial* newMaterial, QSGMaterial*) override {
    if (binding != 1) return;
    QSGTexture* source = static_cast<BlurPassMaterial*>(newMaterial)->pass.texture;
    source->commitTextureOperations(state.rhi(), state.resourceUpdateBatch());
    *texture = source;
  }
};

}  // namespace

QSGMaterialType* BlurPassMaterial::type() const {
  static QSGMaterialType type;
  return &type;
}

QSGMaterialShader* BlurPassMaterial::createShader(QSGRendererInterface::RenderMode) const {
  return new BlurPassShader;
}

int BlurPassMaterial::compare(const QSGMaterial* other) const {
  // Each pass samples its own texture with its own numbers: never merged.
  if (other == this) return 0;
  return std::less<const QSGMaterial*>()(this, other) ? -1 : 1;
}

}  // namespace halcy
