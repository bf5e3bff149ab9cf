#pragma once

#include "halcy/liquid/geometry_records.h"
#include "halcy/liquid/liquid_settings.h"
#include "halcy/liquid/raster_alignment.h"

#include <QMatrix4x4>
#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace halcy {

// A glass failure that the layer view prevents in normal use (no GPU renderer, nothing to draw).
class GlassStateError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What the matte renderer is asked to draw; lengths in device px.
struct MatteRenderRequest {
  int height = 0;
  int shapeCount = 0;
  std::vector<double> shapeRows;
  int width = 0;
  double originX = 0;
  double originY = 0;
  double refractionAmount = 0;
  double refractionHeight = 0;
  std::vector<double> rseData;
  std::vector<double> rseLowerData;
  std::vector<double> boundsData;
  // None: max(12, refraction height).
  std::optional<double> edgeDistanceRange;
  bool refractionFitsShape = true;
  double contourExtent = 0.5;
  bool writeMaterials = false;
  bool writeTintOnly = false;
  std::vector<float> appearanceData;
  LiquidField field;
  double fieldScale = 1;
  double mergeMinWidth = 0;
  std::pair<double, double> matteDensity{1, 1};
};

struct MatteRenderResult {
  int width = 0;  // the requested size rounded up to multiples of 64
  int height = 0;
  GlassImagePtr image;
  int textureWidth = 0;
  int textureHeight = 0;
};

// The GPU side that draws mattes; a layer view owns one per layer.
class GpuGeometryRenderer {
 public:
  virtual ~GpuGeometryRenderer() = default;
  virtual MatteRenderResult render(const MatteRenderRequest& request) = 0;
  virtual GlassImagePtr materialImage() const = 0;
  virtual bool holdsOutput() const = 0;
  virtual void releaseOutput() = 0;
};

// Makes matte renderers from the GPU shader bundle. The GPU side installs the process's one
// factory; without a factory no renderer is ever made and layers draw no glass.
class GpuGeometryRendererFactory {
 public:
  // Null when the renderer could not be made.
  using Done = std::function<void(std::shared_ptr<GpuGeometryRenderer>)>;
  virtual ~GpuGeometryRendererFactory() = default;
  // A renderer at once when the bundle is already loaded; null otherwise.
  virtual std::shared_ptr<GpuGeometryRenderer> tryCreateCached(const QString& bundleKey) = 0;
  // Loads the bundle and makes a renderer; done runs later on the GUI thread.
  virtual void fromAsset(const QString& bundleKey, Done done) = 0;

  static GpuGeometryRendererFactory* instance();
  static void setInstance(GpuGeometryRendererFactory* factory);
};

// What the encoder reads of its layer and tells its final pass.
class GlassEncoderLayer {
 public:
  virtual ~GlassEncoderLayer() = default;
  virtual double devicePixelRatio() const = 0;
  virtual const LiquidGlassSettings& settings() const = 0;
  virtual const LiquidGlassAppearance& defaultAppearance() const = 0;
  virtual const LiquidField& field() const = 0;
  virtual GpuGeometryRenderer* gpuGeometryRenderer() const = 0;
  // The raster shift (logical px) of an entry's shape on the grid.
  virtual QPointF rasterPhaseShift(const GlassFrameEntry& entry,
                                   const GlassRasterGrid& grid) const = 0;
  // Whether the analytic (or fused) programs are loaded; asking starts their loading.
  virtual bool analyticShadersReady(bool fused) = 0;
  virtual void materialShortSideChanged() = 0;
  virtual void markPassInputsChanged() = 0;
};

struct ShapeBasis {
  QPointF ex;
  QPointF ey;
  double det = 0;
};

// Turns a collected frame into analytic rows or a matte.
class GlassGeometryEncoder {
 public:
  static constexpr int kMaxAnalyticShapes = 8;
  static constexpr int kMaxMatteShapes = 32;
  static constexpr double kAnalyticMaxPixels = 600000;

