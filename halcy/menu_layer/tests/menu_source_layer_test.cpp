// A menu source declared in QML, with the real motion and layer: a click opens the menu in the
// overlay as a layer drawn where the motion puts it, a click on a row runs its callback, the
// arrow keys and Return choose the highlighted entry, and Escape closes with focus given back.

#include "halcy/flights/scope.h"
#include "halcy/menu_layer/menu_faces.h"
#include "halcy/menu_layer/menu_layer_view.h"
#include "halcy/menus/menu_source.h"
#include "halcy/tests/quick_frames.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

Q_IMPORT_QML_PLUGIN(HalcyPlugin)

using namespace halcy;
using halcy::testing::runUntil;

namespace {

constexpr const char* kScene = R"(
  import QtQuick
  import Halcy
  Rectangle {
    width: 400; height: 400
    color: "blue"
    property int picked: 0
    property int pinned: 0
    HalcyMenuPresentationController { id: presentation; objectName: "presentation" }
    HalcyThemeScope {
    objectName: "theme"
    anchors.fill: parent
    HalcyMenuSource {
      objectName: "source"
      x: 40; y: 40; width: 44; height: 44
      label: "More"
      presentationController: presentation
      entriesBuilder: function() {
        return [
          { title: "Pin", icon: "push_pin", onSelected: function() { pinned++ } },
          { title: "Block", destructive: true, onSelected: function() { picked++ } }
        ]
      }
      Rectangle { anchors.fill: parent; color: "gray" }
    }
    HalcyMenuSource {
      objectName: "long"
      x: 300; y: 40; width: 44; height: 44
      label: "All"
      entriesBuilder: function() {
        var rows = []
        for (var i = 0; i < 14; ++i) rows.push({ title: "Row " + i })
        return rows
      }
      Rectangle { anchors.fill: parent; color: "gray" }
    }
    }
  }
)";

HalcyMenuLayerView* layerIn(QQuickItem* item) {
  for (QQuickItem* child : item->childItems()) {
    if (auto* layer = qobject_cast<HalcyMenuLayerView*>(child)) return layer;
    if (auto* layer = layerIn(child)) return layer;
  }
  return nullptr;
}

// The scene on a shown window; its menus are opened with a click as a user would.
struct SourceLayerWindow : ::testing::Test {
  // Generous: the whole suite runs at once on a small machine.
  static constexpr int kWait = 10000;
  QQmlEngine engine;
  std::unique_ptr<QQuickWindow> window;
  std::unique_ptr<QQuickItem> root;
  HalcyMenuSource* source = nullptr;
  HalcyMenuPresentationController* presentation = nullptr;

  void SetUp() override {
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    component.setData(kScene, QUrl());
    window = std::make_unique<QQuickWindow>();
    window->resize(400, 400);
    root.reset(qobject_cast<QQuickItem*>(component.create()));
    ASSERT_TRUE(root) << component.errorString().toStdString();
    root->setParentItem(window->contentItem());
    source = root->findChild<HalcyMenuSource*>(QStringLiteral("source"));
    presentation =
        root->findChild<HalcyMenuPresentationController*>(QStringLiteral("presentation"));
    ASSERT_TRUE(source && presentation);
    window->show();
    ASSERT_TRUE(runUntil([this] { return window->isExposed(); }, kWait));
  }
  void TearDown() override {
    root.reset();
    window.reset();
  }

  int pinned() const { return root->property("pinned").toInt(); }
  int picked() const { return root->property("picked").toInt(); }
  HalcyMenuMotion* motion() { return dynamic_cast<HalcyMenuMotion*>(source->host().motion()); }

  // Clicks the source and waits until its layer holds the keyboard over the open menu.
  HalcyMenuLayerView* clickOpen() {
    QTest::mouseClick(window.get(), Qt::LeftButton, {}, source->mapToScene({22, 22}).toPoint());
    HalcyMenuLayerView* layer = nullptr;
    const bool open = runUntil(
        [&] {
          layer = layerIn(window->contentItem());
          return layer && layer->hasActiveFocus() && motion() &&
                 motion()->phase() == HalcyMenuPhase::opening && layer->frame();
        },
        kWait);
    return open ? layer : nullptr;
  }
  // Presses at a point and holds: the menu opens by itself; its layer once it has a frame.
  HalcyMenuLayerView* holdOpen(QPoint at) {
    QTest::mousePress(window.get(), Qt::LeftButton, {}, at);
    HalcyMenuLayerView* layer = nullptr;
    const bool open = runUntil(
        [&] {
          layer = layerIn(window->contentItem());
          return layer && layer->frame();
        },
        kWait);
    return open ? layer : nullptr;
  }
  // The menu is gone: the presentation ended, the flight took its layer away and the source
  // has finished drawing it shrinking back (a click before that reopens the same session).
  bool closed() {
    return !presentation->isPresented() && !source->expanded() && !source->landing() &&
           !layerIn(window->contentItem()) && motion() && motion()->phase() == HalcyMenuPhase::idle;
  }
};

}  // namespace

