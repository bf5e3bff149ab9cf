// The glass host on a real window: flat surfaces, bodies, shadows and glows drawn as
// scene-graph nodes and sampled; frames pushed on the host's schedule.

#include "halcy/glass/glass_channel.h"
#include "halcy/glass/glass_host.h"
#include "halcy/glass/glass_layer.h"
#include "halcy/glass/glass_outline.h"
#include "halcy/glass/glass_scope.h"
#include "halcy/live/frame_scheduler.h"
#include "halcy/tests/quick_frames.h"

#include <QImage>
#include <QQuickWindow>

#include <gtest/gtest.h>

using namespace halcy;

namespace {

// Members are destroyed in reverse order, so the host goes before the scope and the scope before
// the window. setParentItem sets only the visual parent and gives no ownership, so these items can
// be plain members.
struct GlassWindow {
  QQuickWindow window;
  HalcyGlassScope scope;
  // The listenables outlive the host that listens to them.
  HalcyCounter frames;
  HalcyCounter glows;
  HalcyGlassHost host;
  std::vector<HalcyGlassSurface> surfaces;
  HalcyGlassOutlinePtr outline;

  explicit GlassWindow(QColor background, QColor glass) {
    window.setColor(background);
    window.resize(200, 120);
    scope.setParentItem(window.contentItem());
    scope.setSize({200, 120});
    HalcyGlassSurface surface;
    surface.kind = HalcyGlassKind::button;
    surface.shape = HalcyRoundedRect::fromRect({20, 20, 160, 80}, 20);
    surface.color = glass;
    surfaces = {surface};
    host.setParentItem(&scope);
    host.setSize({200, 120});
    // The closure builds a frame from the current members at each call. A test therefore edits
    // surfaces or outline in place and then bumps a counter to tell the host: frames for a changed
    // frame, glows for a change of glow alone.
    host.setFrames([this] { return HalcyGlassFrame(surfaces, outline); }, &frames, &glows);
    window.show();
    EXPECT_TRUE(halcy::testing::runUntil([this] { return window.isExposed(); }));
    settle();
  }

  // Returns a reference into the vector, which push_back can invalidate. Fetch it again after
  // adding a surface instead of keeping it.
  HalcyGlassSurface& surface() { return surfaces.front(); }

  // The border is looked up by surface kind, and the default matches the kind the constructor
  // gives its surface. Setting the painter is followed by a settle, so the next grab shows the
  // border.
  void bordered(const HalcyBorderSide& side, HalcyGlassKind kind = HalcyGlassKind::button) {
    scope.setPainter(GlassBuiltInPainter().copyWith(
        HalcyGlassTier::flat, HalcySurfaceBorders().copyWith({{kind, side}})));
    settle();
  }

  // Waits for a pending build only. A change that was pushed without a build leaves nothing to
  // wait for here.
  void settle() {
    EXPECT_TRUE(halcy::testing::runUntil([this] { return !host.buildPending(); }));
  }
  void bump() {
    frames.bump();
    settle();
  }
  QImage grab() { return window.grabWindow(); }
};

// Compares red, green and blue but not alpha. The default tolerance of 3 absorbs the rounding of
// 8-bit blending.
void expectNear(QRgb actual, QColor expected, const char* where, int tolerance = 3) {
  EXPECT_NEAR(qRed(actual), expected.red(), tolerance) << where;
  EXPECT_NEAR(qGreen(actual), expected.green(), tolerance) << where;
  EXPECT_NEAR(qBlue(actual), expected.blue(), tolerance) << where;
}

// A scheduler whose phases the test moves, installed for one test.
struct OwnScheduler {
  // The first function runs a task at once and the second does nothing, so the phases move only
  // when the test calls beginTicking, drain and endFrame.
  HalcyFrameScheduler scheduler{[](HalcyFrameScheduler::Task task) { task(); }, [] {}};
  OwnScheduler() { HalcyFrameScheduler::setInstance(&scheduler); }
  ~OwnScheduler() { HalcyFrameScheduler::setInstance(nullptr); }
};

}  // namespace

