// Glass shapes, their link, glass planes and the glass layer in real windows: collection in paint
// order, encoding into per-frame snapshots, pure translations followed without encoding again.
// Glass is only collected on a GPU scene graph; on the software one the shapes register and
// nothing is drawn.

#include "halcy/errors/halcy_error.h"
#include "halcy/liquid/effect_root_hold.h"
#include "halcy/liquid/glass_plane.h"
#include "halcy/liquid/liquid_glass.h"
#include "halcy/liquid/liquid_glass_layer.h"
#include "halcy/liquid/liquid_probe.h"
#include "halcy/liquid/shader_variants.h"
#include "halcy/liquid/tests/glass_scene.h"
#include "halcy/liquid/tests/recording_renderer.h"
#include "halcy/tests/quick_frames.h"

#include <QtQuick/private/qquickitem_p.h>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QtQml/QQmlExtensionPlugin>

#include <gtest/gtest.h>

#include <memory>

Q_IMPORT_QML_PLUGIN(Halcy_LiquidPlugin)

using namespace halcy;
using halcy::testing::frameOf;
using halcy::testing::GlassScene;
using halcy::testing::RecordingRenderer;
using halcy::testing::runUntil;
using halcy::testing::TestRendererFactory;

namespace {

constexpr const char* kScrolledLayer = R"(
Item {
  width: 400; height: 300
  Flickable {
    objectName: "flick"
    anchors.fill: parent
    contentHeight: 1000
    LiquidGlassLayer {
      objectName: "layer"
      x: 20; y: 40; width: 300; height: 120
      Item {
        objectName: "row"
        LiquidGlass { objectName: "a"; x: 10; y: 10; width: 100; height: 40 }
        LiquidGlass { objectName: "b"; x: 150; y: 10; width: 100; height: 40 }
      }
    }
  }
}
)";

// The renderer factory is made before the scene, so that its layer finds a cached renderer.
struct RendererShelf {
  TestRendererFactory factory;
  std::shared_ptr<RecordingRenderer> renderer = std::make_shared<RecordingRenderer>();
  RendererShelf() { factory.cached = renderer; }
};

struct LayerScene : RendererShelf, GlassScene {
  LiquidGlassLayer* layer;
  LiquidGlass* a;
  LiquidGlass* b;
  LayerScene() : GlassScene(kScrolledLayer) {
    layer = find<LiquidGlassLayer>("layer");
    a = find<LiquidGlass>("a");
    b = find<LiquidGlass>("b");
    a->setFrame(frameOf(LiquidShape::roundedSuperellipse(12, 12)));
    b->setFrame(frameOf(LiquidShape::roundedRectangle(8)));
  }
  // Analytic glass that stops changing is encoded once more at rest; waits for that.
  bool settle() {
    return runUntil([this] {
      return layer->snapshot() && layer->restWatch().resting() && !layer->snapshot()->analytic;
    });
  }
};

}  // namespace

TEST(LiquidGlassItems, ShapesRegisterInPaintOrderWithoutAGpu) {
  GlassScene scene(R"(
    LiquidGlassLayer {
      objectName: "layer"; width: 300; height: 200
      Item {
        Item { LiquidGlass { objectName: "deep"; width: 10; height: 10 } }
        LiquidGlass { objectName: "after"; width: 10; height: 10 }
      }
      LiquidGlass { objectName: "top"; z: 1; width: 10; height: 10 }
      LiquidGlass { objectName: "later"; width: 10; height: 10
        LiquidGlass { objectName: "inner"; width: 5; height: 5 } }
    })");
  auto* layer = scene.find<LiquidGlassLayer>("layer");
  auto* deep = scene.find<LiquidGlass>("deep");
  auto* after = scene.find<LiquidGlass>("after");
  auto* top = scene.find<LiquidGlass>("top");
  auto* later = scene.find<LiquidGlass>("later");
  auto* inner = scene.find<LiquidGlass>("inner");
  // Registered as they were made present, in reverse of the tree order.
  for (LiquidGlass* shape : {top, inner, later, after, deep})
    shape->setFrame(frameOf(LiquidShape::oval()));
  later->setFrame(frameOf(LiquidShape::oval()));
  EXPECT_EQ(layer->link().shapes(), (std::vector<LiquidGlass*>{top, inner, later, after, deep}));
  layer->link().updatePaintOrder(layer);
  // Depth first, an ancestor before its descendants, by z among siblings (raised ones last).
  EXPECT_EQ(layer->link().shapes(), (std::vector<LiquidGlass*>{deep, after, later, inner, top}));
  EXPECT_TRUE(layer->link().dirty());

  // A placeholder frame leaves the link; present again, it comes back once, painted last.
  auto placeholder = frameOf(LiquidShape::oval());
  placeholder.present = false;
  after->setFrame(placeholder);
  EXPECT_FALSE(layer->link().isRegistered(after));
  after->setFrame(frameOf(LiquidShape::oval()));
  layer->link().registerGeometry(after);
  EXPECT_EQ(layer->link().shapes().size(), 5U);
  EXPECT_EQ(layer->link().shapes().back(), after);
  EXPECT_EQ(after->geometryState(), LiquidGlassGeometryState::needsUpdate);

  if (!scene.gpu()) {
    // The software scene graph draws no liquid glass: nothing is collected or encoded.
    ASSERT_TRUE(scene.renderFrames(2));
    EXPECT_FALSE(layer->glassActive());
    EXPECT_EQ(layer->snapshot(), nullptr);
    EXPECT_EQ(layer->encodeCount(), 0);
  }
}

