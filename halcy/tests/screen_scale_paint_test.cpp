// The screen-scale painter: its callback sees the transform to the screen, and it repaints on
// a new callback, on its listenable while in a window, and when that transform changes.

#include "halcy/painting/screen_scale_paint.h"
#include "halcy/glyphs/glyph_scale.h"
#include "quick_frames.h"

#include <QQuickWindow>

#include <gtest/gtest.h>

using namespace halcy;
using halcy::testing::runUntil;

TEST(HalcyScreenScalePaint, PaintsWithItsTransformToTheScreen) {
  QQuickWindow window;
  window.resize(200, 200);
  QQuickItem scaler(window.contentItem());
  scaler.setScale(2);
  HalcyScreenScalePaint paint(&scaler);
  paint.setSize({50, 20});
  double seenScale = 0;
  QSizeF seenSize;
  int calls = 0;
  paint.setPainter([&](QPainter&, QSizeF size, const QMatrix4x4& toScreen) {
    ++calls;
    seenSize = size;
    seenScale = HalcyGlyphScale::of(toScreen);
  });
  window.show();
  const double dpr = window.effectiveDevicePixelRatio();
  ASSERT_TRUE(runUntil([&] { return calls > 0 && seenScale > 0; }));
  EXPECT_DOUBLE_EQ(seenScale, 2 * dpr);
  EXPECT_EQ(seenSize, QSizeF(50, 20));
  EXPECT_EQ(paint.textureSize(), QSize(100 * dpr, 40 * dpr));

  scaler.setScale(3);
  ASSERT_TRUE(runUntil([&] { return seenScale == 3 * dpr; }));
  EXPECT_EQ(paint.textureSize(), QSize(150 * dpr, 60 * dpr));

  HalcyCounter ticks;
  paint.setListenable(&ticks);
  const int repaints = paint.repaints();
  ticks.bump();
  EXPECT_EQ(paint.repaints(), repaints + 1);
  paint.setParentItem(nullptr);  // out of the window: no longer listening
  ticks.bump();
  EXPECT_EQ(paint.repaints(), repaints + 1);
  EXPECT_EQ(ticks.listenerCount(), 0);
}
