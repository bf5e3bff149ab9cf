#include "halcy/lens/lens_surfaces.h"

#include "halcy/controls/glass_button_motion.h"
#include "halcy/lens/tab_bar_layout.h"

#include <algorithm>

namespace halcy {

namespace {

HalcyGlassSurface lensSurface(QColor resting, QColor lifted, HalcyBrightness brightness,
                              const HalcyLensMotion& lens, QSizeF size, bool mirrored,
                              bool enabled) {
  const double lift = std::clamp(lens.lift(), 0.0, 1.0);
  HalcyGlassSurface surface;
  surface.kind = HalcyGlassKind::lens;
  surface.shape = halcyLensShape(lens, size, mirrored);
  surface.color = halcyMixColor(resting, lifted, lift);
  surface.brightness = brightness;
  surface.lift = lift;
  surface.scaleX = lens.scaleX();
  surface.scaleY = lens.scaleY();
  surface.optics = HalcyGlassOptics{};
  surface.enabled = enabled;
  return surface;
}

HalcyGlassSurface capsule(HalcyGlassKind kind, QSizeF size, QColor color,
                          HalcyBrightness brightness, bool enabled, bool glass) {
  HalcyGlassSurface surface;
  surface.kind = kind;
  surface.shape = halcyCapsuleShape(size);
  surface.color = color;
  surface.brightness = brightness;
  surface.enabled = enabled;
  surface.glass = glass;
  return surface;
}

}  // namespace

QColor halcyMixColor(QColor a, QColor b, double t) {
  const double u = std::clamp(t, 0.0, 1.0);
  const auto mix = [u](float x, float y) { return static_cast<float>(x + (y - x) * u); };
  return QColor::fromRgbF(mix(a.redF(), b.redF()), mix(a.greenF(), b.greenF()),
                          mix(a.blueF(), b.blueF()), mix(a.alphaF(), b.alphaF()));
}

std::vector<HalcyGlassSurface> halcySegmentedSurfaces(
    const HalcySegmentedControlAppearance& appearance, HalcyBrightness brightness,
    const HalcyLensMotion& lens, QSizeF size, bool mirrored, bool enabled, bool selectionShown) {
  std::vector<HalcyGlassSurface> surfaces{
      capsule(HalcyGlassKind::track, size, appearance.trackColor, brightness, enabled, false)};
  if (selectionShown) {
    surfaces.push_back(lensSurface(appearance.lensColor, appearance.liftedLensColor, brightness,
                                   lens, size, mirrored, enabled));
  }
  return surfaces;
}

std::vector<HalcyGlassSurface> halcyTabBarSurfaces(const HalcyTabBarAppearance& appearance,
                                                   HalcyBrightness brightness,
                                                   const HalcyLensMotion& lens, double barWidth,
                                                   bool mirrored, bool hasItems,
                                                   std::optional<HalcyGlassGlow> glow) {
  const QSizeF size(barWidth, HalcyTabBarMetrics::kHeight);
  HalcyGlassSurface bar =
      capsule(HalcyGlassKind::bar, size, appearance.barColor, brightness, hasItems, true);
  bar.glow = glow;
  return {bar, lensSurface(appearance.lensColor, appearance.liftedLensColor, brightness, lens, size,
                           mirrored, true)};
}

}  // namespace halcy
