#include "halcy/liquid/glass_final_pass.h"

#include <QSGMaterialShader>

#include <cstring>
#include <functional>

namespace halcy {

namespace {

// The uniform block: qt_Matrix, toBackdrop, qt_Opacity, dpr, echo index and a spare float, then
// the floats as 117 vec4 (std140 packs a vec4 array tightly).
constexpr int kMatrixOffset = 0;
constexpr int kToBackdropOffset = 64;
constexpr int kOpacityOffset = 128;
constexpr int kDprOffset = 132;
constexpr int kEchoOffset = 136;
constexpr int kFloatsOffset = 144;
constexpr int kBlockSize = kFloatsOffset + 117 * 16;

class GlassFinalShader : public QSGMaterialShader {
 public:
  explicit GlassFinalShader(const GlassFinalMaterial& material) {
    setShaderFileName(VertexStage, GlassFinalMaterial::vertexKey());
    setShaderFileName(FragmentStage, material.fragmentKey());
  }

  bool updateUniformData(RenderState& state, QSGMaterial* newMaterial, QSGMaterial*) override {
    QByteArray* buffer = state.uniformData();
    Q_ASSERT(buffer->size() >= kBlockSize);
    char* data = buffer->data();
    if (state.isMatrixDirty())
      std::memcpy(data + kMatrixOffset, state.combinedMatrix().constData(), 64);
    const auto& in = static_cast<GlassFinalMaterial*>(newMaterial)->inputs;
    std::memcpy(data + kToBackdropOffset, in.toBackdrop.constData(), 64);
    const float opacity = state.opacity();
    std::memcpy(data + kOpacityOffset, &opacity, 4);
    std::memcpy(data + kDprOffset, &in.dpr, 4);
    std::memcpy(data + kEchoOffset, &in.echoIndex, 4);
    std::memcpy(data + kFloatsOffset, in.floats.data(), in.floats.size() * sizeof(float));
    return true;
  }

  void updateSampledImage(RenderState& state, int binding, QSGTexture** texture,
                          QSGMaterial* newMaterial, QSGMaterial*) override {
    const auto& in = static_cast<GlassFinalMaterial*>(newMaterial)->inputs;
    QSGTexture* source = binding == 1   ? in.backdrop
                         : binding == 2 ? in.matte
                         : binding == 3 ? in.material
                                        : nullptr;
    if (!source) return;
    source->commitTextureOperations(state.rhi(), state.resourceUpdateBatch());
    *texture = source;
  }
};

}  // namespace

GlassFinalMaterial::GlassFinalMaterial(LiquidShaderVariant variant)
    : GlassFinalMaterial(variant, false) {}

GlassFinalMaterial::GlassFinalMaterial(LiquidShaderVariant variant, bool echo)
    : _variant(variant), _echo(echo) {
  setFlag(Blending);
  setFlag(RequiresFullMatrix);
}

GlassFinalMaterial* GlassFinalMaterial::echo(int echoIndex) {
  auto* material = new GlassFinalMaterial(LiquidShaderVariant::analytic, true);
  material->inputs.echoIndex = static_cast<float>(echoIndex);
  return material;
}

QSGMaterialType* GlassFinalMaterial::type() const {
  // One type per program, so that the scene graph keeps one pipeline each.
  static std::array<QSGMaterialType, kLiquidShaderVariantCount + 1> types;
  return &types[_echo ? kLiquidShaderVariantCount : static_cast<std::size_t>(_variant)];
}

QSGMaterialShader* GlassFinalMaterial::createShader(QSGRendererInterface::RenderMode) const {
  return new GlassFinalShader(*this);
}

int GlassFinalMaterial::compare(const QSGMaterial* other) const {
  // Every layer samples its own backdrop with its own uniforms: never merged.
  if (other == this) return 0;
  return std::less<const QSGMaterial*>()(this, other) ? -1 : 1;
}

QString GlassFinalMaterial::fragmentKey() const {
  return _echo ? echoKey() : ShaderKeys::finalPass(_variant);
}

QString GlassFinalMaterial::echoKey() {
  return ShaderKeys::shadersRoot() +
         QStringLiteral("build/shaderbundles/liquid_glass_final_render_echo.frag.qsb");
}

QString GlassFinalMaterial::vertexKey() {
  return ShaderKeys::shadersRoot() + QStringLiteral("shaders/liquid_glass_final.vert.qsb");
}

}  // namespace halcy
