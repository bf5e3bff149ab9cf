// The base views' arithmetic: sheet placement, the pull that closes a layer, the scroll
// scaffold's thresholds, the waveform's keyframes and marks, the reading column and the small
// controls' rules.

#include "core/widgets/layout/content_area.h"
#include "core/widgets/scroll/scroll_metrics.h"
#include "core/widgets/sheets/sheet_page_trail.h"
#include "core/widgets/sheets/sheet_placement.h"
#include "core/widgets/waveform/waveform_math.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace lyrette;

TEST(SheetPlacementTest, CardStandsAtAFifthAndRisesToKeepRoomBelow) {
  struct Case {
    QSizeF available;
    double cardHeight;
    bool keyboard;
    SheetPlacement::Card expected;
  };
  const Case cases[] = {
      {{1000, 800}, 300, false, {560, 616, 160}},
      {{1000, 800}, 700, false, {560, 616, 160}},
      // The keyboard lets the card rise to 16 from the top.
      {{1000, 800}, 700, true, {560, 760, 76}},
      {{1000, 800}, 800, true, {560, 760, 16}},
      {{500, 300}, 100, false, {468, 216, 60}},
      // Nothing to stand on: everything clamps at zero and the margin.
      {{20, 30}, 100, false, {0, 0, 16}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SheetPlacement::card(c.available, c.cardHeight, c.keyboard), c.expected)
        << c.available.width() << "x" << c.available.height() << " card " << c.cardHeight;
  }
}

TEST(SheetPlacementTest, WideFromSixHundredPixels) {
  EXPECT_TRUE(SheetPlacement::isWide(600));
  EXPECT_FALSE(SheetPlacement::isWide(599));
}

TEST(SheetPlacementTest, LayerFloatsTwelvePixelsAboveATallKeyboard) {
  EXPECT_EQ(SheetPlacement::layerStageBottom(12, 0), 12);
  EXPECT_EQ(SheetPlacement::layerStageBottom(12, 74), 74);  // 74 - 12 - 62 = 0
  EXPECT_EQ(SheetPlacement::layerStageBottom(12, 80), 86);
  EXPECT_EQ(SheetPlacement::layerStageBottom(12, 300), 312);
}

TEST(SheetPlacementTest, HingeNeedsRoomBesideIt) {
  EXPECT_EQ(SheetPlacement::besideHinge(500, 1000), 500);
  EXPECT_EQ(SheetPlacement::besideHinge(721, 1000), std::nullopt);
  EXPECT_EQ(SheetPlacement::besideHinge(std::nullopt, 1000), std::nullopt);
}

namespace {
// A touch pull: moves of (0, dy) each, then a release.
PullToClose::Release pull(std::initializer_list<double> moves, double velocity,
                          PullToClose* out = nullptr) {
  PullToClose gesture;
  EXPECT_TRUE(gesture.down(1, true));
  for (double dy : moves) gesture.move(1, {0, dy}, false);
  const auto release = gesture.up(1, velocity);
  if (out) *out = gesture;
  return release;
}
}  // namespace

TEST(PullToCloseTest, ThresholdsDecideBetweenClosingAndSpringingBack) {
  using R = PullToClose::Release;
  PullToClose gesture;
  // Decided on the second move (20 > 18): the offset counts from there.
  EXPECT_EQ(pull({10, 10, 31}, 0, &gesture), R::close);
  EXPECT_EQ(gesture.offset(), 41);
  EXPECT_EQ(pull({10, 10, 20}, 600, &gesture), R::close);
  EXPECT_EQ(gesture.offset(), 30);
  EXPECT_EQ(pull({10, 10, 20}, 100, &gesture), R::springBack);
  EXPECT_EQ(pull({10, 10, 30}, 0, &gesture), R::springBack);  // exactly 40 stays
  // 18 px or less never moves the layer.
  EXPECT_EQ(pull({9, 9}, 900, &gesture), R::none);
  EXPECT_EQ(gesture.offset(), 0);
}