TEST(LiquidGlassItems, GeometryVersionsFollowOutlineNotPosition) {
  GlassScene scene(R"(
    LiquidGlassLayer { width: 300; height: 200
      LiquidGlass { objectName: "shape"; x: 10; y: 10; width: 80; height: 30 } })");
  auto* shape = scene.find<LiquidGlass>("shape");
  shape->setFrame(frameOf(LiquidShape::roundedRectangle(6)));
  const GeometryCachePtr first = shape->maybeRebuildGeometry();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->bounds, QRectF(0, 0, 80, 30));
  shape->setX(37.3);
  const GeometryCachePtr moved = shape->maybeRebuildGeometry();
  EXPECT_EQ(moved->version, first->version);
  // A new tint keeps the version; hiding the shape changes what the matte holds.
  auto tinted = frameOf(LiquidShape::roundedRectangle(6));
  tinted.appearance.tint = Qt::red;
  shape->setFrame(tinted);
  EXPECT_EQ(shape->maybeRebuildGeometry()->version, first->version);
  shape->setFrame(frameOf(LiquidShape::roundedRectangle(6), 0));
  EXPECT_GT(shape->maybeRebuildGeometry()->version, first->version);
  const int hidden = shape->geometryCache()->version;
  shape->setFrame(frameOf(LiquidShape::roundedRectangle(9), 0));
  EXPECT_GT(shape->maybeRebuildGeometry()->version, hidden);
  shape->setSize({0, 0});
  EXPECT_EQ(shape->maybeRebuildGeometry(), nullptr);
}

TEST(LiquidGlassItems, VisibilityScopesAndShapesWithoutALayer) {
  GlassScene scene(R"(
    Item {
      LiquidGlassLayer { width: 300; height: 200
        LiquidGlassVisibility { objectName: "scope"; factor: 0.5
          LiquidGlass { objectName: "shape"; width: 80; height: 30 } } }
      LiquidGlass { objectName: "stray"; width: 10; height: 10 }
    })");
  auto* shape = scene.find<LiquidGlass>("shape");
  shape->setFrame(frameOf(LiquidShape::oval(), 0.8));
  EXPECT_DOUBLE_EQ(shape->appearance().visibility, 0.4);
  scene.find<LiquidGlassVisibility>("scope")->setFactor(0);
  EXPECT_FALSE(shape->appearance().visible());
  EXPECT_EQ(shape->shadowVisibility(), 0);
  // A shape without a layer is a placement mistake: reported, never drawn.
  EXPECT_TRUE(scene.reports.contains(
      "while placing a glass shape:A LiquidGlass has no glass layer above it."));
  EXPECT_EQ(scene.find<LiquidGlass>("stray")->renderLink(), nullptr);
}

TEST(LiquidGlassItems, LiveFramesSettingsAndGlows) {
  GlassScene scene(R"(
    LiquidGlassLayer { objectName: "layer"; width: 300; height: 200
      LiquidGlass { objectName: "shape"; width: 80; height: 30 } })");
  auto* layer = scene.find<LiquidGlassLayer>("layer");
  auto* shape = scene.find<LiquidGlass>("shape");
  HalcyValueNotifier<LiquidGlassShapeFrame> frames(frameOf(LiquidShape::roundedRectangle(4)));
  shape->bindFrame(&frames);
  EXPECT_TRUE(shape->present());
  EXPECT_EQ(shape->shape(), LiquidShape::roundedRectangle(4));
  frames.setValue(frameOf(LiquidShape::oval()));
  EXPECT_EQ(shape->shape(), LiquidShape::oval());

  HalcyCounter channel;
  HalcyCounter glows;
  LiquidGlassSettings settings = LiquidGlassSettings::clear();
  std::optional<LiquidGlassGlow> glow;
  bool joined = true;
  layer->bindSources({&channel, [&] { return settings; }, [] { return LiquidField{}; },
                      [&] { return glow; }, &glows, [&] { return joined; }});
  EXPECT_EQ(layer->currentSettings(), LiquidGlassSettings::clear());
  EXPECT_EQ(shape->settings(), LiquidGlassSettings::clear());  // shapes follow without a frame
  EXPECT_TRUE(layer->joins());
  settings = LiquidGlassSettings::toolbarDark();
  channel.bump();
  EXPECT_EQ(shape->settings(), LiquidGlassSettings::toolbarDark());
  glow = LiquidGlassGlow{HalcyRoundedRect::fromRect(QRectF(0, 0, 10, 10), 2), {1, 1}, 2, 1, 0};
  glows.bump();
  EXPECT_FALSE(layer->setGlow(glow));  // already taken from the glows notifier
}

