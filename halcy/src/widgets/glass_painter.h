#pragma once

#include "halcy/src/theme/glass.h"
#include "halcy/src/theme/surface_borders.h"

#include <optional>

namespace halcy {

enum class HalcyGlassMaterial { regular, clear };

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
};

}  // namespace halcy
