// Theme tokens: colour maths, text styles, density and the accessors views read.

#include "core/app/theme/app_theme.h"
#include "core/app/theme/app_theme_context.h"
#include "core/app/theme/kit_theme.h"

#include <QQuickItem>

#include <gtest/gtest.h>

using namespace lyrette;

namespace {

QString hex(const QColor& color) {
  return color.name(QColor::HexArgb).toUpper();
}

TEST(ThemeTokens, BottomBarInsetKeepsTwelveAtLeast) {
  for (const auto& [inset, expected] :
       std::vector<std::pair<double, double>>{{0, 12}, {24, 12}, {30, 18}}) {
    EXPECT_EQ(AppLayout::bottomBarInset(inset), expected) << inset;
  }
}

TEST(ThemeTokens, EmphasisStepsThroughTheShippedFaces) {
  struct Case {
    std::optional<int> weight;
    int steps;
    int expected;
  };
  for (const Case c : {Case{600, 2, 700}, Case{700, 1, 700}, Case{std::nullopt, 1, 500},
                       Case{300, 1, 500}, Case{400, 2, 600}, Case{500, 2, 700}}) {
    AppTextStyle style;
    style.weight = c.weight;
    const AppTextStyle result =
        c.steps == 1 ? AppTextEmphasis::emphasized(style) : AppTextEmphasis::strong(style);
    EXPECT_EQ(result.weight, c.expected) << c.weight.value_or(-1) << " +" << c.steps;
  }
  AppTextStyle bold;
  bold.weight = 700;
  bold.size = 17;
  EXPECT_EQ(AppTextEmphasis::emphasized(bold), bold);
}

TEST(ThemeTokens, TextThemeOfTheScheme) {
  const AppTextTheme theme = AppTypography::of(AppColorScheme::of(Brightness::light));
  EXPECT_EQ(theme.labelSmall.weight, 600);
  EXPECT_EQ(theme.labelSmall.size, 11);
  EXPECT_EQ(theme.labelSmall.letterSpacing, 0.5);
  EXPECT_EQ(theme.displayLarge.letterSpacing, -0.25);
  EXPECT_EQ(theme.bodyMedium.height, 1.4);
  EXPECT_FALSE(theme.titleLarge.letterSpacing);
  EXPECT_EQ(hex(theme.headlineSmall.color), "#FF09090B");
  EXPECT_EQ(theme.bodyMedium.font().families().first(), "Source Code Pro");
  EXPECT_EQ(AppTypography::bundledFaces().value(600), "SemiBold");
}

TEST(ThemeTokens, PaletteColours) {
  const AppColorScheme& light = AppColorScheme::of(Brightness::light);
  const AppColorScheme& dark = AppColorScheme::of(Brightness::dark);
  // 0.16 of #E7000B over #FAFAFA.
  EXPECT_EQ(hex(AppPalette::wash(light.error, light.surface)), "#FFF6D1D3");
  EXPECT_EQ(hex(AppPalette::selected(light, light.surfaceContainer)),
            hex(AppPalette::wash(light.primary, light.surfaceContainer)));
  // Unset roles read as their base roles; the shadow stays transparent.
  EXPECT_EQ(dark.errorContainerColor(), dark.error);
  EXPECT_EQ(dark.backgroundColor(), dark.surface);
  EXPECT_EQ(light.tertiaryColor(), light.secondary);
  EXPECT_EQ(dark.shadow.alpha(), 0);
  EXPECT_EQ(dark.scrim.alpha(), 122);
  EXPECT_FALSE(AppPalette::paper(Brightness::dark).edge.isValid());
  EXPECT_EQ(hex(AppPalette::paper(Brightness::light).edge), "#FFE4E4E7");
  EXPECT_EQ(hex(PlatformBrandColors::of("SPOTIFY")), "#FF1DB954");
  EXPECT_EQ(hex(PlatformBrandColors::of("spotify")), "#FF808080");
}

TEST(ThemeTokens, VibeInkReadsAgainstItsGround) {
  const QColor white(0xFF, 0xFF, 0xFF);
  EXPECT_EQ(hex(AppPalette::vibeInk("sadness", white)), "#FF393C54");

  const QColor paleGrey(0xF0, 0xF0, 0xF0);
  const QColor candidate(0xA4, 0x81, 0x04);
  const QColor joy = AppPalette::vibeInk("joy", paleGrey);
  const double ground = AppPalette::relativeLuminance(paleGrey);
  EXPECT_LT(AppPalette::contrast(AppPalette::relativeLuminance(candidate), ground), 3.5);
  EXPECT_GE(AppPalette::contrast(AppPalette::relativeLuminance(joy), ground), 3.5);
  EXPECT_NE(joy, candidate);
  EXPECT_LE(joy.red(), candidate.red());  // darkened towards black
  EXPECT_LE(joy.green(), candidate.green());

  const QColor zinc(0x27, 0x27, 0x2A);
  const QColor tensionDark(0xAB, 0x47, 0x44);
  const QColor tension = AppPalette::vibeInk("tension", zinc);
  EXPECT_GE(tension.green(), tensionDark.green());  // lightened towards white
  EXPECT_GE(AppPalette::contrast(AppPalette::relativeLuminance(tension),
                                 AppPalette::relativeLuminance(zinc)),
            3.5);
  EXPECT_FALSE(AppPalette::vibeInk("melancholy", white).isValid());
}

TEST(ThemeTokens, DensityAndTextScale) {
  EXPECT_EQ(AppDensities::tapZone(AppDensity::comfortable), 48);
  EXPECT_EQ(AppDensities::tapZone(AppDensity::compact), 40);
  EXPECT_EQ(AppDensities::tapZoneOf({-1, -1}), 44);
  EXPECT_EQ(AppDensities::describe(AppDensity::compact), "AppDensity.compact");
  EXPECT_EQ(AppGlassModes::describe(AppGlassMode::automatic), "AppGlassMode.automatic");

  EXPECT_EQ(AppTextScale::of(TextScaler{0.85}, AppDensity::compact).factor, 0.8);
  EXPECT_DOUBLE_EQ(AppTextScale::of(TextScaler{1.0}, AppDensity::compact).factor, 0.9);
  EXPECT_EQ(AppTextScale::of(TextScaler{1.5}, AppDensity::comfortable).factor, 1.5);

  const DensityTextScaler a{TextScaler{1.2}, 0.9};
  const DensityTextScaler b{TextScaler{1.2}, 0.9};
  EXPECT_EQ(a, b);
  EXPECT_EQ(qHash(a), qHash(b));
  EXPECT_DOUBLE_EQ(a.scale(10), 10.8);
  EXPECT_EQ(a.toString(), "DensityTextScaler(linear (1.2x) x 0.9)");
}

TEST(ThemeTokens, AppThemeCarriesItsExtensions) {
  const auto theme =
      AppTheme::of(Brightness::light, AppDensities::visualDensity(AppDensity::compact));
  EXPECT_EQ(theme->pageBackground, theme->scheme.surface);
  EXPECT_EQ(theme->fontFamily, "SourceCodePro");
  EXPECT_EQ(hex(theme->ink.first), "#FFEFEFEF");
  EXPECT_EQ(theme->tones.muted.bodyMedium.color, theme->scheme.onSurfaceVariant);
  EXPECT_EQ(theme->tones.destructive.labelMedium.color, theme->scheme.error);
  EXPECT_EQ(theme->tones.tertiary.labelMedium.color, theme->ink.third);
  EXPECT_EQ(*theme, *AppTheme::of(Brightness::light, {-2, -2}));  // pure
}

TEST(ThemeTokens, ContextReadsTheNearestScopes) {
  AppThemeScope themes;
  themes.setThemeMode(ThemeMode::light);
  AppDensityScope density(&themes);
  density.setDensity(AppDensity::compact);
  QQuickItem view(&density);

  EXPECT_EQ(AppThemeContext::tapZone(&view), 40);
  EXPECT_DOUBLE_EQ(AppThemeContext::textScale(&view), 0.9);
  EXPECT_DOUBLE_EQ(AppThemeContext::textTheme(&view).bodyMedium.size, 14 * 0.9);
  EXPECT_FALSE(AppThemeContext::themeOf(&view)->scheme.dark());
  density.setDensity(AppDensity::comfortable);
  EXPECT_EQ(AppThemeContext::tapZone(&view), 48);

  // Without a density scope, the theme's own visual density decides.
  QQuickItem loose(&themes);
  themes.setDensity(AppDensity::compact);
  EXPECT_EQ(AppThemeContext::tapZone(&loose), 40);
  EXPECT_EQ(AppThemeContext::textScale(&loose), 1.0);

  // The attached accessor follows a move to another scope.
  AppThemeScope darkThemes;
  AppThemeContext attached(&loose);
  EXPECT_FALSE(attached.dark());
  int changes = 0;
  QObject::connect(&attached, &AppThemeContext::changed, [&] { ++changes; });
  loose.setParentItem(&darkThemes);
  EXPECT_TRUE(attached.dark());
  EXPECT_GE(changes, 1);
  themes.setThemeMode(ThemeMode::dark);  // the old scope no longer concerns it
  const int settled = changes;
  themes.setThemeMode(ThemeMode::light);
  EXPECT_EQ(changes, settled);
}

// The attached context keeps the scopes its last walk found; what it reads must stay what a
// walk from its item reads, through density and scale changes and a move under other scopes.
TEST(ThemeTokens, AttachedReadsMatchAWalkFromItsItem) {
  AppThemeScope themes;
  themes.setThemeMode(ThemeMode::light);
  TextScaleScope outer(&themes);
  outer.setCeiling(1.1);
  AppDensityScope density(&outer);
  density.setDensity(AppDensity::compact);
  TextScaleScope inner(&density);
  inner.setPlatformScale(1.5);
  QQuickItem view(&inner);
  AppThemeContext attached(&view);
  const auto agree = [&](const char* where) {
    SCOPED_TRACE(where);
    EXPECT_DOUBLE_EQ(attached.textScale(), AppThemeContext::textScale(&view));
    EXPECT_EQ(attached.tapZone(), AppThemeContext::tapZone(&view));
    EXPECT_EQ(attached.dark(), AppThemeContext::themeOf(&view)->scheme.dark());
    EXPECT_DOUBLE_EQ(attached.textMuted().bodyMedium.size,
                     AppThemeContext::textMuted(&view).bodyMedium.size);
    EXPECT_EQ(attached.colors().surface, AppThemeContext::themeOf(&view)->scheme.surface);
  };
  agree("nested");
  EXPECT_DOUBLE_EQ(attached.textScale(), 1.1);  // the outer ceiling holds the inner scale
  outer.setCeiling(0);
  inner.setPlatformScale(0.8);
  density.setDensity(AppDensity::comfortable);
  themes.setThemeMode(ThemeMode::dark);
  agree("changed");

  // Moves that keep it under the same scopes keep it following them.
  QQuickItem between(&inner);
  view.setParentItem(&between);
  view.setParentItem(&inner);
  int changes = 0;
  QObject::connect(&attached, &AppThemeContext::changed, [&] { ++changes; });
  density.setDensity(AppDensity::compact);
  inner.setPlatformScale(1.2);
  EXPECT_EQ(changes, 2);
  agree("moved under the same scopes");

  // Moved out from under the density and both scale scopes, into another theme.
  AppThemeScope other;
  other.setThemeMode(ThemeMode::light);
  view.setParentItem(&other);
  agree("moved");
  EXPECT_FALSE(attached.dark());
  EXPECT_DOUBLE_EQ(attached.textScale(), 1.0);

  // No scope at all: the default theme.
  view.setParentItem(nullptr);
  agree("alone");
  EXPECT_TRUE(attached.dark());
}

}  // namespace

