#include "halcy/liquid_tier/liquid_mapping.h"

#include <algorithm>
#include <cmath>

namespace halcy {

namespace {

bool chrome(HalcyGlassKind kind) {
  return kind == HalcyGlassKind::bar || kind == HalcyGlassKind::menu;
}

// A value that is not a number counts as 0: a NaN lift or opacity would reach the renderer as
// NaN frost, highlight and visibility.
double finite(double value) {
  return std::isfinite(value) ? value : 0;
}
double clamped(double value) {
  return std::clamp(finite(value), 0.0, 1.0);
}
// A side or radius that is negative or not a number is no size at all.
double extent(double value) {
  return std::isfinite(value) && value > 0 ? value : 0;
}

}  // namespace

LiquidGlassAppearance halcyLiquidAppearance(const GlassBuiltInPainter&,
                                            const HalcyGlassSurface& surface) {
  if (GlassBuiltInPainter::floats(surface.kind)) {
    LiquidGlassAppearance clearLook;
    clearLook.tint = QColor::fromRgbF(1, 1, 1, 0);
    clearLook.colorModel = LiquidGlassColorModel::direct();
    return clearLook;
  }
  const QColor base = surface.tint.value_or(surface.color);
  LiquidGlassAppearance look;
  if (surface.material() == HalcyGlassMaterial::clear) {
    look.tint = base;
    look.colorModel = LiquidGlassColorModel::clear();
  } else {
    look = LiquidGlassAppearance::regular(surface.brightness, base);
  }
  return look.copyWith(surface.transmissionGamma, std::nullopt);
}

LiquidGlassSettings halcyLiquidPreset(const GlassBuiltInPainter&,
                                      const HalcyGlassSurface& surface) {
  if (surface.material() == HalcyGlassMaterial::clear) return LiquidGlassSettings::clear();
  // The light toolbar's values: the regular material does not change with brightness.
  return LiquidGlassSettings::toolbarLight();
}

LiquidGlassSettings halcyLiquidSettings(const GlassBuiltInPainter& painter,
                                        const HalcyGlassSurface& surface) {
  const LiquidGlassSettings preset = halcyLiquidPreset(painter, surface);
  const double lift = clamped(surface.lift);
  LiquidGlassSettings::Changes changes;
  if (surface.blur) {
    changes.frost = *surface.blur;
  } else if (surface.optics) {
    changes.frost = surface.optics->blurRadiusAt(lift);
  } else if (!chrome(surface.kind)) {
    changes.frost = 0;
  }
  if (surface.optics) {
    changes.refractionAmount = 2 * surface.optics->displacementAt(lift);
    changes.dispersion = -0.25 * lift;
  }
  changes.highlight = preset.highlight * (1 + 0.5 * lift);
  return preset.copyWith(changes);
}

LiquidShape halcyLiquidShape(const HalcyRoundedRect& local, bool exact) {
  const double w = extent(local.width());
  const double h = extent(local.height());
  const double top = extent(local.topLeft.x);
  const double bottom = extent(local.bottomLeft.x);
  const double half = std::min(w, h) / 2;
  const double radius = std::min(top, half);
  if (w == h && radius >= half) return LiquidShape::oval();
  if (!exact && top != bottom) {
    const double k = std::min({w / (2 * std::max(top, bottom)), h / (top + bottom), 1.0});
    return LiquidShape::roundedSuperellipse(top * k, bottom * k);
  }
  if (exact) return LiquidShape::roundedRectangle(radius);
  return LiquidShape::roundedSuperellipse(radius, radius);
}

LiquidGlassShapeFrame halcyLiquidShapeFrame(const GlassBuiltInPainter& painter,
                                            const HalcyGlassSurface& surface, bool exact,
                                            bool withShadows) {
  const LiquidGlassAppearance look = halcyLiquidAppearance(painter, surface);
  LiquidGlassShapeFrame frame;
  frame.appearance = look.copyWith(
      std::nullopt,
      look.visibility * finite(GlassBuiltInPainter::glassness(surface)) * clamped(surface.opacity));
  frame.shape = halcyLiquidShape(surface.localShape(), exact);
  if (withShadows) frame.shadows = halcyLiquidShadows(surface);
  frame.present = true;
  return frame;
}

std::vector<HalcyBoxShadow> halcyLiquidShadows(const HalcyGlassSurface& surface) {
  if (surface.shadows) return *surface.shadows;
  switch (surface.kind) {
    case HalcyGlassKind::track:
    case HalcyGlassKind::bar:
      return {};
    case HalcyGlassKind::button:
    case HalcyGlassKind::menu:
      return {{QColor(0, 0, 0, 0x14), QPointF(0, 4), 16, 0}};
    case HalcyGlassKind::lens:
    case HalcyGlassKind::knob:
    case HalcyGlassKind::thumb: {
      // The unclamped lift: an overshooting press throws a longer shadow.
      const double lift = finite(surface.lift);
      return {{QColor(0, 0, 0, 0x1A), QPointF(0, 1.5 + 2 * lift), std::max(3 + 6 * lift, 0.0), 0}};
    }
  }
  return {};
}

std::optional<LiquidGlassGlow> halcyLiquidGlowOf(const std::vector<HalcyGlassSurface>& surfaces) {
  for (const HalcyGlassSurface& surface : surfaces) {
    if (!surface.glow || !(surface.glow->opacity > 0 || surface.glow->spot > 0)) continue;
    const HalcyGlassGlow& glow = *surface.glow;
    return LiquidGlassGlow{surface.shape, glow.center, glow.radius, glow.spot, glow.opacity};
  }
  return std::nullopt;
}

HalcyGlassSurface halcyLocalSurface(const HalcyGlassSurface& surface) {
  HalcyGlassSurface local = surface;
  const QPointF corner = surface.bounds().topLeft();
  local.shape = surface.localShape();
  if (local.glow) local.glow->center -= corner;
  return local;
}

}  // namespace halcy