TEST(LiquidGlassItems, SharedTranslationsAndCompositorOffsets) {
  auto moved = [](double dx, double dy, double scale = 1) {
    QMatrix4x4 m;
    m.translate(dx, dy);
    m.scale(scale);
    return m;
  };
  struct Case {
    const char* name;
    std::vector<QMatrix4x4> from, to;
    std::optional<QPointF> translation;
  };
  const std::vector<Case> cases = {
      {"empty", {}, {}, QPointF()},
      {"uniform", {moved(0, 0), moved(10, 5)}, {moved(3, -2), moved(13, 3)}, QPointF(3, -2)},
      {"within 1e-6",
       {moved(0, 0), moved(10, 5)},
       {moved(3, -2), moved(13.0000005, 3)},
       QPointF(3, -2)},
      {"different amounts",
       {moved(0, 0), moved(10, 5)},
       {moved(3, -2), moved(14, 3)},
       std::nullopt},
      {"scaled", {moved(0, 0)}, {moved(3, 0, 1.5)}, std::nullopt},
      {"count differs", {moved(0, 0)}, {}, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LiquidGlassLayer::sharedTranslation(c.from, c.to), c.translation) << c.name;
  }
  LiquidGlassLayer layer;
  EXPECT_FALSE(layer.setCompositorTranslation(QPointF(1e-7, 0)));
  EXPECT_TRUE(layer.setCompositorTranslation(QPointF(2, 0)));
  EXPECT_EQ(layer.compositorTranslation(), QPointF(2, 0));
  // A shape whose transform squashes it flat is visible but not drawable.
  auto cache = std::make_shared<GeometryCache>();
  cache->shapes.emplace_back(LiquidGlassAppearance{}, nullptr, LiquidShape::oval(),
                             QRectF(0, 0, 10, 10));
  EXPECT_EQ(layer.classifyFrame({{nullptr, cache, moved(0, 0, 0)}}), GlassFrameState::empty);
  EXPECT_EQ(layer.classifyFrame({{nullptr, cache, moved(5, 5)}}), GlassFrameState::active);
}

TEST(LiquidGlassItems, PlanesShareOneBackdropKey) {
  GlassScene scene(R"(
    Item {
      GlassPlane {
        objectName: "plane"; width: 400; height: 300
        backdrop: page
        Item { id: page; objectName: "page"
          LiquidGlassLayer { objectName: "inside"; width: 10; height: 10 } }
        LiquidGlassLayer { objectName: "first"; width: 10; height: 10 }
        LiquidGlassLayer { objectName: "second"; width: 10; height: 10 }
        LiquidGlassLayer { objectName: "own"; read: LiquidGlassLayer.Own; width: 10; height: 10 }
        LiquidGlassLayer { objectName: "lifted"; read: LiquidGlassLayer.Lifted; width: 10; height: 10 }
      }
      LiquidGlassLayer { objectName: "alone"; width: 10; height: 10 }
    })");
  auto* plane = scene.find<GlassPlane>("plane");
  auto key = [&](const char* name) { return scene.find<LiquidGlassLayer>(name)->backdropKey(); };
  EXPECT_EQ(key("first"), plane->backdropKey());
  EXPECT_EQ(key("second"), plane->backdropKey());
  EXPECT_EQ(key("own"), nullptr);
  EXPECT_EQ(key("lifted"), nullptr);
  EXPECT_TRUE(scene.find<LiquidGlassLayer>("lifted")->blursOwnBackdrop());
  // Glass never reads a capture it lies in: it makes a group of its own.
  EXPECT_NE(key("inside"), nullptr);
  EXPECT_NE(key("inside"), plane->backdropKey());
  EXPECT_NE(key("alone"), nullptr);
  EXPECT_NE(key("alone"), plane->backdropKey());
  // Read again after the ancestors changed: a plane without a backdrop, a layer moved out, an
  // ancestor of a layer moved out.
  plane->setBackdrop(nullptr);
  EXPECT_EQ(key("inside"), plane->backdropKey());
  scene.find<QQuickItem>("first")->setParentItem(scene.root.get());
  EXPECT_NE(key("first"), plane->backdropKey());
  scene.find<QQuickItem>("page")->setParentItem(scene.root.get());
  EXPECT_NE(key("inside"), plane->backdropKey());
  scene.find<QQuickItem>("page")->setParentItem(plane);
  EXPECT_EQ(key("inside"), plane->backdropKey());
  // The key lives as long as the plane, whatever it holds.
  GlassBackdropKey* kept = plane->backdropKey();
  scene.find<QQuickItem>("page")->setParentItem(nullptr);
  EXPECT_EQ(plane->backdropKey(), kept);
}

