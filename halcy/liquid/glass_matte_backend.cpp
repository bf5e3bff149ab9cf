#include "halcy/liquid/glass_matte_backend.h"

#include "halcy/liquid/shader_variants.h"

#include <QtGui/private/qrhi_p.h>
#include <QtGui/private/qshader_p.h>
#include <QtQuick/private/qsgadaptationlayer_p.h>
#include <QtQuick/private/qsgcontext_p.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QQuickWindow>
#include <QSGGeometryNode>
#include <QSGMaterialShader>
#include <QWindow>

#include <cmath>
#include <cstring>

namespace halcy {

namespace {

constexpr const char* kEntries[] = {"GeometryFragment", "GeometryFieldFragment",
                                    "GeometryFusedFragment", "MaterialGradientFragment",
                                    "MaterialTintGradientFragment"};

QShader readShader(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QShader::fromSerialized(file.readAll());
}

// A block's size and its members' offsets; 0 for what the program does not declare.
struct Reflected {
  int size = 0;
  QHash<QString, int> offsets;
  int offset(const char* name) const { return offsets.value(QString::fromLatin1(name), 0); }
};

Reflected reflect(const QShader& shader, const char* blockName) {
  Reflected result;
  for (const QShaderDescription::UniformBlock& block : shader.description().uniformBlocks()) {
    if (block.blockName != blockName) continue;
    result.size = block.size;
    for (const QShaderDescription::BlockVariable& member : block.members)
      result.offsets.insert(member.name, member.offset);
  }
  return result;
}

void header(MatteHeaderOffsets& to, const Reflected& from) {
  to.matrix = from.offset("qt_Matrix");
  to.offset = from.offset("uOffset");
  to.textureSize = from.offset("uTextureSize");
  to.opticalProps = from.offset("uOpticalProps");
  to.contourProps = from.offset("uContourProps");
  to.matteDensity = from.offset("uMatteDensity");
}

// A texture handle of the GUI thread: only its size; the render side makes the texture.
template <typename Base>
class SizedHandle : public Base {
 public:
  explicit SizedHandle(QSize size) : _size(size) {}
  QSize size() const override { return _size; }

 private:
  QSize _size;
};

// A sampled field's texels as they are, four 32-bit floats each: a texture made from a QImage
// would be 8-bit, clamping every distance to 0..1 and stepping the rim on the field's grid.
class FieldSamplesTexture final : public QSGTexture {
 public:
  explicit FieldSamplesTexture(QSize size) : _size(size) {}
  ~FieldSamplesTexture() override { delete _texture; }

  // The samples to upload before the next draw that reads the texture.
  void setSamples(const GlassField& field) {
    _pending.fill('\0', static_cast<qsizetype>(_size.width()) * _size.height() * 16);
    if (!field.samples) return;
    const int cols = std::min(field.cols, _size.width());
    const int rows = std::min(field.rows, _size.height());
    for (int row = 0; row < rows; ++row) {
      std::memcpy(_pending.data() + static_cast<qsizetype>(row) * _size.width() * 16,
                  field.samples->data() + static_cast<size_t>(row) * field.cols * 4,
                  static_cast<size_t>(cols) * 16);
    }
  }

  qint64 comparisonKey() const override { return qint64(quintptr(this)); }
  QRhiTexture* rhiTexture() const override { return _texture; }
  QSize textureSize() const override { return _size; }
  bool hasAlphaChannel() const override { return true; }
  bool hasMipmaps() const override { return false; }
  void commitTextureOperations(QRhi* rhi, QRhiResourceUpdateBatch* updates) override {
    if (!_texture) {
      _texture = rhi->newTexture(QRhiTexture::RGBA32F, _size);
      if (!_texture->create()) {
        delete _texture;
        _texture = nullptr;
        return;
      }
    }
    if (_pending.isEmpty()) return;
    updates->uploadTexture(
        _texture, QRhiTextureUploadEntry(0, 0, QRhiTextureSubresourceUploadDescription(_pending)));
    _pending.clear();
  }

