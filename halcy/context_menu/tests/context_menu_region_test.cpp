// The context-menu region in a real window on a manual clock: the hold, the secondary click and
// the Menu key lift the view into its preview; releases and a disabled region do not.

#include "halcy/context_menu/context_menu_region.h"
#include "halcy/src/show.h"
#include "halcy/tests/flight_window.h"

#include <QtQuick/private/qquickrectangle_p.h>
#include <QtQuick/private/qquickshadereffectsource_p.h>

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace halcy;

namespace {

struct RegionItems : ::testing::Test, halcy::testing::FlightWindow {
  HalcyContextMenuRegion* region = nullptr;
  halcy::testing::PressCatcher* row = nullptr;

  void SetUp() override {
    build({400, 400});
    auto* page = new QQuickItem(overlay);
    page->setSize({400, 400});
    region = new HalcyContextMenuRegion(page);
    region->setPosition({40, 100});
    region->setSize({100, 40});
    region->setLabel(QStringLiteral("Ada"));
    row = new halcy::testing::PressCatcher(region->contentItem());
    row->setObjectName(QStringLiteral("row"));
    row->setSize({100, 40});
    auto* paint = new QQuickRectangle(row);
    paint->setColor(Qt::red);
    paint->setSize({100, 40});
    ASSERT_TRUE(show());
    row->forceActiveFocus();
    ASSERT_TRUE(row->hasActiveFocus());
  }
  void TearDown() override { tearDown(); }

  bool flying() const { return region->flight() && !region->flight()->isFinalized(); }
  QQuickShaderEffectSource* picture() const {
    return overlay->findChild<QQuickShaderEffectSource*>(QStringLiteral("contextMenuPreviewPicture"));
  }
  static constexpr QPoint kOnRow{90, 120};
};

}  // namespace

TEST_F(RegionItems, ASecondaryClickLiftsThePreviewAndEscapeBringsItBack) {
  QSignalSpy opened(region, &HalcyContextMenuRegion::opened);
  QTest::mouseClick(&window, Qt::RightButton, {}, kOnRow);
  ASSERT_TRUE(flying());
  ASSERT_EQ(opened.count(), 1);
  EXPECT_FALSE(opened.first().first().toBool());
  EXPECT_TRUE(region->tag()->isHidden());
  ASSERT_TRUE(picture());
  EXPECT_EQ(picture()->sourceItem(), region->contentItem());

  steps(40);
  // 100 x 40 grows to 115 x 46 around the view's centre.
  const QRectF landed(picture()->position(), picture()->size());
  EXPECT_NEAR(landed.width(), 115, 0.5);
  EXPECT_NEAR(landed.height(), 46, 0.5);
  EXPECT_NEAR(landed.center().x(), 90, 0.5);
  EXPECT_NEAR(landed.center().y(), 120, 0.5);
  EXPECT_GT(region->flight()->scrimOpacity(), 0);
  // The preview is a live picture of the view, though the view on the page is hidden.
  const QImage shown = window.grabWindow();
  const QColor centre = shown.pixelColor(90, 120);
  EXPECT_GT(centre.red(), 200);
  EXPECT_LT(centre.green(), 60);
  // Beyond the view but inside the preview's growth: the picture scaled up.
  EXPECT_GT(shown.pixelColor(35, 120).red(), 200);
  EXPECT_LT(shown.pixelColor(35, 120).green(), 60);
  // Outside, the scrim dims the page.
  EXPECT_LT(shown.pixelColor(300, 300).green(), 250);

  QTest::keyPress(&window, Qt::Key_Escape);
  steps(60);
  EXPECT_FALSE(flying());
  EXPECT_FALSE(region->tag()->isHidden());
  EXPECT_NEAR(region->tag()->scale(), 1, 1e-6);
  EXPECT_TRUE(row->hasActiveFocus()) << window.activeFocusItem();
  EXPECT_TRUE(reported.empty());
}