// What a menu's glass reads over its plane's capture: everything painted before it on the way up,
// outer levels first and by z on each level; the backdrop (and what holds it) is captured already.
TEST(LiquidGlassItems, APlaneListsWhatIsPaintedBeneathAnItemUpToIt) {
  GlassScene scene(R"(
    Item {
      GlassPlane {
        objectName: "plane"; width: 400; height: 300
        backdrop: page
        Item { objectName: "holder"; Item { id: page; objectName: "page" } }
        Item { objectName: "lowered"; z: -1 }
        Item { objectName: "entry"
          Item { objectName: "scrim" }
          Item { objectName: "vessel"
            Item { objectName: "raised"; z: 2 }
            Item { objectName: "preview" }
            Item { objectName: "menu"; Item { objectName: "inMenu" } }
            Item { objectName: "above" } } }
        Item { objectName: "later" }
      }
      Item { objectName: "outside" }
    })");
  auto* plane = scene.find<GlassPlane>("plane");
  const auto names = [&](const char* from) {
    QStringList list;
    for (QQuickItem* item : plane->paintedBeneath(scene.find<QQuickItem>(from)))
      list << item->objectName();
    return list;
  };
  EXPECT_EQ(names("menu"), QStringList({"lowered", "scrim", "preview"}));
  EXPECT_EQ(names("inMenu"), QStringList({"lowered", "scrim", "preview"}));
  EXPECT_EQ(names("raised"), QStringList({"lowered", "scrim", "preview", "menu", "above"}));
  EXPECT_TRUE(names("outside").isEmpty());
}

TEST(LiquidGlassItems, MemberClipAndCompositionProbe) {
  GlassScene scene(R"(
    Item {
      Item { objectName: "fader"; opacity: 0.5
        Item { LiquidGlassLayer { objectName: "layer"; x: 100; y: 100; width: 100; height: 40
          Rectangle { x: -20; y: -20; width: 10; height: 10; color: "red" }
          Rectangle { x: -60; y: 0; width: 10; height: 10; color: "blue" } } } }
    })");
  auto* layer = scene.find<LiquidGlassLayer>("layer");
  EXPECT_EQ(layer->clipRect(), QRectF(QPointF(-24, -24), QPointF(124, 64)));
  const QImage image = scene.window->grabWindow();
  EXPECT_GT(image.pixelColor(85, 85).red(), 200);  // inside the reach
  EXPECT_LT(std::abs(image.pixelColor(85, 85).green() - 128), 10);
  EXPECT_EQ(image.pixelColor(45, 105), QColor(Qt::white));  // beyond it

  auto* fader = scene.find<QQuickItem>("fader");
  GlassCompositionProbe probe;
  struct Case {
    double opacity;
    bool seeded;
  };
  for (const Case& c :
       {Case{0.5, true}, Case{0, false}, Case{1, false}, Case{0.999, false}, Case{0.99, true}}) {
    fader->setOpacity(c.opacity);
    probe.syncOpacity(layer);
    EXPECT_EQ(probe.seeding(), c.seeded) << c.opacity;
  }
  EXPECT_EQ(GlassCompositionProbe::alphaOf(std::nan("")), 255);
  EXPECT_EQ(GlassCompositionProbe::alphaOf(0.5), 128);
}

TEST(LiquidGlassItems, AnAncestorsOpacitySeedsTheFrameItChangesIn) {
  LayerScene scene;
  if (!scene.gpu()) GTEST_SKIP() << "liquid glass runs on the GPU scene graphs";
  ASSERT_TRUE(scene.settle());
  ASSERT_TRUE(scene.renderFrames(2));
  EXPECT_FALSE(scene.layer->renderedFrame().seeded);
  const int polishes = scene.layer->polishCount();
  auto* flick = scene.find<QQuickItem>("flick");
  // The compositing turn reads the change; the frame it draws carries it, without a repaint.
  // (Two frames: the first to swap may have been synced before the change.)
  flick->setOpacity(0.5);
  ASSERT_TRUE(scene.renderFrames(2));
  EXPECT_TRUE(scene.layer->renderedFrame().seeded);
  flick->setOpacity(1);
  ASSERT_TRUE(scene.renderFrames(2));
  EXPECT_FALSE(scene.layer->renderedFrame().seeded);
  EXPECT_EQ(scene.layer->polishCount(), polishes);

  // Under a translucent item that an ancestor moved into, and back out of it.
  QQuickItem fader(scene.root.get());
  fader.setOpacity(0.5);
  flick->setParentItem(&fader);
  ASSERT_TRUE(scene.renderFrames(2));
  EXPECT_TRUE(scene.layer->renderedFrame().seeded);
  flick->setParentItem(scene.root.get());
  ASSERT_TRUE(scene.renderFrames(2));
  EXPECT_FALSE(scene.layer->renderedFrame().seeded);
  // Another glass layer in between ends the walk: its own group is its business.
  auto* between = new LiquidGlassLayer(&fader);
  flick->setParentItem(between);
  ASSERT_TRUE(scene.renderFrames(2));
  EXPECT_FALSE(scene.layer->renderedFrame().seeded);
  flick->setParentItem(scene.root.get());
  delete between;
}