TEST(PullToCloseTest, MouseUpwardsAndKeyboardAbandonTheGesture) {
  PullToClose gesture;
  EXPECT_FALSE(gesture.down(1, false));

  ASSERT_TRUE(gesture.down(1, true));
  EXPECT_FALSE(gesture.down(2, true));  // one pointer at a time
  gesture.move(1, {0, -25}, false);
  EXPECT_FALSE(gesture.tracking());
  EXPECT_EQ(gesture.up(1, 900), PullToClose::Release::none);

  ASSERT_TRUE(gesture.down(3, true));
  gesture.move(3, {0, 25}, true);
  EXPECT_FALSE(gesture.tracking());
  EXPECT_EQ(gesture.offset(), 0);

  // Sideways first: undecided.
  ASSERT_TRUE(gesture.down(4, true));
  gesture.move(4, {30, 20}, false);
  EXPECT_FALSE(gesture.pulling());
  gesture.move(4, {0, 20}, false);
  EXPECT_TRUE(gesture.pulling());
  // Above the rest position the layer follows a quarter of the movement.
  gesture.move(4, {0, -40}, false);
  EXPECT_EQ(gesture.offset(), 10);
  gesture.scrollStarted();
  EXPECT_EQ(gesture.offset(), 0);
  EXPECT_FALSE(gesture.tracking());
}

TEST(ScrollMetricsTest, TopButtonAfterThreeHundredPixels) {
  EXPECT_FALSE(ScrollMetrics::showsTopButton(300, 0));
  EXPECT_TRUE(ScrollMetrics::showsTopButton(301, 0));
  EXPECT_FALSE(ScrollMetrics::showsTopButton(350, 60));
}

TEST(ScrollMetricsTest, EdgeProgressAndShade) {
  using namespace ScrollMetrics;
  EXPECT_EQ(edgeProgress(scrolledDistance(8, 0, 1000, false)), 0.5);
  EXPECT_EQ(edgeProgress(scrolledDistance(16, 0, 1000, false)), 1);
  EXPECT_EQ(edgeProgress(scrolledDistance(400, 0, 1000, false)), 1);
  EXPECT_EQ(edgeProgress(scrolledDistance(-20, 0, 1000, false)), 0);
  // A reversed list (the letter feed) measures from its maximum extent.
  EXPECT_EQ(edgeProgress(scrolledDistance(992, 0, 1000, true)), 0.5);

  const auto bare = shadowStops(1, 0);
  EXPECT_EQ(bare[1].position, 0);
  EXPECT_EQ(bare[2].position, 0.5);
  EXPECT_EQ(bare[3].alpha, 0);
  const auto strip = shadowStops(0.5, 56);
  EXPECT_DOUBLE_EQ(strip[1].position, 56.0 / 104 * 0.6);
  EXPECT_DOUBLE_EQ(strip[0].alpha, 0.5);
  EXPECT_DOUBLE_EQ(strip[2].alpha, 0.225);
  EXPECT_EQ(shadowHeight(56), 104);

  EXPECT_EQ(bottomInset(20, 300), 0);
  EXPECT_EQ(bottomInset(340, 300), 40);
}

TEST(WaveformMathTest, KeyframeTable) {
  struct Case {
    double phase, height;
  };
  const Case cases[] = {{0, 0.2},    {0.105, 0.55}, {0.21, 0.9}, {0.315, 0.65},
                        {0.42, 0.4}, {0.56, 0.3},   {0.7, 0.2},  {0.99, 0.2}};
  for (const Case& c : cases)
    EXPECT_NEAR(WaveformMath::keyframe(c.phase), c.height, 1e-9) << c.phase;
}

TEST(WaveformMathTest, BarsLagATwelfthAndStandOnTheBaseline) {
  EXPECT_NEAR(WaveformMath::barPhase(0.0, 1), 11.0 / 12, 1e-12);
  EXPECT_NEAR(WaveformMath::barPhase(0.35, 3), 0.1, 1e-12);
  const auto bars = WaveformMath::barsFor(0.21, 1, 100, 100);
  EXPECT_NEAR(bars[0].height, 0.9 * 0.85 * 0.7 * 100, 1e-9);
  EXPECT_NEAR(bars[7].x + bars[7].width, 100, 1e-9);
  EXPECT_EQ(bars[3].baseline, 85);
  // Half amplitude, half the height; amplitude beyond 1 counts as 1.
  EXPECT_NEAR(WaveformMath::barsFor(0.21, 0.5, 100, 100)[0].height, bars[0].height / 2, 1e-9);
  EXPECT_NEAR(WaveformMath::barsFor(0.21, 3, 100, 100)[0].height, bars[0].height, 1e-9);
}

