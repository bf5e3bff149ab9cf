#include "core/app/theme/app_halcy_theme.h"

namespace lyrette::AppHalcyTheme {

namespace {

halcy::HalcyBorderSide solidSide(const QColor& color) {
  halcy::HalcyBorderSide side;
  side.color = color;
  side.width = 1.0;
  side.style = halcy::HalcyBorderStyle::solid;
  return side;
}

halcy::HalcyGlassRenderer rendererFor(AppGlassMode glass) {
  switch (glass) {
    case AppGlassMode::flat: return halcy::HalcyGlassRenderer::fixed(halcy::HalcyGlassTier::flat);
    case AppGlassMode::liquid: return halcy::HalcyGlassRenderer::fixed(halcy::HalcyGlassTier::liquid);
    case AppGlassMode::automatic: return halcy::HalcyGlassRenderer::adaptive();
  }
  return halcy::HalcyGlassRenderer::adaptive();
}

}  // namespace

halcy::HalcyThemeData of(const AppColorScheme& scheme, AppGlassMode glass) {
  halcy::HalcyThemeData data;
  data.brightness = scheme.dark() ? halcy::HalcyBrightness::dark : halcy::HalcyBrightness::light;
  data.tint = scheme.primary;
  data.fontFamily = QStringLiteral("SourceCodePro");
  data.haptics = true;
  data.glass = rendererFor(glass);

  // Flat glass: every kind takes the floating surfaces' contour (1 px of the outline colour).
  halcy::HalcySurfaceBorders flat;
  const halcy::HalcyBorderSide contour = solidSide(scheme.outline);
  for (halcy::HalcyGlassKind kind : halcy::kHalcyGlassKinds) flat = flat.copyWith({{kind, contour}});
  data.borders = flat;
  // Liquid glass: only the segmented control's track is outlined.
  data.liquidBorders =
      halcy::HalcySurfaceBorders().copyWith({{halcy::HalcyGlassKind::track, solidSide(scheme.outlineVariant)}});
  return data;
}

}  // namespace lyrette::AppHalcyTheme