 private:
  QSize _size;
  QRhiTexture* _texture = nullptr;
  QByteArray _pending;
};

class GlassMatteMaterial : public QSGMaterial {
 public:
  GlassMatteMaterial(GlassMattePipeline pipeline,
                     std::shared_ptr<const GlassBundlePrograms> programs)
      : _pipeline(pipeline), _programs(std::move(programs)) {
    setFlag(RequiresFullMatrix);
  }

  QSGMaterialType* type() const override {
    static std::array<QSGMaterialType, 5> types;
    return &types[static_cast<size_t>(_pipeline)];
  }
  QSGMaterialShader* createShader(QSGRendererInterface::RenderMode) const override;
  int compare(const QSGMaterial* other) const override {
    if (other == this) return 0;
    return std::less<const QSGMaterial*>()(this, other) ? -1 : 1;
  }
  GlassMattePipeline pipeline() const { return _pipeline; }
  const GlassBundlePrograms& programs() const { return *_programs; }

  QByteArray uniforms;
  QSGTexture* field = nullptr;
  int fieldBinding = 1;

 private:
  GlassMattePipeline _pipeline;
  std::shared_ptr<const GlassBundlePrograms> _programs;
};

class GlassMatteShader : public QSGMaterialShader {
 public:
  explicit GlassMatteShader(const GlassMatteMaterial& material) {
    setShaderFileName(VertexStage, material.programs().vertex);
    setShaderFileName(FragmentStage, material.programs().fragment(material.pipeline()));
  }
  bool updateUniformData(RenderState& state, QSGMaterial* newMaterial, QSGMaterial*) override {
    QByteArray* buffer = state.uniformData();
    const auto* material = static_cast<GlassMatteMaterial*>(newMaterial);
    std::memcpy(buffer->data(), material->uniforms.constData(),
                static_cast<size_t>(std::min(buffer->size(), material->uniforms.size())));
    // Every block starts with the scene graph's matrix onto the target.
    std::memcpy(buffer->data(), state.combinedMatrix().constData(), 64);
    return true;
  }
  void updateSampledImage(RenderState& state, int binding, QSGTexture** texture,
                          QSGMaterial* newMaterial, QSGMaterial*) override {
    auto* material = static_cast<GlassMatteMaterial*>(newMaterial);
    if (binding != material->fieldBinding || !material->field) return;
    material->field->commitTextureOperations(state.rhi(), state.resourceUpdateBatch());
    *texture = material->field;
  }
};

QSGMaterialShader* GlassMatteMaterial::createShader(QSGRendererInterface::RenderMode) const {
  return new GlassMatteShader(*this);
}

}  // namespace

SharedGeometryResources loadGlassGeometryBundle(const QString& bundleKey) {
  if (!QDir(bundleKey).exists()) {
    throw std::runtime_error(
        QStringLiteral("Unable to load the shader bundle %1.").arg(bundleKey).toStdString());
  }
  auto programs = std::make_shared<GlassBundlePrograms>();
  programs->vertex = bundleKey + QStringLiteral("/GeometryVertex.vert.qsb");
  std::array<QShader, 5> shaders;
  const bool vertexThere = readShader(programs->vertex).isValid();
  bool complete = vertexThere;
  for (int i = 0; i < 5; ++i) {
    programs->fragments[i] =
        bundleKey + u'/' + QLatin1String(kEntries[i]) + QStringLiteral(".frag.qsb");
    shaders[static_cast<size_t>(i)] = readShader(programs->fragments[i]);
    complete = complete && shaders[static_cast<size_t>(i)].isValid();
  }
  if (!complete) throw GlassStateError(glassBundleIncompleteMessage().toStdString());

  SharedGeometryResources shared;
  shared.programs = programs;
  const Reflected geometry = reflect(shaders[0], "GeometryUniforms");
  shared.uniformSize = geometry.size;
  header(shared.geometry, geometry);
  shared.geometry.shapeData = geometry.offset("uShapeData");
  shared.geometry.rseData = geometry.offset("uRseData");
  shared.geometry.shapeTints = geometry.offset("uShapeTints");
  shared.geometry.shapeResponses = geometry.offset("uShapeResponses");
  shared.geometry.shapeBounds = geometry.offset("uShapeBounds");
  const Reflected field = reflect(shaders[1], "FieldUniforms");
  shared.fieldUniformSize = field.size;
  header(shared.fieldOffsets, field);
  shared.fieldOffsets.fieldFrame = field.offset("uFieldFrame");
  shared.fieldOffsets.fieldSize = field.offset("uFieldSize");
  for (const auto& sampler : shaders[1].description().combinedImageSamplers()) {
    if (sampler.name == "uField") shared.fieldTextureBinding = sampler.binding;
  }
  const Reflected fused = reflect(shaders[2], "FusedUniforms");
  shared.fusedUniformSize = fused.size;
  header(shared.fusedOffsets, fused);
  shared.fusedOffsets.fusedLaw = fused.offset("uFusedLaw");
  shared.fusedOffsets.fusedBoxes = fused.offset("uFusedBoxes");
  return shared;
}

const std::shared_ptr<QsgGlassMatteBackend>& QsgGlassMatteBackend::shared() {
  static const auto backend = std::make_shared<QsgGlassMatteBackend>();
  return backend;
}

GlassTargetTexturePtr QsgGlassMatteBackend::createTarget(int width, int height) {
  return std::make_shared<SizedHandle<GlassTargetTexture>>(QSize(width, height));
}

GlassFieldTexturePtr QsgGlassMatteBackend::createFieldTexture(int width, int height) {
  return std::make_shared<SizedHandle<GlassFieldTexture>>(QSize(width, height));
}

QSize QsgGlassMatteBackend::viewCapacity() const {
  int width = 0;
  int height = 0;
  for (QWindow* window : QGuiApplication::topLevelWindows()) {
    const double dpr = window->devicePixelRatio();
    width = std::max(width, static_cast<int>(std::ceil(window->width() * dpr)));
    height = std::max(height, static_cast<int>(std::ceil(window->height() * dpr)));
  }
  auto up = [](int v) { return (v + 63) / 64 * 64; };
  return {up(width), up(height)};
}

void QsgGlassMatteBackend::afterFrame(std::function<void()> callback) {
  QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(callback),
                            Qt::QueuedConnection);
}