TEST(HalcyGlassHostItem, FlatSurfaceInDarkAndLight) {
  struct Case {
    const char* name;
    QColor background, glass, blended;
  };
  // The blended colours are source-over results. White at alpha 128 over black gives 128. Over
  // white, alpha 64 leaves 255 × 191/255 = 191 in red and green, and blue adds 64 × 64/255, about
  // 16, for 207.
  for (const Case& c : {Case{"dark", Qt::black, QColor(255, 255, 255, 128), QColor(128, 128, 128)},
                        Case{"light", Qt::white, QColor(0, 0, 64, 64), QColor(191, 191, 207)}}) {
    GlassWindow glass(c.background, c.glass);
    // An alignment of -1 puts all 4 px inside the shape, so the left band covers x 20 to 24 and
    // the bottom one y 96 to 100. That is why x 21 and y 97 are red while x 26 is body again.
    glass.bordered(HalcyBorderSide{Qt::red, 4, HalcyBorderStyle::solid, -1});
    const QImage image = glass.grab();
    expectNear(image.pixel(100, 60), c.blended, c.name);       // the body
    expectNear(image.pixel(10, 60), c.background, c.name);     // beside it
    // The corner arc has its centre at (40, 40) and radius 20. This pixel lies about 25 px from
    // that centre, so it is outside the arc though inside the bounding box.
    expectNear(image.pixel(22, 22), c.background, c.name);     // cut off by the round corner
    expectNear(image.pixel(21, 60), QColor(Qt::red), c.name);  // the inside border band
    expectNear(image.pixel(100, 97), QColor(Qt::red), c.name);
    expectNear(image.pixel(26, 60), c.blended, c.name);  // past the band
    // The round edge is smoothed: a pixel the arc cuts is between the band and the background.
    const QColor edge = image.pixelColor(25, 25);
    EXPECT_NE(edge.rgb(), c.background.rgb()) << c.name;
    EXPECT_NE(edge.rgb(), QColor(Qt::red).rgb()) << c.name;
  }
}

TEST(HalcyGlassHostItem, FramesArePushedAndOnlyChangesRepaint) {
  GlassWindow glass(Qt::black, QColor(255, 255, 255, 128));
  // Three counts tell the kinds of work apart: rebuilds for a new structure, repaints for changed
  // drawing, and the channel version for each push, even of an equal frame.
  const int rebuilds = glass.host.rebuilds();
  const int repaints = glass.host.repaints();
  const auto version = glass.host.channel()->version();
  glass.bump();  // the same frame again: pushed, nothing to draw anew
  EXPECT_EQ(glass.host.rebuilds(), rebuilds);
  EXPECT_EQ(glass.host.repaints(), repaints);
  EXPECT_EQ(glass.host.channel()->version(), version + 1);

  glass.surface().color = QColor(0, 255, 0);
  // The left edge moves from x 20 to 40 while the right edge stays at 180, so x 30 shows whether
  // the old drawing was really replaced.
  glass.surface().shape = HalcyRoundedRect::fromRect({40, 20, 140, 80}, 20);
  glass.bump();
  EXPECT_EQ(glass.host.rebuilds(), rebuilds);  // same structure
  EXPECT_EQ(glass.host.repaints(), repaints + 1);
  ASSERT_TRUE(halcy::testing::runUntil([&] { return qGreen(glass.grab().pixel(100, 60)) > 250; }));
  expectNear(glass.grab().pixel(30, 60), Qt::black, "the old left edge");

  glass.surface().glass = false;  // a fill now: a new structure
  glass.bump();
  EXPECT_EQ(glass.host.rebuilds(), rebuilds + 1);
}

TEST(HalcyGlassHostItem, NotificationsOfOneTickSyncOnceAfterTheTickers) {
  GlassWindow glass(Qt::black, QColor(255, 255, 255, 128));
  OwnScheduler own;
  {
    const auto version = glass.host.channel()->version();
    const auto glowPushes = glass.host.channel()->glows()->value();
    int heard = 0;
    // The listener counts full pushes. Glow pushes have their own counter, which is compared
    // separately below.
    const auto id = glass.host.channel()->changes()->addListener([&heard] { ++heard; });

    // A frame and a glow in one tick: one full push after the tickers.
    own.scheduler.beginTicking();
    glass.frames.bump();
    glass.glows.bump();
    // During the ticking phase a bump only marks the host. Pushing here would send a frame that
    // later tickers of the same tick could still change.
    EXPECT_EQ(glass.host.channel()->version(), version);
    own.scheduler.drain();
    EXPECT_EQ(glass.host.channel()->version(), version + 1);
    EXPECT_EQ(heard, 1);
    // The full push already carries the glow, so the glow counter must not move as well.
    EXPECT_EQ(glass.host.channel()->glows()->value(), glowPushes);
    own.scheduler.endFrame();

    // A glow alone: only the glow listeners hear of it.
    own.scheduler.beginTicking();
    glass.glows.bump();
    own.scheduler.drain();
    own.scheduler.endFrame();
    // A push for a glow alone still advances the version, although the listeners to full changes
    // are not called.
    EXPECT_EQ(glass.host.channel()->version(), version + 2);
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(glass.host.channel()->glows()->value(), glowPushes + 1);

    // A new structure in a tick cannot be pushed: it waits for the polish.
    const int rebuilds = glass.host.rebuilds();
    // Adding a surface changes the structure, even though the new one equals the first. push_back
    // accepts a reference to an element of its own vector.
    glass.surfaces.push_back(glass.surface());
    own.scheduler.beginTicking();
    glass.frames.bump();
    own.scheduler.drain();
    own.scheduler.endFrame();
    EXPECT_TRUE(glass.host.buildPending());
    glass.settle();
    EXPECT_EQ(glass.host.rebuilds(), rebuilds + 1);
    // The listener captures a local by reference and the channel outlives this block, so it has to
    // be removed before the block ends.
    glass.host.channel()->changes()->removeListener(id);
  }
}

