#pragma once

#include "halcy/glass/glass_frame.h"
#include "halcy/glass/glass_painter.h"

#include <QColor>
#include <QRectF>

namespace halcy::test {

inline HalcyGlassSurface glassSurface(HalcyGlassKind kind, QRectF rect, double lift = 0,
                                      double radius = 8) {
  HalcyGlassSurface surface;
  surface.kind = kind;
  surface.shape = HalcyRoundedRect::fromRect(rect, radius);
  surface.color = QColor(240, 240, 250, 200);
  surface.lift = lift;
  return surface;
}

inline GlassBuiltInPainter liquidPainter() {
  return GlassBuiltInPainter{};
}

}  // namespace halcy::test