TEST(LiquidGlassItems, ScrollingAnAncestorEncodesNothingAgain) {
  LayerScene scene;
  if (!scene.gpu()) GTEST_SKIP() << "liquid glass runs on the GPU scene graphs";
  ASSERT_TRUE(runUntil([&] { return scene.layer->snapshot() && scene.layer->encodeCount() >= 1; }));
  const GlassFrameSnapshotPtr first = scene.layer->snapshot();
  EXPECT_EQ(first->state, GlassFrameState::active);
  EXPECT_EQ(first->shapes.count, 2);
  // The rows sit in the layer's own coordinates: shape a's centre (60, 30).
  const double dpr = scene.window->effectiveDevicePixelRatio();
  EXPECT_NEAR(first->shapes.shapeRows[8], 60 * dpr, 1e-4);
  ASSERT_TRUE(scene.settle());
  const GlassFrameSnapshotPtr resting = scene.layer->snapshot();
  const int encodes = scene.layer->encodeCount();
  const int polishes = scene.layer->polishCount();

  auto* flick = scene.find<QQuickItem>("flick");
  flick->setProperty("contentY", 37);
  ASSERT_TRUE(runUntil([&] { return scene.layer->mapToScene(QPointF()).y() == 3; }));
  ASSERT_TRUE(scene.renderFrames(4));
  EXPECT_EQ(scene.layer->encodeCount(), encodes);
  EXPECT_EQ(scene.layer->snapshot(), resting);
  EXPECT_EQ(scene.layer->polishCount(), polishes);
  EXPECT_EQ(scene.layer->compositorTranslation(), QPointF());
  EXPECT_NEAR(resting->shapes.shapeRows[8], 60 * dpr, 1e-4);
}

TEST(LiquidGlassItems, UniformMovesFollowWithoutEncodingOthersEncodeAgain) {
  LayerScene scene;
  if (!scene.gpu()) GTEST_SKIP() << "liquid glass runs on the GPU scene graphs";
  ASSERT_TRUE(scene.settle());
  const double dpr = scene.window->effectiveDevicePixelRatio();
  int encodes = scene.layer->encodeCount();

  // Both shapes slide together: the compositor follows, nothing is encoded.
  scene.find<QQuickItem>("row")->setX(5);
  ASSERT_TRUE(runUntil([&] { return scene.layer->compositorTranslation() == QPointF(5, 0); }));
  EXPECT_TRUE(runUntil(
      [&] { return scene.layer->renderedFrame().compositorTranslation == QPointF(5, 0); }));
  EXPECT_EQ(scene.layer->encodeCount(), encodes);

  // A repaint of a frame that only moved shifts the rows instead of encoding.
  scene.layer->requestPaint();
  ASSERT_TRUE(runUntil([&] { return scene.layer->reuseCount() == 1; }));
  EXPECT_EQ(scene.layer->encodeCount(), encodes);
  EXPECT_EQ(scene.layer->compositorTranslation(), QPointF());
  EXPECT_NEAR(scene.layer->snapshot()->shapes.shapeRows[8], (5 + 60) * dpr, 1e-4);

  // One moves alone: the frame is collected and encoded again.
  scene.b->setX(200);
  ASSERT_TRUE(runUntil([&] { return scene.layer->encodeCount() > encodes; }));
  EXPECT_NEAR(scene.layer->snapshot()->shapes.shapeRows[12 + 8], (5 + 200 + 50) * dpr, 1e-4);

  // Mixed appearances draw a matte with materials; equal ones again go back to analytic rows.
  scene.b->setFrame(frameOf(LiquidShape::roundedRectangle(8), 0.5));
  ASSERT_TRUE(
      runUntil([&] { return scene.renderer->last && scene.renderer->last->writeMaterials; }));
  scene.b->setFrame(frameOf(LiquidShape::roundedRectangle(8)));
  ASSERT_TRUE(runUntil([&] { return scene.layer->snapshot()->analytic; }));

  // A glow changes uniforms only.
  ASSERT_TRUE(scene.settle());
  encodes = scene.layer->encodeCount();
  const int polishes = scene.layer->polishCount();
  const LiquidGlassGlow glow{
      HalcyRoundedRect::fromRect(QRectF(0, 0, 100, 40), 8), {10, 10}, 6, 0.5, 0.2};
  EXPECT_TRUE(scene.layer->setGlow(glow));
  EXPECT_FALSE(scene.layer->setGlow(glow));
  ASSERT_TRUE(runUntil([&] { return scene.layer->renderedFrame().glow[9] == 0.2; }));
  EXPECT_EQ(scene.layer->polishCount(), polishes);
  EXPECT_EQ(scene.layer->encodeCount(), encodes);

  // A frame polished by a grab has no compositing turn of its own: the next turn still
  // follows a uniform move.
  scene.layer->requestPaint();
  scene.window->grabWindow();
  ASSERT_GT(scene.layer->polishCount(), polishes);
  const int grabbed = scene.layer->encodeCount();
  scene.find<QQuickItem>("row")->setX(12);
  ASSERT_TRUE(runUntil([&] { return scene.layer->compositorTranslation() == QPointF(7, 0); }));
  EXPECT_EQ(scene.layer->encodeCount(), grabbed);
}