TEST(HalcyGlassHostItem, TouchGlowLightsTheSurfaceUnderThePointer) {
  GlassWindow glass(Qt::black, QColor(40, 40, 40));
  const QImage dark = glass.grab();
  // The wash is 0 here, so all the light comes from the spot of radius 30 round (40, 50). The
  // sample at x 55 is halfway out, and the one at x 12 is within the radius but outside the shape,
  // which starts at x 20.
  glass.surface().glow = HalcyGlassGlow{0, {40, 50}, 30, 1.14};
  glass.glows.bump();
  glass.settle();
  const QImage lit = glass.grab();
  EXPECT_GT(qRed(lit.pixel(40, 50)), qRed(dark.pixel(40, 50)) + 100);  // under the pointer
  EXPECT_GT(qRed(lit.pixel(40, 50)), qRed(lit.pixel(55, 50)));         // fading away from it
  expectNear(lit.pixel(120, 50), QColor(40, 40, 40), "far from the pointer");
  expectNear(lit.pixel(12, 50), Qt::black, "the spot stays inside the shape");

  // It follows the pointer.
  glass.surface().glow->center = {120, 50};
  glass.glows.bump();
  glass.settle();
  const QImage moved = glass.grab();
  EXPECT_GT(qRed(moved.pixel(120, 50)), 140);
  expectNear(moved.pixel(40, 50), QColor(40, 40, 40), "where it was");

  // A wash lights the whole shape.
  glass.surface().glow = HalcyGlassGlow{0.25, {0, 0}, 0, 0};
  glass.glows.bump();
  glass.settle();
  expectNear(glass.grab().pixel(150, 70), QColor(94, 94, 94), "washed");
}

TEST(HalcyGlassHostItem, FusedBodyWithShadowAndBorder) {
  GlassWindow glass(Qt::white, QColor(0, 0, 255, 128));
  // Copied before the shadow is set, so only the first surface carries one.
  HalcyGlassSurface second = glass.surface();
  glass.surface().shape = HalcyRoundedRect::fromRect({20, 20, 80, 50}, 16);
  second.shape = HalcyRoundedRect::fromRect({80, 40, 80, 50}, 16);
  glass.surface().shadows = std::vector<HalcyBoxShadow>{{QColor(0, 0, 0, 255), {0, 12}, 0, 0}};
  glass.surfaces.push_back(second);
  // The outline joins both boxes, which overlap from x 80 to 100 and y 40 to 70. At (85, 52) the
  // glass must be blended once, giving red 127; drawing the boxes separately would darken it to
  // about 63.
  glass.outline = halcyGlassContainerOutline({glass.surface().shape, second.shape});
  glass.host.setMode(HalcyGlassMode::body);
  // This call settles the host, so the shapes, outline and mode have to be in place before it. An
  // alignment of 0 centres the 2 px border on the edge, from y 19 to 21 at the top.
  glass.bordered(HalcyBorderSide{Qt::red, 2, HalcyBorderStyle::solid, 0});

  QImage image = glass.grab();
  const QColor body(127, 127, 255);
  expectNear(image.pixel(50, 45), body, "the first box");
  expectNear(image.pixel(120, 65), body, "the second box");
  expectNear(image.pixel(85, 52), body, "where they meet, nothing of the shadow");
  // The first box ends at y 70 and its shadow, moved down by 12, at y 82, so y 75 shows the shadow
  // alone.
  expectNear(image.pixel(50, 75), Qt::black, "the sharp shadow under the first box");
  expectNear(image.pixel(180, 20), Qt::white, "away from the body");
  expectNear(image.pixel(50, 20), Qt::red, "the border on the edge", 40);

  // Blurred: soft outside, fading with distance, still nothing inside.
  glass.surface().shadows = std::vector<HalcyBoxShadow>{{QColor(0, 0, 0, 255), {0, 0}, 16, 0}};
  glass.bump();
  image = glass.grab();
  expectNear(image.pixel(50, 45), body, "inside a blurred shadow");
  // These samples lie 4 and 15 px below the first box. At x 50 they are also clear of the second
  // box, which starts at x 80.
  const int near = qRed(image.pixel(50, 74));
  const int far = qRed(image.pixel(50, 85));
  EXPECT_LT(near, far);
  EXPECT_LT(far, 255);
  expectNear(image.pixel(50, 110), Qt::white, "three sigmas past the edge", 6);
}

