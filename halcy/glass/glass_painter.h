#pragma once

#include "halcy/glass/glass_frame.h"
#include "halcy/theme/glass_kinds.h"
#include "halcy/theme/surface_borders.h"

#include <optional>
#include <variant>

namespace halcy {

class LiquidCapability;

using HalcyStructureKey = HalcyListKey<std::variant<bool, int>>;

// Content magnification and backdrop growth per unit of lift, and the shrink along the
// longer side, of a floating surface.
struct HalcyLiftedOptics {
  double magnification = 0;
  double shrink = 0;
  double grow = 0;
  bool operator==(const HalcyLiftedOptics&) const = default;
};

// The design system's glass painter as a glass scope hands it down: its tier, its material and
// the border sides of the flat and the liquid tier.
struct GlassBuiltInPainter {
  HalcyGlassTier tier = HalcyGlassTier::liquid;
  HalcyGlassMaterial material = HalcyGlassMaterial::regular;
  HalcySurfaceBorders borders;
  // Absent: the liquid tier uses borders too.
  std::optional<HalcySurfaceBorders> liquidBorders;

  GlassBuiltInPainter copyWith(
      std::optional<HalcyGlassTier> newTier,
      std::optional<HalcySurfaceBorders> newBorders = std::nullopt,
      std::optional<HalcySurfaceBorders> newLiquidBorders = std::nullopt) const {
    GlassBuiltInPainter copy = *this;
    if (newTier) copy.tier = *newTier;
    if (newBorders) copy.borders = *newBorders;
    if (newLiquidBorders) copy.liquidBorders = *newLiquidBorders;
    return copy;
  }

  // Tier and both border sets; the material is always regular.
  bool operator==(const GlassBuiltInPainter& other) const {
    return tier == other.tier && borders == other.borders && liquidBorders == other.liquidBorders;
  }

  // Liquid only while liquid glass is available; drawing decisions use this.
  HalcyGlassTier effectiveTier() const;
  HalcyGlassTier effectiveTier(LiquidCapability& capability) const;
  // The border set drawn on the given tier.
  const HalcySurfaceBorders& bordersFor(HalcyGlassTier tier) const;
  // Whether frames of equal keys can be pushed into views built for one of them.
  HalcyStructureKey structureOf(HalcyGlassMode mode, const HalcyGlassFrame& frame,
                                bool contentPresent) const;
  HalcyStructureKey structureOf(HalcyGlassMode mode, const HalcyGlassFrame& frame,
                                bool contentPresent, LiquidCapability& capability) const;

  // Starts the capability probe; liquid once it has answered yes.
  static HalcyGlassTier bestTier();
  static HalcyGlassTier bestTier(LiquidCapability& capability);
  static bool floats(HalcyGlassKind kind);
  // 1 for resting kinds; a floating one is glass from a lift of 0.25 and none below 0.005.
  static double glassness(const HalcyGlassSurface& surface);
  // At least half a pixel each way.
  static bool visible(const HalcyGlassSurface& surface);
  static HalcyLiftedOptics liftedOptics(HalcyGlassKind kind, bool barPresent);
};

}  // namespace halcy