TEST(LiquidGlassItems, HeldToAnalyticRowsAnIdleLayerRests) {
  LayerScene scene;
  if (!scene.gpu()) GTEST_SKIP() << "liquid glass runs on the GPU scene graphs";
  scene.layer->setEncodingPath(LiquidGlassLayer::EncodingPath::analytic);
  scene.layer->requestGeometryFrame();
  ASSERT_TRUE(runUntil([&] {
    return scene.layer->snapshot() && scene.layer->snapshot()->analytic &&
           scene.layer->restWatch().resting();
  }));
  ASSERT_TRUE(scene.renderFrames(2));
  const int encodes = scene.layer->encodeCount();
  const int polishes = scene.layer->polishCount();
  // Frames drawn for other reasons: the resting layer neither encodes nor polishes again.
  ASSERT_TRUE(scene.renderFrames(8));
  EXPECT_EQ(scene.layer->encodeCount(), encodes);
  EXPECT_EQ(scene.layer->polishCount(), polishes);
  EXPECT_TRUE(scene.layer->snapshot()->analytic);
  // A move ends the rest and still moves the rows.
  scene.b->setX(170);
  ASSERT_TRUE(runUntil([&] { return scene.layer->polishCount() > polishes; }));
  EXPECT_FALSE(scene.layer->restWatch().resting());
}

TEST(LiquidGlassItems, AShapeMovingAloneMovesItsRowsInPlace) {
  LayerScene scene;
  if (!scene.gpu()) GTEST_SKIP() << "liquid glass runs on the GPU scene graphs";
  // Analytic rows also at rest, as while a lens is dragged.
  scene.layer->setEncodingPath(LiquidGlassLayer::EncodingPath::analytic);
  scene.layer->requestGeometryFrame();
  ASSERT_TRUE(
      runUntil([&] { return scene.layer->snapshot() && scene.layer->snapshot()->analytic; }));
  ASSERT_TRUE(scene.renderFrames(3));
  const double dpr = scene.window->effectiveDevicePixelRatio();
  const int encodes = scene.layer->encodeCount();
  const GlassFrameSnapshotPtr before = scene.layer->snapshot();
  const std::vector<double> rowsBefore = before->shapes.shapeRows;

  for (int step = 1; step <= 4; ++step) {
    scene.b->setX(150 + 10 * step);
    ASSERT_TRUE(runUntil([&] { return scene.layer->moveCount() == step; })) << step;
    const GlassFrameSnapshotPtr now = scene.layer->snapshot();
    EXPECT_NEAR(now->shapes.shapeRows[12 + 8], (150 + 10 * step + 50) * dpr, 1e-4);
    // The other shape's row stays as it was.
    EXPECT_EQ(
        std::vector<double>(now->shapes.shapeRows.begin(), now->shapes.shapeRows.begin() + 12),
        std::vector<double>(rowsBefore.begin(), rowsBefore.begin() + 12));
  }
  EXPECT_EQ(scene.layer->encodeCount(), encodes);
  // Snapshots are filled again only once no one reads them: one held here stays as it was.
  EXPECT_EQ(before->shapes.shapeRows, rowsBefore);

  // Every recycled snapshot shows the appearances of its own frame, also after they changed.
  const LiquidGlassShapeFrame dimmed = frameOf(LiquidShape::roundedSuperellipse(12, 12), 0.5);
  scene.a->setFrame(dimmed);
  ASSERT_TRUE(runUntil([&] {
    const auto& appearances = scene.layer->snapshot()->appearances;
    return !appearances.empty() && appearances[0] == dimmed.appearance;
  }));
  for (int step = 1; step <= 4; ++step) {
    const int moved = scene.layer->polishCount();
    scene.b->setX(200 + 10 * step);
    ASSERT_TRUE(runUntil([&] { return scene.layer->polishCount() > moved; })) << step;
    const GlassFrameSnapshotPtr now = scene.layer->snapshot();
    ASSERT_EQ(now->appearances.size(), 2u);
    EXPECT_EQ(now->appearances[0], dimmed.appearance) << step;
  }

  // A new size is a new geometry: encoded again.
  const int moves = scene.layer->moveCount();
  const int sized = scene.layer->encodeCount();
  scene.b->setWidth(120);
  EXPECT_TRUE(runUntil([&] { return scene.layer->encodeCount() > sized; }));
  EXPECT_NEAR(scene.layer->snapshot()->shapes.shapeRows[12 + 1], 120 * dpr, 1e-4);
  EXPECT_EQ(scene.layer->moveCount(), moves);
}

