#include "core/app/theme/app_halcy_theme.h"

#include "core/app/theme/app_typography.h"
#include "halcy/controls/glass_button_motion.h"
#include "halcy/lens/lens_appearances.h"
#include "halcy/menus/menu_appearance.h"

#include <memory>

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
    case AppGlassMode::flat:
      return halcy::HalcyGlassRenderer::fixed(halcy::HalcyGlassTier::flat);
    case AppGlassMode::liquid:
      return halcy::HalcyGlassRenderer::fixed(halcy::HalcyGlassTier::liquid);
    case AppGlassMode::automatic:
      return halcy::HalcyGlassRenderer::adaptive();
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

// The whole style, in the app's own family and colour.
halcy::HalcyTextStyle styleOf(const AppTextStyle& style) {
  halcy::HalcyTextStyle out = halcyStyle(style);
  out.fontFamily = QString::fromLatin1(AppTypography::installedFamily);
  out.color = style.color;
  out.inherit = false;
  return out;
}

QColor withAlpha(QColor color, int alpha) {
  color.setAlpha(alpha);
  return color;
}

// The controls' looks in the app's colours and type scale.
std::vector<halcy::HalcyAppearancePtr> appearancesOf(const AppColorScheme& scheme, double tapZone) {
  const AppTextTheme text = AppTypography::of(scheme);
  const AppTextTones tones = AppTextTones::of(text, scheme, AppInk::of(scheme));
  const QColor container = scheme.surfaceContainerColor();
  const QColor onVariant = scheme.onSurfaceVariantColor();
  const QColor shadow = scheme.shadow.isValid() ? scheme.shadow : QColor(Qt::black);
  const QColor white(Qt::white);
  const QColor black(Qt::black);
  const QColor disabled = withAlpha(QColor(0x3C, 0x3C, 0x43), 76);

  auto tabBar = std::make_shared<halcy::HalcyTabBarAppearance>();
  tabBar->barColor = container;
  tabBar->shadowColor = shadow;
  tabBar->lensColor = AppPalette::selected(scheme, container);
  tabBar->liftedLensColor = withAlpha(white, 51);
  tabBar->lensRimColor = withAlpha(black, 64);
  tabBar->accentColor = scheme.primary;
  tabBar->labelColor = onVariant;
  tabBar->labelStyle = halcyStyle(text.labelSmall);
  tabBar->selectedLabelStyle = halcyStyle(AppTextEmphasis::emphasized(text.labelSmall));
  tabBar->reservedLength = 12;

  auto segmented = std::make_shared<halcy::HalcySegmentedControlAppearance>();
  segmented->height = tapZone;
  segmented->padding = 2;
  segmented->trackColor =
      scheme.surfaceContainerLowest.isValid() ? scheme.surfaceContainerLowest : scheme.surface;
  segmented->lensColor = AppPalette::selected(scheme, segmented->trackColor);
  segmented->liftedLensColor = withAlpha(white, 64);
  segmented->lensRimColor = withAlpha(black, 51);
  segmented->lensShadowColor = shadow;
  segmented->titleStyle = styleOf(tones.muted.labelLarge);
  segmented->selectedTitleStyle = styleOf(AppTextEmphasis::emphasized(text.labelLarge));
  segmented->reservedLength = 9.15;
  segmented->reservedRatio = 0.5;

  halcy::HalcyGlassButtonAppearance::Colors button;
  button.face = container;
  button.faceDim = withAlpha(white, 64);
  button.outline = scheme.outline;
  button.tint = scheme.primary;
  button.veil = withAlpha(white, 51);
  button.content = scheme.onSurface;
  button.tintContent = scheme.onPrimary;
  button.shadow = shadow;
  button.disabledContent = disabled;
  button.mutedFill = QColor(0xD1, 0xD1, 0xD6);

  auto menu = std::make_shared<halcy::HalcyMenuAppearance>();
  menu->surfaceColor = container;
  menu->shadowColor = shadow;
  menu->cornerRadius = 12;
  menu->titleStyle = styleOf(text.bodyMedium);
  menu->titleColor = scheme.onSurface;
  menu->subtleColor = onVariant;
  menu->blurRadius = 20;
  menu->destructiveColor = scheme.error;
  menu->highlightColor = AppInk::of(scheme).first;
  menu->secondaryColor = onVariant;
  menu->tertiaryColor = disabled;
  menu->separatorColor = scheme.outlineVariant;
  menu->platterShadeColor = withAlpha(white, 102);
  menu->tintColor = Qt::transparent;
  menu->platterRimColor = white;
  menu->cardShadowColor = withAlpha(black, 30);
  menu->selectedCellColor = withAlpha(black, 16);

  return {tabBar, segmented, std::make_shared<halcy::HalcyGlassButtonAppearance>(button), menu};
}

}  // namespace

halcy::HalcyThemeData of(const AppColorScheme& scheme, AppGlassMode glass, double tapZone) {
  halcy::HalcyThemeData data;
  data.brightness = scheme.dark() ? halcy::HalcyBrightness::dark : halcy::HalcyBrightness::light;
  data.tint = scheme.primary;
  data.fontFamily = QStringLiteral("SourceCodePro");
  data.haptics = true;
  data.glass = rendererFor(glass);

  // Flat glass: every kind takes the floating surfaces' contour (1 px of the outline colour).
  halcy::HalcySurfaceBorders flat;
  const halcy::HalcyBorderSide contour = solidSide(scheme.outline);
  for (halcy::HalcyGlassKind kind : halcy::kHalcyGlassKinds)
    flat = flat.copyWith({{kind, contour}});
  data.borders = flat;
  // Liquid glass: only the segmented control's track is outlined.
  data.liquidBorders = halcy::HalcySurfaceBorders().copyWith(
      {{halcy::HalcyGlassKind::track, solidSide(scheme.outlineVariant)}});
  data.appearances = appearancesOf(scheme, tapZone);
  return data;
}

}  // namespace lyrette::AppHalcyTheme
