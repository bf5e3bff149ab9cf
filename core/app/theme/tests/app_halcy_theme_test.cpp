#include "core/app/theme/app_halcy_theme.h"
#include "core/app/theme/app_theme.h"
#include "core/app/theme/app_typography.h"
#include "halcy/controls/glass_button_motion.h"
#include "halcy/lens/lens_appearances.h"
#include "halcy/menus/menu_appearance.h"

#include <gtest/gtest.h>

using namespace lyrette;
using halcy::HalcyGlassKind;
using halcy::HalcyGlassTier;

namespace {

const AppColorScheme& schemeOf(Brightness brightness) {
  static const auto light = AppTheme::of(Brightness::light, {});
  static const auto dark = AppTheme::of(Brightness::dark, {});
  return brightness == Brightness::light ? light->scheme : dark->scheme;
}

TEST(AppHalcyThemeTest, GlassModeChoosesTheRenderer) {
  struct Case {
    AppGlassMode mode;
    bool adaptive;
    std::optional<HalcyGlassTier> tier;
  };
  for (const Case& c : {Case{AppGlassMode::flat, false, HalcyGlassTier::flat},
                        Case{AppGlassMode::liquid, false, HalcyGlassTier::liquid},
                        Case{AppGlassMode::automatic, true, std::nullopt}}) {
    const auto data = AppHalcyTheme::of(schemeOf(Brightness::dark), c.mode);
    ASSERT_TRUE(data.glass);
    EXPECT_EQ(data.glass->isAdaptive(), c.adaptive);
    EXPECT_EQ(data.glass->fixedTier(), c.tier);
  }
}

TEST(AppHalcyThemeTest, BrightnessTintFontAndBordersFollowTheScheme) {
  for (Brightness brightness : {Brightness::light, Brightness::dark}) {
    const AppColorScheme& scheme = schemeOf(brightness);
    const auto data = AppHalcyTheme::of(scheme, AppGlassMode::flat);
    EXPECT_EQ(data.brightness, brightness == Brightness::dark ? halcy::HalcyBrightness::dark
                                                              : halcy::HalcyBrightness::light);
    EXPECT_EQ(data.tint, scheme.primary);
    EXPECT_EQ(data.fontFamily, "SourceCodePro");
    EXPECT_TRUE(data.haptics);
    for (HalcyGlassKind kind : halcy::kHalcyGlassKinds) {
      EXPECT_EQ(data.borders->side(kind).color, scheme.outline);
      EXPECT_FALSE(data.borders->side(kind).isEmpty());
      EXPECT_EQ(data.liquidBorders->side(kind).isEmpty(), kind != HalcyGlassKind::track);
    }
    EXPECT_EQ(data.liquidBorders->side(HalcyGlassKind::track).color, scheme.outlineVariant);
    EXPECT_EQ(data, AppHalcyTheme::of(scheme, AppGlassMode::flat));  // pure
  }
}

TEST(AppHalcyThemeTest, TheTabBarTakesTheSchemesColoursAndLabelStyles) {
  for (Brightness brightness : {Brightness::light, Brightness::dark}) {
    const AppColorScheme& scheme = schemeOf(brightness);
    const auto data = AppHalcyTheme::of(scheme, AppGlassMode::liquid);
    const auto bar = data.appearance<halcy::HalcyTabBarAppearance>();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->barColor, scheme.surfaceContainer);
    EXPECT_EQ(bar->lensColor, AppPalette::selected(scheme, scheme.surfaceContainer));
    EXPECT_EQ(bar->liftedLensColor.rgba(), qRgba(255, 255, 255, 51));
    EXPECT_EQ(bar->lensRimColor.rgba(), qRgba(0, 0, 0, 64));
    EXPECT_EQ(bar->shadowColor, scheme.shadow);
    EXPECT_EQ(bar->accentColor, scheme.primary);
    EXPECT_EQ(bar->labelColor, scheme.onSurfaceVariant);
    // The label-small style, and one weight heavier under the lens.
    EXPECT_EQ(bar->labelStyle.fontSize, 11);
    EXPECT_EQ(bar->labelStyle.fontWeight, 600);
    EXPECT_EQ(bar->selectedLabelStyle.fontWeight, 700);
    EXPECT_FALSE(bar->labelStyle.color);
  }
}

TEST(AppHalcyThemeTest, ControlsTakeTheAppsColoursAndTypeScale) {
  for (Brightness brightness : {Brightness::light, Brightness::dark}) {
    const AppColorScheme& scheme = schemeOf(brightness);
    const AppTextTheme text = AppTypography::of(scheme);
    const auto data = AppHalcyTheme::of(scheme, AppGlassMode::liquid, 40);
    // Menus write in the app's body size, not the design system's own 17 px.
    const auto menu = data.appearance<halcy::HalcyMenuAppearance>();
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->titleStyle.fontSize, text.bodyMedium.size);
    EXPECT_EQ(menu->surfaceColor, scheme.surfaceContainerColor());
    EXPECT_EQ(menu->destructiveColor, scheme.error);
    EXPECT_EQ(menu->highlightColor, AppInk::of(scheme).first);
    // The tab bar's lens at rest is the selection wash over the bar, never darker than it.
    const auto bar = data.appearance<halcy::HalcyTabBarAppearance>();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->barColor, scheme.surfaceContainerColor());
    EXPECT_EQ(bar->lensColor, AppPalette::selected(scheme, scheme.surfaceContainerColor()));
    EXPECT_EQ(bar->lensRimColor, QColor(0, 0, 0, 64));
    EXPECT_EQ(bar->accentColor, scheme.primary);
    const auto segments = data.appearance<halcy::HalcySegmentedControlAppearance>();
    ASSERT_TRUE(segments);
    EXPECT_EQ(segments->height, 40);
    EXPECT_EQ(segments->titleStyle.fontSize, text.labelLarge.size);
    const auto button = data.appearance<halcy::HalcyGlassButtonAppearance>();
    ASSERT_TRUE(button);
    EXPECT_EQ(button->colors().face, scheme.surfaceContainerColor());
    EXPECT_EQ(button->colors().content, scheme.onSurface);
  }
}

}  // namespace
