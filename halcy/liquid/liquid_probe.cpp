#include "halcy/liquid/liquid_probe.h"

#include "halcy/liquid/glass_final_pass.h"
#include "halcy/liquid/glass_matte_backend.h"
#include "halcy/liquid/gpu_geometry_renderer.h"
#include "halcy/liquid/shader_variants.h"

#include "halcy/glass/blur_pass.h"

#include <QtGui/private/qshader_p.h>
#include <QtQuick/private/qquickitem_p.h>
#include <QtQuick/private/qsgadaptationlayer_p.h>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGGeometryNode>
#include <QSGRendererInterface>
#include <QSGSimpleTextureNode>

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
  for (LiquidShaderVariant variant : allLiquidShaderVariants())
    keys << ShaderKeys::finalPass(variant);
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

LiquidCapability::Probe liquidGlassProbe(QQuickWindow* window, QStringList keys,
                                         QString bundleKey) {
  QPointer<QQuickWindow> target = window;
  return [target, keys = std::move(keys),
          bundleKey = std::move(bundleKey)](std::function<void(std::optional<QString>)> done) {
    const auto api =
        target ? target->rendererInterface()->graphicsApi() : QSGRendererInterface::Unknown;
    if (!QSGRendererInterface::isApiRhiBased(api)) {
      done(QStringLiteral("Unsupported operation: the graphics API %1 is not GPU-accelerated.")
               .arg(apiName(api)));
      return;
    }
    for (const QString& key : keys) {
      if (auto fault = liquidGlassProgramFault(key)) {
        done(*fault);
        return;
      }
    }
    // The matte renderer is made once to learn whether its bundle loads, then given up.
    ensureGpuGeometryRendererFactory();
    GpuGeometryRendererFactory* factory = GpuGeometryRendererFactory::instance();
    factory->fromAsset(
        bundleKey, [factory, bundleKey, done](std::shared_ptr<GpuGeometryRenderer> renderer) {
          if (!renderer) {
            const auto* loader = dynamic_cast<GpuGeometryRendererLoader*>(factory);
            const std::optional<QString> why = loader ? loader->failure(bundleKey) : std::nullopt;
            done(QStringLiteral("the matte renderer could not be made: %1")
                     .arg(why.value_or(QStringLiteral("no renderer"))));
            return;
          }
          if (auto* matte = dynamic_cast<GpuMatteRenderer*>(renderer.get())) matte->dispose();
          done(std::nullopt);
        });
  };
}

namespace {

// Draws the pipelines of a warm-up outside the window's visible area, then reports once the last
// of them reached the screen: the matte passes' targets, the final-pass programs into the window
// and into a half-float texture shown in the window, as cached glass draws them. Paced, one
// pipeline a step, so that no frame compiles more than one; else a few programs per frame.
class GlassPipelineWarmer : public QQuickItem {
 public:
  GlassPipelineWarmer(QQuickWindow* window, std::shared_ptr<GpuGeometryRenderer> renderer,
                      HalcyWarmPace pace, std::function<void(std::optional<QString>)> finished)
      : QQuickItem(window->contentItem()),
        _renderer(std::move(renderer)),
        _pace(std::move(pace)),
        _finished(std::move(finished)) {
    setFlag(ItemHasContents);
    // Off the visible area: drawn (the scene graph does not cull) but never seen.
    setPosition(QPointF(-64, -64));
    setSize(QSizeF(8, 8));
    dummyRenders();
    connect(
        window, &QQuickWindow::frameSwapped, this, [this] { swapped(); }, Qt::QueuedConnection);
    if (_pace) {
      // The first pipeline waits for the pace too.
      swapped();
    } else {
      _due = static_cast<int>(_mattes.size()) + 1 + 2 * kWarmProgramsPerFrame;
      update();
    }
  }
  ~GlassPipelineWarmer() override {
    if (auto* matte = dynamic_cast<GpuMatteRenderer*>(_renderer.get())) matte->dispose();
  }

