// The context-menu region in a real window on a manual clock: the hold, the secondary click and
// the Menu key lift the view into its preview; releases and a disabled region do not.

#include "halcy/context_menu/context_menu_region.h"
#include "halcy/flights/show.h"
#include "halcy/menu_layer/menu_layer_view.h"
#include "halcy/tests/flight_window.h"

#include <QtQuick/private/qquickrectangle_p.h>
#include <QtQuick/private/qquickshadereffectsource_p.h>

#include <QPointer>
#include <QSignalSpy>

#include <memory>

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
    return overlay->findChild<QQuickShaderEffectSource*>(
        QStringLiteral("contextMenuPreviewPicture"));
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

TEST_F(RegionItems, ALiftedPreviewStandsOnItsSurfaceWithTheMenuShadow) {
  // A view that paints only a mark in its middle, as a list row with a clear background.
  auto* paint = row->findChild<QQuickRectangle*>();
  paint->setPosition({40, 15});
  paint->setSize({20, 10});
  const QColor surfaceColor(20, 140, 60);
  region->setPreviewColor(surfaceColor);
  QTest::mouseClick(&window, Qt::RightButton, {}, kOnRow);
  ASSERT_TRUE(flying());
  steps(40);
  auto* surface = overlay->findChild<QQuickRectangle*>(QStringLiteral("contextMenuPreviewSurface"));
  ASSERT_TRUE(surface && picture());
  const QRectF landed(picture()->position(), picture()->size());
  EXPECT_EQ(QRectF(surface->position(), surface->size()), landed);
  EXPECT_DOUBLE_EQ(surface->radius(), 12);

  const QImage shown = window.grabWindow();
  const auto near = [](QColor a, QColor b) {
    return std::abs(a.red() - b.red()) < 12 && std::abs(a.green() - b.green()) < 12 &&
           std::abs(a.blue() - b.blue()) < 12;
  };
  const int middle = int(landed.center().y());
  // Beside the mark the list's surface shows, undimmed.
  EXPECT_TRUE(near(shown.pixelColor(int(landed.left()) + 8, middle), surfaceColor));
  EXPECT_GT(shown.pixelColor(int(landed.center().x()), middle).red(), 200);
  // The shadow falls below it, darker than the dimmed page further off.
  const int x = int(landed.center().x());
  EXPECT_LT(shown.pixelColor(x, int(landed.bottom()) + 5).lightness(),
            shown.pixelColor(x, int(landed.bottom()) + 80).lightness() - 4);

  // Back on the page, the view is as it was.
  QTest::keyClick(&window, Qt::Key_Escape);
  steps(60);
  ASSERT_FALSE(flying());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(
      region->contentItem()->findChild<QQuickItem*>(QStringLiteral("contextMenuPreviewBackdrop")));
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

// A region that was never opened holds its view itself; the first key moves the focused view
// into the lifted item in place, keeping its focus, and later content follows it there.
TEST_F(RegionItems, TheViewMovesIntoTheLiftedItemOnlyWhenTheMenuIsFirstPrepared) {
  EXPECT_EQ(region->tag(), nullptr);
  EXPECT_EQ(row->parentItem(), region);
  const QPointF before = row->mapToScene({0, 0});
  QTest::keyClick(&window, Qt::Key_Menu);
  ASSERT_TRUE(flying());
  ASSERT_NE(region->tag(), nullptr);
  EXPECT_NE(region->contentItem(), region);
  EXPECT_EQ(row->parentItem(), region->contentItem());
  QTest::keyPress(&window, Qt::Key_Escape);
  steps(60);
  ASSERT_FALSE(flying());
  EXPECT_TRUE(row->hasActiveFocus()) << window.activeFocusItem();
  EXPECT_EQ(row->mapToScene({0, 0}), before);

  QQmlListProperty<QObject> content = region->content();
  auto* later = new QQuickItem;
  later->setParent(region);  // owned as a QML child is
  content.append(&content, later);
  EXPECT_EQ(later->parentItem(), region->contentItem());
  EXPECT_EQ(content.count(&content), 2);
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

// Two items under a heading; each records its title when chosen.
void giveEntries(HalcyContextMenuRegion* region, std::vector<QString>& chosen) {
  region->setEntriesBuilder([&chosen]() -> HalcyMenuEntryList {
    HalcyMenuEntries items;
    for (const QString& title : {QStringLiteral("Pin"), QStringLiteral("Report")}) {
      items.push_back(std::make_shared<HalcyMenuItem>(
          title, std::nullopt, QString(), HalcyMenuIconVisibility::automatic, true, false, false,
          HalcyMenuState::off, [&chosen, title] { chosen.push_back(title); }));
    }
    return std::make_shared<const HalcyMenuEntries>(HalcyMenuEntries{
        std::make_shared<HalcyMenuSection>(std::move(items), QStringLiteral("Ada"))});
  });
}

TEST_F(RegionItems, TheMenuGrowsBesideThePreviewAndAChosenItemClosesBoth) {
  std::vector<QString> chosen;
  giveEntries(region, chosen);
  QTest::mouseClick(&window, Qt::RightButton, {}, kOnRow);
  ASSERT_TRUE(flying());
  HalcyMenuLayerView* layer = overlay->findChild<HalcyMenuLayerView*>();
  ASSERT_TRUE(layer);
  HalcyMenuMotion* motion = region->driver().motion();
  ASSERT_TRUE(motion);
  ASSERT_TRUE(motion->attachment().has_value());
  EXPECT_EQ(motion->phase(), HalcyMenuMotion::Phase::opening);
  steps(40);
  // The menu lies below the preview, beside it by the gap, inside the window.
  const QRectF menu = motion->rootBlob().rect;
  const QRectF preview = region->placement()->previewRect;
  EXPECT_GE(menu.top(), preview.bottom() + 15);
  EXPECT_LE(menu.bottom(), 400);
  EXPECT_NEAR(menu.width(), 250, 4);

  ASSERT_TRUE(halcy::testing::runUntil([&] { return layer->hasActiveFocus(); }));
  QTest::keyClick(&window, Qt::Key_Down);
  QTest::keyClick(&window, Qt::Key_Return);
  steps(60);
  EXPECT_EQ(chosen, std::vector<QString>{"Pin"});
  EXPECT_FALSE(flying());
  EXPECT_FALSE(region->tag()->isHidden());
  EXPECT_TRUE(reported.empty());
}

// An item whose work follows the menu (a sheet that takes the focus once the preview has
// landed) keeps that focus: the focus the preview gives back does not take it again.
TEST_F(RegionItems, WhatTakesTheFocusAfterTheMenuKeepsIt) {
  HalcyMenuPresentationController presentation;
  region->setPresentationController(&presentation);
  auto* sheet = new halcy::testing::PressCatcher(overlay);
  sheet->setSize({50, 50});
  region->setEntriesBuilder([&]() -> HalcyMenuEntryList {
    HalcyMenuEntries items{std::make_shared<HalcyMenuItem>(
        QStringLiteral("Report"), std::nullopt, QString(), HalcyMenuIconVisibility::automatic, true,
        false, false, HalcyMenuState::off,
        [&] { presentation.presentation().then([sheet] { sheet->forceActiveFocus(); }); })};
    return std::make_shared<const HalcyMenuEntries>(
        HalcyMenuEntries{std::make_shared<HalcyMenuSection>(std::move(items), std::nullopt)});
  });
  QTest::mouseClick(&window, Qt::RightButton, {}, kOnRow);
  ASSERT_TRUE(flying());
  steps(40);
  HalcyMenuLayerView* layer = overlay->findChild<HalcyMenuLayerView*>();
  ASSERT_TRUE(layer);
  ASSERT_TRUE(halcy::testing::runUntil([&] { return layer->hasActiveFocus(); }));
  QTest::keyClick(&window, Qt::Key_Down);
  QTest::keyClick(&window, Qt::Key_Return);
  steps(60);
  EXPECT_FALSE(flying());
  EXPECT_TRUE(sheet->hasActiveFocus()) << window.activeFocusItem();
  region->setPresentationController(nullptr);
}

TEST_F(RegionItems, AHeldPressSlidesOntoARowAndChoosesItOnRelease) {
  std::vector<QString> chosen;
  giveEntries(region, chosen);
  QTest::mousePress(&window, Qt::LeftButton, {}, kOnRow);
  steps(50);
  ASSERT_TRUE(flying());
  HalcyMenuMotion* motion = region->driver().motion();
  ASSERT_TRUE(motion);
  steps(30);
  HalcyMenuLayerView* layer = overlay->findChild<HalcyMenuLayerView*>();
  ASSERT_TRUE(layer && motion->root());
  const QRectF report = motion->root()->targets[1].rect;
  const QPoint onReport = (layer->contentOrigin() + report.center()).toPoint();
  QTest::mouseMove(&window, onReport);
  step();
  EXPECT_EQ(motion->highlightRow(), 1);
  QTest::mouseRelease(&window, Qt::LeftButton, {}, onReport);
  steps(60);
  EXPECT_EQ(chosen, std::vector<QString>{"Report"});
  EXPECT_FALSE(flying());
}

TEST_F(RegionItems, DismissedWhileOpeningTheMenuClosesFirst) {
  std::vector<QString> chosen;
  giveEntries(region, chosen);
  QTest::mouseClick(&window, Qt::RightButton, {}, kOnRow);
  ASSERT_TRUE(flying());
  step();
  ASSERT_EQ(region->driver().motion()->phase(), HalcyMenuMotion::Phase::opening);
  region->close();
  EXPECT_EQ(region->driver().motion()->phase(), HalcyMenuMotion::Phase::closing);
  steps(60);
  EXPECT_FALSE(flying());
  EXPECT_TRUE(chosen.empty());
  // An empty builder lifts the preview alone.
  region->setEntriesBuilder([]() -> HalcyMenuEntryList { return nullptr; });
  QTest::mouseClick(&window, Qt::RightButton, {}, kOnRow);
  ASSERT_TRUE(flying());
  steps(40);
  EXPECT_EQ(region->flight()->shuttle()->findChild<HalcyMenuLayerView*>(), nullptr);
  QTest::keyPress(&window, Qt::Key_Escape);
  steps(60);
  EXPECT_FALSE(flying());
}

namespace {

// A region straight in a window, with no scope above it, as a list row of the app is; the
// region belongs to no item of the window, as a list's delegate does not.
struct ScopelessRegion : ::testing::Test {
  std::unique_ptr<QQuickWindow> window = std::make_unique<QQuickWindow>();
  std::unique_ptr<HalcyContextMenuRegion> region = std::make_unique<HalcyContextMenuRegion>();
  halcy::testing::PressCatcher* row = nullptr;
  std::vector<QString> reported;
  std::vector<QString> chosen;

  void SetUp() override {
    setHalcyErrorReporter(
        [this](const HalcyError& error, const QString&) { reported.push_back(error.summary()); });
    window->resize(300, 300);
    region->setParentItem(window->contentItem());
    region->setPosition({40, 100});
    region->setSize({100, 40});
    row = new halcy::testing::PressCatcher(region->contentItem());
    row->setSize({100, 40});
    giveEntries(region.get(), chosen);
    window->show();
    window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    row->forceActiveFocus();
  }
  void TearDown() override { setHalcyErrorReporter(nullptr); }

  bool flying() const { return region->flight() && !region->flight()->isFinalized(); }
  // Frames drawn from now on, each one asked for.
  bool framesDrawn(int count) {
    QSignalSpy swapped(window.get(), &QQuickWindow::frameSwapped);
    return QTest::qWaitFor([&] {
      window->update();
      return swapped.size() >= count;
    });
  }
};

}  // namespace

TEST_F(ScopelessRegion, BringsItsOwnScopeAndGivesFocusBackOnEscape) {
  QTest::keyClick(window.get(), Qt::Key_Menu);
  ASSERT_TRUE(flying()) << (reported.empty() ? QString() : reported.front()).toStdString();
  EXPECT_TRUE(region->tag()->isHidden());
  QTRY_VERIFY(window->contentItem()->findChild<HalcyMenuLayerView*>());
  QTest::keyClick(window.get(), Qt::Key_Escape);
  QTRY_VERIFY_WITH_TIMEOUT(!flying(), 5000);
  EXPECT_FALSE(region->tag()->isHidden());
  EXPECT_TRUE(row->hasActiveFocus()) << window->activeFocusItem();
  EXPECT_TRUE(chosen.empty());
  EXPECT_TRUE(reported.empty());
}

// Leaving the app: the window goes with the preview in the air, and the region after it; or
// the region goes first. Neither reaches into what has gone.
TEST_F(ScopelessRegion, AWindowOrRegionGoingWhileLiftedTakesItsViewAlong) {
  QTest::keyClick(window.get(), Qt::Key_Menu);
  ASSERT_TRUE(flying());
  QPointer<QQuickItem> tag = region->tag();
  QPointer<QQuickItem> view = row;
  window.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
  EXPECT_FALSE(flying());
  EXPECT_EQ(region->window(), nullptr);
  region.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(tag);
  EXPECT_FALSE(view);
}

// The app's teardown: rows lifted before (and landed again, or still in the air) outlive the
// window. Their views must not keep pointing at it, or deleting them reaches into it.
TEST_F(ScopelessRegion, AViewLiftedBeforeLetsGoOfTheWindowWhenItGoes) {
  for (int lift = 0; lift < 2; ++lift) {
    QTest::keyClick(window.get(), Qt::Key_Menu);
    ASSERT_TRUE(flying());
    QTRY_VERIFY(window->contentItem()->findChild<HalcyMenuLayerView*>());
    QTest::keyClick(window.get(), Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!flying(), 5000);
  }
  QTest::keyClick(window.get(), Qt::Key_Menu);
  ASSERT_TRUE(flying());
  QTRY_VERIFY(window->contentItem()->findChild<HalcyMenuLayerView*>());
  window.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(region->contentItem()->window(), nullptr);
  EXPECT_EQ(row->window(), nullptr);
  region.reset();
}

TEST_F(ScopelessRegion, ARegionGoingWhileLiftedLeavesTheWindowWhole) {
  QTest::keyClick(window.get(), Qt::Key_Menu);
  ASSERT_TRUE(flying());
  QPointer<QQuickItem> tag = region->tag();
  region.reset();
  EXPECT_FALSE(tag);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(framesDrawn(2));
  window.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
