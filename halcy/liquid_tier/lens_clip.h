#pragma once

#include "halcy/glass/glass_frame.h"

#include <QPainterPath>
#include <QSizeF>

#include <vector>

namespace halcy {

// Everything of the content within three times its size, except inside the lenses; where two
// lenses overlap the content shows again (even-odd).
QPainterPath halcyLensClipPath(QSizeF size, const std::vector<HalcyRoundedRect>& lenses);
// Same length and, index by index, equal rects (all twelve numbers).
bool halcyLensRectsSame(const std::vector<HalcyRoundedRect>& a,
                        const std::vector<HalcyRoundedRect>& b);

// The lens rects a live clip compares: it reclips only when they are not the same.
struct HalcyLensRects {
  std::vector<HalcyRoundedRect> rects;
  bool operator==(const HalcyLensRects& other) const {
    return halcyLensRectsSame(rects, other.rects);
  }
};

// The flat box under a floating surface at rest: it fades out as the surface turns to glass.
// The surface's opacity does not enter it.
struct HalcyPlatterDecoration {
  QColor color;
  // The surface's local shape: the platter sits at the surface's outer rectangle.
  HalcyRoundedRect shape;
  std::vector<HalcyBoxShadow> shadows;
  bool operator==(const HalcyPlatterDecoration&) const = default;
};

HalcyPlatterDecoration halcyPlatterDecoration(const HalcyGlassSurface& surface);

}  // namespace halcy