TEST_F(SourceLayerWindow, AClickOpensTheLayerAndARowChooses) {
  HalcyMenuLayerView* layer = clickOpen();
  ASSERT_TRUE(layer);
  HalcyMenuMotion* motion = this->motion();
  ASSERT_TRUE(runUntil(
      [&] { return motion->phase() == HalcyMenuPhase::opening && motion->isSettled(); }, kWait));
  ASSERT_TRUE(
      runUntil([&] { return layer->frame() && layer->frame()->faded.opacity > 0.99; }, kWait));

  // The card's glass where the motion's frame is: two rows of 42 after 10, and 10 below.
  const QRectF menu = motion->menu();
  EXPECT_EQ(menu.size(), QSizeF(250, 104));
  const QImage image = window->grabWindow().convertToFormat(QImage::Format_RGB32);
  const QPoint inside = (menu.topLeft() + QPointF(6, menu.height() / 2)).toPoint();
  const QPoint outside = (menu.topRight() + QPointF(6, menu.height() / 2)).toPoint();
  EXPECT_GT(qRed(image.pixel(inside)), 150);
  EXPECT_LT(qRed(image.pixel(outside)), 40);

  const QPointF block = layer->contentOrigin() + motion->root()->targets[1].rect.center();
  QTest::mouseClick(window.get(), Qt::LeftButton, {}, layer->mapToScene(block).toPoint());
  EXPECT_TRUE(runUntil([&] { return picked() == 1; }, kWait));
  EXPECT_TRUE(runUntil([&] { return closed(); }, kWait));
  EXPECT_EQ(pinned(), 0);
}

TEST_F(SourceLayerWindow, ArrowsAndReturnChooseTheHighlightedEntryOnce) {
  struct Case {
    const char* name;
    std::vector<Qt::Key> arrows;
    int pinned;
    int picked;
  };
  const Case cases[] = {
      {"down highlights the first", {Qt::Key_Down}, 1, 0},
      {"down again the second", {Qt::Key_Down, Qt::Key_Down}, 0, 1},
      {"up goes back", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up}, 1, 0},
      {"down stops at the last", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down}, 0, 1},
      {"up from nothing takes the last", {Qt::Key_Up}, 0, 1},
  };
  // One window for all: each menu opens after the one before has fully closed.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    root->setProperty("pinned", 0);
    root->setProperty("picked", 0);
    HalcyMenuLayerView* layer = clickOpen();
    ASSERT_TRUE(layer);
    EXPECT_TRUE(presentation->isPresented());
    EXPECT_TRUE(source->expanded());
    // The card is on screen: non-empty, inside the overlay the layer covers.
    const QRectF card = motion()->menu();
    EXPECT_FALSE(card.isEmpty());
    EXPECT_TRUE(QRectF(QPointF(), layer->size()).contains(card)) << card.x() << "," << card.y();

    for (Qt::Key key : c.arrows) QTest::keyClick(window.get(), key);
    ASSERT_TRUE(runUntil([&] { return motion()->highlightRow().has_value(); }, kWait));
    EXPECT_EQ(*motion()->highlightRow(), c.pinned ? 0 : 1);
    QTest::keyClick(window.get(), Qt::Key_Return);
    ASSERT_TRUE(runUntil([&] { return pinned() + picked() > 0; }, kWait));
    ASSERT_TRUE(runUntil([&] { return closed(); }, kWait));
    EXPECT_EQ(pinned(), c.pinned);
    EXPECT_EQ(picked(), c.picked);
  }
}

TEST_F(SourceLayerWindow, EscapeClosesWithoutChoosingAndGivesFocusBack) {
  source->press()->forceActiveFocus(Qt::TabFocusReason);
  ASSERT_TRUE(runUntil([&] { return source->press()->hasActiveFocus(); }, kWait));
  HalcyMenuLayerView* layer = clickOpen();
  ASSERT_TRUE(layer);
  QTest::keyClick(window.get(), Qt::Key_Down);
  ASSERT_TRUE(runUntil([&] { return motion()->highlightRow().has_value(); }, kWait));

  QTest::keyClick(window.get(), Qt::Key_Escape);
  ASSERT_TRUE(runUntil([&] { return closed(); }, kWait));
  EXPECT_TRUE(runUntil([&] { return source->press()->hasActiveFocus(); }, kWait));
  EXPECT_EQ(pinned(), 0);
  EXPECT_EQ(picked(), 0);

  // A click on the source opens it again.
  EXPECT_TRUE(clickOpen());
}