TEST(HalcyGlassHostItem, LayerTakesItsSurfacesAsRecords) {
  QQuickWindow window;
  window.setColor(Qt::black);
  window.resize(200, 120);
  HalcyGlassLayer layer;
  layer.setParentItem(window.contentItem());
  layer.setSize({200, 120});
  layer.setSurfaces({
      QVariantMap{{"kind", "bar"},
                  {"x", 10},
                  {"y", 10},
                  {"width", 80},
                  {"height", 40},
                  {"radius", 20},
                  {"color", "#808080"},
                  {"dark", true}},
      QVariantMap{{"kind", "button"},
                  {"x", 110},
                  {"y", 10},
                  {"width", 80},
                  {"height", 40},
                  {"radius", 8},
                  {"color", "#ff0000"},
                  {"opacity", 0.5},
                  {"glow", QVariantMap{{"x", 150}, {"y", 30}, {"radius", 20}, {"spot", 2}}}},
  });
  window.show();
  ASSERT_TRUE(
      halcy::testing::runUntil([&] { return window.isExposed() && !layer.buildPending(); }));
  const QImage image = window.grabWindow();
  expectNear(image.pixel(50, 30), QColor(128, 128, 128), "the bar");
  expectNear(image.pixel(120, 45), QColor(128, 0, 0), "the button at half opacity");
  // The button's red has no green of its own, so green here can only come from the glow.
  EXPECT_GT(qGreen(image.pixel(150, 30)), 100);  // the spot under the glow's centre
  expectNear(image.pixel(100, 80), Qt::black, "nothing else");
  EXPECT_EQ(HalcyGlassLayer::surfaceOf(layer.surfaces().front().toMap()).kind, HalcyGlassKind::bar);
}

TEST(HalcyGlassHostItem, ClippedByAnOffsetParent) {
  QQuickWindow window;
  window.setColor(Qt::black);
  window.resize(200, 120);
  // The clip and the layer are children on the stack. Each is declared after its parent and so
  // destroyed first, which takes it out of the parent before the parent deletes its children.
  QQuickItem clip(window.contentItem());
  clip.setPosition({60, 40});
  clip.setSize({80, 40});
  clip.setClip(true);
  HalcyGlassLayer layer(&clip);
  // The layer starts at the clip's origin and would reach (260, 160) in the window. Both black
  // samples lie within that area, so only the clip, which ends at (140, 80), keeps them dark.
  layer.setSize({200, 120});
  layer.setSurfaces(
      {QVariantMap{{"x", 0}, {"y", 0}, {"width", 200}, {"height", 120}, {"color", "#00ff00"}}});
  window.show();
  ASSERT_TRUE(
      halcy::testing::runUntil([&] { return window.isExposed() && !layer.buildPending(); }));
  const QImage image = window.grabWindow();
  expectNear(image.pixel(62, 42), Qt::green, "inside the clip, at its corner");
  expectNear(image.pixel(138, 78), Qt::green, "inside the clip, at the far corner");
  expectNear(image.pixel(145, 60), Qt::black, "right of the clip");
  expectNear(image.pixel(100, 85), Qt::black, "below the clip");
}

TEST(HalcyGlassHostItem, HostMadeInAShownWindowFollowsFramesAndHoldsItsContent) {
  GlassWindow glass(Qt::black, QColor(255, 255, 255, 128));
  HalcyCounter frames;
  // Made with a parent already on screen: no scene change reaches it.
  auto* late = new HalcyGlassHost(&glass.scope);
  late->setSize({120, 60});
  late->setFrames([&glass] { return HalcyGlassFrame(glass.surfaces, nullptr); }, &frames);
  // The channel may not exist yet, so the condition tests the pointer first. Later lines use it
  // without a check.
  ASSERT_TRUE(halcy::testing::runUntil([&] { return late->channel() && !late->buildPending(); }));
  const auto version = late->channel()->version();
  frames.bump();
  ASSERT_TRUE(halcy::testing::runUntil([&] { return late->channel()->version() > version; }));

  // The content fills the host above its glass, and follows its size.
  QQuickItem content;
  late->setContent(&content);
  EXPECT_EQ(content.parentItem(), late);
  EXPECT_EQ(content.size(), QSizeF(120, 60));
  late->setSize({140, 60});
  EXPECT_EQ(content.width(), 140);
  // Clearing the content only detaches it. The item stays with the test, which still reads its
  // parent afterwards.
  late->setContent(nullptr);
  EXPECT_EQ(content.parentItem(), nullptr);
  // Deleted here because the host listens to the local counter, which is destroyed before the
  // window and its scope.
  delete late;
}
