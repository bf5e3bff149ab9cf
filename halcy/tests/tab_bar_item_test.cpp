// The tab bar on a real window: selection at the press, a drag across the tabs, reselection,
// an unadopted choice sliding back, and the two rows of QML glyphs cut along the lens outline.

#include "halcy/glass/glass_scope.h"
#include "halcy/tab_bar/tab_bar.h"
#include "halcy/tab_bar/tab_row_cut.h"
#include "halcy/tests/quick_frames.h"
#include "halcy/theme/theme_scope.h"

#include <QImage>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace halcy;
using halcy::testing::runFor;
using halcy::testing::runUntil;

namespace {

// A light window with a three-tab bar at (20, 100); the app adopts every change unless told not.
struct TabBarWindow {
  QQmlEngine engine;
  // A solid block in the look's colour makes the glyph's pixels easy to find.
  QQmlComponent block{&engine};
  QQuickWindow window;
  HalcyMediaScope media;
  HalcyGlassScope glass;
  std::vector<std::unique_ptr<HalcyTabItem>> items;
  std::unique_ptr<HalcyTabBar> bar;
  std::vector<int> changes;
  std::vector<int> reselects;
  bool adopts = true;

  // withGlass: a glass scope above the bar draws the bar and the lens.
  explicit TabBarWindow(int selected = 0, bool withGlass = false) {
    window.setColor(Qt::white);
    window.resize(400, 300);
    media.setParentItem(window.contentItem());
    media.setSize({400, 300});
    media.setPlatformDark(false);
    glass.setParentItem(&media);
    glass.setSize({400, 300});
    glass.setVisible(withGlass);
    block.setData("import QtQuick\nRectangle { width: 20; height: 20 }", QUrl());
    bar = std::make_unique<HalcyTabBar>();
    QQmlEngine::setContextForObject(bar.get(), engine.rootContext());
    std::vector<HalcyTabItem*> tabs;
    for (const char* label : {"Inbox", "Friends", "Me"}) {
      auto item = std::make_unique<HalcyTabItem>();
      item->setLabel(QString::fromLatin1(label));
      item->setIcon(&block);
      tabs.push_back(item.get());
      items.push_back(std::move(item));
    }
    bar->setTabs(tabs);
    bar->setSelectedIndex(selected);
    QObject::connect(bar.get(), &HalcyTabBar::changed, [this](int index) {
      changes.push_back(index);
      if (adopts) bar->setSelectedIndex(index);
    });
    QObject::connect(bar.get(), &HalcyTabBar::reselect,
                     [this](int index) { reselects.push_back(index); });
    bar->setParentItem(withGlass ? static_cast<QQuickItem*>(&glass) : &media);
    bar->setPosition({20, 100});
    window.show();
    EXPECT_TRUE(runUntil([this] { return window.isExposed() && bar->builds() > 0; }));
    EXPECT_TRUE(runUntil([this] { return bar->width() > 0; }));
  }

  ~TabBarWindow() { bar.reset(); }

  QPoint tab(int index) const { return bar->mapToScene(bar->tabCenter(index)).toPoint(); }
  bool settled() const { return bar->model().lens()->isSettled(); }
};

}  // namespace

TEST(HalcyTabBarItem, GeometryOfThreeTabs) {
  TabBarWindow w;
  EXPECT_EQ(w.bar->implicitHeight(), 62);
  const HalcyTabBarGeometry& geometry = w.bar->model().geometry();
  // Short labels: the base slot.
  EXPECT_DOUBLE_EQ(geometry.slotWidth, 86);
  EXPECT_DOUBLE_EQ(w.bar->implicitWidth(), 274);
  EXPECT_DOUBLE_EQ(w.bar->tabCenter(2).x(), 223);
}

