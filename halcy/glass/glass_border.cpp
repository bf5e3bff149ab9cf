#include "halcy/glass/glass_border.h"

#include <algorithm>

namespace halcy {

namespace {

void addSurface(std::vector<HalcyBorderStroke>& strokes, const HalcyGlassSurface& surface,
                const HalcyRoundedRect& shape, const HalcySurfaceBorders& borders) {
  const HalcyBorderSide& side = borders.side(surface.kind);
  if (!halcyBorderVisible(surface, side)) return;
  HalcyBorderStroke stroke;
  stroke.shape = shape.inflated(side.width * side.strokeAlign / 2);
  stroke.width = side.width;
  stroke.color = halcyWithOpacity(side.color, surface.opacity);
  strokes.push_back(std::move(stroke));
}

void addBody(std::vector<HalcyBorderStroke>& strokes,
             const std::vector<HalcyGlassSurface>& surfaces, const HalcyGlassOutline& outline,
             const HalcySurfaceBorders& borders) {
  if (surfaces.empty() || surfaces.front().opacity <= 0) return;
  const auto decides = std::find_if(surfaces.begin(), surfaces.end(), [&](const auto& surface) {
    return halcyBorderVisible(surface, borders.side(surface.kind));
  });
  if (decides == surfaces.end()) return;
  const HalcyBorderSide& side = borders.side(decides->kind);
  // The first surface's opacity, whichever surface gave the side.
  HalcyBorderStroke stroke;
  stroke.path = outline.path();
  stroke.color = halcyWithOpacity(side.color, surfaces.front().opacity);
  const double a = side.strokeAlign;
  const double w = side.width;
  if (a == 0 || w == 0) {
    stroke.width = w;
    strokes.push_back(std::move(stroke));
    return;
  }
  // Each band is half of a stroke twice its width, clipped to one side of the path.
  if ((1 - a) * w > 0) {
    HalcyBorderStroke inner = stroke;
    inner.width = (1 - a) * w;
    inner.clip = HalcyBorderStroke::Clip::insidePath;
    strokes.push_back(std::move(inner));
  }
  if ((1 + a) * w > 0) {
    HalcyBorderStroke outer = stroke;
    outer.width = (1 + a) * w;
    outer.clip = HalcyBorderStroke::Clip::outsidePath;
    outer.outerBounds = stroke.path->boundingRect().adjusted(-(w + 1), -(w + 1), w + 1, w + 1);
    strokes.push_back(std::move(outer));
  }
}

}  // namespace

bool halcyBorderVisible(const HalcyGlassSurface& surface, const HalcyBorderSide& side) {
  const HalcyRoundedRect& shape = surface.shape;
  return surface.opacity > 0 && shape.left < shape.right && shape.top < shape.bottom &&
         !side.isEmpty();
}

std::vector<HalcyBorderStroke> halcySurfaceBorderStrokes(const HalcyGlassFrame& frame,
                                                         HalcyGlassMode mode, HalcyGlassTier tier,
                                                         const HalcySurfaceBorders& borders) {
  std::vector<HalcyBorderStroke> strokes;
  switch (mode) {
    case HalcyGlassMode::surface:
    case HalcyGlassMode::fill: {
      // A frame that does not fit its mode draws nothing.
      if (frame.surfaces().empty()) break;
      const HalcyGlassSurface& surface = frame.surfaces().front();
      addSurface(strokes, surface, surface.localShape(), borders);
      break;
    }
    case HalcyGlassMode::body:
      if (frame.outline()) addBody(strokes, frame.surfaces(), *frame.outline(), borders);
      break;
    case HalcyGlassMode::layer: {
      const HalcyGlassLayerParts& parts = frame.partsFor(tier);
      for (const auto* list : {&parts.fills, &parts.surfaces, &parts.floating}) {
        for (const HalcyGlassSurface& surface : *list) {
          addSurface(strokes, surface, surface.shape, borders);
        }
      }
      // Bodies over single surfaces.
      for (const auto& body : parts.bodies) addBody(strokes, body.surfaces, *body.outline, borders);
      break;
    }
  }
  return strokes;
}

}  // namespace halcy
