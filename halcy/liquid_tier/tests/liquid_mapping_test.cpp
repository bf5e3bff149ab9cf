// Glass surfaces mapped onto the liquid renderer's appearance, settings, shapes and glow.

#include "halcy/liquid_tier/liquid_mapping.h"
#include "halcy/liquid_tier/tests/liquid_tier_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace halcy;
using halcy::test::glassSurface;
using halcy::test::liquidPainter;

TEST(LiquidSurfaceMapping, AppearanceByKindAndMaterial) {
  const GlassBuiltInPainter painter = liquidPainter();

  // A lens takes nothing of its own colour, tint or gamma.
  HalcyGlassSurface lens = glassSurface(HalcyGlassKind::lens, {0, 0, 80, 40}, 0.5);
  lens.color = Qt::red;
  lens.tint = Qt::green;
  lens.transmissionGamma = 1.8;
  const LiquidGlassAppearance lensLook = halcyLiquidAppearance(painter, lens);
  EXPECT_EQ(lensLook.tint.rgba(), 0x00FFFFFFu);
  EXPECT_EQ(lensLook.colorModel, LiquidGlassColorModel::direct());
  EXPECT_EQ(lensLook.transmissionGamma, 1);
  EXPECT_EQ(lensLook.visibility, 1);

  // A regular dark button: its colour through the regular model of its brightness.
  HalcyGlassSurface button = glassSurface(HalcyGlassKind::button, {0, 0, 80, 40});
  button.brightness = HalcyBrightness::dark;
  button.transmissionGamma = 1.4;
  const LiquidGlassAppearance buttonLook = halcyLiquidAppearance(painter, button);
  EXPECT_EQ(buttonLook.tint, button.color);
  EXPECT_EQ(buttonLook.colorModel, LiquidGlassColorModel::regular(HalcyBrightness::dark));
  EXPECT_EQ(buttonLook.transmissionGamma, 1.4);
  EXPECT_EQ(buttonLook.saturation, 1);
  EXPECT_EQ(buttonLook.vibrancy, 0);

  // A tint wins over the colour; the clear style takes the clear model.
  HalcyGlassSurface bar = glassSurface(HalcyGlassKind::bar, {0, 0, 200, 60});
  bar.style = HalcyGlassStyle::clear;
  bar.tint = QColor(10, 20, 30, 40);
  const LiquidGlassAppearance barLook = halcyLiquidAppearance(painter, bar);
  EXPECT_EQ(barLook.tint, QColor(10, 20, 30, 40));
  EXPECT_EQ(barLook.colorModel, LiquidGlassColorModel::clear());
}

