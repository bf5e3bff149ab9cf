// Where a context menu may appear: the title band of the window chrome and hinged views.

#include "core/widgets/menus/context_menu_viewport.h"

#include <gtest/gtest.h>

using namespace lyrette;

namespace {

using Kind = DisplayFeature::Kind;

TEST(ContextMenuViewport, TheTitleBandIsOpenToMenus) {
  struct Case {
    const char* name;
    MenuViewportInsets insets;
    bool chrome;
    MenuViewportInsets seen;
  };
  const std::vector<Case> cases = {
      {"with the chrome: 56 off the top",
       {{0, 80, 0, 10}, {0, 70, 0, 10}},
       true,
       {{0, 24, 0, 10}, {0, 14, 0, 10}}},
      {"never below 0", {{4, 20, 4, 0}, {0, 56, 0, 0}}, true, {{4, 0, 4, 0}, {0, 0, 0, 0}}},
      {"without the chrome: unchanged",
       {{0, 80, 0, 10}, {0, 70, 0, 10}},
       false,
       {{0, 80, 0, 10}, {0, 70, 0, 10}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(contextMenuViewport({800, 600}, c.insets, c.chrome, {}, QPointF(700, 300)), c.seen)
        << c.name;
  }
}

TEST(ContextMenuViewport, AMenuStaysOnTheSubScreenItOpenedFrom) {
  const QSizeF view(800, 600);
  const std::vector<DisplayFeature> verticalHinge = {{Kind::hinge, QRectF(390, 0, 20, 600)}};
  struct Case {
    const char* name;
    std::vector<DisplayFeature> features;
    std::optional<QPointF> anchor;
    QMarginsF viewPadding;
  };
  const std::vector<Case> cases = {
      {"right half", verticalHinge, QPointF(700, 100), {410, 0, 0, 0}},
      {"left half", verticalHinge, QPointF(100, 500), {0, 0, 410, 0}},
      {"no anchor counts as the origin", verticalHinge, std::nullopt, {0, 0, 410, 0}},
      {"a tie goes to the later sub-screen", verticalHinge, QPointF(400, 300), {410, 0, 0, 0}},
      {"a horizontal fold",
       {{Kind::fold, QRectF(0, 300, 800, 0)}},
       QPointF(10, 590),
       {0, 300, 0, 0}},
      {"a cutout splits nothing",
       {{Kind::cutout, QRectF(390, 0, 20, 600)}},
       QPointF(700, 100),
       {0, 0, 0, 0}},
      {"a feature that does not cross the view splits nothing",
       {{Kind::hinge, QRectF(390, 0, 20, 300)}},
       QPointF(700, 100),
       {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const MenuViewportInsets seen =
        contextMenuViewport(view, {{}, {}}, false, c.features, c.anchor);
    EXPECT_EQ(seen.viewPadding, c.viewPadding) << c.name;
    EXPECT_EQ(seen.padding, QMarginsF()) << c.name;
  }
  // Padding already larger than the sub-screen asks is kept.
  const MenuViewportInsets kept =
      contextMenuViewport(view, {{}, {500, 30, 0, 0}}, false, verticalHinge, QPointF(700, 100));
  EXPECT_EQ(kept.viewPadding, QMarginsF(500, 30, 0, 0));
}

TEST(ContextMenuViewport, SubScreensBetweenSeparators) {
  const std::vector<QRectF> screens = displaySubScreens(
      {800, 600}, {{Kind::hinge, QRectF(390, 0, 20, 600)}, {Kind::fold, QRectF(0, 300, 800, 0)}});
  EXPECT_EQ(screens, (std::vector<QRectF>{QRectF(0, 0, 390, 300), QRectF(410, 0, 390, 300),
                                          QRectF(0, 300, 390, 300), QRectF(410, 300, 390, 300)}));
  EXPECT_EQ(displaySubScreens({800, 600}, {}), std::vector<QRectF>{QRectF(0, 0, 800, 600)});
}

}  // namespace
