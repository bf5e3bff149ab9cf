#include "halcy/liquid/gpu_geometry_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>
#include <stdexcept>

namespace halcy {

namespace {

int roundUp(int value, int step) {
  return (value + step - 1) / step * step;
}
int ceilDiv(int value, int by) {
  return (value + by - 1) / by;
}

void checkRange(const QByteArray& block, int offset, int count) {
  if (offset < 0 || offset + count * 4 > block.size()) {
    throw std::out_of_range("a glass uniform write past the end of its block");
  }
}

void putFloat(QByteArray& block, int offset, double value) {
  checkRange(block, offset, 1);
  const auto f = static_cast<float>(value);
  std::memcpy(block.data() + offset, &f, sizeof f);
}

// Writes every value given; callers pass the span they mean, so no count can outrun it.
template <typename Values>
void putFloats(QByteArray& block, int offset, const Values& values) {
  const int count = static_cast<int>(std::size(values));
  checkRange(block, offset, count);
  for (int i = 0; i < count; ++i) {
    const auto f = static_cast<float>(values[static_cast<size_t>(i)]);
    std::memcpy(block.data() + offset + 4 * i, &f, sizeof f);
  }
}

void zeroFloats(QByteArray& block, int offset, int from, int to) {
  if (to <= from) return;
  checkRange(block, offset + 4 * from, to - from);
  std::memset(block.data() + offset + 4 * from, 0, static_cast<size_t>(4 * (to - from)));
}

void copyFloats(QByteArray& to, int toOffset, const QByteArray& from, int fromOffset, int count) {
  checkRange(to, toOffset, count);
  checkRange(from, fromOffset, count);
  std::memcpy(to.data() + toOffset, from.constData() + fromOffset, static_cast<size_t>(4 * count));
}

// The quad's matrix: the target's region in texels onto the clip space.
void putMatrix(QByteArray& block, int offset, int width, int height) {
  const std::array<double, 16> m{2.0 / width, 0, 0, 0, 0,  2.0 / height, 0, 0,
                                 0,           0, 1, 0, -1, -1,           0, 1};
  putFloats(block, offset, m);
}

}  // namespace

QString glassBundleIncompleteMessage() {
  return QStringLiteral(
      "Liquid glass requires the graphics API's programmable pipeline: a Qt release that offers "
      "it, "
      "and that API enabled for this platform.");
}

GlassMatteContext::GlassMatteContext(std::shared_ptr<GlassMatteBackend> backend,
                                     GlassTexturePool& pool)
    : _backend(std::move(backend)),
      _pool(pool),
      _staging([](int bytes) { return std::make_shared<QByteArray>(bytes, '\0'); },
               [](const std::shared_ptr<QByteArray>& buffer, std::span<const std::byte> bytes,
                  int offset) {
                 if (offset < 0 || offset + static_cast<qsizetype>(bytes.size()) > buffer->size())
                   return false;
                 std::memcpy(buffer->data() + offset, bytes.data(), bytes.size());
                 return true;
               }),
      _gate([backend = _backend.get()](GlassMattePass& pass) { backend->submit(pass); },
            [backend = _backend.get()] { return backend->deferring(); },
            [backend = _backend.get()](std::function<void()> callback) {
              backend->afterFrame(std::move(callback));
            }) {}

HalcyUniformStaging<std::shared_ptr<QByteArray>>::View GlassMatteContext::emplaceUniforms(
    const QByteArray& bytes, int layoutSize) {
  return _staging.emplace(
      std::as_bytes(std::span(bytes.constData(), static_cast<size_t>(bytes.size()))), layoutSize,
      _backend->uniformAlignment(), _backend->frameStamp());
}

void GlassMatteContext::ensureFrameCounter() {
  if (_counting) return;
  _counting = true;
  _backend->everyFrame([this] { _pool.advanceFrame(); });
}

GpuMatteRenderer::GpuMatteRenderer(std::shared_ptr<const SharedGeometryResources> shared,
                                   std::shared_ptr<GlassMatteContext> context)
    : _shared(std::move(shared)),
      _context(std::move(context)),
      _uniformData(_shared->uniformSize, '\0'),
      _fieldUniformData(_shared->fieldUniformSize, '\0'),
      _fusedUniformData(_shared->fusedUniformSize, '\0'),
      _fieldTextures([backend = &_context->backend()](int w, int h) {
        return backend->createFieldTexture(halcyOffPowerOfTwo(w), halcyOffPowerOfTwo(h));
      }),
      // Sampled through their own sizes, so they may be larger than asked.
      _matteRing(
          false,
          [backend = &_context->backend()](int w, int h) {
            return backend->createTarget(halcyOffPowerOfTwo(w), halcyOffPowerOfTwo(h));
          },
          _context->pool()),
      _materialRing(
          true,
          [backend = &_context->backend()](int w, int h) { return backend->createTarget(w, h); },
          _context->pool()) {}

GpuMatteRenderer::~GpuMatteRenderer() {
  _context->pool().forgetSpares(this);
}

bool GpuMatteRenderer::holdsOutput() const {
  return _matteRing.holdsTextures() || _materialRing.holdsTextures() || _matteTexture ||
         _materialTexture;
}

void GpuMatteRenderer::noteSpares() {
  if (_matteRing.spares().empty() && _materialRing.spares().empty()) return;
  _context->pool().holdSpares(this, {.lastRender = [this] { return _lastRender; },
                                     .dropSpares =
                                         [this] {
                                           _matteRing.dropSpares();
                                           _materialRing.dropSpares();
                                         }});
}

MatteRenderResult GpuMatteRenderer::render(const MatteRenderRequest& request) {
  GlassMatteBackend& backend = _context->backend();
  const QSize capacity = backend.viewCapacity();
  _context->ensureFrameCounter();
  const long frame = _context->pool().frame();
  _lastRender = frame;

  _matteImage.reset();
  _matteTexture.reset();
  const int width = roundUp(std::max(request.width, 1), 64);
  const int height = roundUp(std::max(request.height, 1), 64);
  _matteTexture =
      _matteRing.next(frame, height, capacity.height(), capacity.width(), width).texture;
  _matteImage = std::make_shared<GlassMatteImage>(_matteTexture);

  const int columns = std::max(1, ceilDiv(width, 8));
  const int rows = std::max(1, ceilDiv(height, 8));
  const int materialWidth = request.writeTintOnly ? columns : std::max(32, columns);
  const int materialHeight = request.writeTintOnly ? rows : rows + 2;
  _materialImage.reset();
  _materialTexture.reset();
  if (request.writeMaterials) {
    _materialTexture = _materialRing
                           .next(frame, materialHeight, ceilDiv(capacity.height(), 8) + 2,
                                 std::max(32, ceilDiv(capacity.width(), 8)), materialWidth)
                           .texture;
    _materialImage = std::make_shared<GlassMatteImage>(_materialTexture);
  } else {
    _materialRing.releaseCurrent(frame);
  }
  noteSpares();

  packUniformData(request, columns, rows);
  putMatrix(_uniformData, _shared->geometry.matrix, width, height);
  std::optional<HalcyUniformStaging<std::shared_ptr<QByteArray>>::View> geometryUniforms;
  if (!hasField(request.field) || request.writeMaterials) {
    packShapeRows(request);
    geometryUniforms = _context->emplaceUniforms(_uniformData, _shared->uniformSize);
  }

  GlassMattePass pass;
  pass.programs = _shared->programs;
  pass.target = _matteTexture;
  pass.width = width;
  pass.height = height;
  const GlassBoxField* boxes = boxFieldOf(request.field);
  const auto* sampled = std::get_if<std::shared_ptr<const GlassField>>(&request.field);
  if (boxes) {
    packFusedUniformData(*boxes, request.mergeMinWidth, request.fieldScale);
    pass.pipeline = GlassMattePipeline::fused;
    pass.uniforms = _context->emplaceUniforms(_fusedUniformData, _shared->uniformSize);
  } else if (sampled && *sampled) {
    const GlassField& field = **sampled;
    GlassFieldTexturePtr texture = _fieldTextures.held(field, frame);
    if (!texture) {
      // The upload travels with the pass that samples it, sharing the request's samples.
      const std::shared_ptr<const GlassField>& shared = *sampled;
      texture = _fieldTextures.upload(
          field, frame, [&pass, &shared](const GlassFieldTexturePtr&, const GlassField&) {
            pass.fieldUpload = shared;
          });
    }
    pass.field = texture;
    try {
      packFieldUniformData(field, texture, request.fieldScale);
      pass.uniforms = _context->emplaceUniforms(_fieldUniformData, _shared->uniformSize);
    } catch (...) {
      // Recorded uploads are not lost; no matte is drawn.
      if (pass.fieldUpload) {
        GlassMattePass upload = pass;
        upload.width = 0;
        upload.height = 0;
        _context->submitOrDefer(std::move(upload));
      }
      throw;
    }
    pass.pipeline = GlassMattePipeline::field;
  } else {
    pass.pipeline = GlassMattePipeline::shapes;
    pass.uniforms = *geometryUniforms;
  }
  _matteRegion = QSize(width, height);
  _context->submitOrDefer(std::move(pass));

  if (request.writeMaterials) {
    GlassMattePass material;
    material.programs = _shared->programs;
    material.pipeline =
        request.writeTintOnly ? GlassMattePipeline::tintMaterial : GlassMattePipeline::material;
    material.target = _materialTexture;
    material.width = materialWidth;
    material.height = materialHeight;
    // The material pass covers its own region: the same block with its own matrix.
    QByteArray bytes = _uniformData;
    putMatrix(bytes, _shared->geometry.matrix, materialWidth, materialHeight);
    material.uniforms = _context->emplaceUniforms(bytes, _shared->uniformSize);
    _materialRegion = QSize(materialWidth, materialHeight);
    _context->submitOrDefer(std::move(material));
  } else {
    _materialRegion = QSize();
  }
  const QSize texture = _matteTexture->size();
  return {width, height, _matteImage, texture.width(), texture.height()};
}

void GpuMatteRenderer::packUniformData(const MatteRenderRequest& request, int materialColumns,
                                       int materialRows) {
  const GeometryBlockOffsets& o = _shared->geometry;
  const bool materials = request.writeMaterials;
  const double range = request.edgeDistanceRange.value_or(std::max(12.0, request.refractionHeight));
  putFloats(_uniformData, o.matteDensity,
            std::array{request.matteDensity.first, request.matteDensity.second});
  putFloats(_uniformData, o.offset, std::array{request.originX, request.originY});
  putFloats(_uniformData, o.textureSize,
            std::array{request.refractionFitsShape ? 1.0 : 0.0,
                       std::max(request.refractionAmount, 0.001)});
  putFloats(_uniformData, o.opticalProps,
            std::array{std::max(request.refractionHeight, 0.0), 0.5, std::max(range, 1.0),
                       static_cast<double>(request.shapeCount)});
  putFloats(_uniformData, o.contourProps,
            std::array{std::max(request.contourExtent, 0.5), materials ? 8.0 : 1.0,
                       materials ? static_cast<double>(materialColumns) : 1.0,
                       materials ? static_cast<double>(materialRows) : 1.0});
}

void GpuMatteRenderer::packShapeRows(const MatteRenderRequest& request) {
  const GeometryBlockOffsets& o = _shared->geometry;
  auto rowsInto = [this](int offset, const std::vector<double>& values, int& remembered) {
    const int n = std::min(static_cast<int>(values.size()), kShapeFloats);
    putFloats(_uniformData, offset, std::span(values).first(static_cast<size_t>(n)));
    zeroFloats(_uniformData, offset, n, remembered);
    remembered = n;
  };
  rowsInto(o.shapeData, request.shapeRows, _shapeFloats);
  rowsInto(o.rseData, request.rseData, _rseFloats);
  rowsInto(o.rseData + 4 * kShapeFloats, request.rseLowerData, _rseLowerFloats);
  const auto& appearance = request.appearanceData;
  if (!appearance.empty() && appearance.size() != 256) {
    throw std::invalid_argument(
        QStringLiteral("Invalid argument (appearanceData.length): must contain two vec4 rows "
                       "for each of 32 shapes: %1")
            .arg(appearance.size())
            .toStdString());
  }
  if (appearance.size() == 256) {
    putFloats(_uniformData, o.shapeTints, std::span(appearance).first(128));
    putFloats(_uniformData, o.shapeResponses, std::span(appearance).subspan(128));
  }
  const int bounds = std::min(static_cast<int>(request.boundsData.size()), kBoundsFloats);
  putFloats(_uniformData, o.shapeBounds,
            std::span(request.boundsData).first(static_cast<size_t>(bounds)));
  static constexpr std::array<double, 4> kUnbounded{-1e9, -1e9, 1e9, 1e9};
  for (int i = bounds; i < kBoundsFloats; ++i)
    putFloat(_uniformData, o.shapeBounds + 4 * i, kUnbounded[i % 4]);
}

void GpuMatteRenderer::copyHeader(QByteArray& to, const MatteHeaderOffsets& o) const {
  const GeometryBlockOffsets& g = _shared->geometry;
  copyFloats(to, o.matrix, _uniformData, g.matrix, 16);
  copyFloats(to, o.offset, _uniformData, g.offset, 2);
  copyFloats(to, o.textureSize, _uniformData, g.textureSize, 2);
  copyFloats(to, o.matteDensity, _uniformData, g.matteDensity, 2);
  copyFloats(to, o.opticalProps, _uniformData, g.opticalProps, 4);
  copyFloats(to, o.contourProps, _uniformData, g.contourProps, 4);
}

void GpuMatteRenderer::packFusedUniformData(const GlassBoxField& boxes, double mergeMinWidth,
                                            double fieldScale) {
  const FusedBlockOffsets& o = _shared->fusedOffsets;
  const double s = fieldScale;
  copyHeader(_fusedUniformData, o);
  putFloats(
      _fusedUniformData, o.fusedLaw,
      std::array{static_cast<double>(boxes.boxes().size()), boxes.blend() * s, mergeMinWidth * s});
  int slot = 0;
  for (const HalcyRoundedRect& box : boxes.boxes()) {
    const double hw = (box.right - box.left) / 2;
    const double hh = (box.bottom - box.top) / 2;
    const double radius = std::min({box.topLeft.x, hw, hh});
    putFloats(_fusedUniformData, o.fusedBoxes + 32 * slot,
              std::array{(box.left + hw) * s, (box.top + hh) * s, hw * s, hh * s, radius * s});
    ++slot;
  }
}

void GpuMatteRenderer::packFieldUniformData(const GlassField& field,
                                            const GlassFieldTexturePtr& texture,
                                            double fieldScale) {
  const FieldBlockOffsets& o = _shared->fieldOffsets;
  const double s = fieldScale;
  copyHeader(_fieldUniformData, o);
  putFloats(_fieldUniformData, o.fieldFrame,
            std::array{field.origin.x() * s, field.origin.y() * s, field.step * s, s});
  const QSize size = texture->size();
  putFloats(_fieldUniformData, o.fieldSize,
            std::array{static_cast<double>(field.cols), static_cast<double>(field.rows),
                       1.0 / size.width(), 1.0 / size.height()});
}

void GpuMatteRenderer::releaseOutput() {
  const long frame = _context->pool().frame();
  _matteRing.release(frame);
  _materialRing.release(frame);
  _context->pool().forgetSpares(this);
  _matteImage.reset();
  _matteTexture.reset();
  _materialImage.reset();
  _materialTexture.reset();
}

void GpuMatteRenderer::dispose() {
  if (_disposed) return;
  _disposed = true;
  releaseOutput();
  _fieldTextures.clear();
}

GpuGeometryRendererLoader::GpuGeometryRendererLoader(LoadResources load,
                                                     std::shared_ptr<GlassMatteContext> context)
    : _load(std::move(load)), _context(std::move(context)) {}

std::shared_ptr<GpuGeometryRenderer> GpuGeometryRendererLoader::tryCreateCached(
    const QString& bundleKey) {
  const auto it = _resolved.find(bundleKey);
  if (it == _resolved.end() || !it->second.resources) return nullptr;
  return std::make_shared<GpuMatteRenderer>(it->second.resources, _context);
}

void GpuGeometryRendererLoader::fromAsset(const QString& bundleKey, Done done) {
  auto it = _resolved.find(bundleKey);
  if (it == _resolved.end()) {
    // Loaded once per key; a failure stays and is never retried.
    ++_loads;
    Load load;
    try {
      load.resources = std::make_shared<const SharedGeometryResources>(_load(bundleKey));
    } catch (const std::exception& error) {
      load.failure = QString::fromUtf8(error.what());
    }
    it = _resolved.emplace(bundleKey, std::move(load)).first;
  }
  if (!it->second.resources) {
    done(nullptr);
    return;
  }
  done(std::make_shared<GpuMatteRenderer>(it->second.resources, _context));
}

std::optional<QString> GpuGeometryRendererLoader::failure(const QString& bundleKey) const {
  const auto it = _resolved.find(bundleKey);
  if (it == _resolved.end()) return std::nullopt;
  return it->second.failure;
}

}  // namespace halcy