TEST(LiquidSurfaceMapping, SettingsTable) {
  const GlassBuiltInPainter painter = liquidPainter();
  struct Case {
    const char* name;
    HalcyGlassKind kind;
    std::optional<HalcyGlassStyle> style;
    std::optional<double> blur;
    bool optics;
    double lift;
    double frost, refraction, dispersion, highlight, contour;
  };
  const Case cases[] = {
      {"regular button at rest", HalcyGlassKind::button, {}, {}, false, 0, 0, 60, 0, 1, 0.43},
      {"regular button lifted", HalcyGlassKind::button, {}, {}, false, 0.5, 0, 60, 0, 1.25, 0.43},
      {"regular menu keeps its frost", HalcyGlassKind::menu, {}, {}, false, 0, 2.0, 60, 0, 1, 0.43},
      {"clear menu keeps its frost",
       HalcyGlassKind::menu,
       HalcyGlassStyle::clear,
       {},
       false,
       0,
       0.35,
       60,
       0,
       0.6,
       0.36},
      {"menu with blur", HalcyGlassKind::menu, {}, 10.0, false, 0, 10, 60, 0, 1, 0.43},
      {"bar keeps its frost", HalcyGlassKind::bar, {}, {}, false, 0, 2.0, 60, 0, 1, 0.43},
      {"plain lens", HalcyGlassKind::lens, {}, {}, false, 0, 0, 60, 0, 1, 0.43},
      // Optics: refraction 2 x 9 x L, dispersion -0.25 L, frost from the optics' blur (0).
      {"lens with optics at 0.5",
       HalcyGlassKind::lens,
       {},
       {},
       true,
       0.5,
       0,
       9,
       -0.125,
       1.25,
       0.43},
      {"knob with optics over-lifted",
       HalcyGlassKind::knob,
       {},
       {},
       true,
       1.7,
       0,
       18,
       -0.25,
       1.5,
       0.43},
  };
  for (const Case& c : cases) {
    HalcyGlassSurface surface = glassSurface(c.kind, {0, 0, 80, 40}, c.lift);
    surface.style = c.style;
    surface.blur = c.blur;
    if (c.optics) surface.optics = HalcyGlassOptics{};
    const LiquidGlassSettings settings = halcyLiquidSettings(painter, surface);
    EXPECT_DOUBLE_EQ(settings.frost, c.frost) << c.name;
    EXPECT_DOUBLE_EQ(settings.refractionAmount, c.refraction) << c.name;
    EXPECT_DOUBLE_EQ(settings.dispersion, c.dispersion) << c.name;
    EXPECT_DOUBLE_EQ(settings.highlight, c.highlight) << c.name;
    EXPECT_DOUBLE_EQ(settings.contourStrength, c.contour) << c.name;
    EXPECT_EQ(settings.backdropShrink, 0) << c.name;
  }
  // The regular preset does not follow brightness.
  HalcyGlassSurface dark = glassSurface(HalcyGlassKind::button, {0, 0, 80, 40});
  dark.brightness = HalcyBrightness::dark;
  const LiquidGlassSettings preset = halcyLiquidPreset(painter, dark);
  EXPECT_EQ(preset, halcyLiquidPreset(painter, glassSurface(HalcyGlassKind::button, {})));
  EXPECT_TRUE(preset.refractionFitsShape);
  EXPECT_DOUBLE_EQ(preset.contourDirectionality, 0.77);
  EXPECT_DOUBLE_EQ(preset.bevelShadowStrength, 0.036);
}

