#include "core/app/theme/app_halcy_theme.h"

#include "core/app/theme/app_typography.h"
#include "halcy/src/widgets/lens_appearances.h"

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

// Size and weight only: the control colours its labels with its own plain and accent colours.
halcy::HalcyTextStyle halcyStyle(const AppTextStyle& style) {
  halcy::HalcyTextStyle converted;
  converted.fontSize = style.size;
  converted.fontWeight = style.weightOrRegular();
  return converted;
}

std::shared_ptr<const halcy::HalcyTabBarAppearance> tabBarOf(const AppColorScheme& scheme) {
  const AppTextTheme text = AppTypography::of(scheme);
  auto look = std::make_shared<halcy::HalcyTabBarAppearance>();
  look->barColor = scheme.surfaceContainerColor();
  look->shadowColor = scheme.shadow.isValid() ? scheme.shadow : QColor(Qt::black);
  // The selection wash over the bar: the resting lens reads as the bar's selected place.
  look->lensColor = AppPalette::selected(scheme, scheme.surfaceContainerColor());
  look->liftedLensColor = QColor::fromRgbF(1, 1, 1, 0.2);
  look->lensRimColor = QColor(0, 0, 0, 64);
  look->accentColor = scheme.primary;
  look->labelColor = scheme.onSurfaceVariantColor();
  look->labelStyle = halcyStyle(text.labelSmall);
  look->selectedLabelStyle = halcyStyle(AppTextEmphasis::emphasized(text.labelSmall));
  return look;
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
  data.appearances = {tabBarOf(scheme)};
  return data;
}

}  // namespace lyrette::AppHalcyTheme