TEST_F(SourceLayerWindow, RowsBuiltWhileTheSourceIsHeldAreTheOnesTheMenuOpensWith) {
  auto* source = root->findChild<HalcyMenuSource*>(QStringLiteral("long"));
  ASSERT_TRUE(source);
  HalcyMenuController& controller = source->host();
  // What was built before each frame's step: the rows come six a frame, not at once.
  std::vector<int> before;
  const HalcyListenerId listener = controller.prebuildRequest().addListener(
      [&] { before.push_back(controller.rowsKey() ? controller.rowsKey()->painted : 0); });
  const QPoint centre = source->mapToScene({22, 22}).toPoint();
  HalcyMenuLayerView* layer = holdOpen(centre);
  ASSERT_TRUE(layer);
  controller.prebuildRequest().removeListener(listener);
  const int total = static_cast<int>(controller.motion()->root()->placed.size());
  ASSERT_TRUE(controller.rowsKey());
  EXPECT_EQ(controller.rowsKey()->painted, total);
  EXPECT_TRUE(std::find(before.begin(), before.end(), 6) != before.end());
  EXPECT_EQ(layer->rowsImage().cacheKey(), controller.rowsKey()->image.cacheKey())
      << "the layer takes the picture built offstage";
  QTest::mouseRelease(window.get(), Qt::LeftButton, {}, centre);
}

TEST_F(SourceLayerWindow, WhileTheMenuLandsTheSourceDrawsItsGlassFollowingTheMotion) {
  ASSERT_TRUE(clickOpen());
  source->host().close();
  ASSERT_TRUE(runUntil([this] { return source->landing(); }, kWait));
  auto* face = qobject_cast<HalcyMenuLandingFace*>(source->landingFace());
  ASSERT_TRUE(face);
  // In the source's own coordinates (the source sits at 40, 40 in the overlay): the button blob
  // shrinks back over the 44 px face. A loaded machine may show a frame or two of the blob still
  // on its way there first.
  const auto offset = [&] { return face->shapes().buttonRect.center() - QPointF(22, 22); };
  ASSERT_TRUE(runUntil(
      [&] {
        return face->shapes().buttonShape.has_value() &&
               (std::hypot(offset().x(), offset().y()) < 8 || !source->landing());
      },
      kWait));
  const QPointF off = offset();
  EXPECT_LT(std::hypot(off.x(), off.y()), 8) << off.x() << ", " << off.y();
  EXPECT_GT(face->shapes().buttonScale, 0.5);
  EXPECT_EQ(face->shapes().glyphStretch, 1);
  // The source's own look is hidden in its place and drawn by the face, scaled with the blob:
  // the button does not vanish while the menu lands.
  ASSERT_TRUE(face->look());
  EXPECT_EQ(source->tag()->contentItem()->opacity(), 0);
  const QImage landing = window->grabWindow();
  if (source->landing()) {
    const QColor centre = landing.pixelColor(source->mapToScene({22, 22}).toPoint());
    EXPECT_EQ(centre, QColor("gray")) << centre.name().toStdString();
  }
  ASSERT_TRUE(runUntil([this] { return closed(); }, kWait));
  EXPECT_FALSE(source->landingFace());
}

TEST_F(SourceLayerWindow, TheSourcesLookStaysOverTheButtonBlobAndFadesAsTheMenuGrows) {
  // A press held on the source: the menu opens by itself and its first frames are the press's.
  const QPoint centre = source->mapToScene({22, 22}).toPoint();
  HalcyMenuLayerView* layer = holdOpen(centre);
  ASSERT_TRUE(layer);
  ASSERT_TRUE(layer->look());
  // The source hides its own face while the menu is out; the layer draws it in the blob.
  EXPECT_EQ(source->tag()->contentItem()->opacity(), 0);
  const QImage first = window->grabWindow();
  // Gray over blue, as much as the look has not faded yet (blue with a faint glass without it).
  if (layer->look()->opacity() > 0.8) {
    EXPECT_GT(first.pixelColor(centre).red(), 90) << first.pixelColor(centre).name().toStdString();
  }
  ASSERT_TRUE(runUntil([&] { return motion()->still(); }, kWait));
  window->grabWindow();
  EXPECT_FALSE(layer->look()->isVisible()) << "faded out once the menu is open";
  QTest::mouseRelease(window.get(), Qt::LeftButton, {}, centre);
}

TEST_F(SourceLayerWindow, TheMenuIsAsBrightAsTheThemeItOpensIn) {
  HalcyMenuLayerView* layer = clickOpen();
  ASSERT_TRUE(layer);
  EXPECT_FALSE(layer->dark());
  source->host().close();
  ASSERT_TRUE(runUntil([this] { return closed(); }, kWait));
  root->findChild<QQuickItem*>(QStringLiteral("theme"))->setProperty("dark", true);
  layer = clickOpen();
  ASSERT_TRUE(layer);
  EXPECT_TRUE(layer->dark());
}
