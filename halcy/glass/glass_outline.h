#pragma once

#include "halcy/glass/glass_frame.h"

#include <QPainterPath>

#include <cstdint>
#include <memory>
#include <vector>

namespace halcy {

using HalcyPathPtr = std::shared_ptr<const QPainterPath>;

// A sampled field of a fused body for the liquid renderer: four floats per sample, row by row
// (value, turned gradient x, turned gradient y, extra value).
struct GlassField {
  std::shared_ptr<const std::vector<float>> samples;
  int cols = 0;
  int rows = 0;
  QPointF origin;
  double step = 0;
  HalcyPathPtr outline;

  // Same samples; origin and outline moved.
  GlassField shift(QPointF offset) const;
};

// Rounded boxes whose union edge is traced on first read and then kept.
class HalcyMergedBoxes {
 public:
  explicit HalcyMergedBoxes(std::vector<HalcyRoundedRect> boxes) : _boxes(std::move(boxes)) {}
  const std::vector<HalcyRoundedRect>& boxes() const { return _boxes; }
  const HalcyPathPtr& edge() const;

 private:
  std::vector<HalcyRoundedRect> _boxes;
  mutable HalcyPathPtr _edge;
};

// The drawable shape of a fused glass body. Each one made here has its own path or a merged
// box set; identity of the path object is what change keys compare.
struct HalcyGlassOutline {
  std::shared_ptr<const HalcyMergedBoxes> merged;
  HalcyPathPtr outlinePath;
  std::shared_ptr<const GlassField> field;
  std::optional<std::vector<HalcyRoundedRect>> boxes;
  HalcyPathPtr cover;

  const HalcyPathPtr& path() const { return outlinePath ? outlinePath : merged->edge(); }
  HalcyGlassOutlinePtr shift(QPointF offset) const;
};

// What tracing a field gives: plain numbers and lists, so a worker thread can hand it back.
struct HalcyGlassOutlineParts {
  std::shared_ptr<const std::vector<float>> samples;
  int cols = 0;
  int rows = 0;
  double originX = 0;
  double originY = 0;
  double step = 0;
  std::vector<double> edgePoints;
  std::vector<std::int32_t> edgeRuns;

  // Parts without samples.
  static HalcyGlassOutlineParts edge(std::vector<std::int32_t> edgeRuns,
                                     std::vector<double> edgePoints);
};

// The plain union of rects (at least one); an equal list asked again while it is among the
// four most recent gives the identical outline.
HalcyGlassOutlinePtr halcyGlassContainerOutline(const std::vector<HalcyRoundedRect>& rects,
                                                bool withField = true);
// One group per rectangle, in order.
std::vector<std::vector<int>> halcyGlassContainerGroups(const std::vector<HalcyRoundedRect>& rects);
// Whether every corner circle of inner lies inside outer (top-left x radii only).
bool halcyRoundedRectEncloses(const HalcyRoundedRect& outer, const HalcyRoundedRect& inner);
// The smoothed even-odd path through traced contours.
QPainterPath halcyGlassEdgePath(const std::vector<double>& points,
                                const std::vector<std::int32_t>& runs);

HalcyGlassOutlineParts halcyGlassOutlineEdgeParts(int block, int maskCols, int cols,
                                                  const std::vector<std::uint8_t>& mask, int rows,
                                                  const std::vector<double>& trace, double left,
                                                  double step, double top);
// stride must be at least 1.
HalcyGlassOutlineParts halcyGlassOutlinePartsFromFields(
    int block, int maskCols, int cols, const std::vector<double>& values,
    const std::vector<double>& extra, const std::vector<std::uint8_t>& mask, double left,
    double step, double top, int rows, int stride, const std::vector<double>& trace,
    const std::vector<double>& turns);
HalcyGlassOutlinePtr halcyGlassOutlineFromParts(const HalcyGlassOutlineParts& parts);

}  // namespace halcy
