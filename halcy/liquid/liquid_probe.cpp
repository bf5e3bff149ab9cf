#include "halcy/liquid/liquid_probe.h"

#include "halcy/liquid/glass_final_pass.h"
#include "halcy/liquid/shader_variants.h"

#include <QtGui/private/qshader_p.h>
#include <QFile>
#include <QPointer>
#include <QQuickWindow>
#include <QSGRendererInterface>

namespace halcy {

namespace {

// The final pass's uniform block: two matrices, four floats and the 466 floats as 117 vec4.
constexpr int kBlockBytes = 144 + 117 * 16;

QString apiName(QSGRendererInterface::GraphicsApi api) {
  switch (api) {
    case QSGRendererInterface::Software:
      return QStringLiteral("software");
    case QSGRendererInterface::OpenVG:
      return QStringLiteral("OpenVG");
    default:
      return QStringLiteral("unknown");
  }
}

}  // namespace

QStringList liquidGlassProgramKeys() {
  QStringList keys{GlassFinalMaterial::vertexKey()};
  for (LiquidShaderVariant variant : allLiquidShaderVariants()) keys << ShaderKeys::finalPass(variant);
  return keys;
}

std::optional<QString> liquidGlassProgramFault(const QString& key) {
  QFile file(key);
  if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("the program %1 is missing").arg(key);
  const QShader shader = QShader::fromSerialized(file.readAll());
  if (!shader.isValid()) return QStringLiteral("the program %1 is not a shader pack").arg(key);
  const bool vertex = key.endsWith(QStringLiteral(".vert.qsb"));
  if (shader.stage() != (vertex ? QShader::VertexStage : QShader::FragmentStage)) {
    return QStringLiteral("the program %1 is of the wrong stage").arg(key);
  }
  const QShaderDescription description = shader.description();
  bool block = false;
  for (const QShaderDescription::UniformBlock& b : description.uniformBlocks()) {
    if (b.binding == 0 && b.size >= kBlockBytes) block = true;
  }
  if (!block) return QStringLiteral("the program %1 lacks the final pass's uniform block").arg(key);
  if (!vertex) {
    bool backdrop = false;
    for (const QShaderDescription::InOutVariable& sampler : description.combinedImageSamplers()) {
      if (sampler.binding == 1) backdrop = true;
    }
    if (!backdrop) return QStringLiteral("the program %1 does not sample a backdrop").arg(key);
  }
  return std::nullopt;
}

LiquidCapability::Probe liquidGlassProbe(QQuickWindow* window, QStringList keys) {
  QPointer<QQuickWindow> target = window;
  return [target, keys = std::move(keys)](std::function<void(std::optional<QString>)> done) {
    const auto api = target ? target->rendererInterface()->graphicsApi() : QSGRendererInterface::Unknown;
    if (!QSGRendererInterface::isApiRhiBased(api)) {
      done(QStringLiteral("Unsupported operation: the graphics API %1 is not GPU-accelerated.").arg(apiName(api)));
      return;
    }
    for (const QString& key : keys) {
      if (auto fault = liquidGlassProgramFault(key)) {
        done(*fault);
        return;
      }
    }
    done(std::nullopt);
  };
}

}  // namespace halcy