TEST_F(RegionItems, AHoldSwellsTheViewAndAnEarlyReleaseLiftsNothing) {
  QTest::mousePress(&window, Qt::LeftButton, {}, kOnRow);
  EXPECT_EQ(row->presses, 1);  // the view keeps its own press
  steps(19);                   // 304 ms
  EXPECT_GT(region->tag()->scale(), 1.03);
  EXPECT_LT(region->tag()->scale(), 1.05);
  QTest::mouseRelease(&window, Qt::LeftButton, {}, kOnRow);
  EXPECT_NEAR(region->tag()->scale(), 1, 1e-9);
  steps(40);
  EXPECT_FALSE(region->flight());
  EXPECT_NEAR(region->tag()->scale(), 1, 1e-9);
}

TEST_F(RegionItems, AHeldPressLiftsThePreviewWithThePointerStillDown) {
  QSignalSpy opened(region, &HalcyContextMenuRegion::opened);
  QTest::mousePress(&window, Qt::LeftButton, {}, kOnRow);
  steps(48);  // 768 ms
  EXPECT_FALSE(region->flight());
  EXPECT_GT(region->tag()->scale(), 1.14);
  steps(2);
  ASSERT_TRUE(flying());
  ASSERT_EQ(opened.count(), 1);
  EXPECT_TRUE(opened.first().first().toBool());
  // The swelling stays until the preview has settled, then jumps back.
  EXPECT_GT(region->tag()->scale(), 1.14);
  steps(40);
  EXPECT_NEAR(region->tag()->scale(), 1, 1e-6);
  QTest::mouseRelease(&window, Qt::LeftButton, {}, kOnRow);
  steps(4);
  EXPECT_TRUE(flying());
}

TEST_F(RegionItems, TheMenuKeyAndShiftF10LiftAtOnceUnlessDisabled) {
  QTest::keyClick(&window, Qt::Key_Menu);
  ASSERT_TRUE(flying());
  QTest::keyPress(&window, Qt::Key_Escape);
  steps(60);
  ASSERT_FALSE(flying());
  ASSERT_TRUE(row->hasActiveFocus());
  QTest::keyClick(&window, Qt::Key_F10, Qt::ShiftModifier);
  ASSERT_TRUE(flying());
  QTest::keyPress(&window, Qt::Key_Escape);
  steps(60);
  ASSERT_FALSE(flying());

  region->setEnabled(false);
  QTest::keyClick(&window, Qt::Key_Menu);
  QTest::mouseClick(&window, Qt::RightButton, {}, kOnRow);
  QTest::mousePress(&window, Qt::LeftButton, {}, kOnRow);
  steps(60);
  QTest::mouseRelease(&window, Qt::LeftButton, {}, kOnRow);
  EXPECT_FALSE(flying());
  EXPECT_NEAR(region->tag()->scale(), 1, 1e-9);
}

TEST_F(RegionItems, DisablingDuringAHoldClosesAndResets) {
  QTest::mousePress(&window, Qt::LeftButton, {}, kOnRow);
  steps(55);
  ASSERT_TRUE(flying());
  region->setEnabled(false);
  steps(60);
  EXPECT_FALSE(flying());
  EXPECT_NEAR(region->tag()->scale(), 1, 1e-6);
  QTest::mouseRelease(&window, Qt::LeftButton, {}, kOnRow);
}

TEST_F(RegionItems, ThePresentationControllerOpensTheRegionAndEndsWithTheFlight) {
  HalcyMenuPresentationController presentation;
  region->setPresentationController(&presentation);
  presentation.open();
  ASSERT_TRUE(flying());
  EXPECT_TRUE(presentation.isPresented());
  bool ended = false;
  presentation.presentation().then([&] { ended = true; });
  // Already presented: a second open does nothing.
  HalcyFlightHandle* first = region->flight();
  presentation.open();
  EXPECT_EQ(region->flight(), first);
  steps(40);
  EXPECT_FALSE(ended);
  QTest::keyPress(&window, Qt::Key_Escape);
  steps(60);
  EXPECT_TRUE(ended);
  EXPECT_FALSE(presentation.isPresented());

  // A disabled region ignores the controller; another controller takes over.
  region->setEnabled(false);
  presentation.open();
  steps(2);
  EXPECT_FALSE(flying());
  region->setEnabled(true);
  HalcyMenuPresentationController other;
  region->setPresentationController(&other);
  presentation.open();
  EXPECT_FALSE(flying());
  other.open();
  EXPECT_TRUE(flying());
  EXPECT_TRUE(other.isPresented());
  region->setPresentationController(nullptr);
  steps(2);
}
