#pragma once

#include "halcy/glass/glass_frame.h"
#include "halcy/glass/glass_outline.h"
#include "halcy/theme/surface_borders.h"

#include <vector>

namespace halcy {

// One stroke of the surface borders: a rounded rectangle or a body's path, with the part of
// the stroke that shows (a body's band inside or outside its path).
struct HalcyBorderStroke {
  enum class Clip { none, insidePath, outsidePath };
  std::optional<HalcyRoundedRect> shape;
  HalcyPathPtr path;
  double width = 0;
  QColor color;
  Clip clip = Clip::none;
  // For outsidePath: the even-odd region between these bounds and the path.
  QRectF outerBounds;
};

// Opacity above 0, bounds not empty, a style and a colour that shows.
bool halcyBorderVisible(const HalcyGlassSurface& surface, const HalcyBorderSide& side);
// The strokes of a frame's borders in paint order; a body frame must bring its outline.
std::vector<HalcyBorderStroke> halcySurfaceBorderStrokes(const HalcyGlassFrame& frame,
                                                         HalcyGlassMode mode, HalcyGlassTier tier,
                                                         const HalcySurfaceBorders& borders);

}  // namespace halcy
