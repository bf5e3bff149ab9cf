// A window set up for liquid glass warms what a first menu, sheet and flight draw: after its
// first frame, off screen, piece by piece while it rests, on the GPU scene graphs; nothing on the
// software one.

#include "halcy/liquid_tier/first_draw_warmup.h"
#include "halcy/glass/glass_scope.h"
#include "halcy/glass/glass_tier.h"
#include "halcy/liquid/glass_plane.h"
#include "halcy/liquid/liquid_glass_layer.h"
#include "halcy/liquid_tier/liquid_tier_install.h"
#include "halcy/live/first_content.h"
#include "halcy/tests/quick_frames.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

using namespace halcy;
using halcy::testing::runFor;
using halcy::testing::runUntil;

namespace {

bool gpuScene(const QQuickWindow& window) {
  return QSGRendererInterface::isApiRhiBased(window.rendererInterface()->graphicsApi());
}

// Pieces wait for the window to rest; one that draws frame after frame still gets them all.
// The window as the app makes it: its size, and the liquid tier with its warm-up installed.
HalcyFirstDrawWarmup* installedIn(QQuickWindow& window) {
  window.resize(320, 240);
  halcyInstallLiquidTier(&window);
  return HalcyFirstDrawWarmup::of(&window);
}

TEST(HalcyFirstDrawWarmup, DrawsEveryPieceAfterTheFirstFrameAndOnlyOnTheGpuSceneGraphs) {
  for (const bool busy : {false, true}) {
    SCOPED_TRACE(busy ? "a window that never rests" : "a resting window");
    QQuickWindow window;
    HalcyFirstDrawWarmup* warmup = installedIn(window);
    ASSERT_TRUE(warmup);
    // Installing again keeps the one warm-up.
    EXPECT_EQ(HalcyFirstDrawWarmup::install(&window), warmup);
    // Nothing before the window has shown a frame.
    runFor(50);
    EXPECT_EQ(window.contentItem()->childItems().size(), 0);
    EXPECT_EQ(warmup->firstMountFrame(), -1);

    QTimer frames;
    QObject::connect(&frames, &QTimer::timeout, &window, [&] { window.update(); });
    if (busy) frames.start(5);
    window.show();
    ASSERT_TRUE(runUntil([&] { return warmup->finished(); }, 60000));
    if (gpuScene(window)) {
      EXPECT_EQ(warmup->drawn(), HalcyFirstDrawWarmup::pieceNames());
      EXPECT_GE(warmup->firstMountFrame(), 1);
    } else {
      EXPECT_TRUE(warmup->drawn().isEmpty());
      EXPECT_EQ(warmup->firstMountFrame(), -1);
    }
    // It leaves nothing behind in the window.
    EXPECT_EQ(window.contentItem()->childItems().size(), 0);
  }
}

// A start's rows first: nothing is mounted while the window's first content is still to come.
TEST(HalcyFirstDrawWarmup, WaitsForTheWindowsFirstContent) {
  QQuickWindow window;
  HalcyFirstDrawWarmup* warmup = installedIn(window);
  ASSERT_TRUE(warmup);
  QObject rows;
  HalcyFirstContent::of(&window)->hold(&rows);
  window.show();
  // Longer than the window takes to rest.
  runFor(500);
  if (!gpuScene(window)) GTEST_SKIP() << "the software scene graph warms nothing";
  EXPECT_EQ(warmup->firstMountFrame(), -1);
  EXPECT_EQ(window.contentItem()->childItems().size(), 0);
  HalcyFirstContent::of(&window)->release(&rows);
  window.update();
  ASSERT_TRUE(runUntil([&] { return warmup->finished(); }, 60000));
  EXPECT_EQ(warmup->drawn(), HalcyFirstDrawWarmup::pieceNames());
}

TEST(HalcyFirstDrawWarmup, AWindowThatNeverShowsMountsNothing) {
  QQuickWindow window;
  halcyInstallLiquidTier(&window);
  runFor(100);
  HalcyFirstDrawWarmup* warmup = HalcyFirstDrawWarmup::of(&window);
  ASSERT_TRUE(warmup);
  EXPECT_FALSE(warmup->finished());
  EXPECT_EQ(warmup->firstMountFrame(), -1);
  EXPECT_EQ(window.contentItem()->childItems().size(), 0);
}

// A scope fixed to flat glass loads nothing; the first that may choose liquid glass loads it once
// for the process: once the capability holds, liquid glass's pieces go ahead of the flat ones
// still to come, its menus drawn on the window's plane (their glass captures its page), then the
// renderer's programs while the window is idle. The software scene graph draws none of it.
TEST(HalcyFirstDrawWarmup, TheFirstScopeThatMayChooseLiquidGlassWarmsItInItsWindow) {
  QQuickWindow window;
  HalcyFirstDrawWarmup* warmup = installedIn(window);
  ASSERT_TRUE(warmup);
  // Each of the programs waits for the window to rest only briefly here.
  warmup->setProgramIdle(std::chrono::milliseconds(20));
  // As the app's frame holds its overlay: the theme's glass scope above a plane over the page.
  auto* flat = new GlassAdaptiveScope(window.contentItem());
  flat->configure(GlassBuiltInPainter(), HalcyGlassTier::flat);
  auto* plane = new GlassPlane(flat);
  plane->setSize({320, 240});
  auto* page = new QQuickItem(plane);
  page->setSize({320, 240});
  plane->setBackdrop(page);
  window.show();
  ASSERT_TRUE(runUntil([&] { return warmup->finished(); }, 60000));
  EXPECT_FALSE(halcyLiquidCapability().isResolved());
  EXPECT_EQ(warmup->drawn(), gpuScene(window) ? HalcyFirstDrawWarmup::pieceNames() : QStringList());

  const int captures = LiquidGlassLayer::backdropCaptureRenders;
  auto* liquid = new GlassAdaptiveScope(window.contentItem());
  liquid->configure(GlassBuiltInPainter(), HalcyGlassTier::liquid);
  plane->setParentItem(liquid);
  ASSERT_TRUE(runUntil([&] { return halcyLiquidCapability().isResolved(); }, 60000));
  if (!gpuScene(window)) {
    EXPECT_FALSE(halcyLiquidCapability().value());
    runFor(300);
    EXPECT_TRUE(warmup->drawn().isEmpty());
    return;
  }
  ASSERT_TRUE(halcyLiquidCapability().value());
  ASSERT_TRUE(runUntil(
      [&] {
        return warmup->finished() && warmup->drawn().contains(QStringLiteral("liquid programs"));
      },
      120000));
  EXPECT_EQ(warmup->drawn(),
            HalcyFirstDrawWarmup::pieceNames() + HalcyFirstDrawWarmup::liquidPieceNames());
  EXPECT_GT(LiquidGlassLayer::backdropCaptureRenders, captures);
  // It leaves nothing behind in the window.
  EXPECT_EQ(window.contentItem()->childItems().size(), 2);
  EXPECT_EQ(plane->childItems().size(), 1);
}

// Queued before the flat pieces are drawn, liquid glass's go first.
TEST(HalcyFirstDrawWarmup, LiquidGlassGoesAheadOfTheFlatPiecesStillToCome) {
  QQuickWindow window;
  HalcyFirstDrawWarmup* warmup = installedIn(window);
  warmup->setProgramIdle(std::chrono::milliseconds(20));
  std::optional<QString> failure;
  bool done = false;
  warmup->warmLiquid(nullptr, [&](std::optional<QString> f) {
    failure = f;
    done = true;
  });
  window.show();
  ASSERT_TRUE(runUntil([&] { return done; }, 120000));
  EXPECT_FALSE(failure);
  if (!gpuScene(window)) {
    EXPECT_TRUE(warmup->drawn().isEmpty());
    return;
  }
  // The programs are drawn once the last of them is, in the background: after the menus.
  QStringList drawn = warmup->drawn();
  QStringList expected = HalcyFirstDrawWarmup::liquidPieceNames();
  const QString programs = expected.takeLast();
  EXPECT_GT(drawn.indexOf(programs), drawn.indexOf(expected.last()));
  drawn.removeAll(programs);
  EXPECT_EQ(drawn, expected + HalcyFirstDrawWarmup::pieceNames());
}

}  // namespace
