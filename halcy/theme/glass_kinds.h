#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace halcy {

// The kinds of glass surface; each has its own border side.
enum class HalcyGlassKind { bar, button, knob, lens, menu, thumb, track };
inline constexpr std::array<HalcyGlassKind, 7> kHalcyGlassKinds = {
    HalcyGlassKind::bar,  HalcyGlassKind::button, HalcyGlassKind::knob, HalcyGlassKind::lens,
    HalcyGlassKind::menu, HalcyGlassKind::thumb,  HalcyGlassKind::track};

enum class HalcyGlassTier { flat, liquid };

// The theme's choice of glass renderer: adaptive (tier chosen per device) or a fixed tier.
class HalcyGlassRenderer {
 public:
  static constexpr HalcyGlassRenderer adaptive() { return HalcyGlassRenderer(std::nullopt); }
  static constexpr HalcyGlassRenderer fixed(HalcyGlassTier tier) {
    return HalcyGlassRenderer(tier);
  }

  bool isAdaptive() const { return !_tier.has_value(); }
  std::optional<HalcyGlassTier> fixedTier() const { return _tier; }
  bool operator==(const HalcyGlassRenderer&) const = default;

 private:
  explicit constexpr HalcyGlassRenderer(std::optional<HalcyGlassTier> tier) : _tier(tier) {}
  std::optional<HalcyGlassTier> _tier;
};

}  // namespace halcy
