// The scrolling views in a real window: the floating top row's controls and the scroll
// scaffold's edge shade and back-to-top button.

#include "core/widgets/tests/view_scene.h"
#include "tests/support/testing.h"

#include <QImage>
#include <QtTest>

using namespace lyrette;
using lyrette::testing::findItem;
using Scene = lyrette::testing::ViewScene;

class ScrollViewsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void floatingTopRowPlacesLeadingAndTrailingControls() {
    Scene scene(R"(
      Item { objectName: "strip"; width: 480; height: 80
        FloatingTopControls { objectName: "none" }
        FloatingTopControls { objectName: "both"
          leading: Component { Rectangle { objectName: "lead"; width: 40; height: 40 } }
          trailing: [
            Component { Rectangle { objectName: "first"; width: 30; height: 30 } },
            Component { Rectangle { objectName: "second"; width: 20; height: 20 } } ] } }
    )");
    QQuickItem* none = scene.find("none");
    QVERIFY(!none->isVisible());
    QCOMPARE(none->width(), 0.0);
    QCOMPARE(none->height(), 0.0);
    QQuickItem* both = scene.find("both");
    QVERIFY(both->isVisible());
    QQuickItem* lead = findItem(both, "lead");
    QQuickItem* first = findItem(both, "first");
    QQuickItem* second = findItem(both, "second");
    QVERIFY(lead && first && second);
    const double right = both->mapToScene({both->width(), 0}).x();
    // Leading at the row's start, the trailing controls at its end, 8 px apart, in order.
    QCOMPARE(lead->mapToScene({0, 0}).x(), both->mapToScene({0, 0}).x());
    QCOMPARE(second->mapToScene({second->width(), 0}).x(), right);
    QCOMPARE(second->mapToScene({0, 0}).x() - first->mapToScene({first->width(), 0}).x(), 8.0);
    QVERIFY(lead->mapToScene({lead->width(), 0}).x() < first->mapToScene({0, 0}).x());
  }

  void scrollScaffoldShowsItsButtonPastThreeHundredOnDesktopAreasOnly() {
    Scene scene(R"(
      ContentAreaScope { objectName: "area"; anchors.fill: parent; areaWidth: 800; desktop: true
        ScrollScaffold { objectName: "scaffold"; anchors.fill: parent
          Flickable { objectName: "list"; anchors.fill: parent; contentHeight: 3000 }
          Rectangle { objectName: "pill"; z: 2; x: 20; width: 200; height: 40; color: "red" } }
        ScrollScaffold { objectName: "embedded"; embedded: true; width: 10; height: 300
          Flickable { objectName: "embeddedList"; anchors.fill: parent; contentHeight: 3000 } } }
    )");
    QQuickItem* scaffold = scene.find("scaffold");
    QQuickItem* list = scene.find("list");
    // Until it first shows, the button is not built at all (so screen readers never meet it).
    QVERIFY(!findItem(scaffold, "glassButton"));
    QCOMPARE(scaffold->property("edgeProgress").toDouble(), 0.0);
    // Nor is the shade under the title strip until the body first scrolls.
    QVERIFY(!findItem(scaffold, "edgeShadow"));
    list->setProperty("contentY", 8);
    QCOMPARE(scaffold->property("edgeProgress").toDouble(), 0.5);
    QVERIFY(findItem(scaffold, "edgeShadow") && findItem(scaffold, "edgeShadow")->isVisible());
    // The shade lies under what floats on the body (a search pill), which keeps its colours.
    list->setProperty("contentY", 200);
    {
      QQuickItem* shade = findItem(scaffold, "edgeShadow");
      QQuickItem* pill = scene.find("pill");
      const QPointF inBoth = pill->mapToScene(QPointF(100, 20));
      QVERIFY(shade->contains(shade->mapFromScene(inBoth)));
      const QImage picture = scene.window().grabWindow();
      QCOMPARE(picture.pixelColor(inBoth.toPoint()), QColor(Qt::red));
    }
    list->setProperty("contentY", 300);
    QVERIFY(!scaffold->property("topButtonShown").toBool());
    list->setProperty("contentY", 301);
    QVERIFY(scaffold->property("topButtonShown").toBool());
    QQuickItem* topButton = findItem(scaffold, "glassButton");
    QVERIFY(topButton && topButton->isVisible());
    // Built as it first shows, it still fades in.
    QQuickItem* appear = findItem(scaffold, "scrollToTop");
    QVERIFY(appear->opacity() < 1.0);
    QTRY_COMPARE(appear->opacity(), 1.0);
    scene.find("embeddedList")->setProperty("contentY", 900);
    QVERIFY(!scene.find("embedded")->property("topButtonShown").toBool());
    scene.find("area")->setProperty("desktop", false);
    QVERIFY(!scaffold->property("topButtonShown").toBool());
    // Kept once built, it fades out and is then not shown at all.
    QTRY_VERIFY(!topButton->isVisible());
    QCOMPARE(findItem(scaffold, "glassButton"), topButton);

    QMetaObject::invokeMethod(scaffold, "scrollToTop");
    QVERIFY(list->property("contentY").toDouble() > 0);  // animates over 300 ms
    QTRY_COMPARE(list->property("contentY").toDouble(), 0.0);
    list->setProperty("contentY", 500);
    QMetaObject::invokeMethod(scaffold, "jumpToTop");
    QCOMPARE(list->property("contentY").toDouble(), 0.0);
  }
};
LYRETTE_TEST_CLASS(ScrollViewsTest);

#include "scroll_views_test.moc"
#include "tests/support/test_classes.h"
