// A menu source declared in QML, with the real motion and layer: a click opens the menu in the
// overlay as a layer drawn where the motion puts it, and a click on a row runs its callback.

#include "halcy/menu_layer/menu_layer_view.h"
#include "halcy/menus/menu_source.h"
#include "halcy/tests/quick_frames.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

#include <gtest/gtest.h>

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
    HalcyMenuSource {
      objectName: "source"
      x: 40; y: 40; width: 44; height: 44
      label: "More"
      entriesBuilder: function() {
        return [
          { title: "Pin", icon: "push_pin" },
          { title: "Block", destructive: true, onSelected: function() { picked++ } }
        ]
      }
      Rectangle { anchors.fill: parent; color: "gray" }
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

}  // namespace

TEST(HalcyMenuSourceLayer, AClickOpensTheLayerAndARowChooses) {
  QQmlEngine engine;
  engine.addImportPath(QStringLiteral("qrc:/"));
  QQmlComponent component(&engine);
  component.setData(kScene, QUrl());
  QQuickWindow window;
  window.resize(400, 400);
  std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem*>(component.create()));
  ASSERT_TRUE(root) << component.errorString().toStdString();
  root->setParentItem(window.contentItem());
  auto* source = root->findChild<HalcyMenuSource*>(QStringLiteral("source"));
  ASSERT_TRUE(source);
  window.show();
  ASSERT_TRUE(runUntil([&] { return window.isExposed(); }));

  QTest::mouseClick(&window, Qt::LeftButton, {}, source->mapToScene({22, 22}).toPoint());
  HalcyMenuLayerView* layer = nullptr;
  ASSERT_TRUE(runUntil([&] { return (layer = layerIn(window.contentItem())) != nullptr; }));
  auto* motion = dynamic_cast<HalcyMenuMotion*>(source->host().motion());
  ASSERT_TRUE(motion);
  ASSERT_TRUE(runUntil([&] { return motion->phase() == HalcyMenuPhase::opening && motion->isSettled(); }, 5000));
  ASSERT_TRUE(runUntil([&] { return layer->frame() && layer->frame()->faded.opacity > 0.99; }));

  // The card's glass where the motion's frame is: two rows of 42 after 10, and 10 below.
  const QRectF menu = motion->menu();
  EXPECT_EQ(menu.size(), QSizeF(250, 104));
  const QImage image = window.grabWindow().convertToFormat(QImage::Format_RGB32);
  const QPoint inside = (menu.topLeft() + QPointF(6, menu.height() / 2)).toPoint();
  const QPoint outside = (menu.topRight() + QPointF(6, menu.height() / 2)).toPoint();
  EXPECT_GT(qRed(image.pixel(inside)), 150);
  EXPECT_LT(qRed(image.pixel(outside)), 40);

  const QPointF block = layer->contentOrigin() + motion->root()->targets[1].rect.center();
  QTest::mouseClick(&window, Qt::LeftButton, {}, layer->mapToScene(block).toPoint());
  EXPECT_TRUE(runUntil([&] { return root->property("picked").toInt() == 1; }));
  EXPECT_TRUE(runUntil([&] { return motion->phase() == HalcyMenuPhase::idle; }, 5000));
}
