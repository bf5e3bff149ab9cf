// The clips above a glass layer and the clip boxes between its shapes and itself, in real items.

#include "halcy/liquid/glass_clips.h"
#include "halcy/liquid/liquid_glass_layer.h"
#include "halcy/liquid/tests/glass_scene.h"

#include <QQuickItem>

#include <cmath>

#include <gtest/gtest.h>

using halcy::testing::GlassScene;

namespace halcy {
namespace {

TEST(GlassClips, TheRootClipsTheScreenAndNothingTheLayerBelowIt) {
  GlassScene scene(R"(
    Item { width: 400; height: 300
      LiquidGlassLayer { objectName: "layer"; x: 10; y: 10; width: 100; height: 50 } })");
  const auto* layer = scene.find<LiquidGlassLayer>("layer");
  EXPECT_EQ(halcyScreenClipAbove(layer), QRectF(0, 0, 400, 300));
  EXPECT_FALSE(halcyLocalPaintClipAbove(layer));
}

TEST(GlassClips, ATurnLeavesTheScreenItsBoundingBoxAndTheLayerNothing) {
  GlassScene scene(R"(
    Item { width: 400; height: 300
      Item { x: 100; y: 100; width: 100; height: 100; clip: true; rotation: 45
        LiquidGlassLayer { objectName: "inTurnedClip"; width: 50; height: 50 } }
      Item { x: 20; y: 200; width: 60; height: 40; clip: true
        Item { rotation: 45
          LiquidGlassLayer { objectName: "turnedBelowClip"; width: 50; height: 50 } }
        LiquidGlassLayer { objectName: "straight"; x: 10; y: 5; width: 80; height: 80 } } })");
  // A clipping item turned by 45 degrees about its centre: the screen gets its bounding box,
  // the layer inside it its plain box.
  const auto* inTurned = scene.find<LiquidGlassLayer>("inTurnedClip");
  const QRectF screen = *halcyScreenClipAbove(inTurned);
  EXPECT_NEAR(screen.width(), 100 * std::sqrt(2.0), 1e-6);
  EXPECT_NEAR(screen.center().x(), 150, 1e-6);
  EXPECT_EQ(halcyLocalPaintClipAbove(inTurned), QRectF(0, 0, 100, 100));
  // A turn between the layer and the clip: the clip counts on screen only.
  const auto* below = scene.find<LiquidGlassLayer>("turnedBelowClip");
  EXPECT_EQ(halcyScreenClipAbove(below), QRectF(20, 200, 60, 40));
  EXPECT_FALSE(halcyLocalPaintClipAbove(below));
  EXPECT_EQ(halcyLocalPaintClipAbove(scene.find<LiquidGlassLayer>("straight")),
            QRectF(-10, -5, 60, 40));
}

TEST(GlassClips, OnlyTheBoxesEveryShapeSitsInAreRetained) {
  GlassScene scene(R"(
    Item { width: 400; height: 300
      LiquidGlassLayer { objectName: "layer"; width: 400; height: 300
        Flickable { objectName: "list"; x: 20; y: 30; width: 200; height: 100; contentHeight: 400
          Item { objectName: "card"; width: 150; height: 60; clip: true
            Item { objectName: "a"; width: 40; height: 20 } }
          Item { objectName: "b"; y: 70; width: 40; height: 20 } }
        Flickable { objectName: "still"; x: 250; width: 100; height: 100; contentHeight: 50
          Item { objectName: "c"; width: 40; height: 20 } } } })");
  const auto* layer = scene.find<LiquidGlassLayer>("layer");
  auto item = [&](const char* name) {
    return static_cast<const QQuickItem*>(scene.find<QQuickItem>(name));
  };
  RetainedGlassClip clip;
  EXPECT_TRUE(clip.update(layer, {item("a"), item("b")}));
  EXPECT_EQ(clip.boxes(), (std::vector{item("list")}));
  EXPECT_EQ(clip.ownerBounds(), QRectF(20, 30, 200, 100));
  EXPECT_FALSE(clip.update(layer, {item("a"), item("b")}));
  EXPECT_TRUE(clip.update(layer, {item("a")}));
  EXPECT_EQ(clip.boxes(), (std::vector{item("list"), item("card")}));
  // A viewport whose content fits clips nothing.
  clip.update(layer, {item("c")});
  EXPECT_EQ(clip.boxes(), (std::vector{item("still")}));
  EXPECT_FALSE(clip.ownerBounds());
}

}  // namespace
}  // namespace halcy