TEST(LiquidGlassItems, AMatteOnThePassPixelsIsEncodedAgainWhenItMoves) {
  RendererShelf shelf;
  GlassScene scene(R"(
    Item { scale: 1.5; transformOrigin: Item.TopLeft
      LiquidGlassLayer { objectName: "layer"; x: 20; y: 20; width: 200; height: 100
        Item { objectName: "row"
          LiquidGlass { objectName: "a"; x: 10; y: 10; width: 60; height: 30 }
          LiquidGlass { objectName: "b"; x: 90; y: 10; width: 60; height: 30 } } } })");
  if (!scene.gpu()) GTEST_SKIP() << "liquid glass runs on the GPU scene graphs";
  auto* layer = scene.find<LiquidGlassLayer>("layer");
  scene.find<LiquidGlass>("a")->setFrame(frameOf(LiquidShape::oval()));
  scene.find<LiquidGlass>("b")->setFrame(frameOf(LiquidShape::oval()));
  // At rest the matte is drawn at the pass's scale, aligned to its pixels.
  ASSERT_TRUE(runUntil([&] {
    return layer->snapshot() && layer->restWatch().resting() && !layer->snapshot()->analytic;
  }));
  EXPECT_EQ(layer->encoder().matteDensity(), (std::pair{1.5, 1.5}));
  ASSERT_TRUE(layer->encoder().passPhase().has_value());
  const int encodes = layer->encodeCount();

  scene.find<QQuickItem>("row")->setX(4);
  ASSERT_TRUE(runUntil([&] { return layer->compositorTranslation() == QPointF(4, 0); }));
  layer->requestPaint();
  ASSERT_TRUE(runUntil([&] { return layer->encodeCount() > encodes; }));
  EXPECT_EQ(layer->reuseCount(), 0);
}

TEST(LiquidGlassItems, RendererIsMadeAfterTheFirstFrameOnce) {
  TestRendererFactory factory;
  factory.deferred = true;
  const int liveBefore = RecordingRenderer::live;
  {
    GlassScene scene(R"(
      LiquidGlassLayer { objectName: "layer"; width: 200; height: 100
        LiquidGlass { objectName: "shape"; width: 80; height: 30 } })");
    auto* layer = scene.find<LiquidGlassLayer>("layer");
    scene.find<LiquidGlass>("shape")->setFrame(frameOf(LiquidShape::oval()));
    if (!scene.gpu()) {
      // No GPU scene graph: no renderer is ever asked for, and no glass drawn.
      ASSERT_TRUE(scene.renderFrames(2));
      EXPECT_EQ(factory.creations, 0);
      EXPECT_FALSE(layer->rendererAttempted());
      return;
    }
    ASSERT_TRUE(runUntil([&] { return factory.creations == 1; }));
    EXPECT_FALSE(layer->glassActive());
    factory.waiting.front()(std::make_shared<RecordingRenderer>());
    factory.waiting.clear();
    ASSERT_TRUE(runUntil([&] { return layer->snapshot() != nullptr; }));
    EXPECT_TRUE(layer->glassActive());
    EXPECT_EQ(factory.creations, 1);
  }
  EXPECT_EQ(RecordingRenderer::live, liveBefore);

  {
    // The layer goes before its renderer arrives: the renderer is dropped on arrival.
    auto scene = std::make_unique<GlassScene>("LiquidGlassLayer { width: 200; height: 100 }");
    ASSERT_TRUE(runUntil([&] { return factory.creations == 2; }));
    scene.reset();
    factory.waiting.front()(std::make_shared<RecordingRenderer>());
    factory.waiting.clear();
    EXPECT_EQ(RecordingRenderer::live, liveBefore);
  }

  // A failed creation is not tried again.
  factory.deferred = false;
  factory.failing = true;
  GlassScene failed("LiquidGlassLayer { objectName: \"layer\"; width: 200; height: 100 }");
  ASSERT_TRUE(runUntil([&] { return factory.creations == 3; }));
  failed.find<LiquidGlassLayer>("layer")->requestPaint();
  ASSERT_TRUE(failed.renderFrames(3));
  EXPECT_EQ(factory.creations, 3);
  EXPECT_TRUE(failed.find<LiquidGlassLayer>("layer")->rendererAttempted());
  EXPECT_EQ(failed.find<LiquidGlassLayer>("layer")->renderer(), nullptr);
}

TEST(LiquidGlassItems, HiddenShapesLeaveAnIdleFrame) {
  LayerScene scene;
  if (!scene.gpu()) GTEST_SKIP() << "liquid glass runs on the GPU scene graphs";
  scene.a->setFrame(frameOf(LiquidShape::oval(), 0));
  scene.b->setFrame(frameOf(LiquidShape::oval(), 0));
  ASSERT_TRUE(runUntil([&] {
    return scene.layer->snapshot() && scene.layer->snapshot()->state == GlassFrameState::idle;
  }));
  EXPECT_EQ(scene.layer->encodeCount(), 0);
  EXPECT_EQ(scene.layer->classifyFrame({}), GlassFrameState::empty);

  // One shown again: it differs from the hidden one, so a matte is drawn; invalidated from
  // outside, it is encoded again.
  scene.a->setFrame(frameOf(LiquidShape::oval()));
  ASSERT_TRUE(
      runUntil([&] { return scene.layer->encodeCount() >= 1 && scene.layer->snapshot()->matte; }));
  EXPECT_EQ(scene.layer->snapshot()->state, GlassFrameState::active);
  const int encodes = scene.layer->encodeCount();
  GlassGeometryFlags::invalidations().bump();
  EXPECT_TRUE(runUntil([&] { return scene.layer->encodeCount() == encodes + 1; }));
}

