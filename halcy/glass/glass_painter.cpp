#include "halcy/glass/glass_painter.h"

#include "halcy/glass/glass_outline.h"
#include "halcy/glass/glass_tier.h"

#include <algorithm>

namespace halcy {

namespace {

using Entries = std::vector<std::variant<bool, int>>;

void addSurface(Entries& key, const HalcyGlassSurface& surface) {
  key.insert(key.end(), {static_cast<int>(surface.kind), static_cast<int>(surface.brightness),
                         GlassBuiltInPainter::visible(surface), surface.glass,
                         GlassBuiltInPainter::glassness(surface) == 0});
}

void addBody(Entries& key, const std::vector<HalcyGlassSurface>& surfaces,
             const HalcyGlassOutlinePtr& outline) {
  key.push_back(static_cast<int>(surfaces.size()));
  for (const HalcyGlassSurface& surface : surfaces) key.push_back(static_cast<int>(surface.kind));
  key.push_back(surfaces.empty() ? -1 : static_cast<int>(surfaces.front().brightness));
  key.push_back(outline && outline->field != nullptr);
  key.push_back(outline && outline->boxes.has_value());
  key.push_back(outline && outline->merged != nullptr);
}

}  // namespace

HalcyGlassTier GlassBuiltInPainter::effectiveTier() const {
  return effectiveTier(halcyLiquidCapability());
}

HalcyGlassTier GlassBuiltInPainter::effectiveTier(LiquidCapability& capability) const {
  return tier == HalcyGlassTier::liquid ? bestTier(capability) : tier;
}

const HalcySurfaceBorders& GlassBuiltInPainter::bordersFor(HalcyGlassTier drawn) const {
  return drawn == HalcyGlassTier::liquid && liquidBorders ? *liquidBorders : borders;
}

HalcyStructureKey GlassBuiltInPainter::structureOf(HalcyGlassMode mode,
                                                   const HalcyGlassFrame& frame,
                                                   bool contentPresent) const {
  return structureOf(mode, frame, contentPresent, halcyLiquidCapability());
}

HalcyStructureKey GlassBuiltInPainter::structureOf(HalcyGlassMode mode,
                                                   const HalcyGlassFrame& frame,
                                                   bool contentPresent,
                                                   LiquidCapability& capability) const {
  const HalcyGlassTier drawn = effectiveTier(capability);
  Entries key;
  switch (mode) {
    case HalcyGlassMode::fill:
      break;
    case HalcyGlassMode::surface:
      key.push_back(static_cast<int>(drawn));
      if (!frame.surfaces().empty()) addSurface(key, frame.surfaces().front());
      break;
    case HalcyGlassMode::body:
      key.push_back(static_cast<int>(drawn));
      addBody(key, frame.surfaces(), frame.outline());
      break;
    case HalcyGlassMode::layer: {
      key.insert(key.end(), {static_cast<int>(drawn), contentPresent});
      const HalcyGlassLayerParts& parts = frame.partsFor(drawn);
      key.push_back(static_cast<int>(parts.fills.size()));
      key.push_back(static_cast<int>(parts.surfaces.size()));
      for (const HalcyGlassSurface& surface : parts.surfaces) addSurface(key, surface);
      key.push_back(static_cast<int>(parts.bodies.size()));
      for (const auto& body : parts.bodies) addBody(key, body.surfaces, body.outline);
      key.push_back(static_cast<int>(parts.floating.size()));
      for (const HalcyGlassSurface& surface : parts.floating) {
        addSurface(key, surface);
        key.push_back(glassness(surface) < 1);
        key.push_back(surface.lift > 0.005);
      }
      break;
    }
  }
  return {std::move(key)};
}

HalcyGlassTier GlassBuiltInPainter::bestTier() {
  return bestTier(halcyLiquidCapability());
}

HalcyGlassTier GlassBuiltInPainter::bestTier(LiquidCapability& capability) {
  capability.precache();
  return capability.value() ? HalcyGlassTier::liquid : HalcyGlassTier::flat;
}

bool GlassBuiltInPainter::floats(HalcyGlassKind kind) {
  return kind == HalcyGlassKind::lens || kind == HalcyGlassKind::knob ||
         kind == HalcyGlassKind::thumb;
}

double GlassBuiltInPainter::glassness(const HalcyGlassSurface& surface) {
  if (!floats(surface.kind)) return 1;
  if (surface.lift <= 0.005) return 0;
  return std::clamp(surface.lift / 0.25, 0.0, 1.0);
}

bool GlassBuiltInPainter::visible(const HalcyGlassSurface& surface) {
  const QRectF bounds = surface.bounds();
  return bounds.width() >= 0.5 && bounds.height() >= 0.5;
}

HalcyLiftedOptics GlassBuiltInPainter::liftedOptics(HalcyGlassKind kind, bool barPresent) {
  switch (kind) {
    case HalcyGlassKind::lens:
      return barPresent ? HalcyLiftedOptics{0.16, 0.75, 0.16} : HalcyLiftedOptics{0, 1, 0.2};
    case HalcyGlassKind::knob:
      return {0, 1, 0.25};
    default:
      return {};
  }
}

}  // namespace halcy