void QsgGlassMatteBackend::everyFrame(std::function<void()> callback) {
  _perFrame.push_back(std::move(callback));
}

void QsgGlassMatteBackend::frameSent() {
  // Each window with glass counts its frames; with several windows textures age out sooner.
  ++_frames;
  for (const auto& callback : _perFrame) callback();
}

void QsgGlassMatteBackend::submit(GlassMattePass& pass) {
  if (!pass.target) return;
  const QMutexLocker lock(&_mutex);
  // A pass whose target nobody holds any more (its layer never drew it) is dropped.
  std::erase_if(_pending, [](const auto& entry) { return entry.second.target.use_count() == 1; });
  _pending[pass.target.get()] = pass;
}

std::optional<GlassMattePass> QsgGlassMatteBackend::takePass(const GlassTargetTexture* target) {
  const QMutexLocker lock(&_mutex);
  const auto it = _pending.find(target);
  if (it == _pending.end()) return std::nullopt;
  GlassMattePass pass = std::move(it->second);
  _pending.erase(it);
  return pass;
}

namespace {

std::shared_ptr<GlassMatteContext> sharedContext() {
  static const auto context = std::make_shared<GlassMatteContext>(QsgGlassMatteBackend::shared());
  return context;
}

}  // namespace

void ensureGpuGeometryRendererFactory() {
  static GpuGeometryRendererLoader loader(loadGlassGeometryBundle, sharedContext());
  if (!GpuGeometryRendererFactory::instance()) GpuGeometryRendererFactory::setInstance(&loader);
}

void flushGlassMattePasses() {
  sharedContext()->flushPendingSubmissions();
}

void handOverGlassMattePassesEachFrame(QQuickWindow* window) {
  if (!window || window->property("halcyMatteHandOver").toBool()) return;
  window->setProperty("halcyMatteHandOver", true);
  // Direct: emitted on the render thread while the GUI thread waits for the sync.
  QObject::connect(
      window, &QQuickWindow::beforeSynchronizing, window, [] { flushGlassMattePasses(); },
      Qt::DirectConnection);
}