TEST(HalcyTabBarItem, APressOnAnotherTabReportsBeforeTheRelease) {
  TabBarWindow w;
  QTest::mousePress(&w.window, Qt::LeftButton, {}, w.tab(1));
  EXPECT_EQ(w.changes, std::vector<int>{1});
  EXPECT_EQ(w.bar->lensIndex(), 1);
  QTest::mouseRelease(&w.window, Qt::LeftButton, {}, w.tab(1));
  EXPECT_EQ(w.changes, std::vector<int>{1});
  EXPECT_TRUE(w.reselects.empty());
  EXPECT_TRUE(runUntil([&] { return w.settled() && !w.bar->clock().isTicking(); }));
  EXPECT_EQ(w.bar->lensIndex(), 1);
}

TEST(HalcyTabBarItem, ADragFromTheFirstTabToTheLast) {
  TabBarWindow w(1);
  QTest::mousePress(&w.window, Qt::LeftButton, {}, w.tab(0));
  EXPECT_EQ(w.changes, std::vector<int>{0});
  const QPoint from = w.tab(0);
  const QPoint to = w.tab(2);
  for (int step = 1; step <= 8; ++step) {
    QTest::mouseMove(&w.window, from + (to - from) * step / 8);
    runFor(20);
  }
  QTest::mouseRelease(&w.window, Qt::LeftButton, {}, to);
  EXPECT_EQ(w.changes, (std::vector<int>{0, 2}));
  EXPECT_TRUE(w.reselects.empty());
  EXPECT_TRUE(runUntil([&] { return w.settled(); }));
  EXPECT_EQ(w.bar->lensIndex(), 2);
  EXPECT_EQ(w.bar->selectedIndex(), 2);
}

TEST(HalcyTabBarItem, TheShownTabIsReselected) {
  TabBarWindow w(2);
  QTest::mouseClick(&w.window, Qt::LeftButton, {}, w.tab(2));
  EXPECT_EQ(w.reselects, std::vector<int>{2});
  EXPECT_TRUE(w.changes.empty());
}

TEST(HalcyTabBarItem, AnUnadoptedChoiceSlidesBack) {
  TabBarWindow w;
  w.adopts = false;
  QTest::mouseClick(&w.window, Qt::LeftButton, {}, w.tab(2));
  EXPECT_EQ(w.changes, std::vector<int>{2});
  EXPECT_TRUE(runUntil([&] { return w.bar->lensIndex() == 0 && w.settled(); }));
}

TEST(HalcyTabBarItem, ArrowsStepAndActivationReselects) {
  TabBarWindow w;
  w.bar->press()->forceActiveFocus(Qt::TabFocusReason);
  ASSERT_TRUE(w.bar->press()->hasActiveFocus());
  QTest::keyClick(&w.window, Qt::Key_Right);
  EXPECT_EQ(w.changes, std::vector<int>{1});
  QTest::keyClick(&w.window, Qt::Key_Space);
  EXPECT_EQ(w.reselects, std::vector<int>{1});
  QTest::keyClick(&w.window, Qt::Key_Left);
  QTest::keyClick(&w.window, Qt::Key_Left);  // no wrap-around at the first tab
  EXPECT_EQ(w.changes, (std::vector<int>{1, 0}));
}

TEST(HalcyTabBarItem, WithoutTabsNothingReacts) {
  TabBarWindow w;
  w.bar->setTabs({});
  EXPECT_TRUE(runUntil([&] { return w.bar->implicitWidth() == 0; }));
  EXPECT_EQ(w.bar->implicitHeight(), 62);
  QTest::mouseClick(&w.window, Qt::LeftButton, {}, QPoint(40, 131));
  EXPECT_TRUE(w.changes.empty());
  EXPECT_TRUE(w.reselects.empty());
}

