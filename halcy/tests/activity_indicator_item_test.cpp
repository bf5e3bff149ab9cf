// The spinner item on real frames: its clock ticks about once per 50 ms step and dozes in
// between, and it repaints only when the phase changes.

#include "halcy/activity_indicator/activity_indicator.h"
#include "halcy/theme/theme_scope.h"
#include "quick_frames.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QQuickWindow>

#include <gtest/gtest.h>

using namespace halcy;
using halcy::testing::runFor;
using halcy::testing::runUntil;

TEST(HalcyActivityIndicatorItem, TicksOncePerStepAndRepaintsOnlyOnPhaseChanges) {
  QQuickWindow window;
  window.resize(60, 60);
  window.show();
  int phaseChanges = 0;
  HalcyActivityIndicator indicator;
  indicator.setParentItem(window.contentItem());
  EXPECT_EQ(indicator.width(), 20);
  indicator.phaseListenable().addListener([&] { ++phaseChanges; });

  ASSERT_TRUE(runUntil([&] { return indicator.paints() > 0; }));
  const auto ticksBefore = indicator.clock().frameTick().value();
  const int repaintsBefore = indicator.repaintRequests();
  const int phasesBefore = phaseChanges;
  QElapsedTimer elapsed;
  elapsed.start();
  runFor(1000);
  const double steps = elapsed.elapsed() / 50.0;
  const auto ticks = indicator.clock().frameTick().value() - ticksBefore;
  const int phases = phaseChanges - phasesBefore;

  // About one tick per 50 ms step, however many frames the window drew meanwhile.
  EXPECT_LE(ticks, steps + 3);
  EXPECT_GE(ticks, steps / 3);
  EXPECT_GE(phases, ticks - 3);
  // A repaint for every phase change and for nothing else.
  EXPECT_EQ(indicator.repaintRequests() - repaintsBefore, phases);
  EXPECT_LE(indicator.paints(), indicator.repaintRequests() + 1);
}

TEST(HalcyActivityIndicatorItem, ColourAndLabelComeFromTheTheme) {
  QQuickWindow window;
  HalcyThemeScope theme;
  theme.setParentItem(window.contentItem());
  HalcyLocalizationsScope texts;
  texts.setParentItem(&theme);
  texts.setInProgressLabel(QStringLiteral("Loading"));
  HalcyActivityIndicator indicator;
  indicator.setParentItem(&texts);
  EXPECT_EQ(indicator.label(), "Loading");
  EXPECT_EQ(indicator.color(), HalcyActivityIndicatorAppearance::light()->color());
  theme.setDark(true);
  EXPECT_EQ(indicator.color(), HalcyActivityIndicatorAppearance::dark()->color());
  const int repaints = indicator.repaintRequests();
  indicator.setColor(Qt::red);
  EXPECT_EQ(indicator.color(), QColor(Qt::red));
  EXPECT_EQ(indicator.repaintRequests(), repaints + 1);
  indicator.setColor(Qt::red);
  EXPECT_EQ(indicator.repaintRequests(), repaints + 1);
}

TEST(HalcyActivityIndicatorItem, PaintsTheBrightSpokeUpAndTheTrailBehindIt) {
  // Out of a window the clock never ticks: phase 0.
  HalcyActivityIndicator indicator;
  indicator.setSize({20, 20});
  indicator.setColor(Qt::black);
  QImage image(20, 20, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  indicator.paint(&painter);
  painter.end();
  // Midway along each spoke (radius 6.665), where the 2.5 px stroke covers the pixel.
  const auto alphaAt = [&](int spoke) {
    const QPointF at =
        QPointF(10, 10) + HalcyActivityIndicatorMotion::spokeDirection(spoke) * 6.665;
    return qAlpha(image.pixel(static_cast<int>(at.x()), static_cast<int>(at.y()))) / 255.0;
  };
  EXPECT_NEAR(alphaAt(0), 0.843, 0.05);
  EXPECT_NEAR(alphaAt(7), 0.701, 0.05);
  EXPECT_NEAR(alphaAt(2), 0.275, 0.05);
  EXPECT_EQ(qAlpha(image.pixel(10, 10)), 0);  // the centre stays clear
}