 protected:
  QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override;

 private:
  void dummyRenders();
  void swapped() {
    if (!_pace) {
      advance(2 * kWarmProgramsPerFrame);
      return;
    }
    if (std::exchange(_paced, true)) return;
    QPointer<GlassPipelineWarmer> self = this;
    _pace([self] {
      if (!self) return;
      self->_paced = false;
      self->advance(1);
    });
  }
  void advance(int steps) {
    if (_done) return;
    if (_shown >= stepCount()) {
      _done = true;
      if (auto finished = std::exchange(_finished, nullptr)) finished(std::nullopt);
      deleteLater();
      return;
    }
    _due = std::max(_due, _shown) + steps;
    update();
  }
  // Each matte pass, the material program over their output, then every final-pass program
  // into the window and into the half-float texture.
  int stepCount() const {
    return static_cast<int>(_mattes.size()) + 1 +
           2 * static_cast<int>(allLiquidShaderVariants().size());
  }

  std::shared_ptr<GpuGeometryRenderer> _renderer;
  HalcyWarmPace _pace;
  bool _paced = false;
  std::function<void(std::optional<QString>)> _finished;
  // The dummy renders' images: their passes are drawn by the warmer's node.
  std::vector<GlassImagePtr> _mattes;
  // The steps drawn, and those the pace has let come.
  int _shown = 0;
  int _due = 0;
  bool _done = false;
};

void GlassPipelineWarmer::dummyRenders() {
  if (!_renderer) return;
  try {
    MatteRenderRequest request;
    request.width = 8;
    request.height = 8;
    request.shapeCount = 1;
    request.refractionAmount = 1;
    request.refractionHeight = 1;
    // Shape rows and the full material pass.
    request.writeMaterials = true;
    request.appearanceData.assign(256, 0.0f);
    _mattes.push_back(_renderer->render(request).image);
    _mattes.push_back(_renderer->materialImage());
    // A sampled field and the tint-only material pass.
    GlassField field;
    field.samples = std::make_shared<const std::vector<float>>(16, 0.0f);
    field.cols = 2;
    field.rows = 2;
    field.step = 1;
    request.writeTintOnly = true;
    request.field = std::make_shared<const GlassField>(field);
    _mattes.push_back(_renderer->render(request).image);
    _mattes.push_back(_renderer->materialImage());
    // Fused boxes, which never read their samples.
    request.writeMaterials = false;
    request.writeTintOnly = false;
    request.appearanceData.clear();
    request.field = std::make_shared<const GlassBoxField>(
        std::vector{HalcyRoundedRect::fromRect(QRectF(0, 0, 4, 4), 2)}, 1,
        []() -> GlassField { throw GlassStateError("A fused pass reads no samples."); });
    _mattes.push_back(_renderer->render(request).image);
  } catch (const std::exception&) {
    // A warm-up that cannot render leaves the first frame to pay; nothing else changes.
  }
  std::erase_if(_mattes, [](const GlassImagePtr& image) {
    return !dynamic_cast<const GlassMatteImage*>(image.get());
  });
  flushGlassMattePasses();
}

// The warmer's node: before each frame it renders the matte targets that took a pass, and the
// half-float texture when a program was added to it.
class WarmNode : public QSGNode {
 public:
  GlassMatteTargets targets;
  QSGTexture* blank = nullptr;
  // The first and the last matte target drawn, which the material program reads.
  QSGTexture* matte = nullptr;
  QSGTexture* material = nullptr;
  std::unique_ptr<QSGLayer> cache;
  QSGRootNode cached;
  QSGSimpleTextureNode shown;
  bool cacheDirty = false;
  WarmNode() { setFlag(UsePreprocess); }
  ~WarmNode() override {
    // The shown quad is a member, and the texture it shows goes before what it was drawn from.
    if (shown.parent()) removeChildNode(&shown);
    cache.reset();
    delete blank;
  }
  void preprocess() override {
    targets.render();
    if (!std::exchange(cacheDirty, false)) return;
    cache->scheduleUpdate();
    cache->updateTexture();
  }
};

class WarmQuad : public QSGGeometryNode {
 public:
  explicit WarmQuad(GlassFinalMaterial* material)
      : _geometry(QSGGeometry::defaultAttributes_Point2D(), 4) {
    QSGGeometry::updateRectGeometry(&_geometry, QRectF(0, 0, 8, 8));
    setGeometry(&_geometry);
    setMaterial(material);
    setFlag(QSGNode::OwnsMaterial);
  }

