// The base views in a real (offscreen, software) window: the tappable area's zone and focus,
// the illustrations at two sizes in both themes, the sheet stack's forms, barriers and
// results, the small controls' texts, the chrome text ceiling and the paste helper.

#include "core/app/theme/app_palette.h"
#include "core/app/theme/app_theme_context.h"
#include "core/widgets/sheets/sheet_stack.h"
#include "core/widgets/states/state_illustration.h"
#include "core/widgets/tests/view_scene.h"
#include "tests/support/accessible_tree.h"
#include "tests/support/testing.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickTextDocument>
#include <QQuickWindow>
#include <QTextDocument>
#include <QtQml/QQmlExtensionPlugin>
#include <QtTest>

#include <memory>

Q_IMPORT_QML_PLUGIN(Lyrette_CorePlugin)

using namespace lyrette;
using lyrette::testing::findItem;
using lyrette::testing::reachableNames;
using lyrette::testing::reachableObjects;
using lyrette::testing::run;
using Scene = lyrette::testing::ViewScene;

namespace {

QQuickItem* shownItem(QQuickItem* item, const QString& name) {
  if (!item || !item->isVisible()) return nullptr;
  if (item->objectName() == name) return item;
  for (QQuickItem* child : item->childItems()) {
    if (QQuickItem* found = shownItem(child, name)) return found;
  }
  return nullptr;
}

QPoint scenePoint(QQuickItem* item, QPointF local) {
  return item->mapToScene(local).toPoint();
}

// Opens a field's paste menu with a secondary click on its editor and picks "paste".
bool pasteWithTheMenu(QQuickWindow& window, QQuickItem* input) {
  QTest::mouseClick(&window, Qt::RightButton, {},
                    scenePoint(input, {input->width() / 2, input->height() / 2}));
  QQuickItem* paste = nullptr;
  if (!QTest::qWaitFor([&] { return (paste = shownItem(window.contentItem(), "menu_paste")); })) {
    return false;
  }
  QTest::mouseClick(&window, Qt::LeftButton, {},
                    scenePoint(paste, {paste->width() / 2, paste->height() / 2}));
  return true;
}

}  // namespace

class BaseViewsTest : public QObject {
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

  void skinGlyphButtonPressesThroughTheGlassButton() {
    Scene scene(R"(
      property int taps: 0
      SkinGlyphButton { objectName: "skin"; x: 100; y: 100; icon: "close"; tooltip: "Close"
          action: function () { frame.taps++ } }
      SkinGlyphButton { objectName: "off"; x: 300; y: 100; icon: "close"; tooltip: "Off" }
    )",
                {480, 360}, 2, 0);
    QQuickItem* skin = scene.find("skin");
    QQuickItem* off = scene.find("off");
    QCOMPARE(skin->width(), 48.0);
    QCOMPARE(skin->height(), 48.0);
    QVERIFY(skin->property("active").toBool());
    QVERIFY(!off->property("active").toBool());
    QVERIFY(scene.find("glassButton")->inherits("halcy::HalcyGlassButton"));
    // No tooltip is made before the pointer comes over the button.
    QQuickItem* tip = findItem(skin, "toolTip");
    QVERIFY(tip && !tip->property("item").value<QQuickItem*>());

