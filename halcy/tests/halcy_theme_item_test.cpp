// HalcyTheme's glass set-up: which glass scope (if any) its content gets, and that the content
// survives a change of set-up.

#include "halcy/theme/halcy_theme.h"

#include <QQuickWindow>

#include <gtest/gtest.h>

using namespace halcy;

namespace {

HalcySurfaceBorders bordersOf(QColor color) {
  HalcyBorderSide side;
  side.color = color;
  side.style = HalcyBorderStyle::solid;
  return HalcySurfaceBorders().copyWith({{HalcyGlassKind::button, side}});
}

struct ThemeFixture : ::testing::Test {
  QQuickWindow window;
  HalcyTheme theme;
  QQuickItem page;
  void SetUp() override {
    theme.setParentItem(window.contentItem());
    page.setParentItem(theme.contentItem());
  }
  HalcyThemeData with(std::function<void(HalcyThemeData&)> change) {
    HalcyThemeData data = theme.data();
    change(data);
    return data;
  }
};

}  // namespace

TEST_F(ThemeFixture, NeitherGlassNorBordersAddsNoGlassScope) {
  theme.setData(with([](HalcyThemeData& d) { d.tint = QColor(Qt::red); }));
  EXPECT_EQ(theme.glassScope(), nullptr);
  EXPECT_EQ(HalcyGlassScope::maybeOf(&page), nullptr);
  EXPECT_EQ(HalcyThemeScope::of(&page).tint, QColor(Qt::red));
}

TEST_F(ThemeFixture, BordersWithoutAScopeAboveStartAFlatScope) {
  const HalcySurfaceBorders borders = bordersOf(Qt::white);
  theme.setData(with([&](HalcyThemeData& d) { d.borders = borders; }));
  auto* scope = qobject_cast<GlassAdaptiveScope*>(theme.glassScope());
  ASSERT_NE(scope, nullptr);
  EXPECT_EQ(scope->fixedTier(), HalcyGlassTier::flat);
  EXPECT_EQ(scope->requestedPainter().tier, HalcyGlassTier::liquid);
  const GlassBuiltInPainter* painter = HalcyGlassScope::maybeOf(&page);
  ASSERT_NE(painter, nullptr);
  EXPECT_EQ(painter->tier, HalcyGlassTier::flat);
  EXPECT_EQ(painter->borders, borders);
  EXPECT_FALSE(painter->liquidBorders);
  // The page moved into the scope, the same item.
  EXPECT_EQ(page.parentItem(), scope);
}

TEST_F(ThemeFixture, AGlassChoiceSetsUpAnAdaptiveOrForcedScope) {
  struct Case {
    HalcyTheme::Glass glass;
    std::optional<HalcyGlassTier> forced;
  };
  for (const Case& c : {Case{HalcyTheme::Glass::Adaptive, std::nullopt},
                        Case{HalcyTheme::Glass::Flat, HalcyGlassTier::flat},
                        Case{HalcyTheme::Glass::Liquid, HalcyGlassTier::liquid}}) {
    theme.setGlass(c.glass);
    EXPECT_EQ(theme.glass(), c.glass);
    auto* scope = qobject_cast<GlassAdaptiveScope*>(theme.glassScope());
    ASSERT_NE(scope, nullptr);
    EXPECT_EQ(scope->fixedTier(), c.forced);
    EXPECT_EQ(scope->requestedPainter().tier, HalcyGlassTier::liquid);
    EXPECT_TRUE(scope->requestedPainter().borders.isEmpty());
    // No liquid renderer in this build: the painter handed down is flat.
    EXPECT_EQ(HalcyGlassScope::maybeOf(&page)->tier, HalcyGlassTier::flat);
    EXPECT_EQ(page.parentItem(), scope);
  }
  theme.setGlass(HalcyTheme::Glass::Inherit);
  EXPECT_EQ(theme.glassScope(), nullptr);
  EXPECT_EQ(page.parentItem(), theme.contentItem());
}

TEST_F(ThemeFixture, BordersUnderAGlassScopeReborderItsPainter) {
  const HalcySurfaceBorders outer = bordersOf(Qt::white);
  const HalcySurfaceBorders liquid = bordersOf(Qt::gray);
  theme.setData(with([&](HalcyThemeData& d) {
    d.glass = HalcyGlassRenderer::adaptive();
    d.borders = outer;
    d.liquidBorders = liquid;
  }));
  HalcyTheme inner;
  inner.setParentItem(&page);
  QQuickItem panel;
  panel.setParentItem(inner.contentItem());
  EXPECT_EQ(inner.glassScope(), nullptr);

  const HalcySurfaceBorders dropped = bordersOf(Qt::black);
  HalcyThemeData data;
  data.borders = dropped;
  inner.setData(data);
  HalcyGlassScope* scope = inner.glassScope();
  ASSERT_NE(scope, nullptr);
  EXPECT_EQ(qobject_cast<GlassAdaptiveScope*>(scope), nullptr);
  const GlassBuiltInPainter* painter = HalcyGlassScope::maybeOf(&panel);
  EXPECT_EQ(painter->borders, dropped);
  EXPECT_EQ(painter->liquidBorders, liquid);  // kept from the painter above
  EXPECT_EQ(painter->tier, HalcyGlassTier::flat);

  // A change above reaches the inner set-up.
  const HalcySurfaceBorders otherLiquid = bordersOf(Qt::blue);
  theme.setData(with([&](HalcyThemeData& d) { d.liquidBorders = otherLiquid; }));
  EXPECT_EQ(HalcyGlassScope::maybeOf(&panel)->liquidBorders, otherLiquid);
}