struct GlassMatteTargets::Target {
  std::weak_ptr<GlassTargetTexture> handle;
  std::unique_ptr<QSGLayer> layer;
  QSGRootNode root;
  QSGGeometryNode quad;
  QSGGeometry geometry{QSGGeometry::defaultAttributes_Point2D(), 4};
  bool dirty = false;

  Target() {
    geometry.setDrawingMode(QSGGeometry::DrawTriangleStrip);
    quad.setGeometry(&geometry);
    root.appendChildNode(&quad);
  }
  ~Target() {
    root.removeChildNode(&quad);
    layer.reset();
  }
};

GlassMatteTargets::GlassMatteTargets() = default;
GlassMatteTargets::~GlassMatteTargets() = default;

QSGTexture* GlassMatteTargets::textureOf(const GlassTargetTexturePtr& target,
                                         QSGRenderContext* context) {
  if (!target) return nullptr;
  std::unique_ptr<Target>& slot = _targets[target.get()];
  if (slot && slot->handle.lock() != target) slot.reset();
  if (!slot) {
    slot = std::make_unique<Target>();
    slot->handle = target;
    const QSize size = target->size();
    slot->layer.reset(context->sceneGraphContext()->createLayer(context));
    slot->layer->setLive(false);
    slot->layer->setRecursive(false);
    slot->layer->setHasMipmaps(false);
    // Top row first, as the final pass fetches it.
    slot->layer->setMirrorVertical(true);
    slot->layer->setFiltering(QSGTexture::Nearest);
    slot->layer->setItem(&slot->root);
    slot->layer->setRect(QRectF(0, 0, size.width(), size.height()));
    slot->layer->setSize(size);
    slot->layer->setDevicePixelRatio(1);
  }
  if (std::optional<GlassMattePass> pass = QsgGlassMatteBackend::shared()->takePass(target.get())) {
    auto programs = std::static_pointer_cast<const GlassBundlePrograms>(pass->programs);
    auto* material = static_cast<GlassMatteMaterial*>(slot->quad.material());
    if (!material || material->pipeline() != pass->pipeline) {
      material = new GlassMatteMaterial(pass->pipeline, programs);
      slot->quad.setMaterial(material);
      slot->quad.setFlag(QSGNode::OwnsMaterial);
    }
    const auto& view = pass->uniforms;
    material->uniforms = view.buffer ? view.buffer->mid(view.offset, view.length) : QByteArray();
    if (pass->field) {
      auto& field = _fields[pass->field.get()];
      if (field.first.lock() != pass->field) field = {pass->field, nullptr};
      if (!field.second) field.second = std::make_unique<FieldSamplesTexture>(pass->field->size());
      // The handle's texture is its own: no other kind is kept here.
      auto* samples = static_cast<FieldSamplesTexture*>(field.second.get());
      if (pass->fieldUpload) {
        samples->setSamples(*pass->fieldUpload);
      } else if (!samples->rhiTexture()) {
        samples->setSamples(GlassField{});
      }
      material->field = field.second.get();
    }
    QSGGeometry::Point2D* v = slot->geometry.vertexDataAsPoint2D();
    const auto w = static_cast<float>(pass->width);
    const auto h = static_cast<float>(pass->height);
    v[0].set(0, 0);
    v[1].set(0, h);
    v[2].set(w, 0);
    v[3].set(w, h);
    slot->quad.markDirty(QSGNode::DirtyGeometry | QSGNode::DirtyMaterial);
    slot->dirty = true;
  }
  return slot->layer.get();
}

bool GlassMatteTargets::render() {
  bool rendered = false;
  for (auto& [key, target] : _targets) {
    if (!target->dirty) continue;
    target->dirty = false;
    target->layer->scheduleUpdate();
    target->layer->updateTexture();
    rendered = true;
  }
  return rendered;
}

void GlassMatteTargets::prune() {
  std::erase_if(_targets, [](const auto& entry) { return entry.second->handle.expired(); });
  std::erase_if(_fields, [](const auto& entry) { return entry.second.first.expired(); });
}

}  // namespace halcy