TEST(LiquidSurfaceMapping, ShapeTable) {
  auto rect = [](double w, double h, double top, double bottom) {
    HalcyRoundedRect shape = HalcyRoundedRect::fromRect({0, 0, w, h}, top);
    shape.bottomLeft = {bottom, bottom};
    shape.bottomRight = {bottom, bottom};
    return shape;
  };
  struct Case {
    const char* name;
    HalcyRoundedRect local;
    bool exact;
    LiquidShape shape;
  };
  const Case cases[] = {
      {"square at half radius", rect(40, 40, 20, 20), false, LiquidShape::oval()},
      {"square past half radius", rect(40, 40, 30, 30), true, LiquidShape::oval()},
      {"square below half", rect(40, 40, 19, 19), false, LiquidShape::roundedSuperellipse(19, 19)},
      {"square below half, exact", rect(40, 40, 19, 19), true, LiquidShape::roundedRectangle(19)},
      {"two radii that fit", rect(100, 40, 30, 10), false,
       LiquidShape::roundedSuperellipse(30, 10)},
      {"two radii scaled down", rect(100, 40, 40, 20), false,
       LiquidShape::roundedSuperellipse(40 * (40.0 / 60), 20 * (40.0 / 60))},
      {"two radii, exact: the top one", rect(100, 40, 30, 10), true,
       LiquidShape::roundedRectangle(20)},
      {"equal radii past half height", rect(100, 40, 40, 40), false,
       LiquidShape::roundedSuperellipse(20, 20)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(halcyLiquidShape(c.local, c.exact), c.shape)
        << c.name << ": " << halcyLiquidShape(c.local, c.exact).toString().toStdString();
  }
}

TEST(LiquidSurfaceMapping, SizesAndLiftsThatAreNotNumbersReachTheRendererAsNone) {
  const GlassBuiltInPainter painter = liquidPainter();
  const double nan = std::nan("");
  const double inf = std::numeric_limits<double>::infinity();
  // A lift that is not a number is a surface at rest.
  for (HalcyGlassKind kind :
       {HalcyGlassKind::button, HalcyGlassKind::lens, HalcyGlassKind::thumb}) {
    HalcyGlassSurface surface = glassSurface(kind, {0, 0, 40, 40}, nan, 12);
    surface.optics = HalcyGlassOptics{};
    surface.opacity = nan;
    HalcyGlassSurface resting = glassSurface(kind, {0, 0, 40, 40}, 0, 12);
    resting.optics = HalcyGlassOptics{};
    resting.opacity = 0;
    EXPECT_EQ(halcyLiquidSettings(painter, surface), halcyLiquidSettings(painter, resting));
    const LiquidGlassShapeFrame frame = halcyLiquidShapeFrame(painter, surface, false, true);
    EXPECT_EQ(frame, halcyLiquidShapeFrame(painter, resting, false, true));
    EXPECT_EQ(frame.appearance.visibility, 0);
  }
  // An infinite lift throws no endless shadow; a deep negative one no negative blur.
  HalcyGlassSurface knob = glassSurface(HalcyGlassKind::knob, {0, 0, 40, 40}, inf, 20);
  EXPECT_EQ(halcyLiquidShadows(knob)[0].offset, QPointF(0, 1.5));
  knob.lift = -2;
  EXPECT_EQ(halcyLiquidShadows(knob)[0].blurRadius, 0);

  // Radii that are not numbers or negative are none; so is a side that is not a number.
  auto rect = [](double w, double h, double top, double bottom) {
    HalcyRoundedRect shape = HalcyRoundedRect::fromRect({0, 0, 100, 40}, top);
    shape.right = w;
    shape.bottom = h;
    shape.bottomLeft = {bottom, bottom};
    shape.bottomRight = {bottom, bottom};
    return shape;
  };
  for (const auto& [local, shape] :
       {std::pair{rect(100, 40, nan, nan), LiquidShape::roundedSuperellipse(0, 0)},
        {rect(100, 40, -8, -8), LiquidShape::roundedSuperellipse(0, 0)},
        {rect(100, 40, inf, 10), LiquidShape::roundedSuperellipse(0, 10)},
        {rect(100, 40, 12, nan), LiquidShape::roundedSuperellipse(12, 0)},
        {rect(nan, 40, 12, 12), LiquidShape::roundedSuperellipse(0, 0)},
        {rect(100, -40, 12, 12), LiquidShape::roundedSuperellipse(0, 0)}}) {
    const LiquidShape mapped = halcyLiquidShape(local, false);
    EXPECT_EQ(mapped, shape) << mapped.toString().toStdString();
    EXPECT_TRUE(std::isfinite(mapped.radius()) && std::isfinite(mapped.secondRadius()));
  }
}

TEST(LiquidSurfaceMapping, ShapeFrameFadesWithGlassnessAndOpacity) {
  const GlassBuiltInPainter painter = liquidPainter();
  HalcyGlassSurface thumb = glassSurface(HalcyGlassKind::thumb, {30, 10, 40, 40}, 0, 20);
  thumb.opacity = 1.6;

  const LiquidGlassShapeFrame resting = halcyLiquidShapeFrame(painter, thumb, false, true);
  EXPECT_EQ(resting.appearance.visibility, 0);
  EXPECT_EQ(resting.shape, LiquidShape::oval());
  ASSERT_EQ(resting.shadows.size(), 1u);
  EXPECT_EQ(resting.shadows[0].color, QColor(0, 0, 0, 0x1A));
  EXPECT_EQ(resting.shadows[0].offset, QPointF(0, 1.5));
  EXPECT_EQ(resting.shadows[0].blurRadius, 3);
  EXPECT_TRUE(resting.present);

  thumb.lift = 1;
  const LiquidGlassShapeFrame lifted = halcyLiquidShapeFrame(painter, thumb, false, true);
  EXPECT_EQ(lifted.appearance.visibility, 1);  // opacity clamped to 1
  EXPECT_EQ(lifted.shadows[0].offset, QPointF(0, 3.5));
  EXPECT_EQ(lifted.shadows[0].blurRadius, 9);
  EXPECT_TRUE(halcyLiquidShapeFrame(painter, thumb, false, false).shadows.empty());

  thumb.lift = 0.1;
  thumb.opacity = 0.5;
  EXPECT_DOUBLE_EQ(halcyLiquidShapeFrame(painter, thumb, false, true).appearance.visibility, 0.2);
}

TEST(LiquidSurfaceMapping, ShadowsByKind) {
  HalcyGlassSurface bar = glassSurface(HalcyGlassKind::bar, {0, 0, 200, 60});
  EXPECT_TRUE(halcyLiquidShadows(bar).empty());
  EXPECT_TRUE(halcyLiquidShadows(glassSurface(HalcyGlassKind::track, {0, 0, 200, 6})).empty());
  const auto menu = halcyLiquidShadows(glassSurface(HalcyGlassKind::menu, {0, 0, 200, 300}));
  ASSERT_EQ(menu.size(), 1u);
  EXPECT_EQ(menu[0].color.rgba(), 0x14000000u);
  EXPECT_EQ(menu[0].offset, QPointF(0, 4));
  EXPECT_EQ(menu[0].blurRadius, 16);
  // A surface's own shadows win, even over a kind without any.
  bar.shadows = std::vector<HalcyBoxShadow>{{Qt::red, {1, 2}, 3, 4}};
  EXPECT_EQ(halcyLiquidShadows(bar), *bar.shadows);
}

TEST(LiquidSurfaceMapping, GlowOfTheFirstLitSurface) {
  HalcyGlassSurface dark = glassSurface(HalcyGlassKind::button, {0, 0, 40, 40});
  dark.glow = HalcyGlassGlow{0, {5, 5}, 10, 0};
  HalcyGlassSurface lit = glassSurface(HalcyGlassKind::button, {50, 0, 40, 40});
  lit.glow = HalcyGlassGlow{0.3, {60, 20}, 12, 0.7};
  HalcyGlassSurface later = glassSurface(HalcyGlassKind::button, {100, 0, 40, 40});
  later.glow = HalcyGlassGlow{0.9, {110, 20}, 12, 0.9};

  EXPECT_FALSE(halcyLiquidGlowOf({dark}).has_value());
  const auto glow = halcyLiquidGlowOf({dark, lit, later});
  ASSERT_TRUE(glow.has_value());
  EXPECT_EQ(glow->rect, lit.shape);
  EXPECT_EQ(glow->spotCenter, QPointF(60, 20));
  EXPECT_EQ(glow->spotSize, 12);
  EXPECT_EQ(glow->spotIntensity, 0.7);
  EXPECT_EQ(glow->washIntensity, 0.3);

  // A spot alone lights the glow too; moved to local coordinates the glow moves with the shape.
  HalcyGlassSurface spotOnly = glassSurface(HalcyGlassKind::button, {50, 10, 40, 40});
  spotOnly.glow = HalcyGlassGlow{0, {60, 20}, 12, 0.2};
  const HalcyGlassSurface local = halcyLocalSurface(spotOnly);
  EXPECT_EQ(local.shape.outerRect(), QRectF(0, 0, 40, 40));
  EXPECT_EQ(local.glow->center, QPointF(10, 10));
  EXPECT_EQ(halcyLiquidGlowOf({local})->rect, local.shape);
}
