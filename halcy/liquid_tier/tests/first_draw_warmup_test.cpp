// A window set up for liquid glass warms what a first menu, sheet and flight draw: after its
// first frame, off screen, piece by piece while it rests, on the GPU scene graphs; nothing on the
// software one.

#include "halcy/liquid_tier/first_draw_warmup.h"
#include "halcy/liquid_tier/liquid_tier_install.h"
#include "halcy/live/first_content.h"
#include "halcy/tests/quick_frames.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTimer>

#include <gtest/gtest.h>

using namespace halcy;
using halcy::testing::runFor;
using halcy::testing::runUntil;

namespace {

bool gpuScene(const QQuickWindow& window) {
  return QSGRendererInterface::isApiRhiBased(window.rendererInterface()->graphicsApi());
}

// Pieces wait for the window to rest; one that draws frame after frame still gets them all.
TEST(HalcyFirstDrawWarmup, DrawsEveryPieceAfterTheFirstFrameAndOnlyOnTheGpuSceneGraphs) {
  for (const bool busy : {false, true}) {
    SCOPED_TRACE(busy ? "a window that never rests" : "a resting window");
    QQuickWindow window;
    window.resize(320, 240);
    halcyInstallLiquidTier(&window);
    HalcyFirstDrawWarmup* warmup = HalcyFirstDrawWarmup::of(&window);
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
  window.resize(320, 240);
  halcyInstallLiquidTier(&window);
  HalcyFirstDrawWarmup* warmup = HalcyFirstDrawWarmup::of(&window);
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

}  // namespace