 private:
  QSGGeometry _geometry;
};

QSGNode* GlassPipelineWarmer::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
  auto* root = static_cast<WarmNode*>(old);
  if (!root) {
    root = new WarmNode;
    QImage clear(1, 1, QImage::Format_ARGB32_Premultiplied);
    clear.fill(Qt::transparent);
    root->blank = window()->createTextureFromImage(clear);
    QSGRenderContext* renderContext = QQuickItemPrivate::get(this)->sceneGraphRenderContext();
    root->cache.reset(halcyCaptureLayer(renderContext, false));
    root->cache->setFormat(QSGLayer::RGBA16F);
    root->cache->setItem(&root->cached);
    root->cache->setRect(QRectF(0, 0, 8, 8));
    root->cache->setSize(QSize(8, 8));
    root->shown.setTexture(root->cache.get());
    root->shown.setFiltering(QSGTexture::Linear);
    root->shown.setRect(QRectF(0, 0, 8, 8));
    root->shown.setFlag(QSGNode::OwnedByParent, false);
  }
  QSGRenderContext* context = QQuickItemPrivate::get(this)->sceneGraphRenderContext();
  const auto mattes = static_cast<int>(_mattes.size());
  const auto& variants = allLiquidShaderVariants();
  for (; _shown < std::min(_due, stepCount()); ++_shown) {
    if (_shown < mattes) {
      const auto* image = static_cast<const GlassMatteImage*>(_mattes[_shown].get());
      QSGTexture* texture = root->targets.textureOf(image->texture(), context);
      if (!root->matte) root->matte = texture;
      root->material = texture;
      continue;
    }
    if (_shown == mattes) {
      auto* material = new GlassFinalMaterial(LiquidShaderVariant::material);
      material->inputs.backdrop = root->blank;
      material->inputs.matte = root->matte ? root->matte : root->blank;
      material->inputs.material = root->material ? root->material : root->blank;
      root->appendChildNode(new WarmQuad(material));
      continue;
    }
    const int program = _shown - mattes - 1;
    auto* material = new GlassFinalMaterial(variants[static_cast<size_t>(program / 2)]);
    material->inputs.backdrop = material->inputs.matte = material->inputs.material = root->blank;
    if (program % 2 == 0) {
      root->appendChildNode(new WarmQuad(material));
    } else {
      root->cached.appendChildNode(new WarmQuad(material));
      root->cacheDirty = true;
      // Shown once it holds a program.
      if (!root->shown.parent()) root->appendChildNode(&root->shown);
    }
  }
  return root;
}

}  // namespace

HalcyGlassWork halcyWarmLiquidPipelines(QQuickWindow* window,
                                        std::shared_ptr<GpuGeometryRenderer> renderer,
                                        HalcyWarmPace pace) {
  QPointer<QQuickWindow> target = window;
  return [target, renderer = std::move(renderer),
          pace = std::move(pace)](std::function<void(std::optional<QString>)> finished) mutable {
    if (!target ||
        !QSGRendererInterface::isApiRhiBased(target->rendererInterface()->graphicsApi())) {
      finished(std::nullopt);
      return;
    }
    new GlassPipelineWarmer(target, std::move(renderer), std::move(pace), std::move(finished));
  };
}

}  // namespace halcy
