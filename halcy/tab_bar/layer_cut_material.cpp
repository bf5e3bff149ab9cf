/*
 * Feeds the GPU side of drawing one layer texture through a cut: the material holds the texture,
 * and the shader fills the uniform block and hands that texture to the renderer. The block is 64
 * bytes of matrix, then opacity and pixel scale, then the floats a subclass returns from
 * cutValues.
 */
#include "halcy/tab_bar/layer_cut_material.h"

#include <QSGTexture>
#include <QtGui/QMatrix4x4>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace halcy {

HalcyLayerCutMaterial::HalcyLayerCutMaterial() {
  setFlag(Blending | RequiresFullMatrix);
}

int HalcyLayerCutMaterial::compare(const QSGMaterial* other) const {
  return this == other ? 0 : (this < other ? -1 : 1);
}

HalcyLayerCutShader::HalcyLayerCutShader(const QString& vertexShader,
                                         const QString& fragmentShader) {
  setShaderFileName(VertexStage, vertexShader);
  setShaderFileName(FragmentStage, fragmentShader);
}

bool HalcyLayerCutShader::updateUniformData(RenderState& state, QSGMaterial* current,
                                            QSGMaterial*) {
  const std::vector<float> cut = cutValues(*current);
  QByteArray* buffer = state.uniformData();
  const qsizetype size = 72 + static_cast<qsizetype>(cut.size() * sizeof(float));
  // Four cut floats need 72 + 16 = 88 bytes; a smaller block is left unwritten rather than
  // overrun.
  if (buffer->size() < size) return false;
  char* data = buffer->data();
  if (state.isMatrixDirty()) {
    const QMatrix4x4 matrix = state.combinedMatrix();
    std::memcpy(data, matrix.constData(), 64);
  }
  const QMatrix4x4 modelView = state.modelViewMatrix();
  // The root of the determinant gives one scale for uneven or turned drawings: 2 by 0.5 yields 1,
  // and a quarter turn still yields 1, before the device pixel ratio.
  const double scale =
      std::sqrt(std::abs(modelView(0, 0) * modelView(1, 1) - modelView(0, 1) * modelView(1, 0))) *
      state.devicePixelRatio();
  const float lead[] = {state.opacity(), static_cast<float>(std::max(scale, 0.01))};
  std::memcpy(data + 64, lead, sizeof(lead));
  std::memcpy(data + 72, cut.data(), cut.size() * sizeof(float));
  return true;
}

void HalcyLayerCutShader::updateSampledImage(RenderState& state, int, QSGTexture** texture,
                                             QSGMaterial* current, QSGMaterial*) {
  auto* material = static_cast<HalcyLayerCutMaterial*>(current);
  if (!material->texture) return;
  material->texture->commitTextureOperations(state.rhi(), state.resourceUpdateBatch());
  *texture = material->texture;
}

}  // namespace halcy