TEST(HalcyTabBarItem, UnderAGlassScopeTheGlassDrawsTheBarAndAPressLightsIt) {
  TabBarWindow w(0, true);
  EXPECT_TRUE(w.bar->glassDrawn());
  EXPECT_FALSE(w.bar->model().glowAt(HalcyBrightness::light, w.bar->clock().now()));
  QTest::mousePress(&w.window, Qt::LeftButton, {}, w.tab(1));
  EXPECT_TRUE(runUntil([&] {
    return w.bar->model().glowAt(HalcyBrightness::light, w.bar->clock().now()).has_value();
  }));
  QTest::mouseRelease(&w.window, Qt::LeftButton, {}, w.tab(1));
  EXPECT_TRUE(runUntil([&] { return !w.bar->clock().isTicking(); }, 5000));
  EXPECT_EQ(w.bar->lensIndex(), 1);
}

// With the finger held between the first two tabs the lens edge runs through both glyphs: the
// accent colour shows only inside the lens and the plain colour only outside it.
TEST(HalcyTabBarItem, TheAccentRowShowsOnlyInsideTheLens) {
  TabBarWindow w;
  const QPoint between = (w.tab(0) + w.tab(1)) / 2;
  QTest::mousePress(&w.window, Qt::LeftButton, {}, w.tab(0));
  QTest::mouseMove(&w.window, between);
  // Wait for the lens and the chrome to come to rest under the held finger.
  QImage image;
  QPainterPath lens;
  ASSERT_TRUE(runUntil(
      [&] {
        runFor(50);
        const QPainterPath before = w.bar->lensShape().path();
        image = w.window.grabWindow();
        lens = w.bar->lensShape().path();
        return before == lens && !image.isNull();
      },
      5000));
  const HalcyTabBarAppearance& look = w.bar->appearance();
  const double scale = image.devicePixelRatio();
  auto near = [](QColor a, QColor b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
               std::abs(a.blue() - b.blue()) <
           40;
  };
  int accentIn = 0, plainOut = 0, accentOut = 0, plainIn = 0;
  QPainterPathStroker edge;
  edge.setWidth(3);
  const QPainterPath cut = edge.createStroke(lens);
  const QRectF barRect = w.bar->mapRectToScene(QRectF(0, 0, w.bar->width(), w.bar->height()));
  for (int y = static_cast<int>(barRect.top()); y < barRect.bottom(); ++y) {
    for (int x = static_cast<int>(barRect.left()); x < barRect.right(); ++x) {
      const QColor pixel = image.pixelColor(QPoint(x, y) * scale);
      const bool accent = near(pixel, look.accentColor);
      const bool plain = near(pixel, look.labelColor);
      if (!accent && !plain) continue;
      // Pixel centre in the face's coordinates, with a pixel of slack at the cut.
      const QPointF local = w.bar->face()->mapFromScene(QPointF(x + 0.5, y + 0.5));
      if (cut.contains(local)) continue;
      const bool inside = lens.contains(local);
      if (accent) ++(inside ? accentIn : accentOut);
      if (plain) ++(inside ? plainIn : plainOut);
    }
  }
  EXPECT_GT(accentIn, 20);
  EXPECT_GT(plainOut, 20);
  EXPECT_EQ(accentOut, 0);
  EXPECT_EQ(plainIn, 0);
  // The rows are upright: the glyph blocks sit above the middle of the bar, the labels below.
  int accentTop = 0, accentBottom = 0;
  const QQuickItem* block = w.bar->tabLabel(0, true)->glyph();
  const QPointF upper = block->mapToScene(block->boundingRect().center());
  for (int y = static_cast<int>(barRect.top()); y < barRect.bottom(); ++y) {
    for (int x = static_cast<int>(barRect.left()); x < barRect.right(); ++x) {
      if (!near(image.pixelColor(QPoint(x, y) * scale), look.accentColor)) continue;
      ++(std::abs(y - upper.y()) < 10 ? accentTop : accentBottom);
    }
  }
  EXPECT_GT(accentTop, accentBottom);
  QTest::mouseRelease(&w.window, Qt::LeftButton, {}, between);
}

