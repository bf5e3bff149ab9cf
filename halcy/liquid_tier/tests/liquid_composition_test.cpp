// The liquid layer's composition in paint order, its per-frame layer values and copy frames.

#include "halcy/liquid_tier/liquid_composition.h"
#include "halcy/glass/glass_outline.h"
#include "halcy/liquid_tier/tests/liquid_tier_fixtures.h"

#include <gtest/gtest.h>

using namespace halcy;
using halcy::test::glassSurface;
using halcy::test::liquidPainter;

namespace {

using Piece = HalcyLiquidPiece;

std::vector<std::pair<Piece, HalcyKeepKey>> viewsOf(const HalcyLiquidComposition& composition) {
  std::vector<std::pair<Piece, HalcyKeepKey>> views;
  for (const HalcyLiquidEntry& entry : composition.entries) {
    views.emplace_back(entry.piece, entry.viewKey);
  }
  return views;
}

HalcyGlassSurface fillOf(QRectF rect) {
  HalcyGlassSurface fill = glassSurface(HalcyGlassKind::track, rect);
  fill.glass = false;
  return fill;
}

}  // namespace

TEST(LiquidComposition, PaintOrderTable) {
  const HalcyGlassSurface bar = glassSurface(HalcyGlassKind::bar, {0, 0, 300, 62}, 0, 31);
  const HalcyGlassSurface track = fillOf({0, 0, 300, 62});
  const auto lensAt = [](double lift) {
    return glassSurface(HalcyGlassKind::lens, {10, 4, 90, 54}, lift, 27);
  };
  const auto knobAt = [](double lift) {
    return glassSurface(HalcyGlassKind::knob, {10, 4, 40, 40}, lift, 20);
  };
  struct Case {
    const char* name;
    std::vector<HalcyGlassSurface> surfaces;
    bool content;
    std::vector<std::pair<Piece, HalcyKeepKey>> views;
  };
  const Case cases[] = {
      {"only fills: no glass layer",
       {track, fillOf({0, 70, 10, 10})},
       true,
       {{Piece::fill, {"fill", 0}}, {Piece::fill, {"fill", 1}}, {Piece::content, {"content"}}}},
      {"separate glass alone is keyed body", {bar}, false, {{Piece::separate, {"body"}}}},
      {"a lens at 0.1: platter, content, copy and glass",
       {track, lensAt(0.1)},
       true,
       {{Piece::fill, {"fill", 0}},
        {Piece::platter, {"platter", 0}},
        {Piece::content, {"content"}},
        {Piece::copy, {"copy", 0}},
        {Piece::glass, {"glass", 0}}}},
      {"a lens at 0.005: the platter only",
       {track, lensAt(0.005)},
       true,
       {{Piece::fill, {"fill", 0}},
        {Piece::platter, {"platter", 0}},
        {Piece::content, {"content"}}}},
      {"a lens at 0.25: no platter",
       {bar, lensAt(0.25)},
       true,
       {{Piece::separate, {"body"}},
        {Piece::content, {"content"}},
        {Piece::copy, {"copy", 0}},
        {Piece::glass, {"glass", 0}}}},
      {"a lifted lens without content has no copy",
       {bar, lensAt(0.5)},
       false,
       {{Piece::separate, {"body"}}, {Piece::glass, {"glass", 0}}}},
      {"a knob never gets a copy",
       {track, knobAt(1)},
       true,
       {{Piece::fill, {"fill", 0}}, {Piece::content, {"content"}}, {Piece::glass, {"glass", 0}}}},
  };
  for (const Case& c : cases) {
    const HalcyGlassFrame frame(c.surfaces);
    EXPECT_EQ(viewsOf(halcyLiquidComposition(frame, c.content)), c.views) << c.name;
  }
}

TEST(LiquidComposition, SeparateLayerGivesUpTheBodyKeyToFusedBodies) {
  const HalcyGlassSurface a = glassSurface(HalcyGlassKind::button, {0, 0, 40, 40});
  const HalcyGlassSurface b = glassSurface(HalcyGlassKind::button, {50, 0, 40, 40});
  const HalcyGlassFrame separate({a, b});
  const HalcyLiquidComposition before = halcyLiquidComposition(separate, false);
  ASSERT_EQ(before.entries.size(), 1u);
  EXPECT_EQ(before.entries[0].viewKey, (HalcyKeepKey{"body"}));
  EXPECT_EQ(before.entries[0].read, HalcyLiquidRead::plane);

  // With an outline the buttons fuse: the body takes the key. A separate layer alongside a body
  // (a bar beside it) is keyed "separate".
  const HalcyGlassFrame fused({a, b}, halcyGlassContainerOutline({a.shape, b.shape}));
  const HalcyLiquidComposition after = halcyLiquidComposition(fused, false);
  ASSERT_EQ(after.entries.size(), 1u);
  EXPECT_EQ(after.entries[0].piece, Piece::fused);
  EXPECT_EQ(after.entries[0].keepKey, (HalcyKeepKey{"fused", 0}));
  EXPECT_EQ(after.entries[0].viewKey, (HalcyKeepKey{"body"}));
}

