#pragma once

#include <QMatrix4x4>
#include <QRect>
#include <QSize>
#include <QSizeF>
#include <QTransform>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace halcy {

// Scales here are device pixels per logical pixel of the content.
struct HalcyGlyphScale {
  // The larger length of the matrix's first two basis vectors, in double precision (an item's
  // transform is exact in a QTransform; a QMatrix4x4 has only floats).
  static double of(const QTransform& transform);
  static double of(const QMatrix4x4& transform);
  // How far apart two scales are, in 1/64 octave.
  static double steps(double a, double b);
};

struct HalcyGlyphPolicy {
  // Levels per octave of the snap grid: finer while the scale moves slowly.
  static int gridFor(double speed);
};

enum class HalcyGlyphMode { live, snapped, raster, shaded };

// What a drawing object knows when it asks for a mode.
struct HalcyGlyphObservation {
  bool rasterPossible = false;
  double scale = 1;
  bool aligned = false;
  double cover = 0;  // 0 uncovered … 1 fully covered by glass
  bool snaps = true;
  bool stable = true;  // content did not change in two frames in a row
};

// Per drawing object: the memory of the last scale, the mode chosen from frame to frame, the
// snapped level with its hysteresis, and a one-frame settle repaint that brings the glyphs back
// to exact drawing once the scale stops.
class HalcyGlyphTracker {
 public:
  using FrameRequest = std::function<void(std::function<void()> callback)>;

  // requestFrame runs its callback once at the start of the next frame (and asks for one).
  HalcyGlyphTracker(std::function<void()> repaint, FrameRequest requestFrame);
  HalcyGlyphTracker(const HalcyGlyphTracker&) = delete;
  HalcyGlyphTracker& operator=(const HalcyGlyphTracker&) = delete;

  HalcyGlyphMode observe(const HalcyGlyphObservation& observation, bool settleAtOnce = false);
  // What observe would answer now, changing nothing.
  HalcyGlyphMode peek(const HalcyGlyphObservation& observation) const;
  double snap(double scale, double base);
  int perOctave() const { return HalcyGlyphPolicy::gridFor(_speed); }
  void drewExact() { _mode = HalcyGlyphMode::live; }
  void settle();
  void reset();

  std::optional<double> lastScale() const { return _lastScale; }
  double speed() const { return _speed; }
  HalcyGlyphMode mode() const { return _mode; }
  std::optional<double> level() const { return _level; }
  bool settlePending() const { return _pendingSettle.has_value(); }

 private:
  std::optional<double> stepsTo(double scale) const;
  HalcyGlyphMode decide(std::optional<double> steps,
                        const HalcyGlyphObservation& observation) const;

  std::function<void()> _repaint;
  FrameRequest _requestFrame;
  std::optional<double> _lastScale;
  double _speed = 0;
  HalcyGlyphMode _mode = HalcyGlyphMode::live;
  std::optional<std::uint64_t> _pendingSettle;
  std::uint64_t _nextSettle = 1;
  std::optional<double> _level;
  // Outlives the tracker only inside a pending callback, which then does nothing.
  std::shared_ptr<HalcyGlyphTracker*> _self;
};

// Content that changes in two frames in a row is unstable and never rastered.
class HalcyGlyphStability {
 public:
  void contentChanged() { _changedNow = true; }
  // Once per paint; a tracker without a last scale (first paint) clears the history.
  bool advance(bool hasLastScale);
  bool peekStable() const { return !(_changedNow && _changedBefore); }

 private:
  bool _changedNow = false;
  bool _changedBefore = false;
};

// The pure maths of glyph drawing.
struct HalcyGlyphMath {
  // The quarter-octave level at or above the screen scale; the device pixel ratio itself when
  // the scale is within an eighth of an octave above it.
  static double rasterTarget(double scale, double devicePixelRatio);
  // The atlas cell of content of a logical size rastered at scale: 32-aligned plus a 32 margin.
  static QSize atlasCell(QSizeF size, double scale);
  struct Packing {
    std::vector<QRect> rects;
    QRect bounds;
  };
  // Shelf packing in rows at most 2048 wide; a wider cell gets a row of its own.
  static Packing pack(const std::vector<QSize>& sizes, int align = 1);
  // The logical horizontal shift that puts the left edge of content of this width, scaled by
  // s about its centre, 1/16 device pixel past a pixel boundary; 0 under rotation, skew or
  // perspective.
  static double alignment(const QTransform& toScreen, double width, double s,
                          double devicePixelRatio);
  // The correction about c that brings content drawn at its own scale onto a snapped scale.
  static QTransform correction(QPointF centre, double s, double shift);
};

}  // namespace halcy
