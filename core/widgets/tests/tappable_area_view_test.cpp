// The tappable area in a real window: its tap zone, content, focus keys, accessible press,
// press and hover.

#include "core/widgets/tests/base_views_support.h"
#include "core/widgets/tests/view_scene.h"

#include <QAccessible>
#include <QPointingDevice>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace lyrette;
using lyrette::testing::scenePoint;
using Scene = lyrette::testing::ViewScene;

class TappableAreaViewTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void tappableAreaGrowsToTheTapZoneAndTakesMarginTaps_data() {
    QTest::addColumn<int>("density");
    QTest::addColumn<double>("zone");
    QTest::newRow("comfortable") << 0 << 48.0;
    QTest::newRow("compact") << 1 << 40.0;
  }

  void tappableAreaGrowsToTheTapZoneAndTakesMarginTaps() {
    QFETCH(int, density);
    QFETCH(double, zone);
    Scene scene(R"(
      property int taps: 0
      TappableArea { objectName: "area"; x: 100; y: 100; accessibleName: "Small"
          action: function () { frame.taps++ }
          Rectangle { objectName: "child"; width: 20; height: 20; color: "red" } }
      TappableArea { objectName: "off"; x: 300; y: 100; accessibleName: "Off"
          Rectangle { width: 20; height: 20 } }
    )",
                {480, 360}, 2, density);
    QQuickItem* area = scene.find("area");
    QQuickItem* child = scene.find("child");
    QCOMPARE(area->width(), zone);
    QCOMPARE(area->height(), zone);
    QCOMPARE(child->mapToItem(area, QPointF(0, 0)), QPointF((zone - 20) / 2, (zone - 20) / 2));

    QObject* counter = scene.find("frame");
    // 10 px outside the child, inside the zone.
    QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, scenePoint(child, {-8, 10}));
    QTRY_COMPARE(counter->property("taps").toInt(), 1);
    // Outside the zone: nothing.
    QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, scenePoint(area, {zone + 4, 10}));
    QTest::qWait(50);
    QCOMPARE(counter->property("taps").toInt(), 1);

    // Enter and Space activate the focused area; Tab skips the disabled one.
    area->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(&scene.window(), Qt::Key_Return);
    QTest::keyClick(&scene.window(), Qt::Key_Space);
    QCOMPARE(counter->property("taps").toInt(), 3);
    QQuickItem* off = scene.find("off");
    QVERIFY(!off->activeFocusOnTab());
    QVERIFY(area->activeFocusOnTab());
    QCOMPARE(off->property("ink").value<QColor>().alpha(), 0);
  }

  void tappableAreaFollowsItsContentAndRelaysPressForOtherRoles() {
    Scene scene(R"(
      property int taps: 0
      property bool tab: true
      TappableArea { objectName: "area"; x: 100; y: 100; accessibleName: "Area"
          Accessible.role: frame.tab ? Accessible.PageTab : Accessible.Button
          action: function () { frame.taps++ }
          Rectangle { objectName: "child"; width: 20; height: 20 } }
    )");
    QQuickItem* area = scene.find("area");
    QQuickItem* child = scene.find("child");
    QCOMPARE(area->property("child").value<QQuickItem*>(), child);
    // The content grows past the zone: the area, its ink and the content's centring follow.
    child->setSize({90, 60});
    QCOMPARE(area->width(), 90.0);
    QCOMPARE(area->height(), 60.0);
    QCOMPARE(area->findChild<QQuickItem*>(QStringLiteral("ink"))->width(), 90.0);
    QCOMPARE(child->mapToItem(area, QPointF(0, 0)), QPointF(0, 0));

    // A tab's role gets the press from the relay, a button's from its own role: listed once
    // and run once either way, also after the role changes.
    QObject* frame = scene.find("frame");
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(area);
    QVERIFY(node && node->actionInterface());
    for (const bool tab : {true, false, true}) {
      frame->setProperty("tab", tab);
      QCOMPARE(node->role(), tab ? QAccessible::PageTab : QAccessible::Button);
      QCOMPARE(
          node->actionInterface()->actionNames().count(QAccessibleActionInterface::pressAction()),
          1);
      const int before = frame->property("taps").toInt();
      node->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
      QCOMPARE(frame->property("taps").toInt(), before + 1);
    }

    // Without its content the area has no size again.
    delete child;
    QCOMPARE(area->property("child").value<QQuickItem*>(), nullptr);
    QCOMPARE(area->width(), 0.0);
    QCOMPARE(area->height(), 0.0);
  }

  void anAreaWithoutActionLeavesTheTapToTheAreaAroundIt() {
    Scene scene(R"(
      property int taps: 0
      TappableArea { objectName: "outer"; x: 100; y: 100; accessibleName: "Outer"
          action: function () { frame.taps++ }
          TappableArea { objectName: "inner"; accessibleName: "Inner"
              Rectangle { width: 120; height: 60 } } }
    )");
    QQuickItem* inner = scene.find("inner");
    QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, scenePoint(inner, {60, 30}));
    QTRY_COMPARE(scene.find("frame")->property("taps").toInt(), 1);
    QVERIFY(!inner->property("pressed").toBool());
  }

  void tappableAreaSizePressAndHoverFollowTheirRules() {
    Scene scene(R"(
      property var tapped: function () {}
      TappableArea { objectName: "empty"; accessibleName: "Empty"; action: frame.tapped }
      TappableArea { objectName: "area"; x: 100; y: 100; accessibleName: "Area"; action: frame.tapped
          Rectangle { width: 20; height: 20 } }
    )");
    // Without a child the area has no size.
    QCOMPARE(scene.find("empty")->width(), 0.0);
    QCOMPARE(scene.find("empty")->height(), 0.0);

    QQuickItem* area = scene.find("area");
    const QPoint centre = scenePoint(area, {area->width() / 2, area->height() / 2});
    QTest::mousePress(&scene.window(), Qt::LeftButton, {}, centre);
    QTRY_VERIFY(area->property("pressed").toBool());
    // The action goes while the press is held, and comes back: only a new press sets pressed.
    const QVariant action = area->property("action");
    area->setProperty("action", QVariant());
    QVERIFY(!area->property("pressed").toBool());
    area->setProperty("action", action);
    QVERIFY(!area->property("pressed").toBool());
    QTest::mouseRelease(&scene.window(), Qt::LeftButton, {}, centre);
    QTest::mouseMove(&scene.window(), {5, 300});
    QTRY_VERIFY(!area->property("hovered").toBool());

    // A finger on the screen presses but never hovers, not even in the frames after it lifts.
    const std::unique_ptr<QPointingDevice> touch(QTest::createTouchDevice());
    const auto hoveredInNextFrames = [&] {
      bool hovered = false;
      for (int frame = 0; frame < 3; ++frame) {
        QSignalSpy swapped(&scene.window(), &QQuickWindow::frameSwapped);
        scene.window().update();
        swapped.wait();
        hovered = hovered || area->property("hovered").toBool();
      }
      return hovered;
    };
    QTest::touchEvent(&scene.window(), touch.get()).press(0, centre);
    QTRY_VERIFY(area->property("pressed").toBool());
    QVERIFY(!hoveredInNextFrames());
    QTest::touchEvent(&scene.window(), touch.get()).release(0, centre);
    QTRY_VERIFY(!area->property("pressed").toBool());
    QVERIFY(!hoveredInNextFrames());
    // The mouse moving onto it hovers again.
    QTest::mouseMove(&scene.window(), centre + QPoint(3, 3));
    QTRY_VERIFY(area->property("hovered").toBool());
  }
};
LYRETTE_TEST_CLASS(TappableAreaViewTest);

#include "tappable_area_view_test.moc"
#include "tests/support/test_classes.h"
