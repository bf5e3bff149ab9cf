// With reduced motion, each animated view reaches the end of a change on the next frame; with
// motion, the same change is still under way right after it starts (so each row shows a real
// animation being cut short, not a change that was instant anyway).

#include "core/widgets/sheets/pull_to_close_area.h"
#include "core/widgets/tests/desktop_look.h"
#include "core/widgets/tests/view_scene.h"
#include "tests/support/sheet_items.h"
#include "tests/support/testing.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QtQml/QQmlExtensionPlugin>
#include <QtTest>

#include <functional>

Q_IMPORT_QML_PLUGIN(Lyrette_CorePlugin)

using namespace lyrette;
using lyrette::testing::nextFrame;
using lyrette::testing::ViewScene;

namespace {

// A probe around the view: change() starts the change, ended() tells whether the view stands
// in its end state.
QByteArray probed(const QByteArray& imports, const QByteArray& change, const QByteArray& ended,
                  const QByteArray& view) {
  return imports +
         "\nItem { id: probe; objectName: \"probe\"; anchors.fill: parent\n"
         " function change() { " +
         change + " }\n function ended() { return " + ended + "; }\n" + view + "\n}";
}

bool call(ViewScene& scene, const char* method) {
  QVariant result;
  QMetaObject::invokeMethod(scene.find("probe"), method, Q_RETURN_ARG(QVariant, result));
  return result.toBool();
}

template <typename T>
T* firstOf(QQuickItem* item) {
  if (auto* found = qobject_cast<T*>(item)) return found;
  for (QQuickItem* child : item->childItems())
    if (T* found = firstOf<T>(child)) return found;
  return nullptr;
}

struct Row {
  const char* name;
  QByteArray qml;
  QSize size = {480, 360};
  // Null: the probe's change() and ended().
  std::function<void(ViewScene&)> change;
  std::function<bool(ViewScene&)> ended;
  // The change takes effect at the next layout, not at once: the moving case looks after one
  // frame instead of right away.
  bool afterLayout = false;
};

double prop(ViewScene& scene, const char* name, const char* property) {
  QQuickItem* item = scene.find(name);
  return item ? item->property(property).toDouble() : -1;
}

QQuickItem* topSheetPage(ViewScene& scene) {
  return lyrette::testing::onTopSheet(scene.find("probe"), "sheetPage");
}

const QByteArray kSheetOpener =
    "Item { id: opener; objectName: \"probe\"; anchors.fill: parent\n"
    " Component { id: card; Rectangle { implicitHeight: 120; color: \"red\" } }\n"
    " function card_() { opener.SheetStack.showAppSheet(card) }\n"
    " function layer_() { opener.SheetStack.showAppLayer(card, false) } }";

}  // namespace

class ReducedMotionViewsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:

  // What lies outside every media scope, as the window's ground behind the app frame does,
  // takes the desktop's answer.
  // First, before anything of the process asks the desktop: here the desktop (the variable that
  // overrides it) asks for reduced motion; the views after this one set their media scope's
  // answer themselves.
  void outsideTheMediaScopesTheDesktopDecides() {
    qputenv("LYRETTE_REDUCED_MOTION", "1");
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    component.setData(
        "import QtQuick\nimport Lyrette.Core\n"
        "Rectangle { width: 40; height: 40; color: \"red\"\n"
        " Behavior on color { ColorAnimation { duration: Motion.reduced ? 0 : 200 } }"
        " }",
        QUrl(QStringLiteral("qrc:/ground.qml")));
    QQuickWindow window;
    std::unique_ptr<QQuickItem> ground(qobject_cast<QQuickItem*>(component.create()));
    QVERIFY2(ground, qPrintable(component.errorString()));
    ground->setParentItem(window.contentItem());
    window.resize(40, 40);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ground->setProperty("color", QColor(Qt::blue));
    nextFrame(window);
    QCOMPARE(ground->property("color").value<QColor>(), QColor(Qt::blue));
    qputenv("LYRETTE_REDUCED_MOTION", "0");
  }

  void eachViewEndsAtOnceUnderReducedMotion() {
    const std::vector<Row> rows = {
        {"state cross-fade swaps at once",
         probed("", "view.stateKey = 2",
                "view.current.key === 2 && view.current.opacity === 1 && "
                "Array.from(view.children).every(c => !c.leaving || c.opacity === 0)",
                "StateCrossfade { id: view; width: 200; stateKey: 1\n"
                " content: Component { Rectangle { implicitHeight: 20 } } }")},
        {"a popup card only fades: no scale",
         kSheetOpener,
         {700, 500},
         [](ViewScene& scene) { QMetaObject::invokeMethod(scene.find("probe"), "card_"); },
         [](ViewScene& scene) {
           QQuickItem* page = topSheetPage(scene);
           return page && page->scale() == 1.0;
         }},
        {"a pulled layer springs back at once",
         kSheetOpener,
         {480, 500},
         [](ViewScene& scene) {
           QMetaObject::invokeMethod(scene.find("probe"), "layer_");
           auto* pull = firstOf<PullToCloseArea>(scene.root());
           QVERIFY(pull);
           pull->setOffset(60);
           Q_EMIT pull->springBack();
         },
         [](ViewScene& scene) {
           auto* pull = firstOf<PullToCloseArea>(scene.root());
           return pull && pull->offset() == 0;
         }},
        {"the waveform's bars stand still",
         probed("", "", "true", "WaveformLoader { animate: true }"),
         {480, 360},
         [](ViewScene&) {},
         [](ViewScene& scene) { return !scene.find("wave")->property("animate").toBool(); }},
        {"the waveform's outcome shows at once, its mark drawn whole",
         probed("", "view.outcome = 0", "true", "WaveformLoader { id: view }"),
         {480, 360},
         {},
         [](ViewScene& scene) {
           return prop(scene, "wave", "opacity") == 0 && prop(scene, "mark", "progress") == 1;
         }},
        {"the search pill's trailing view resizes at once",
         probed("", "view.trailing = wide", "true",
                "Component { id: narrow; Item { implicitWidth: 20 } }\n"
                "Component { id: wide; Item { implicitWidth: 90 } }\n"
                "SearchPill { id: view; width: 320; trailing: narrow }"),
         {480, 360},
         {},
         [](ViewScene& scene) { return prop(scene, "trailingBox", "width") == 90; }},
        {"a second chip arrives without fading in",
         probed("", "chips.append({ n: 2 })", "true",
                "ListModel { id: chips; ListElement { n: 1 } }\n"
                "SearchPill { width: 320; chipModel: chips\n"
                " chipDelegate: Rectangle { width: 40; height: 20 } }"),
         {480, 360},
         {},
         [](ViewScene& scene) {
           QQuickItem* flow = scene.find("chipFlow");
           if (!flow || flow->childItems().size() != 2) return false;
           for (QQuickItem* chip : flow->childItems())
             if (chip->opacity() != 1) return false;
           return true;
         },
         true},
        {"a pill glyph's disc shows at once",
         probed("", "view.toggled = true", "true",
                "SearchPillGlyph { id: view; glyph: \"archive\"; toggled: false }"),
         {480, 360},
         {},
         [](ViewScene& scene) {
           QQuickItem* disc = scene.find("disc");
           return disc && disc->property("color").value<QColor>().alphaF() == 1;
         }},
        {"the library's sort switch resizes at once",
         probed("import Lyrette.Library", "themes.density = 1", "true",
                "LibrarySearchField { width: 400 }"),
         {480, 360},
         {},
         [](ViewScene& scene) {
           QQuickItem* sort = scene.find("sortSwitch");
           return sort && !sort->childItems().isEmpty() &&
                  sort->width() == sort->childItems().first()->implicitWidth();
         }},
        {"a floating control hides at once",
         probed("", "view.shown = false", "view.opacity === 0 && view.scale === 0.8",
                "FloatingAppear { id: view; width: 40; height: 40 }")},
        {"the invite limit dial lands on a slot at once",
         probed("", "", "true",
                "Loader { width: 320; height: 48\n"
                " source: \"qrc:/Lyrette/Invites/views/InviteLimitDial.qml\" }"),
         {480, 360},
         [](ViewScene& scene) {
           QMetaObject::invokeMethod(scene.root()->findChild<QObject*>("limitWheel"), "goTo",
                                     Q_ARG(int, 3));
         },
         [](ViewScene& scene) {
           auto* wheel = scene.root()->findChild<QObject*>("limitWheel");
           return wheel && wheel->property("position").toDouble() == 3;
         }},
        {"the jump to the latest letter hides at once",
         probed("import Lyrette.Mail", "view.shown = false", "view.opacity === 0",
                "JumpToLatestButton { id: view; shown: true }")},
        {"the floating day hides at once",
         probed("import Lyrette.Mail", "view.shown = false", "true",
                "FloatingDay { id: view; shown: true; contentShown: true; label: \"Today\" }"),
         {480, 360},
         {},
         [](ViewScene& scene) { return prop(scene, "dayPill", "opacity") == 0; }},
        {"a letter of a thread dims at once",
         probed("import Lyrette.Mail", "view.dimmed = true", "view.opacity === 0.15",
                "ThreadLetter { id: view; width: 400; mediaName: \"Teardrop\" }")},
        {"a sheet's body takes its new height at once",
         probed("", "content.height = 200", "view.implicitHeight === 248",
                "AppSheetBody { id: view; width: 300\n"
                " Rectangle { id: content; width: 10; height: 50 } }"),
         {480, 360},
         {},
         {},
         true},
        {"the record drops into its sleeve at once",
         probed("import Lyrette.Shell", "view.landed = true", "true",
                "RecordOverSleeve { id: view }"),
         {480, 360},
         {},
         [](ViewScene& scene) { return prop(scene, "dropSlotRecord", "y") == 26; }},
        {"a scroll to the top lands at once",
         probed("", "view.scrollToTop()", "flick.contentY === flick.originY",
                "ScrollScaffold { id: view; anchors.fill: parent; scrollView: flick\n"
                " Flickable { id: flick; anchors.fill: parent; contentHeight: 2000; contentY: 600 "
                "} }")},
        {"the floating tab bar slides away at once",
         probed("import Lyrette.Shell", "view.shown = false", "!view.visible",
                "ShellTabBar { id: view; width: 400 }")},
        {"a key cap lights at once",
         probed("", "view.highlighted = true",
                "Qt.colorEqual(view.border.color, AppThemeContext.colors.primary)",
                "KeyCap { id: view; badge: true; label: \"K\" }")},
        {"a sign-in piece unfolds at once",
         probed("import Lyrette.Auth", "view.content = piece",
                "view.current !== null && view.current.progress === 1",
                "Component { id: piece; Rectangle { implicitHeight: 40 } }\n"
                "AuthUnfold { id: view; width: 300 }"),
         {480, 360},
         {},
         {},
         true},
        {"a departing row collapses at once",
         probed("", "view.departing = true", "view.presence === 0",
                "DepartingRow { id: view; width: 200; Rectangle { width: 200; height: 40 } }")},
    };
    for (const Row& row : rows) {
      for (const bool reduced : {false, true}) {
        ViewScene scene(row.qml, row.size);
        QQuickItem* media = scene.find("mediaScope");
        QVERIFY(media);
        media->setProperty("disableAnimations", reduced);
        nextFrame(scene.window());
        const auto ended = [&] { return row.ended ? row.ended(scene) : call(scene, "ended"); };
        if (row.change)
          row.change(scene);
        else
          call(scene, "change");
        if (!reduced && row.afterLayout) nextFrame(scene.window());
        if (!reduced) {
          QVERIFY2(!ended(), row.name);
          continue;
        }
        nextFrame(scene.window());
        QVERIFY2(ended(), row.name);
      }
    }
  }

  // A cross-fading block keeps growing to its new content under reduced motion, and the content,
  // there at once, stays inside the block meanwhile instead of running over what lies below.
  void aGrowingBlockShowsItsNewContentOnlyInsideItself() {
    ViewScene scene(
        "Column { y: 40; width: 200\n"
        " function growTall() { view.content = tall; view.stateKey = 2 }\n"
        " Component { id: tall; Rectangle { implicitHeight: 160; color: \"red\" } }\n"
        " StateCrossfade { id: view; objectName: \"view\"; width: 200; sizeDuration: 200\n"
        "  stateKey: 1; content: Component { Rectangle { implicitHeight: 20 } } } }",
        {480, 360});
    scene.find("mediaScope")->setProperty("disableAnimations", true);
    QQuickItem* view = scene.find("view");
    QVERIFY(view);
    nextFrame(scene.window());
    QMetaObject::invokeMethod(view->parentItem(), "growTall");
    nextFrame(scene.window());
    const double height = view->height();
    QVERIFY2(height < 150, qPrintable(QString::number(height)));  // still growing
    const QImage frame = scene.window().grabWindow();
    const QPointF below = view->mapToScene(QPointF(100, height + 4));
    QVERIFY(frame.pixelColor(below.toPoint()) != QColor(Qt::red));
    QVERIFY(frame.pixelColor(view->mapToScene(QPointF(100, 2)).toPoint()) == QColor(Qt::red));
  }

  // The result mark that is being drawn completes when reduced motion turns on meanwhile.
  void theMarkCompletesWhenMotionIsReducedWhileItDraws() {
    ViewScene scene("WaveformLoader { outcome: 1 }");
    QQuickItem* mark = scene.find("mark");
    QVERIFY(mark);
    QVERIFY(mark->property("progress").toDouble() < 1);
    scene.find("mediaScope")->setProperty("disableAnimations", true);
    nextFrame(scene.window());
    QCOMPARE(mark->property("progress").toDouble(), 1.0);
  }
};

QTEST_MAIN(ReducedMotionViewsTest)
#include "reduced_motion_views_test.moc"
