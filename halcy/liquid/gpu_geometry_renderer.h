#pragma once

// The matte renderer: packs an encoder's request into one of three uniform blocks, draws the
// matte (and the material cells) into recycled render targets through the GPU side's one
// interface, and hands back the images. The packing and recycling run without a GPU.

#include "halcy/liquid/geometry_encoder.h"
#include "halcy/liquid/matte_textures.h"
#include "halcy/liquid/uniform_arena.h"

#include <QByteArray>
#include <QHash>
#include <QSize>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace halcy {

// Byte offsets of the members of the three matte blocks, as the programs' reflection gives them
// (0 for a member a program does not declare).
struct MatteHeaderOffsets {
  int matrix = 0;
  int offset = 0;
  int textureSize = 0;
  int opticalProps = 0;
  int contourProps = 0;
  int matteDensity = 0;
};
struct GeometryBlockOffsets : MatteHeaderOffsets {
  int shapeData = 0;
  int rseData = 0;
  int shapeTints = 0;
  int shapeResponses = 0;
  int shapeBounds = 0;
};
struct FieldBlockOffsets : MatteHeaderOffsets {
  int fieldFrame = 0;
  int fieldSize = 0;
};
struct FusedBlockOffsets : MatteHeaderOffsets {
  int fusedLaw = 0;
  int fusedBoxes = 0;
};

// The five pipelines of the bundle.
enum class GlassMattePipeline { shapes, field, fused, material, tintMaterial };

// Loaded once per bundle key and shared by every renderer made for it.
struct SharedGeometryResources {
  // The GPU side's pipelines (programs), opaque here.
  std::shared_ptr<const void> programs;
  int uniformSize = 0;
  GeometryBlockOffsets geometry;
  int fieldUniformSize = 0;
  FieldBlockOffsets fieldOffsets;
  int fieldTextureBinding = 0;
  int fusedUniformSize = 0;
  FusedBlockOffsets fusedOffsets;
};

// One recorded pass (the command buffer): a quad over the top-left region of a target.
struct GlassMattePass {
  GlassMattePipeline pipeline = GlassMattePipeline::shapes;
  std::shared_ptr<const void> programs;
  GlassTargetTexturePtr target;
  int width = 0;
  int height = 0;
  HalcyUniformStaging<std::shared_ptr<QByteArray>>::View uniforms;
  GlassFieldTexturePtr field;
  // The upload recorded into this pass, before it samples the field: the request's own field,
  // shared, so that a pass copies no samples record.
  std::shared_ptr<const GlassField> fieldUpload;
};

// The GPU operations the renderer needs: the one interface to the toolkit's GPU side.
class GlassMatteBackend {
 public:
  virtual ~GlassMatteBackend() = default;
  virtual GlassTargetTexturePtr createTarget(int width, int height) = 0;
  virtual GlassFieldTexturePtr createFieldTexture(int width, int height) = 0;
  // The largest physical size of all views, each side rounded up to a multiple of 64.
  virtual QSize viewCapacity() const = 0;
  virtual int uniformAlignment() const = 0;
  // The raw time stamp of the frame being produced.
  virtual qint64 frameStamp() const = 0;
  // True while a frame is being built, laid out and painted.
  virtual bool deferring() const = 0;
  virtual void afterFrame(std::function<void()> callback) = 0;
  // Installs a callback run once per frame sent to the screen.
  virtual void everyFrame(std::function<void()> callback) = 0;
  virtual void submit(GlassMattePass& pass) = 0;
};

// Process-wide GPU state of the renderers of one backend: the uniform arena, the deferred
// submissions and the texture pool's frame counter.
class GlassMatteContext {
 public:
  explicit GlassMatteContext(std::shared_ptr<GlassMatteBackend> backend,
                             GlassTexturePool& pool = GlassTexturePool::shared());

  GlassMatteBackend& backend() { return *_backend; }
  GlassTexturePool& pool() { return _pool; }
  HalcyUniformStaging<std::shared_ptr<QByteArray>>::View emplaceUniforms(const QByteArray& bytes,
                                                                         int layoutSize);
  void submitOrDefer(GlassMattePass pass) { _gate.submitOrDefer(std::move(pass)); }
  void flushPendingSubmissions() { _gate.flushPendingSubmissions(); }
  int pendingSubmissions() const { return _gate.pending().size(); }
  void ensureFrameCounter();

