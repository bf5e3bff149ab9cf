// What a screen reader meets under a modal layer: the accessible tree walked from the window
// as an assistive technology walks it, with layers opening, nesting, closing and moving.

#include "halcy/semantics/semantics_blocker.h"
#include "tests/support/accessible_tree.h"

#include <QAccessible>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace halcy;
using lyrette::testing::reachableNames;

namespace {

struct BlockerScene : ::testing::Test {
  QQmlEngine engine;
  QQuickWindow window;
  std::unique_ptr<QQuickItem> root;

  void SetUp() override {
    QQmlComponent component(&engine);
    component.setData(R"(
      import QtQuick
      Item {
        width: 300; height: 300
        component Named: Rectangle {
          width: 20; height: 20
          Accessible.role: Accessible.Button
          Accessible.name: objectName
        }
        Named { objectName: "Under" }
        Item {
          objectName: "group"
          Named { objectName: "Inner" }
        }
        Item { objectName: "ground" }
        Item {
          objectName: "layer"
          Named { objectName: "Top" }
        }
        Item {
          objectName: "upper"
          Named { objectName: "Upper" }
        }
        Named { objectName: "Above"; z: 1 }
        Named { objectName: "Below"; z: -1 }
      }
    )",
                      QUrl(QStringLiteral("qrc:/blocker.qml")));
    root.reset(qobject_cast<QQuickItem*>(component.create()));
    ASSERT_TRUE(root) << qPrintable(component.errorString());
    root->setParentItem(window.contentItem());
    window.resize(300, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }

  QQuickItem* find(const char* name) const {
    return root->findChild<QQuickItem*>(QString::fromLatin1(name));
  }
};

}  // namespace

TEST_F(BlockerScene, WhatALayerCoversLeavesTheTreeAndComesBackWhenItCloses) {
  const QStringList all{"Under", "Inner", "Top", "Upper", "Above", "Below"};
  EXPECT_EQ(reachableNames(window), all);
  // Asked for before the layer opens, as a screen reader would have: the cached faces go.
  QAccessibleInterface* under = QAccessible::queryAccessibleInterface(find("Under"));
  ASSERT_NE(under, nullptr);
  ASSERT_EQ(under->role(), QAccessible::Button);

  HalcySemanticsBlocker layer(find("layer"));
  layer.setActive(true);
  // Painted before the layer: its earlier siblings, whether a node themselves (Under) or a
  // plain group of nodes (Inner), and what a lower z draws first (Below).
  EXPECT_EQ(reachableNames(window), (QStringList{"Top", "Upper", "Above"}));
  for (const char* covered : {"Under", "group", "Below"}) {
    EXPECT_TRUE(HalcySemanticsBlocker::isCovered(find(covered))) << covered;
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(find(covered));
    ASSERT_NE(face, nullptr) << covered;
    EXPECT_TRUE(face->state().invisible) << covered;
    EXPECT_EQ(face->childCount(), 0) << covered;
    EXPECT_EQ(face->actionInterface(), nullptr) << covered;
    EXPECT_EQ(face->parent(), QAccessible::queryAccessibleInterface(&window)) << covered;
  }
  EXPECT_TRUE(HalcySemanticsBlocker::isCovered(find("Inner")));
  // A plain leaf shows nothing, and adds no empty node of its own.
  EXPECT_EQ(QAccessible::queryAccessibleInterface(find("ground")), nullptr);
  EXPECT_FALSE(HalcySemanticsBlocker::isCovered(find("Top")));

  // A layer over the layer hides both lower levels; closing it brings back only its own part.
  HalcySemanticsBlocker upper(find("upper"));
  upper.setActive(true);
  EXPECT_EQ(reachableNames(window), (QStringList{"Upper", "Above"}));
  upper.setActive(false);
  EXPECT_EQ(reachableNames(window), (QStringList{"Top", "Upper", "Above"}));

  // Closed below the top one first, the lower layer leaves the upper's cover in place.
  upper.setActive(true);
  layer.setActive(false);
  EXPECT_EQ(reachableNames(window), (QStringList{"Upper", "Above"}));
  upper.setActive(false);
  EXPECT_EQ(reachableNames(window), all);
  // Back with its own face: a button that can be pressed.
  under = QAccessible::queryAccessibleInterface(find("Under"));
  ASSERT_NE(under, nullptr);
  EXPECT_EQ(under->role(), QAccessible::Button);
  EXPECT_EQ(under->text(QAccessible::Name), "Under");
  EXPECT_FALSE(under->state().invisible);
  QAccessibleInterface* group = QAccessible::queryAccessibleInterface(find("group"));
  EXPECT_EQ(group, nullptr);  // a plain group is no node again
}

TEST_F(BlockerScene, ALayerFollowsWhatComesUnderItAndWhereItGoes) {
  HalcySemanticsBlocker layer(find("layer"));
  layer.setActive(true);
  // A page made under an open layer is covered too, once the change has settled.
  QQmlComponent late(&engine);
  late.setData(
      "import QtQuick\nRectangle { Accessible.role: Accessible.Button; "
      "Accessible.name: \"Late\"; width: 10; height: 10 }",
      QUrl(QStringLiteral("qrc:/late.qml")));
  std::unique_ptr<QQuickItem> page(qobject_cast<QQuickItem*>(late.create()));
  ASSERT_TRUE(page);
  page->setParentItem(root.get());
  page->stackBefore(find("layer"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !reachableNames(window).contains("Late"); }));
  // So is one that a plain leaf under the layer takes in.
  std::unique_ptr<QQuickItem> leafChild(qobject_cast<QQuickItem*>(late.create()));
  ASSERT_TRUE(leafChild);
  leafChild->setParentItem(find("ground"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return HalcySemanticsBlocker::isCovered(leafChild.get()); }));
  ASSERT_TRUE(QTest::qWaitFor([&] { return reachableNames(window).count("Late") == 0; }));

  // Moved above what it covered, it covers what now lies before it.
  find("layer")->setParentItem(find("upper"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !reachableNames(window).contains("Upper"); }));
  EXPECT_TRUE(reachableNames(window).contains("Top"));

  // A covered item may go while covered; the rest comes back when the layer closes.
  delete find("Under");
  page.reset();
  layer.setActive(false);
  EXPECT_EQ(reachableNames(window),
            (QStringList{"Inner", "Late", "Upper", "Top", "Above", "Below"}));
}