TEST(LiquidComposition, ReadModesRimAndShrink) {
  const GlassBuiltInPainter painter = liquidPainter();
  const HalcyGlassSurface bar = glassSurface(HalcyGlassKind::bar, {0, 0, 300, 62}, 0, 31);
  const HalcyGlassSurface button = glassSurface(HalcyGlassKind::button, {0, 0, 300, 62}, 0, 31);
  HalcyGlassSurface lens = glassSurface(HalcyGlassKind::lens, {10, 4, 90, 54}, 0.5, 27);

  // In a tab bar (a bar present) the lens takes rim 0.75 and shrink 0.16 x lift; elsewhere 1 and
  // 0.2 x lift. Chrome reads its own backdrop.
  const HalcyLiquidComposition tabBar = halcyLiquidComposition(HalcyGlassFrame({bar, lens}), true);
  EXPECT_TRUE(tabBar.chrome);
  EXPECT_TRUE(tabBar.bar);
  EXPECT_EQ(tabBar.piecesOf(Piece::separate).at(0).read, HalcyLiquidRead::own);
  const HalcyLiquidEntry tabGlass = tabBar.piecesOf(Piece::glass).at(0);
  EXPECT_EQ(tabGlass.read, HalcyLiquidRead::lifted);
  EXPECT_EQ(tabGlass.rim, 0.75);
  EXPECT_DOUBLE_EQ(halcyLiquidShrinkOf(lens, true), 0.08);

  const HalcyLiquidComposition segmented =
      halcyLiquidComposition(HalcyGlassFrame({button, lens}), true);
  EXPECT_FALSE(segmented.chrome);
  EXPECT_EQ(segmented.piecesOf(Piece::separate).at(0).read, HalcyLiquidRead::plane);
  EXPECT_EQ(segmented.piecesOf(Piece::glass).at(0).rim, 1);
  EXPECT_DOUBLE_EQ(halcyLiquidShrinkOf(lens, false), 0.1);
  EXPECT_EQ(segmented.lenses, std::vector<int>{0});
  EXPECT_TRUE(segmented.capture);

  // A knob at lift 1: backdrop shrink 0.25 and rim 1 on top of its own settings.
  const HalcyGlassSurface knob = glassSurface(HalcyGlassKind::knob, {0, 0, 40, 40}, 1, 20);
  const LiquidGlassSettings knobSettings =
      halcyLiquidLayerSettings(painter, {knob}, halcyLiquidShrinkOf(knob, false), 1);
  EXPECT_DOUBLE_EQ(knobSettings.backdropShrink, 0.25);
  EXPECT_EQ(knobSettings.backdropShrinkRim, 1);
  EXPECT_DOUBLE_EQ(knobSettings.highlight, 1.5);
  // No shrink: the rim is not applied either.
  const LiquidGlassSettings resting = halcyLiquidLayerSettings(painter, {knob}, 0.0, 1);
  EXPECT_EQ(resting.backdropShrinkRim, 0);

  // The lens list follows each frame's rects.
  lens.shape = lens.shape.shifted({30, 0});
  EXPECT_EQ(halcyLiquidLenses(HalcyGlassFrame({button, lens}), segmented.lenses),
            std::vector<HalcyRoundedRect>{lens.shape});
}

TEST(LiquidComposition, CopyFrameOptics) {
  const HalcyGlassSurface bar = glassSurface(HalcyGlassKind::bar, {0, 0, 300, 62}, 0, 31);
  const HalcyGlassSurface track = fillOf({0, 0, 300, 40});
  const std::vector<QRectF> slots = {{0, 0, 100, 40}, {100, 0, 100, 40}};

  // A tab bar's lens at full lift: magnified 1.16, grown 1 / 0.84, axis along its width.
  HalcyGlassSurface tab = glassSurface(HalcyGlassKind::lens, {10, 4, 120, 54}, 1, 27);
  const HalcyGlassCopyFrame tabCopy =
      halcyGlassCopyFrame(HalcyGlassFrame({bar, tab}, {}, slots), 0, true);
  EXPECT_DOUBLE_EQ(tabCopy.magnification, 1.16);
  EXPECT_DOUBLE_EQ(tabCopy.grow, 1 / 0.84);
  EXPECT_EQ(tabCopy.shrink, QPointF(0.75 * 33, 0));
  EXPECT_EQ(tabCopy.contentSlots, slots);

  // A segmented lens: no magnification, growth up to 1.25; a tall lens shrinks along y.
  HalcyGlassSurface lens = glassSurface(HalcyGlassKind::lens, {0, 0, 40, 120}, 1, 20);
  const HalcyGlassCopyFrame copy = halcyGlassCopyFrame(HalcyGlassFrame({track, lens}), 0, false);
  EXPECT_EQ(copy.magnification, 1);
  EXPECT_DOUBLE_EQ(copy.grow, 1.25);
  EXPECT_EQ(copy.shrink, QPointF(0, 40));

  // Growth fades in with glassness and out with opacity.
  lens.lift = 0.1;
  EXPECT_DOUBLE_EQ(halcyBackdropScale(lens, 0.02), 1 + (1 / 0.98 - 1) * 0.4);
  lens.opacity = 0;
  EXPECT_EQ(halcyGlassCopyFrame(HalcyGlassFrame({track, lens}), 0, false).grow, 1);
}