namespace {

TEST(KitThemeTest, DerivedOncePerThemeObject) {
  const auto dark = AppTheme::of(Brightness::dark, {});
  const auto kit = toKitTheme(dark);
  EXPECT_EQ(toKitTheme(dark).get(), kit.get());
  EXPECT_EQ(kit->label, "orvanta/dark");

  // An equal but distinct theme object gets its own derivation, equal in value.
  const auto twin = AppTheme::of(Brightness::dark, {});
  const auto twinKit = toKitTheme(twin);
  EXPECT_NE(twinKit.get(), kit.get());
  EXPECT_EQ(*twinKit, *kit);

  // A released theme releases its kit theme.
  std::weak_ptr<const KitTheme> released;
  {
    const auto light = AppTheme::of(Brightness::light, {});
    released = toKitTheme(light);
    EXPECT_FALSE(released.expired());
  }
  toKitTheme(dark);  // any later call sweeps
  EXPECT_TRUE(released.expired());
}

TEST(KitThemeTest, RolesComeFromTheScheme) {
  const auto light = AppTheme::of(Brightness::light, {});
  const auto kit = toKitTheme(light);
  const AppColorScheme& scheme = light->scheme;
  EXPECT_EQ(kit->label, "orvanta/light");
  EXPECT_TRUE(kit->colors.darkOverlays);
  EXPECT_EQ(kit->colors.background, scheme.surfaceContainerLowest);
  EXPECT_EQ(kit->colors.muted, scheme.secondaryContainer);
  EXPECT_EQ(kit->colors.card, scheme.surfaceContainer);
  EXPECT_EQ(kit->colors.border, scheme.outlineVariant);
  EXPECT_EQ(kit->colors.barrier, scheme.scrim);
  EXPECT_EQ(kit->bodyStyle, light->textTheme.bodyMedium);
  EXPECT_EQ(kit->popover.background, scheme.surfaceContainerHigh);
  EXPECT_EQ(kit->popover.shape, AppShapes::of(16, BorderSide{scheme.outline, 1}));
  EXPECT_FALSE(kit->popover.shadows);
  EXPECT_EQ(kit->tooltipText, scheme.onSurface);
  // Hovered tiles show the high container, selected ones the primary washed over the container.
  EXPECT_EQ(kit->tileBackground(true, false, false), scheme.surfaceContainerHigh);
  EXPECT_EQ(hex(*kit->tileBackground(true, true, true)),
            hex(AppPalette::wash(scheme.primary, scheme.surfaceContainer)));
  EXPECT_FALSE(kit->tileBackground(false, false, false));
  EXPECT_EQ(kit->fieldLabel.style.color, scheme.onSurfaceVariant);
  EXPECT_EQ(kit->fieldLabel.errorColor, scheme.error);
  EXPECT_EQ(kit->fieldError.style.color, scheme.error);
  EXPECT_EQ(kit->fieldDescription.disabledColor.alpha(), 128);
}

}  // namespace
