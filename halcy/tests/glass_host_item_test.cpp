// The glass host on a real window: flat surfaces drawn as scene-graph nodes, sampled.

#include "halcy/src/widgets/glass_channel.h"
#include "halcy/src/widgets/glass_host.h"
#include "halcy/src/widgets/glass_scope.h"
#include "halcy/tests/quick_frames.h"

#include <QImage>
#include <QQuickWindow>

#include <gtest/gtest.h>

using namespace halcy;

namespace {

struct GlassWindow {
  QQuickWindow window;
  HalcyGlassScope scope;
  HalcyGlassHost host;
  HalcyCounter frames;
  HalcyGlassSurface surface;

  explicit GlassWindow(QColor background, QColor glass) {
    window.setColor(background);
    window.resize(200, 120);
    scope.setParentItem(window.contentItem());
    scope.setSize({200, 120});
    surface.kind = HalcyGlassKind::button;
    surface.shape = HalcyRoundedRect::fromRect({20, 20, 160, 80}, 20);
    surface.color = glass;
    host.setParentItem(&scope);
    host.setSize({200, 120});
    host.setFrames([this] { return HalcyGlassFrame({surface}); }, &frames);
    window.show();
    EXPECT_TRUE(halcy::testing::runUntil([this] { return window.isExposed(); }));
  }

  void bordered(const HalcyBorderSide& side) {
    scope.setPainter(GlassBuiltInPainter().copyWith(
        HalcyGlassTier::flat, HalcySurfaceBorders().copyWith({{HalcyGlassKind::button, side}})));
  }

  QImage grab() { return window.grabWindow(); }
};

void expectNear(QRgb actual, QColor expected, const char* where) {
  EXPECT_NEAR(qRed(actual), expected.red(), 3) << where;
  EXPECT_NEAR(qGreen(actual), expected.green(), 3) << where;
  EXPECT_NEAR(qBlue(actual), expected.blue(), 3) << where;
}

}  // namespace

TEST(HalcyGlassHostItem, FlatSurfaceInDarkAndLight) {
  struct Case {
    const char* name;
    QColor background, glass, blended;
  };
  for (const Case& c : {Case{"dark", Qt::black, QColor(255, 255, 255, 128), QColor(128, 128, 128)},
                        Case{"light", Qt::white, QColor(0, 0, 64, 64), QColor(191, 191, 207)}}) {
    GlassWindow glass(c.background, c.glass);
    glass.bordered(HalcyBorderSide{Qt::red, 4, HalcyBorderStyle::solid, -1});
    const QImage image = glass.grab();
    expectNear(image.pixel(100, 60), c.blended, c.name);       // the body
    expectNear(image.pixel(10, 60), c.background, c.name);     // beside it
    expectNear(image.pixel(22, 22), c.background, c.name);     // cut off by the round corner
    expectNear(image.pixel(21, 60), QColor(Qt::red), c.name);  // the inside border band
    expectNear(image.pixel(100, 97), QColor(Qt::red), c.name);
    expectNear(image.pixel(26, 60), c.blended, c.name);  // past the band
  }
}

TEST(HalcyGlassHostItem, FramesArePushedAndOnlyChangesRepaint) {
  GlassWindow glass(Qt::black, QColor(255, 255, 255, 128));
  const int rebuilds = glass.host.rebuilds();
  const int repaints = glass.host.repaints();
  glass.frames.bump();  // same frame again: pushed, nothing to draw anew
  EXPECT_EQ(glass.host.rebuilds(), rebuilds);
  EXPECT_EQ(glass.host.repaints(), repaints);
  EXPECT_EQ(glass.host.channel()->version(), 1);

  glass.surface.color = QColor(0, 255, 0);
  glass.surface.shape = HalcyRoundedRect::fromRect({40, 20, 140, 80}, 20);
  glass.frames.bump();
  EXPECT_EQ(glass.host.rebuilds(), rebuilds);  // same structure
  EXPECT_EQ(glass.host.repaints(), repaints + 1);
  ASSERT_TRUE(halcy::testing::runUntil([&] { return qGreen(glass.grab().pixel(100, 60)) > 250; }));
  expectNear(glass.grab().pixel(30, 60), Qt::black, "the old left edge");

  glass.surface.glass = false;  // a fill now: a new structure
  glass.frames.bump();
  EXPECT_EQ(glass.host.rebuilds(), rebuilds + 1);
}
