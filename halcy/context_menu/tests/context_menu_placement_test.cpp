// Where a context menu's preview goes, how it flies and how the child squashes on landing.

#include "halcy/context_menu/context_menu_placement.h"

#include <gtest/gtest.h>

using namespace halcy;

namespace {

TEST(ContextPlacement, PreviewGrowsByFifteenPercentAtMostTwentySixPixels) {
  struct Case {
    QSizeF child;
    QSizeF preview;
  };
  for (const Case& c : std::vector<Case>{{{100, 40}, {115, 46}},
                                         {{400, 200}, {426, 213}},
                                         {{40, 100}, {46, 115}},
                                         {{0, 0}, {0, 0}},
                                         {{0, 50}, {0, 57.5}}}) {
    EXPECT_NEAR(c.child.width() * halcyMeasuredPreviewScale(c.child), c.preview.width(), 1e-9)
        << c.child.width() << "x" << c.child.height();
    EXPECT_NEAR(c.child.height() * halcyMeasuredPreviewScale(c.child), c.preview.height(), 1e-9)
        << c.child.width() << "x" << c.child.height();
  }
  EXPECT_EQ(halcyMeasuredPreviewScale(QSizeF(-5, -5)), 1);
}

TEST(ContextPlacement, PreviewFitsTheOverlayAndStaysCentredOnTheChild) {
  struct Case {
    const char* name;
    QRectF anchor;
    QSizeF overlay;
    QMarginsF insets;
    QRectF preview;
  };
  const std::vector<Case> cases = {
      {"fits", {100, 200, 100, 40}, {800, 600}, {}, {92.5, 197, 115, 46}},
      // 426 x 213 into 368 x 268 (400 less 32): scaled by 368 / 426, centred on the child.
      {"too wide: scaled down uniformly",
       {0, 100, 400, 200},
       {400, 300},
       {},
       {200 - 184, 200 - 213 * 368.0 / 426 / 2, 368, 213 * 368.0 / 426}},
      {"insets count",
       {0, 0, 100, 40},
       {160, 600},
       {10, 0, 10, 0},
       {50 - 54, 20 - 23 * 108.0 / 115, 108, 46 * 108.0 / 115}},
  };
  for (const Case& c : cases) {
    const QRectF preview = halcyContextPreviewRect(c.anchor, c.overlay, c.insets);
    EXPECT_NEAR(preview.left(), c.preview.left(), 1e-9) << c.name;
    EXPECT_NEAR(preview.top(), c.preview.top(), 1e-9) << c.name;
    EXPECT_NEAR(preview.width(), c.preview.width(), 1e-9) << c.name;
    EXPECT_NEAR(preview.height(), c.preview.height(), 1e-9) << c.name;
    const HalcyMenuAttachment attachment = halcyContextAttachment(c.anchor, preview);
    EXPECT_EQ(attachment.sourceRect, c.anchor);
    EXPECT_EQ(attachment.headroom, 0);
    EXPECT_EQ(attachment.margin, 16);
    EXPECT_EQ(attachment.gap, 16);
  }
}

TEST(ContextPlacement, PreviewFollowsTheFlightAndTheChildSquashesOnOvershoot) {
  const HalcyContextPlacement placement{{100, 100, 100, 40}, {80, 60, 115, 46}};
  struct Case {
    double progress;
    bool landing;
    QRectF now;
    QPointF stretch;
  };
  for (const Case& c : std::vector<Case>{
           {0, false, {100, 100, 100, 40}, {}},
           {1, false, {80, 60, 115, 46}, {}},
           {0.5, true, {90, 80, 107.5, 43}, {}},
           // The closing spring overshoots below 0: the child goes a little smaller still.
           {-0.2, true, {104, 108, 97, 38.8}, {-0.03, -0.03}},
           {-0.2, false, {104, 108, 97, 38.8}, {}},
       }) {
    const QRectF now = halcyPreviewNow(placement.sourceRect, placement, c.progress);
    EXPECT_NEAR(now.left(), c.now.left(), 1e-9) << c.progress;
    EXPECT_NEAR(now.top(), c.now.top(), 1e-9) << c.progress;
    EXPECT_NEAR(now.width(), c.now.width(), 1e-9) << c.progress;
    EXPECT_NEAR(now.height(), c.now.height(), 1e-9) << c.progress;
    const QPointF stretch = halcyLandingStretch(placement, c.progress, c.landing);
    EXPECT_NEAR(stretch.x(), c.stretch.x(), 1e-9) << c.progress;
    EXPECT_NEAR(stretch.y(), c.stretch.y(), 1e-9) << c.progress;
  }
  EXPECT_EQ(halcyLandingStretch({{0, 0, 0, 0}, {0, 0, 10, 10}}, -0.5, true), QPointF());
  EXPECT_GT(halcyContextScrimOpacity(true), halcyContextScrimOpacity(false));
  EXPECT_EQ(halcyContextScrimOpacity(true), 0.48);
  EXPECT_EQ(halcyContextScrimOpacity(false), 0.2);
}

}  // namespace