TEST(WaveformMathTest, MarksWaitForTheCrossfadeThenDraw) {
  EXPECT_EQ(WaveformMath::drawProgress(0.3), 0);
  EXPECT_EQ(WaveformMath::drawProgress(1), 1);
  EXPECT_TRUE(WaveformMath::partial(WaveformMath::successMark(), 0).isEmpty());
  const QPainterPath half = WaveformMath::partial(WaveformMath::successMark(), 0.5);
  const QPainterPath whole = WaveformMath::partial(WaveformMath::successMark(), 1);
  EXPECT_NEAR(half.length() * 2, whole.length(), 1e-6);
  EXPECT_NEAR(whole.length(), WaveformMath::successMark().length(), 1e-6);
  EXPECT_EQ(WaveformMath::reveal(0.5), 0.75);
  EXPECT_EQ(WaveformMath::reveal(0.9), 1);
}

TEST(ContentLayoutTest, ReadingColumnInsets) {
  using ContentLayout::Insets;
  EXPECT_EQ(ContentLayout::lineInsets(1000, 0, 0), (Insets{180, 180}));
  EXPECT_EQ(ContentLayout::lineInsets(600, 0, 0), (Insets{16, 16}));
  EXPECT_EQ(ContentLayout::lineInsets(600, 80, 120), (Insets{80, 120}));
  EXPECT_EQ(ContentLayout::lineInsets(1000, 200, 0), (Insets{200, 180}));
}

TEST(ContentAreaScopeTest, MasterDetailNotifiesOnlyOnAFlip) {
  ContentAreaScope scope;
  scope.setAreaWidth(599.9);
  EXPECT_FALSE(scope.masterDetail());
  scope.setAreaWidth(600);
  EXPECT_TRUE(scope.masterDetail());
  scope.setAreaWidth(300);
  scope.setHingeRect(QRectF(150, 0, 0.5, 800));
  EXPECT_TRUE(scope.masterDetail());
  scope.setHingeRect({});

  scope.setAreaWidth(700);
  QSignalSpy flips(&scope, &ContentAreaScope::masterDetailChanged);
  QSignalSpy widths(&scope, &ContentAreaScope::areaWidthChanged);
  QSignalSpy desktops(&scope, &ContentAreaScope::desktopChanged);
  scope.setAreaWidth(800);
  EXPECT_EQ(flips.size(), 0);
  EXPECT_EQ(widths.size(), 1);
  scope.setAreaWidth(500);
  EXPECT_EQ(flips.size(), 1);
  EXPECT_EQ(desktops.size(), 0);
  scope.setDesktop(true);
  EXPECT_EQ(desktops.size(), 1);
  EXPECT_EQ(flips.size(), 1);
}

TEST(SmallControlsTest, BadgeAndCeiling) {
  EXPECT_EQ(SmallControls::badgeText(99, "99+"), "99");
  EXPECT_EQ(SmallControls::badgeText(100, "99+"), "99+");
  EXPECT_EQ(SmallControls::badgeText(0, "99+"), "0");
  EXPECT_EQ(SmallControls::ceilingScale(2.0), 1.3);
  EXPECT_EQ(SmallControls::ceilingScale(0.9), 0.9);
}

// A barrier tap where the page lay up to half a second ago was aimed at the page: the rows grew
// while the pointer went down. Elsewhere, or later, it dismisses.
TEST(PageTrailTest, APressWhereThePageJustWasIsAimedAtIt) {
  ManualClock clock;
  PageTrail trail(clock);
  trail.moved({-300, -200, 400, 800});  // laid out before its first frame: never seen there
  trail.moved({100, 500, 400, 200});    // the layer, low in the window
  trail.shown();
  EXPECT_FALSE(trail.aimedAt({-100, 0}));
  EXPECT_TRUE(trail.aimedAt({300, 550}));
  EXPECT_FALSE(trail.aimedAt({300, 300}));

  // Rows arrive: the page grows upwards, then settles lower again.
  clock.advance(std::chrono::milliseconds(50));
  trail.moved({100, 300, 400, 400});
  trail.shown();
  clock.advance(std::chrono::milliseconds(100));
  trail.moved({100, 600, 400, 100});
  trail.shown();
  EXPECT_TRUE(trail.aimedAt({300, 350}));  // where a row was 100 ms ago
  EXPECT_TRUE(trail.aimedAt({300, 550}));
  EXPECT_FALSE(trail.aimedAt({50, 350}));  // beside it all along

  clock.advance(PageTrail::memory + std::chrono::milliseconds(1));
  EXPECT_FALSE(trail.aimedAt({300, 350}));
  EXPECT_TRUE(trail.aimedAt({300, 650}));  // where it lies now
}