// The accent look builds the active icon with `selected` set; the glyph takes the look's colour.
TEST(HalcyTabBarItem, TheAccentLookBuildsTheActiveIcon) {
  TabBarWindow w;
  QQmlComponent active(&w.engine);
  active.setData(
      "import QtQuick\nRectangle { required property bool selected; property bool minimized: "
      "true; width: 16; height: 16; MouseArea { anchors.fill: parent } }",
      QUrl());
  w.items[1]->setActiveIcon(&active);
  ASSERT_TRUE(runUntil([&] { return w.bar->tabLabel(1, true)->glyph()->width() == 16; }));
  QQuickItem* glyph = w.bar->tabLabel(1, true)->glyph();
  EXPECT_TRUE(glyph->property("selected").toBool());
  EXPECT_FALSE(glyph->property("minimized").toBool());
  EXPECT_EQ(glyph->property("color").value<QColor>(), w.bar->appearance().accentColor);
  // The plain look keeps the icon, in the plain colour.
  QQuickItem* plain = w.bar->tabLabel(1, false)->glyph();
  EXPECT_EQ(plain->width(), 20);
  EXPECT_EQ(plain->property("color").value<QColor>(), w.bar->appearance().labelColor);
  // A glyph of the accent look never takes the tap from the bar.
  QTest::mouseClick(&w.window, Qt::LeftButton, {},
                    glyph->mapToScene(glyph->boundingRect().center()).toPoint());
  EXPECT_EQ(w.changes, std::vector<int>{1});
}

// Settled, the rows' layers are kept from frame to frame; a drag draws them with every frame,
// and a new label or glyph draws them again.
TEST(HalcyTabBarItem, RowsAreDrawnAgainOnlyWhenNeeded) {
  TabBarWindow w;
  HalcyTabRowCut* cut = w.bar->rowCut(false);
  ASSERT_TRUE(runUntil([&] { return cut->renders() > 0 && !w.bar->clock().isTicking(); }));
  runFor(50);
  int renders = cut->renders();
  for (int i = 0; i < 5; ++i) {
    w.window.update();
    runFor(20);
  }
  EXPECT_EQ(cut->renders(), renders);

  QTest::mousePress(&w.window, Qt::LeftButton, {}, w.tab(0));
  for (int step = 1; step <= 6; ++step) {
    QTest::mouseMove(&w.window, w.tab(0) + QPoint(step * 8, 0));
    runFor(20);
  }
  EXPECT_FALSE(cut->apart());
  EXPECT_GE(cut->renders(), renders + 3);
  QTest::mouseRelease(&w.window, Qt::LeftButton, {}, w.tab(0));
  ASSERT_TRUE(runUntil([&] { return cut->apart() && !w.bar->clock().isTicking(); }, 5000));

  renders = cut->renders();
  w.items[2]->setLabel(QStringLiteral("Profile"));
  EXPECT_TRUE(runUntil([&] { return cut->renders() > renders; }));
  EXPECT_EQ(w.bar->tabLabel(2, false)->title()->text(), QStringLiteral("Profile"));
  renders = cut->renders();
  QQmlComponent other(&w.engine);
  other.setData("import QtQuick\nRectangle { width: 12; height: 12 }", QUrl());
  w.items[0]->setIcon(&other);
  EXPECT_TRUE(runUntil([&] { return cut->renders() > renders; }));
  EXPECT_EQ(w.bar->tabLabel(0, false)->glyph()->width(), 12);
  // Nothing of the larger glyph stays behind in either row: a corner it covered is bare now.
  for (int tab : {0, 1}) {
    for (bool accent : {false, true}) {
      QQuickItem* glyph = w.bar->tabLabel(tab, accent)->glyph();
      if (tab == 1) glyph->setSize({12, 12});
      const QPoint corner =
          glyph->mapToScene(QPointF(-3, -3)).toPoint();  // inside the old 20 px block
      ASSERT_TRUE(runUntil([&] {
        const QImage image = w.window.grabWindow();
        const QColor pixel = image.pixelColor(corner * image.devicePixelRatio());
        return pixel.lightness() > 180;
      })) << "tab "
          << tab << (accent ? " accent" : " plain");
    }
  }
}