    QObject* counter = scene.find("frame");
    QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, scenePoint(skin, {24, 24}));
    QCOMPARE(counter->property("taps").toInt(), 1);
    QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, scenePoint(off, {24, 24}));
    QTest::qWait(50);
    QCOMPARE(counter->property("taps").toInt(), 1);

    // Once the pointer is over the button the tooltip shows under it, and goes when it leaves.
    QTest::mouseMove(&scene.window(), scenePoint(skin, {20, 20}));
    QTRY_VERIFY(tip->property("item").value<QQuickItem*>());
    auto* label = tip->property("item").value<QQuickItem*>();
    QTRY_COMPARE(label->opacity(), 1.0);
    QVERIFY(label->mapToScene({0, 0}).y() >= skin->mapToScene({0, skin->height()}).y());
    QTest::mouseMove(&scene.window(), {5, 5});
    QTRY_COMPARE(label->opacity(), 0.0);
  }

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

  void illustrationsFollowTheThemeAndScale() {
    for (const int mode : {2, 1}) {
      Scene scene(R"(
        StateIllustration { objectName: "big"; kind: 0 }
        StateIllustration { objectName: "small"; y: 130; width: 80; height: 60; kind: 0 }
      )",
                  {480, 360}, mode);
      auto* big = qobject_cast<StateIllustration*>(scene.find("big"));
      auto* small = qobject_cast<StateIllustration*>(scene.find("small"));
      QCOMPARE(big->size(), QSizeF(160, 120));
      QVERIFY(small);
      QCOMPARE(small->size(), QSizeF(80, 60));
      const AppColorScheme& scheme =
          AppColorScheme::of(mode == 1 ? Brightness::light : Brightness::dark);
      QCOMPARE(big->colors().accent, scheme.primary);
      QCOMPARE(big->colors().ink, scheme.onSurface);

      const QImage image = scene.window().grabWindow();
      // The record's label (accent) between its spindle hole and its edge: the label's centre
      // (80, 53) tilted about (80, 63) lies at (79.1, 53); the same at half size.
      QCOMPARE(QColor(image.pixel(84, 53)).name(), scheme.primary.name());
      QCOMPARE(QColor(image.pixel(42, 130 + 26)).name(), scheme.primary.name());
      // The spindle hole is paper.
      QCOMPARE(QColor(image.pixel(79, 53)).name(), scheme.surface.name());
      // Outside every shape: the surface.
      QCOMPARE(QColor(image.pixel(150, 110)).name(), scheme.surface.name());
    }
  }

  void waveformDrawsItsBarsAndMarksInTheThemeColours() {
    Scene scene(R"(
      WaveformLoader { size: 48; animate: false }
      WaveformLoader { x: 100; size: 48; outcome: 1 }
    )",
                {480, 360}, 1);
    const AppColorScheme& scheme = AppColorScheme::of(Brightness::light);
    // The first bar at phase 0.35 stands 0.525 × 0.85 × 0.7 × 48 ≈ 15 px over its baseline at
    // 40.8; the last, resting, only 0.2 × 0.9 × 0.7 × 48 ≈ 6 px.
    QImage image;
    QTRY_VERIFY(
        (image = scene.window().grabWindow(), QColor(image.pixel(2, 30)) == scheme.onSurface));
    QCOMPARE(QColor(image.pixel(2, 22)).name(), scheme.surface.name());
    QCOMPARE(QColor(image.pixel(46, 30)).name(), scheme.surface.name());
    // The failure mark's circle, drawn in full after 450 ms, in the error colour: its left
    // edge at x = 3/24 of the box, halfway down.
    QTRY_VERIFY(
        (image = scene.window().grabWindow(), QColor(image.pixel(100 + 6, 24)) == scheme.error));
  }

  void waveformStandsStillWhileHidden() {
    // The first wave keeps the window drawing; the second sits in a hidden block.
    Scene scene(R"(
      WaveformLoader { objectName: "shown"; size: 48 }
      Item { objectName: "block"; visible: false
        WaveformLoader { objectName: "hidden"; size: 48 } }
    )",
                {480, 360}, 1);
    QQuickItem* shown = findItem(scene.find("shown"), "wave");
    QQuickItem* hidden = findItem(scene.find("hidden"), "wave");
    const double shownStart = shown->property("clock").toDouble();
    const double hiddenStart = hidden->property("clock").toDouble();
    QTRY_VERIFY(shown->property("clock").toDouble() != shownStart);
    QCOMPARE(hidden->property("clock").toDouble(), hiddenStart);
    scene.find("block")->setVisible(true);
    QTRY_VERIFY(hidden->property("clock").toDouble() != hiddenStart);
  }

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

  void illustrationRepaintsOnlyWhenItsInputsChange() {
    Scene scene(R"(StateIllustration { objectName: "art"; kind: 1 })");
    auto* art = qobject_cast<StateIllustration*>(scene.find("art"));
    auto* themes = scene.find("themes");
    const int before = art->repaints();
    art->setKind(StateIllustrationKind::library);
    themes->setProperty("density", 1);  // a density change leaves the colours alone
    QCOMPARE(art->repaints(), before);
    themes->setProperty("themeMode", 1);
    QCOMPARE(art->repaints(), before + 1);
    art->setKind(StateIllustrationKind::saved);
    QCOMPARE(art->repaints(), before + 2);
  }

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

  void aFocusedFilledButtonKeepsItsFill() {
    Scene scene(R"(
      KitButton { objectName: "connect"; x: 40; y: 40; variant: "primary"; accessibleName: "Connect"
          action: function () {}
          Text { text: "Connect" } }
    )");
    QQuickItem* button = scene.find("connect");
    button->forceActiveFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(button->hasActiveFocus());
    const QColor primary = AppThemeContext::themeOf(button)->scheme.primary;
    const QImage picture = scene.window().grabWindow();
    const QColor face =
        picture.pixelColor(button->mapToScene(QPointF(6, button->height() / 2)).toPoint());
    // A light wash over the fill, not the opaque ink that reads as a disabled button.
    QVERIFY2(std::abs(face.lightness() - primary.lightness()) < 30,
             qPrintable(face.name() + " on " + primary.name()));
  }

  void smallControlsShowTheirRules() {
    Scene scene(R"(
      Column {
        StatusBadge { objectName: "b99"; count: 99 }
        StatusBadge { objectName: "b100"; count: 100 }
        StatusBadge { objectName: "bReaction"; count: 5; reaction: "fire" }
        TabGlyph { objectName: "dotOnly"; hasNew: true; count: 0 }
        TabGlyph { objectName: "badgeOnly"; hasNew: true; count: 3 }
        TextScaleScope { platformScale: 2.0
          Column {
            Text { objectName: "outside"; font: AppThemeContext.textTheme.bodyMedium.font; text: "a" }
            ChromeTextCeiling { Text { objectName: "inside"; font: AppThemeContext.textTheme.bodyMedium.font; text: "a" } }
          }
        }
      }
    )");
    auto text = [&](const char* badge) { return findItem(scene.find(badge), "badgeText"); };
    QCOMPARE(text("b99")->property("text").toString(), "99");
    QCOMPARE(text("b100")->property("text").toString(), "99+");
    QVERIFY(!text("bReaction")->isVisible());
    QVERIFY(findItem(scene.find("bReaction"), "badgeReaction")->isVisible());
    QCOMPARE(findItem(scene.find("bReaction"), "badgeReaction")->width(), 12.0);
    QVERIFY(findItem(scene.find("dotOnly"), "tabDot")->isVisible());
    QVERIFY(!findItem(scene.find("dotOnly"), "tabBadge")->isVisible());
    QVERIFY(findItem(scene.find("badgeOnly"), "tabBadge")->isVisible());
    QVERIFY(!findItem(scene.find("badgeOnly"), "tabDot")->isVisible());
    // Body medium is 14 px; the comfortable density keeps the platform's 2.0.
    QCOMPARE(scene.find("outside")->property("font").value<QFont>().pixelSize(), 28);
    QCOMPARE(scene.find("inside")->property("font").value<QFont>().pixelSize(), qRound(14 * 1.3));
  }

  void badgesReadOnTheirFillInBothThemes() {
    for (const int themeMode : {1, 2}) {
      Scene scene(R"(
        Column {
          StatusBadge { objectName: "loud"; count: 7; loud: true }
          StatusBadge { objectName: "quiet"; count: 7 }
          StatusBadge { objectName: "loudOnRed"; count: 7; loud: true; ground: AppThemeContext.colors.errorContainer }
          TabGlyph { objectName: "tab"; count: 3; ground: AppThemeContext.colors.secondaryContainer }
        }
      )",
                  {480, 360}, themeMode);
      for (const char* name : {"loud", "quiet", "loudOnRed", "tab"}) {
        QQuickItem* badge = scene.find(name);
        if (QString(name) == "tab") badge = findItem(badge, "tabBadge");
        const QColor fill = badge->property("color").value<QColor>();
        const QColor ink = findItem(badge, "badgeText")->property("color").value<QColor>();
        const double contrast = AppPalette::contrast(AppPalette::relativeLuminance(ink),
                                                     AppPalette::relativeLuminance(fill));
        QVERIFY2(contrast >= 4.5,
                 qPrintable(
                     QStringLiteral("%1 in theme %2: %3").arg(name).arg(themeMode).arg(contrast)));
      }
    }
  }

  // The clear button is there only while the field offers it; the paste menu a secondary
  // click opens pastes into that field.
  void fieldClearButtonAndPasteMenuComeWhenAskedFor() {
    Scene scene(R"(
      AppTextField { id: field; objectName: "field"; y: 40; width: 300; text: "hello"
        clearable: function (text) { return text.length > 0 } }
    )");
    QQuickItem* field = scene.find("field");
    QQuickItem* clear = nullptr;
    QTRY_VERIFY((clear = shownItem(field, "clear")));
    QTest::mouseClick(&scene.window(), Qt::LeftButton, {},
                      scenePoint(clear, {clear->width() / 2, clear->height() / 2}));
    QQuickItem* input = findItem(field, "input");
    QTRY_COMPARE(input->property("text").toString(), QString());
    QTRY_VERIFY(!shownItem(field, "clear"));

    QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
    QVERIFY(pasteWithTheMenu(scene.window(), input));
    QTRY_COMPARE(input->property("text").toString(), "pasted");
    QTRY_VERIFY(!shownItem(scene.root()->window()->contentItem(), "menu_paste"));
    QVERIFY(shownItem(field, "clear"));
  }

  // A long text reaches the wrapping editor already cut to the field's length, whether it is
  // pasted with the keys or the menu or set by the owner; a cut never splits a character.
  void longTextIsCutBeforeTheWrappingEditorHoldsIt() {
    Scene scene(R"(
      AppTextField { id: field; objectName: "field"; y: 40; width: 300; maximumLines: 4
        maximumLength: 1000 }
    )");
    QQuickItem* field = scene.find("field");
    QQuickItem* input = findItem(field, "input");
    QVERIFY(input);
    // The most the editor's document was ever handed at once.
    int longest = 0;
    auto* document = input->property("textDocument").value<QQuickTextDocument*>();
    QVERIFY(document);
    QObject::connect(document->textDocument(), &QTextDocument::contentsChange, input,
                     [&](int, int, int added) { longest = std::max(longest, added); });
    const QString wide(100'000, QLatin1Char('w'));

    QGuiApplication::clipboard()->setText(wide);
    input->forceActiveFocus();
    QTest::keyClick(&scene.window(), Qt::Key_V, Qt::ControlModifier);
    QTRY_COMPARE(input->property("length").toInt(), 1000);
    QCOMPARE(field->property("text").toString(), wide.left(1000));
    QCOMPARE(longest, 1000);

    // Over a selection, the selection's room counts; a full field takes nothing more.
    QMetaObject::invokeMethod(input, "select", Q_ARG(int, 990), Q_ARG(int, 1000));
    QGuiApplication::clipboard()->setText(QStringLiteral("0123456789abc"));
    QTest::keyClick(&scene.window(), Qt::Key_Insert, Qt::ShiftModifier);
    QTRY_COMPARE(field->property("text").toString(), wide.left(990) + "0123456789");
    QTest::keyClick(&scene.window(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(input->property("length").toInt(), 1000);

    // The paste menu, and the owner's own text.
    field->setProperty("text", QString());
    QGuiApplication::clipboard()->setText(wide);
    QVERIFY(pasteWithTheMenu(scene.window(), input));
    QTRY_COMPARE(input->property("length").toInt(), 1000);
    field->setProperty("text", wide + wide);
    QCOMPARE(input->property("length").toInt(), 1000);
    QCOMPARE(longest, 1000);

    // 999 letters and a character of two units: the cut keeps the letters only.
    field->setProperty("text",
                       QString(999, QLatin1Char('a')) + QString::fromUtf8("\xF0\x9F\x8E\xB5"));
    QCOMPARE(input->property("text").toString(), QString(999, QLatin1Char('a')));
  }

  void errorBlockRetriesOnceAndPasteNeedsClipboardText() {
    Scene scene(R"(
      property int retries: 0
      property bool pasteShown: false
      ErrorState { objectName: "error"; width: 400; message: "<i>Offline</i>"; retry: function () { frame.retries++ } }
      AppTextField { id: field; objectName: "field"; y: 250; width: 300; text: "hello" }
      FieldPaste { id: paste; objectName: "paste" }
      function tryPaste() { return paste.show(field) }
    )");
    QQuickItem* retry = nullptr;
    QTRY_VERIFY((retry = findItem(scene.root(), "retry")));
    QQuickItem* frameBody = scene.find("frame");
    QTest::mouseClick(&scene.window(), Qt::LeftButton, {},
                      scenePoint(retry, {retry->width() / 2, retry->height() / 2}));
    QTRY_COMPARE(frameBody->property("retries").toInt(), 1);
    QCOMPARE(findItem(scene.find("error"), "title")->property("textFormat").toInt(),
             int(Qt::PlainText));

    QGuiApplication::clipboard()->clear();
    QVariant shown;
    QMetaObject::invokeMethod(frameBody, "tryPaste", Q_RETURN_ARG(QVariant, shown));
    QCOMPARE(shown.toBool(), false);
    QVERIFY(!findItem(scene.find("field"), "input")->hasActiveFocus());

    QGuiApplication::clipboard()->setText(QStringLiteral("https://open.spotify.com/track/1"));
    QMetaObject::invokeMethod(frameBody, "tryPaste", Q_RETURN_ARG(QVariant, shown));
    QCOMPARE(shown.toBool(), true);
    QQuickItem* input = findItem(scene.find("field"), "input");
    QCOMPARE(input->property("selectedText").toString(), "hello");
    // The paste helper's menu opens on the window's content item; the field's own stays shut.
    QQuickItem* item = nullptr;
    QTRY_VERIFY((item = shownItem(scene.root()->window()->contentItem(), "menu_paste")));
    QTest::mouseClick(&scene.window(), Qt::LeftButton, {},
                      scenePoint(item, {item->width() / 2, item->height() / 2}));
    QTRY_COMPARE(input->property("text").toString(), "https://open.spotify.com/track/1");
  }
};

QTEST_MAIN(BaseViewsTest)
#include "base_views_test.moc"
