// The departing row in a real window: its collapse and return, its column and its width in a
// list.

#include "core/widgets/tests/view_scene.h"

#include <QtTest>

using namespace lyrette;
using Scene = lyrette::testing::ViewScene;

class DepartingRowViewTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void departingRowCollapsesAndComesBackAroundItsChildren() {
    Scene scene(R"(
      DepartingRow { objectName: "row"; width: 200
          Rectangle { objectName: "body"; y: 10; width: 150; height: 40 }
          Rectangle { width: 20; height: 5 } }
      DepartingRow { objectName: "gone"; departing: true; Rectangle { width: 20; height: 30 } }
    )");
    // A row built departing starts collapsed and unseen.
    QQuickItem* gone = scene.find("gone");
    QCOMPARE(gone->property("presence").toDouble(), 0.0);
    QCOMPARE(gone->height(), 0.0);
    QCOMPARE(gone->opacity(), 0.0);

    // The children's bounding box, followed as they change.
    QQuickItem* row = scene.find("row");
    QCOMPARE(row->implicitWidth(), 150.0);
    QCOMPARE(row->height(), 50.0);
    QVERIFY(!row->clip());
    scene.find("body")->setHeight(60);
    QCOMPARE(row->height(), 70.0);

    row->setProperty("departing", true);
    QTRY_VERIFY(row->property("presence").toDouble() > 0 &&
                row->property("presence").toDouble() < 1);
    QVERIFY(row->clip());
    QCOMPARE(row->opacity(), row->property("presence").toDouble());
    QTRY_COMPARE(row->property("presence").toDouble(), 0.0);
    QCOMPARE(row->height(), 0.0);
    row->setProperty("departing", false);
    QTRY_COMPARE(row->height(), 70.0);
    QCOMPARE(row->opacity(), 1.0);
    QVERIFY(!row->clip());

    // A row handed another item takes its presence at once, even mid-way.
    row->setProperty("departing", true);
    row->setProperty("recycling", true);
    QCOMPARE(row->property("presence").toDouble(), 0.0);
    row->setProperty("departing", false);
    QCOMPARE(row->height(), 70.0);

    // In a centred column: at most its width, clear of the sides by its margin.
    Scene column(R"(
      DepartingRow { objectName: "row"; width: 300; columnWidth: 200; columnMargin: 8
          Rectangle { objectName: "body"; width: 10; height: 40 } }
    )");
    QQuickItem* body = column.find("body");
    QCOMPARE(body->width(), 200.0);
    QCOMPARE(body->x(), 50.0);
    column.find("row")->setWidth(150);
    QCOMPARE(body->width(), 134.0);
    QCOMPARE(body->x(), 8.0);

    // A list's delegate that fills its view follows the view's width; others keep their own.
    Scene list(R"(
      ListView { objectName: "list"; width: 300; height: 200; model: 2
          delegate: DepartingRow { objectName: "r" + index; fillsView: index === 0; width: 40
              Rectangle { width: 10; height: 40 } } }
    )");
    QQuickItem* view = list.find("list");
    QTRY_VERIFY(list.find("r1"));
    QCOMPARE(list.find("r0")->width(), 300.0);
    QCOMPARE(list.find("r1")->width(), 40.0);
    view->setWidth(220);
    QCOMPARE(list.find("r0")->width(), 220.0);
    QCOMPARE(list.find("r1")->width(), 40.0);
  }
};
LYRETTE_TEST_CLASS(DepartingRowViewTest);

#include "departing_row_view_test.moc"
#include "tests/support/test_classes.h"
