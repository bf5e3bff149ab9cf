#pragma once

#include "halcy/live/listenable.h"

#include <QMatrix4x4>
#include <QPointF>
#include <QRectF>

#include <functional>
#include <optional>
#include <utility>

namespace halcy {

// The coordinate minus its nearest whole number (halves go up), computed from the 32-bit float
// a GPU would hold: -0.5 <= phase < 0.5.
double glassRasterPhase(double x);
QPointF glassRasterPhase(QPointF p);

// The translation of a matrix that does nothing but translate; none otherwise.
std::optional<QPointF> glassPureTranslation(const QMatrix4x4& m);

// The pixel phase of a layer that is only translated. A movable grid sitting within 1/64 px of
// a half pixel is biased off it, so that rounding cannot flip from frame to frame.
class GlassRasterGrid {
 public:
  GlassRasterGrid(QPointF origin, bool movable);
  QPointF origin() const { return _origin; }
  QPointF bias() const { return _bias; }
  QPointF phase() const { return _phase; }
  bool biased() const { return !_bias.isNull(); }
  // The shift that gives a position (device px) the grid's phase.
  QPointF shiftFor(QPointF position) const;

 private:
  QPointF _origin;
  QPointF _bias;
  QPointF _phase;
};

std::optional<GlassRasterGrid> glassRasterGrid(const QMatrix4x4& transform, double dpr,
                                               bool movable = true);
// The phase shift of a shape in logical px, anchored at the grid origin plus the anchor's
// translation to the layer (when there is an anchor and it only translates).
QPointF glassRasterPhaseShift(const GlassRasterGrid& grid,
                              const std::optional<QMatrix4x4>& anchorToLayer, double dpr);

// The per-axis scale a matte may be drawn at: only for a pure scale between 0.5 and 2.
std::pair<double, double> glassMatteDensity(const QMatrix4x4& transform);

namespace SnapRectToPixels {
QRectF snapToPixels(const QRectF& rect, double dpr);
// Grows the rect out to multiples of 64 device px.
QRectF expandToPixelBuckets(const QRectF& rect, double dpr);
}  // namespace SnapRectToPixels

// Process-wide notifiers: a change of invalidations makes every glass layer encode again, a
// change of changes makes every glass host rebuild.
struct GlassGeometryFlags {
  static HalcyCounter& invalidations();
  static HalcyCounter& changes();
};

// What the rest watch needs of its layer.
class GlassRestHost {
 public:
  virtual ~GlassRestHost() = default;
  virtual bool restAttached() const = 0;
  virtual bool geometryAnalytic() const = 0;
  virtual bool rendererHoldsOutput() const = 0;
  virtual bool holdsMatteImage() const = 0;
  virtual void releaseRendererOutput() = 0;
  virtual void requestGeometryFrame() = 0;
  // The geometry frame the watch asks for once the glass rests.
  virtual void requestRestFrame() { requestGeometryFrame(); }
  // Runs the callback once after the current frame; callbacks not yet run are dropped when the
  // host goes (the watch belongs to its host and goes with it).
  virtual void addPostFrameCallback(std::function<void()> callback) = 0;
  virtual bool frameScheduled() const = 0;
};

// Notices that a layer's analytic geometry has stopped changing and then asks for one more
// encoding made at rest.
class GlassRestWatch {
 public:
  static constexpr int kReleaseAfterAnalyticFrames = 120;

  explicit GlassRestWatch(GlassRestHost& layer);
  GlassRestWatch(const GlassRestWatch&) = delete;
  GlassRestWatch& operator=(const GlassRestWatch&) = delete;

  bool inputsChanged();
  void noteFrame(bool onlyTranslated);
  void afterFrame();

  bool resting() const { return _resting; }
  bool restPending() const { return _restPending; }
  bool watching() const { return _watching; }
  int epoch() const { return _epoch; }
  int analyticFrames() const { return _analyticFrames; }

 private:
  void watch();
  void check();

  GlassRestHost& _layer;
  bool _inputsChanged = true;
  int _epoch = 0;
  bool _resting = false;
  bool _restPending = false;
  bool _watching = false;
  int _analyticFrames = 0;
  int _watchedEpoch = 0;
  int _quietCount = -1;
};

}  // namespace halcy