  explicit GlassGeometryEncoder(GlassEncoderLayer& layer) : _layer(layer) {}

  GlassGeometry encode(const std::vector<GlassFrameEntry>& entries, const QRectF& frameBounds,
                       const GlassEncodingOptions& options, const QMatrix4x4& passTransform);
  bool rasterGridStale(const QMatrix4x4& passTransform, bool analytic) const;
  // The last encoding's analytic rows rewritten for new transforms of the same shapes (encoded:
  // the entries it was made from, same shapes and cache versions), only where a transform
  // changed; none, with nothing written, when the frame must be encoded again: the last encoding
  // was a matte, a basis is degenerate, or the frame grew past the analytic size. The geometry
  // carries no appearances: they are the encoded ones.
  std::optional<GlassGeometry> moveAnalyticShapes(const std::vector<GlassFrameEntry>& encoded,
                                                  const std::vector<GlassFrameEntry>& entries,
                                                  const QRectF& frameBounds);

  static std::optional<ShapeBasis> shapeBasis(
      const QMatrix4x4& transform, const std::optional<QMatrix4x4>& local = std::nullopt);
  static double contourOutset(const LiquidGlassSettings& settings, double dpr);
  // The analytic block's scalars (refraction band and amount, contour extent, merge width).
  static void writeAnalyticScalars(GlassShapePack& pack, const LiquidGlassSettings& settings,
                                   double dpr);
  struct AppearanceGroup {
    double blend = 0;
    std::vector<LiquidGlassAppearance> appearances;
  };
  static std::optional<QString> analyticIneligibilityOf(
      const LiquidGlassAppearance& defaultAppearance, int boxCount,
      const std::vector<AppearanceGroup>& groups, bool hasField,
      const std::function<bool(bool fused)>& shadersReady);

  GlassShapePack& shapes() { return _shapes; }
  const GlassShapePack& shapes() const { return _shapes; }
  double materialShortSide() const { return _materialShortSide; }
  std::optional<QPointF> passPhase() const { return _passPhase; }
  std::pair<double, double> matteDensity() const { return _matteDensity; }
  bool densityActive() const { return _densityActive; }
  // How many encodings were made; reuse by translation does not count.
  int encodeCount() const { return _encodeCount; }
  // How many analytic encodings were moved in place.
  int moveCount() const { return _moveCount; }

 private:
  std::optional<QString> ineligibility(const std::vector<GlassFrameEntry>& entries,
                                       const QRectF& frameBounds,
                                       const GlassEncodingOptions& options);
  GlassGeometry encodeOrThrow(const std::vector<GlassFrameEntry>& entries,
                              const QRectF& frameBounds, const GlassEncodingOptions& options,
                              const QMatrix4x4& passTransform);

  // A shape's superellipse rows (the arc angles as 1 - cos), kept per size: they depend on the
  // size, radii and pixel ratio only, and a moving shape keeps them.
  const std::array<double, 24>& superellipseRows(const ShapeGeometry& shape, double dpr);
  struct SuperellipseMemo {
    QSizeF size;
    double radius = 0;
    double secondRadius = 0;
    double dpr = 1;
    bool pair = false;
    std::array<double, 24> rows{};
    bool sameShape(const SuperellipseMemo& o) const {
      return size == o.size && radius == o.radius && secondRadius == o.secondRadius &&
             dpr == o.dpr && pair == o.pair;
    }
  };
  static constexpr std::size_t kSuperellipseMemo = 2 * kMaxMatteShapes;

  GlassEncoderLayer& _layer;
  std::deque<SuperellipseMemo> _superellipseMemo;
  GlassShapePack _shapes;
  double _materialShortSide = 10000;
  std::optional<QPointF> _passPhase;
  std::pair<double, double> _matteDensity{1, 1};
  bool _densityActive = false;
  int _encodeCount = 0;
  int _moveCount = 0;
  bool _lastAnalytic = false;
  bool _lastCapsules = false;
};

}  // namespace halcy