// Holds on an item's root node of its own share Qt's one reference (each reference walks the
// item's whole subtree), and the last release keeps it while the window draws about a second
// more, so that glass made again within a menu's open finds it held.
TEST(LiquidGlassItems, EffectRootHoldsShareOneReferenceAndOutliveAReplacement) {
  GlassScene scene("Item { width: 400; height: 300; Item { objectName: \"page\" } }");
  auto referenced = [](QQuickItem* item) {
    const QQuickItemPrivate* d = QQuickItemPrivate::get(item);
    return d->extra.isAllocated() ? d->extra->effectRefCount : 0;
  };
  const auto frames = [&](int count) {
    for (int f = 0; f < count; ++f) ASSERT_TRUE(scene.renderFrames(1));
  };
  auto* page = scene.find<QQuickItem>("page");
  halcyHoldEffectRoot(page);
  halcyHoldEffectRoot(page);
  EXPECT_EQ(referenced(page), 1);
  halcyReleaseEffectRoot(page);
  halcyReleaseEffectRoot(page);
  frames(20);
  EXPECT_EQ(referenced(page), 1);
  // Held again while waiting: the wait ends and the reference stays.
  halcyHoldEffectRoot(page);
  frames(90);
  EXPECT_EQ(referenced(page), 1);
  halcyReleaseEffectRoot(page);
  EXPECT_TRUE(runUntil([&] {
    scene.window->update();
    return referenced(page) == 0;
  }));

  // Without a window there is no frame to wait for; a destroyed item takes its hold with it.
  auto loose = std::make_unique<QQuickItem>();
  halcyHoldEffectRoot(loose.get());
  halcyReleaseEffectRoot(loose.get());
  EXPECT_EQ(referenced(loose.get()), 0);
  auto gone = std::make_unique<QQuickItem>(scene.root.get());
  halcyHoldEffectRoot(gone.get());
  halcyReleaseEffectRoot(gone.get());
  gone.reset();
  frames(70);
  auto next = std::make_unique<QQuickItem>(scene.root.get());
  halcyHoldEffectRoot(next.get());
  EXPECT_EQ(referenced(next.get()), 1);
  halcyReleaseEffectRoot(next.get());
  next.reset();
}

TEST(LiquidGlassProbe, FailsAtOnceWithoutAGpuAndChecksEveryProgram) {
  GlassScene scene("Item {}");
  int probes = 0;
  const LiquidCapability::Probe probe = liquidGlassProbe(scene.window.get());
  LiquidCapability capability([&](auto done) {
    ++probes;
    probe(std::move(done));
  });
  capability.precache();
  capability.precache();
  EXPECT_TRUE(capability.isResolved());
  EXPECT_EQ(probes, 1);
  if (!scene.gpu()) {
    EXPECT_FALSE(capability.value());
    EXPECT_EQ(
        capability.failureReason(),
        QStringLiteral("Unsupported operation: the graphics API software is not GPU-accelerated."));
    return;
  }
  EXPECT_TRUE(capability.value()) << capability.failureReason().value_or(QString()).toStdString();

  // A program that is not there: a failed probe that says which.
  const QString missing =
      ShaderKeys::shadersRoot() + QStringLiteral("build/shaderbundles/missing.frag.qsb");
  LiquidCapability lacking(
      liquidGlassProbe(scene.window.get(), liquidGlassProgramKeys() << missing));
  lacking.precache();
  EXPECT_FALSE(lacking.value());
  EXPECT_EQ(lacking.failureReason(), QStringLiteral("the program %1 is missing").arg(missing));
  // A bundle that is not there: the matte renderer cannot be made, and the probe says why.
  const QString nowhere =
      ShaderKeys::shadersRoot() + QStringLiteral("build/shaderbundles/nowhere.shaderbundle");
  LiquidCapability bundleless(
      liquidGlassProbe(scene.window.get(), liquidGlassProgramKeys(), nowhere));
  bundleless.precache();
  EXPECT_FALSE(bundleless.value());
  EXPECT_EQ(
      bundleless.failureReason(),
      QStringLiteral("the matte renderer could not be made: Unable to load the shader bundle %1.")
          .arg(nowhere));
  // Every program the layers draw with is there, of its stage, with the layout's block.
  for (const QString& key : liquidGlassProgramKeys())
    EXPECT_EQ(liquidGlassProgramFault(key), std::nullopt) << key.toStdString();
}
