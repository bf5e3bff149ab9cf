// The sheet stack's views in a real window: their forms, barriers and shades, taps on the
// barrier, results, the focus kept in and given back, and what a screen reader meets.

#include "core/app/theme/app_palette.h"
#include "core/widgets/sheets/sheet_stack.h"
#include "core/widgets/tests/base_views_support.h"
#include "core/widgets/tests/view_scene.h"
#include "tests/support/accessible_tree.h"
#include "tests/support/testing.h"

#include <QPointer>
#include <QQmlComponent>
#include <QtTest>

using namespace lyrette;
using lyrette::testing::findItem;
using lyrette::testing::scenePoint;
using Scene = lyrette::testing::ViewScene;
using lyrette::testing::reachableNames;
using lyrette::testing::reachableObjects;

class SheetViewsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void sheetsChooseTheirFormByWidthAndStackWithoutASecondShade() {
    for (const int width : {600, 599}) {
      Scene scene(R"(
        Component { id: card; Item { objectName: "cardContent"; implicitHeight: 300 } }
        Component { id: shorter; Item { objectName: "shortContent"; implicitHeight: 100 } }
        Item { objectName: "page"; property Component card: card; property Component shorter: shorter }
      )",
                  {width, 800});
      SheetStack* stack = SheetStack::of(scene.find("page"));
      QVERIFY(stack);
      auto* card = scene.find("page")->property("card").value<QQmlComponent*>();
      stack->showAppSheet(scene.find("page"), card);
      QCOMPARE(stack->routes().back().form,
               width == 600 ? SheetStack::Form::card : SheetStack::Form::bottomSheet);
      if (width == 600) {
        QCOMPARE(stack->routes().back().barrier, AppColorScheme::of(Brightness::dark).scrim);
        QTRY_VERIFY(scene.find("cardContent"));
        QCOMPARE(scene.find("sheetPage")->y(), 160.0);
        QCOMPARE(scene.find("sheetPage")->width(), 560.0);
        QTRY_COMPARE(scene.find("sheetPage")->opacity(), 1.0);
        const QPoint onLowerCard(300, 180);
        const int bright = scene.window().grabWindow().pixelColor(onLowerCard).lightness();
        // Opened from the sheet, or while it stands: no second shade. A shorter sheet on top
        // leaves the lower one in view: that one is shaded where it shows.
        auto* shorter = scene.find("page")->property("shorter").value<QQmlComponent*>();
        stack->showAppSheet(scene.find("cardContent"), shorter);
        QCOMPARE(stack->routes().back().barrier, QColor(Qt::transparent));
        QTRY_VERIFY(scene.find("shortContent"));
        QQuickItem* lower = stack->routes().front().item;
        QVERIFY(findItem(lower, "coveredShade")->isVisible());
        QTRY_VERIFY(scene.window().grabWindow().pixelColor(onLowerCard).lightness() < bright - 3);
        stack->pop();
        QVERIFY(!findItem(lower, "coveredShade")->isVisible());
      } else {
        QCOMPARE(stack->routes().back().barrier, QColor(0, 0, 0, 51));
      }
    }
  }

  // A tap on the barrier closes a layer, unless it lands where the layer's page just was: the
  // page shrank under a pointer aimed at it.
  void aTapWhereTheLayerJustWasKeepsItOpen() {
    Scene scene(R"(
      Component { id: layerView; Item { objectName: "layerContent"; property real rows: 6; implicitHeight: rows * 60 } }
      Item { objectName: "page"; property Component layerView: layerView }
    )",
                {800, 800});
    QQuickItem* page = scene.find("page");
    SheetStack* stack = SheetStack::of(page);
    stack->showAppLayer(page, page->property("layerView").value<QQmlComponent*>(), false);
    QQuickItem* content = nullptr;
    QTRY_VERIFY((content = findItem(scene.root(), "layerContent")) && content->height() > 300);
    QQuickItem* placed = scene.find("sheetPage");
    QTRY_COMPARE(placed->opacity(), 1.0);
    // Just inside the top of the page, then the page shrinks to one row.
    const QPoint aimed = scenePoint(placed, {placed->width() / 2, 10});
    content->setProperty("rows", 1);
    QTRY_VERIFY(placed->mapToScene({0, 0}).y() > aimed.y());
    QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, aimed);
    QCoreApplication::processEvents();
    QCOMPARE(stack->depth(), 1);
    // Far from anywhere the page was.
    QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, QPoint(10, 10));
    QTRY_COMPARE(stack->depth(), 0);
  }

  void completeSheetFlowClosesTheChainAndResultsArrive() {
    Scene scene(R"(
      Component { id: card; Item { objectName: "content"; implicitHeight: 200 } }
      Item { objectName: "page"; property Component card: card }
    )",
                {800, 600});
    QQuickItem* page = scene.find("page");
    SheetStack* stack = SheetStack::of(page);
    auto* card = page->property("card").value<QQmlComponent*>();
    QCOMPARE(stack->completeSheetFlow(), 0);

    bool done = false;
    QVariant result;
    // Parameters, not captures: the coroutine outlives the lambda object.
    auto awaited = [](SheetStack* stack, QQuickItem* page, QQmlComponent* card, QVariant* result,
                      bool* done) -> QCoro::Task<> {
      *result = co_await stack->sheet(page, card);
      *done = true;
    }(stack, page, card, &result, &done);
    QTRY_VERIFY(findItem(scene.root(), "content"));
    stack->pop(findItem(scene.root(), "content"), QStringLiteral("SPOTIFY"));
    QTRY_VERIFY(done);
    QCOMPARE(result.toString(), "SPOTIFY");

    for (int i = 0; i < 3; ++i) stack->showAppSheet(page, card);
    QCOMPARE(stack->depth(), 3);
    QCOMPARE(stack->completeSheetFlow(), 3);
    QCOMPARE(stack->depth(), 0);

    // A whole-window layer: no barrier, closed by its button.
    stack->showAppLayer(page, card, true);
    QQuickItem* close = nullptr;
    QTRY_VERIFY((close = findItem(scene.root(), "layerClose")) && close->isVisible());
    QTest::mouseClick(&scene.window(), Qt::LeftButton, {},
                      scenePoint(close, {close->width() / 2, close->height() / 2}));
    QTRY_COMPARE(stack->depth(), 0);
  }

  // A keyboard user stays inside an open sheet, and lands back on the control that opened it.
  void tabGoesRoundTheOpenSheetAndClosingGivesTheFocusBack() {
    Scene scene(R"(
      Component {
        id: card
        Column {
          objectName: "content"
          Item { objectName: "first"; width: 40; height: 40; activeFocusOnTab: true; focus: true }
          Item { objectName: "second"; width: 40; height: 40; activeFocusOnTab: true }
        }
      }
      Component { id: plain; Text { objectName: "plain"; text: "Ctrl 1"; focus: true } }
      Column {
        objectName: "page"
        property Component card: card
        property Component plain: plain
        Item { objectName: "opener"; width: 40; height: 40; activeFocusOnTab: true }
        Item { objectName: "after"; width: 40; height: 40; activeFocusOnTab: true }
      }
    )",
                {800, 600});
    QQuickItem* page = scene.find("page");
    SheetStack* stack = SheetStack::of(page);
    auto* card = page->property("card").value<QQmlComponent*>();
    QQuickItem* opener = scene.find("opener");
    opener->forceActiveFocus();
    const auto focused = [&] {
      QQuickItem* item = scene.window().activeFocusItem();
      return item ? item->objectName() : QString();
    };

    stack->showAppSheet(opener, card);
    QTRY_COMPARE(focused(), "first");
    const QStringList forward{"second", "first", "second"};
    for (const QString& next : forward) {
      QTest::keyClick(&scene.window(), Qt::Key_Tab);
      QCOMPARE(focused(), next);
    }
    QTest::keyClick(&scene.window(), Qt::Key_Backtab);
    QCOMPARE(focused(), "first");
    QTest::keyClick(&scene.window(), Qt::Key_Backtab);
    QCOMPARE(focused(), "second");

    // A sheet over the sheet gives the focus back to the sheet's control, then the page's.
    QQuickItem* second = findItem(scene.root(), "second");
    stack->showAppSheet(second, card);
    QTRY_COMPARE(stack->depth(), 2);
    // A screen reader meets one barrier to dismiss: the top sheet's.
    const auto barrierIgnored = [&](int route) {
      QQuickItem* barrier = findItem(stack->routes().at(route).item, "barrier");
      for (QObject* child : barrier->children())
        if (child->inherits("QQuickAccessibleAttached")) return child->property("ignored").toBool();
      return false;
    };
    QVERIFY(barrierIgnored(0));
    QVERIFY(!barrierIgnored(1));
    QTest::keyClick(&scene.window(), Qt::Key_Escape);
    QCOMPARE(stack->depth(), 1);
    QCOMPARE(scene.window().activeFocusItem(), second);
    QVERIFY(!barrierIgnored(0));
    QTest::keyClick(&scene.window(), Qt::Key_Escape);
    QCOMPARE(stack->depth(), 0);
    QCOMPARE(scene.window().activeFocusItem(), opener);

    // A control that went meanwhile leaves the focus on the page, not on the closed sheet.
    QQuickItem* after = scene.find("after");
    after->forceActiveFocus();
    stack->showAppSheet(after, card);
    QTRY_COMPARE(focused(), "first");
    after->setVisible(false);
    QPointer<QQuickItem> closing = stack->routes().back().item;
    stack->pop();
    QQuickItem* now = scene.window().activeFocusItem();
    QVERIFY(closing && now != after && !closing->isAncestorOf(now) && now != closing);

    // A sheet of plain text keeps the focus on a Tab, so Escape still closes it.
    opener->forceActiveFocus();
    stack->showAppSheet(opener, page->property("plain").value<QQmlComponent*>());
    QTRY_COMPARE(focused(), "plain");
    QTest::keyClick(&scene.window(), Qt::Key_Tab);
    QTest::keyClick(&scene.window(), Qt::Key_Backtab);
    QCOMPARE(focused(), "plain");
    QTest::keyClick(&scene.window(), Qt::Key_Escape);
    QCOMPARE(stack->depth(), 0);
    QCOMPARE(scene.window().activeFocusItem(), opener);
  }

  // A screen reader walking the window meets only the top sheet, never the page or the
  // sheets under it, and meets them again as the sheets close.
  void aScreenReaderMeetsOnlyTheTopSheet() {
    Scene scene(R"(
      component Named: Rectangle {
        width: 40; height: 40
        Accessible.role: Accessible.Button
        Accessible.name: objectName
      }
      Component { id: first; Column { Named { objectName: "Sheet action" } } }
      Component { id: second; Column { Named { objectName: "Second action" } } }
      Column {
        objectName: "page"
        property Component first: first
        property Component second: second
        Named { objectName: "Page action" }
      }
    )",
                {800, 600});
    QQuickItem* page = scene.find("page");
    SheetStack* stack = SheetStack::of(page);
    const auto sheet = [&](const char* name) {
      return page->property(name).value<QQmlComponent*>();
    };
    const auto names = [&] { return reachableNames(scene.window()); };
    QVERIFY(names().contains("Page action"));
    QVERIFY(!names().contains("Dismiss"));

    stack->showAppSheet(scene.find("Page action"), sheet("first"));
    QTRY_VERIFY(names().contains("Sheet action"));
    QVERIFY(!names().contains("Page action"));
    QCOMPARE(names().count("Dismiss"), 1);
    // Nothing of the page is pressed through the tree either.
    for (QObject* object : reachableObjects(scene.window()))
      QVERIFY(!page->isAncestorOf(qobject_cast<QQuickItem*>(object)));

    stack->showAppSheet(scene.find("Sheet action"), sheet("second"));
    QTRY_VERIFY(names().contains("Second action"));
    QVERIFY(!names().contains("Sheet action"));
    QVERIFY(!names().contains("Page action"));
    QCOMPARE(names().count("Dismiss"), 1);

    // Closing the top sheet brings back exactly the one below, and the closing one goes from
    // the tree at once, while its exit still plays.
    QTest::keyClick(&scene.window(), Qt::Key_Escape);
    QVERIFY(names().contains("Sheet action"));
    QVERIFY(!names().contains("Page action"));
    QVERIFY(!names().contains("Second action"));
    QCOMPARE(names().count("Dismiss"), 1);
    QTest::keyClick(&scene.window(), Qt::Key_Escape);
    QVERIFY(names().contains("Page action"));
    QVERIFY(!names().contains("Sheet action"));
    QVERIFY(!names().contains("Dismiss"));
    QVERIFY(findItem(scene.root(), "Sheet action"));  // still drawn, fading out

    // A whole-window layer covers the page as a sheet does; completing the flow uncovers it.
    stack->showAppLayer(page, sheet("first"), true);
    stack->showAppSheet(page, sheet("second"));
    QTRY_VERIFY(names().contains("Second action"));
    QVERIFY(!names().contains("Page action"));
    QCOMPARE(stack->completeSheetFlow(), 2);
    QVERIFY(names().contains("Page action"));
  }

  void aSheetAwaitedOnAStackThatGoesEndsAtOnce() {
    bool gone = false;
    QCoro::Task<> awaited;
    {
      Scene scene(R"(
        Component { id: card; Item { objectName: "content"; implicitHeight: 200 } }
        Item { objectName: "page"; property Component card: card }
      )");
      QQuickItem* page = scene.find("page");
      auto* card = page->property("card").value<QQmlComponent*>();
      awaited = [](SheetStack* stack, QQuickItem* page, QQmlComponent* card,
                   bool* gone) -> QCoro::Task<> {
        try {
          auto showing = stack->sheet(page, card);
          co_await std::move(showing);
        } catch (const SheetStackGone&) {
          *gone = true;
        }
      }(SheetStack::of(page), page, card, &gone);
      QTRY_VERIFY(findItem(scene.root(), "content"));
      QVERIFY(!gone);
    }
    QVERIFY(gone);
    QVERIFY(awaited.isReady());
  }
};
LYRETTE_TEST_CLASS(SheetViewsTest);

#include "sheet_views_test.moc"
#include "tests/support/test_classes.h"
