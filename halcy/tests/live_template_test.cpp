// The template, decorated box and clipper live items in an offscreen window.

#include "halcy/live/live_template.h"
#include "halcy/live/live_clipper.h"
#include "halcy/live/live_decorated_box.h"
#include "halcy/live/live_semantics.h"
#include "halcy/tests/manual_notifier.h"

#include <QQuickWindow>

#include <gtest/gtest.h>

using namespace halcy;
using halcy::testing::Tick;

namespace {

struct TemplateScene {
  QQuickWindow window;
  TemplateScene() { window.resize(200, 200); }
  QQuickItem* root() { return window.contentItem(); }
};

}  // namespace

TEST(HalcyLiveTemplate, WritesOnlyChangedPropertiesAndFollowsItsSync) {
  Tick first;
  Tick second;
  double opacity = 0.5;
  HalcyLiveTemplate item;
  item.bind(&first, [&] { return QVariantMap{{"opacity", opacity}, {"scale", 1.0}}; });
  EXPECT_DOUBLE_EQ(item.opacity(), 0.5);
  EXPECT_EQ(item.writes(), 1);  // scale was already 1
  EXPECT_EQ(first.listenerCount(), 0);

  TemplateScene scene;
  item.setParentItem(scene.root());
  EXPECT_EQ(first.listenerCount(), 1);
  first.fire();
  EXPECT_EQ(item.writes(), 1);
  opacity = 0.25;
  first.fire();
  EXPECT_DOUBLE_EQ(item.opacity(), 0.25);
  EXPECT_EQ(item.writes(), 2);

  item.bind(&second, [&] { return QVariantMap{{"opacity", opacity}}; });
  EXPECT_EQ(first.listenerCount(), 0);
  EXPECT_EQ(second.listenerCount(), 1);

  item.setParentItem(nullptr);  // no longer driven
  opacity = 0.75;
  second.fire();
  EXPECT_DOUBLE_EQ(item.opacity(), 0.25);
}

TEST(HalcyLiveDecoratedBox, FixedValuesAddNoListenerChangingOnesRepaint) {
  TemplateScene scene;
  HalcyFixed<HalcyBoxDecoration> fixed({Qt::red, 4, Qt::transparent, 0});
  HalcyLiveDecoratedBox still;
  still.setSize(QSizeF(40, 40));
  still.setParentItem(scene.root());
  still.bind(&fixed);
  EXPECT_FALSE(still.binding().isListening());
  EXPECT_EQ(still.decoration().color, QColor(Qt::red));

  HalcyValueNotifier<HalcyBoxDecoration> moving({Qt::blue, 0, Qt::transparent, 0});
  HalcyLiveDecoratedBox box;
  box.setSize(QSizeF(40, 40));
  box.setPosition(QPointF(100, 100));
  box.setParentItem(scene.root());
  box.bind(&moving);
  EXPECT_TRUE(box.binding().isListening());
  const int repaints = box.repaints();
  moving.setValue({Qt::blue, 0, Qt::transparent, 0});
  EXPECT_EQ(box.repaints(), repaints);
  moving.setValue({Qt::green, 0, Qt::transparent, 0});
  EXPECT_EQ(box.repaints(), repaints + 1);
  const QImage frame = scene.window.grabWindow();
  EXPECT_EQ(frame.pixelColor(120, 120), QColor(Qt::green));
  EXPECT_EQ(frame.pixelColor(20, 20), QColor(Qt::red));
}

TEST(HalcyLiveClipper, ReclipsOnlyWhenTheSelectedValueChanges) {
  TemplateScene scene;
  HalcyValueNotifier<double> progress(0.0);
  HalcyLiveClipper clipper;
  clipper.setSize(QSizeF(100, 50));
  clipper.setParentItem(scene.root());
  double inset = 10;
  clipper.setClipper(
      [&](QSizeF size) { return QRectF(inset, 0, size.width() - 2 * inset, size.height()); },
      &progress, [&] { return progress.value() > 0.5 ? 1.0 : 0.0; });
  const int reclips = clipper.reclips();
  QQuickItem content;
  content.setParentItem(clipper.content());
  EXPECT_EQ(content.mapToItem(&clipper, QPointF(0, 0)), QPointF(0, 0));

  inset = 20;
  progress.setValue(0.3);  // same selection
  EXPECT_EQ(clipper.reclips(), reclips);
  progress.setValue(0.8);
  EXPECT_EQ(clipper.reclips(), reclips + 1);
  EXPECT_EQ(clipper.content()->parentItem()->position(), QPointF(20, 0));
  EXPECT_EQ(content.mapToItem(&clipper, QPointF(0, 0)), QPointF(0, 0));

  // A new clipper reclips at once.
  clipper.setClipper([](QSizeF size) { return QRectF(QPointF(0, 0), size / 2); }, &progress,
                     [&] { return progress.value(); });
  EXPECT_EQ(clipper.reclips(), reclips + 2);
}

TEST(HalcyLiveSemantics, ChangesOnlyOnUnequalPropertiesAndReachQml) {
  Tick focus;
  HalcySemanticsProperties properties;
  properties.label = QStringLiteral("Send");
  properties.button = true;
  HalcyLiveSemantics semantics;
  semantics.bind(&focus, [&] { return properties; });
  EXPECT_EQ(semantics.label(), "Send");
  const int updates = semantics.semanticsUpdates();

  TemplateScene scene;
  semantics.setParentItem(scene.root());
  focus.fire();
  EXPECT_EQ(semantics.semanticsUpdates(), updates);
  properties.focused = true;
  focus.fire();
  EXPECT_EQ(semantics.semanticsUpdates(), updates + 1);
  EXPECT_TRUE(semantics.focused());
}

TEST(HalcyLiveApart, GainsAndLosesItsOwnLayer) {
  TemplateScene scene;
  Tick press;
  bool pressed = false;
  HalcyLiveApart apart;
  apart.setSize(QSizeF(40, 40));
  apart.setParentItem(scene.root());
  apart.bind(&press, [&] { return pressed; });
  EXPECT_FALSE(apart.hasOwnLayer());
  pressed = true;
  press.fire();
  EXPECT_TRUE(apart.hasOwnLayer());
  const int repaints = apart.repaints();
  press.fire();
  EXPECT_EQ(apart.repaints(), repaints);
  scene.window.grabWindow();  // a layered subtree still renders
  pressed = false;
  press.fire();
  EXPECT_FALSE(apart.hasOwnLayer());
}