 private:
  std::shared_ptr<GlassMatteBackend> _backend;
  GlassTexturePool& _pool;
  HalcyUniformStaging<std::shared_ptr<QByteArray>> _staging;
  HalcySubmissionGate<GlassMattePass> _gate;
  bool _counting = false;
};

// A matte or material image: a handle on a ring texture.
class GlassMatteImage : public GlassImage {
 public:
  explicit GlassMatteImage(GlassTargetTexturePtr texture) : _texture(std::move(texture)) {}
  QSize size() const override { return _texture->size(); }
  GlassImagePtr clone() const override { return std::make_shared<GlassMatteImage>(_texture); }
  const GlassTargetTexturePtr& texture() const { return _texture; }

 private:
  GlassTargetTexturePtr _texture;
};

class GpuMatteRenderer : public GpuGeometryRenderer {
 public:
  static constexpr int kShapeFloats = 384;
  static constexpr int kBoundsFloats = 128;
  static constexpr int kFusedBoxes = 4;

  GpuMatteRenderer(std::shared_ptr<const SharedGeometryResources> shared,
                   std::shared_ptr<GlassMatteContext> context);
  ~GpuMatteRenderer() override;

  MatteRenderResult render(const MatteRenderRequest& request) override;
  GlassImagePtr materialImage() const override { return _materialImage; }
  bool holdsOutput() const override;
  void releaseOutput() override;
  void dispose();
  bool disposed() const { return _disposed; }

  const QByteArray& uniformData() const { return _uniformData; }
  const QByteArray& fieldUniformData() const { return _fieldUniformData; }
  const QByteArray& fusedUniformData() const { return _fusedUniformData; }
  const GlassTextureRing& matteRing() const { return _matteRing; }
  const GlassTextureRing& materialRing() const { return _materialRing; }
  const GlassFieldTextures& fieldTextures() const { return _fieldTextures; }
  // Where the last render drew: the matte region and, with materials, the material region.
  QSize matteRegion() const { return _matteRegion; }
  QSize materialRegion() const { return _materialRegion; }

 private:
  void packUniformData(const MatteRenderRequest& request, int materialColumns, int materialRows);
  void packShapeRows(const MatteRenderRequest& request);
  void packFusedUniformData(const GlassBoxField& boxes, double mergeMinWidth, double fieldScale);
  void packFieldUniformData(const GlassField& field, const GlassFieldTexturePtr& texture,
                            double fieldScale);
  void noteSpares();
  // The header members every block shares, as this render packed them.
  void copyHeader(QByteArray& to, const MatteHeaderOffsets& offsets) const;

  std::shared_ptr<const SharedGeometryResources> _shared;
  std::shared_ptr<GlassMatteContext> _context;
  QByteArray _uniformData;
  QByteArray _fieldUniformData;
  QByteArray _fusedUniformData;
  GlassFieldTextures _fieldTextures;
  GlassTextureRing _matteRing;
  GlassTextureRing _materialRing;
  int _shapeFloats = 0;
  int _rseFloats = 0;
  int _rseLowerFloats = 0;
  GlassImagePtr _matteImage;
  GlassTargetTexturePtr _matteTexture;
  GlassImagePtr _materialImage;
  GlassTargetTexturePtr _materialTexture;
  QSize _matteRegion;
  QSize _materialRegion;
  long _lastRender = 0;
  bool _disposed = false;
};

// The real factory: loads a bundle's shared resources once per key (a failure is kept and never
// retried) and makes renderers over them.
class GpuGeometryRendererLoader : public GpuGeometryRendererFactory {
 public:
  // Loads the resources of a bundle; an error is the failure of the load.
  using LoadResources = std::function<SharedGeometryResources(const QString& bundleKey)>;

  GpuGeometryRendererLoader(LoadResources load, std::shared_ptr<GlassMatteContext> context);

  std::shared_ptr<GpuGeometryRenderer> tryCreateCached(const QString& bundleKey) override;
  void fromAsset(const QString& bundleKey, Done done) override;
  // Why the bundle under the key failed to load, once it has.
  std::optional<QString> failure(const QString& bundleKey) const;
  int loads() const { return _loads; }
  GlassMatteContext& context() { return *_context; }

 private:
  struct Load {
    std::shared_ptr<const SharedGeometryResources> resources;
    std::optional<QString> failure;
  };
  LoadResources _load;
  std::shared_ptr<GlassMatteContext> _context;
  std::map<QString, Load> _resolved;
  int _loads = 0;
};

// The message of a bundle that lacks an entry or came back empty.
QString glassBundleIncompleteMessage();

}  // namespace halcy
