// Page hosts in a real offscreen window: back requests by key and mouse, interceptors, flights
// that close with their page's back, hidden hosts, the warning of a pop without a navigator, and
// the projection that moves the very same page item between the plain stack and the split view.

#include "core/widgets/hero/hero_flight.h"
#include "features/shell/controllers/shell_scopes.h"
#include "features/shell/navigation/app_navigator.h"
#include "features/shell/navigation/hero_controller.h"
#include "features/shell/navigation/space_navigator.h"
#include "features/shell/navigation/space_projection_host.h"
#include "features/shell/tests/page_fixtures.h"
#include "halcy/errors/halcy_error.h"
#include "halcy/flights/back_route.h"
#include "halcy/flights/scope.h"
#include "halcy/flights/show.h"
#include "halcy/live/first_content.h"
#include "halcy/tests/flight_test_support.h"
#include "tests/support/frame_waits.h"
#include "tests/support/testing.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlListReference>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtQml/QQmlExtensionPlugin>
#include <QtTest>

#include <memory>
#include <optional>

Q_IMPORT_QML_PLUGIN(Lyrette_CorePlugin)

using namespace lyrette;
using lyrette::testing::findItem;
using lyrette::testing::LogCapture;

namespace {

// A window showing body in the app's theme.
class Scene {
 public:
  explicit Scene(const QByteArray& body, QSize size = {400, 600}) {
    _engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&_engine);
    component.setData(
        "import QtQuick\nimport Halcy\nimport Lyrette.Core\nimport Lyrette.Shell\n"
        "LocaleScope { AppThemeScope { anchors.fill: parent\n" +
            body + "\n} }\n",
        QUrl(QStringLiteral("qrc:/shell-scene.qml")));
    _root.reset(qobject_cast<QQuickItem*>(component.create()));
    if (!_root) qFatal("%s", qPrintable(component.errorString()));
    _root->setParentItem(_window.contentItem());
    resize(size);
    _window.show();
    if (!QTest::qWaitForWindowExposed(&_window)) qFatal("no window");
  }

  void resize(QSize size) {
    _window.resize(size);
    _root->setSize(size);
  }
  template <typename T = QQuickItem>
  T* find(const QString& name) const {
    return qobject_cast<T*>(findItem(_root.get(), name));
  }
  QQuickWindow& window() { return _window; }

 private:
  QQmlEngine _engine;
  QQuickWindow _window;
  std::unique_ptr<QQuickItem> _root;
};

// Test pages are QML files of their own: a page with a text field, named by a label.
class PageFiles {
 public:
  PageFiles() {
    QFile file(_dir.filePath("FieldPage.qml"));
    file.open(QIODevice::WriteOnly);
    file.write(
        "import QtQuick\n"
        "FocusScope { TextInput { objectName: \"field\"; focus: true; width: 200; "
        "height: 30 } }\n");
  }
  // A page whose view keeps its state across projections, as the routes make them.
  Page retained(const QString& name) const {
    return std::make_shared<const AdaptivePage>(
        AdaptivePage{PageView{QUrl::fromLocalFile(_dir.filePath("FieldPage.qml")).toString()},
                     false, PageKey::value(name), name, std::nullopt, name});
  }

 private:
  QTemporaryDir _dir;
};

// Pages for hero flights: a list with the avatars "a" and "b", a detail page with "a" in its
// header, and a list that holds "a" twice.
class HeroPages {
 public:
  HeroPages() {
    const auto avatar = [](const char* name, const char* tag, int x, int y, int side,
                           const char* color = "teal") {
      return QByteArray("Rectangle { objectName: \"") + name + "\"; x: " + QByteArray::number(x) +
             "; y: " + QByteArray::number(y) + "; width: " + QByteArray::number(side) +
             "; height: " + QByteArray::number(side) + "; color: \"" + color +
             "\"; HeroTag { tag: \"" + tag + "\" } }\n";
    };
    write("ListPage.qml", avatar("row-a", "a", 12, 200, 56) + avatar("row-b", "b", 12, 300, 56));
    write("DetailPage.qml", avatar("capsule-a", "a", 180, 20, 32, "orange"));
    write("TwiceListPage.qml",
          avatar("row-a", "a", 12, 200, 56) + avatar("row-a2", "a", 12, 300, 56));
  }
  Page page(const char* file, const QString& name) const {
    const QString url = QUrl::fromLocalFile(_dir.filePath(QString::fromLatin1(file))).toString();
    return std::make_shared<const AdaptivePage>(
        AdaptivePage{PageView{url}, false, PageKey::value(name), name, std::nullopt, name});
  }

 private:
  void write(const char* file, const QByteArray& body) {
    QFile out(_dir.filePath(QString::fromLatin1(file)));
    out.open(QIODevice::WriteOnly);
    out.write("import QtQuick\nimport Lyrette.Core\nItem {\n" + body + "}\n");
  }
  QTemporaryDir _dir;
};

// A mail-like space host whose plain navigator flies heroes on manual frames.
constexpr char kHeroHost[] = R"(ContentAreaScope { anchors.fill: parent; areaWidth: width
    HalcyMediaScope { objectName: "media"; anchors.fill: parent
        ProjectedSpaceScreen { objectName: "host"; anchors.fill: parent; spaceName: "mail"
            placeholderView: "MailDetailPlaceholder"
            observers: Component { HeroController {} } } } })";

QRectF rectIn(const QQuickItem* item, const QQuickItem* in) {
  return item->mapRectToItem(in, QRectF(QPointF(0, 0), item->size()));
}

QPoint centreOf(QQuickItem* item) {
  return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

}  // namespace

class ShellViewsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void backRequestsPopUntilTheRoot() {
    PageFiles files;
    Scene scene(R"(AppNavigator { objectName: "nav"; anchors.fill: parent; focus: true })");
    auto* navigator = scene.find<AppNavigator>("nav");
    QVERIFY(navigator);
    navigator->configure({files.retained("root"), files.retained("a"), files.retained("b")}, {});
    QCOMPARE(navigator->depth(), 3);
    QQuickItem* top = navigator->topItem();
    QVERIFY(top);
    top->forceActiveFocus();
    // From a field inside the page the key climbs to its host.
    QTest::keyClick(&scene.window(), Qt::Key_Escape);
    QCOMPARE(navigator->topPageName(), "a");
    QTest::keyClick(&scene.window(), Qt::Key_Left, Qt::AltModifier);
    QCOMPARE(navigator->topPageName(), "root");
    // At the root nothing is removed.
    QTest::keyClick(&scene.window(), Qt::Key_Escape);
    QCOMPARE(navigator->depth(), 1);

    navigator->state()->change([&](PageList pages) {
      pages.append(files.retained("c"));
      return pages;
    });
    QTRY_VERIFY(navigator->topItem() && navigator->topItem()->opacity() == 1.0);
    QTest::mouseClick(&scene.window(), Qt::BackButton, {}, centreOf(navigator));
    QCOMPARE(navigator->depth(), 1);
  }

  void onlyTheTopPageTakesInputWhilePagesSlide() {
    PageFiles files;
    Scene scene(R"(AppNavigator { objectName: "nav"; anchors.fill: parent; focus: true })");
    auto* navigator = scene.find<AppNavigator>("nav");
    const Page root = files.retained("root");
    navigator->configure({root}, {});
    QTRY_VERIFY(navigator->topItem());
    QQuickItem* rootItem = navigator->topItem();
    const auto push = [&](const QString& name) {
      navigator->state()->change([&](PageList pages) {
        pages.append(files.retained(name));
        return pages;
      });
    };

    // While a page slides in, the page under it still shows but takes no press.
    push("a");
    QQuickItem* a = navigator->topItem();
    QVERIFY(a != rootItem);
    QVERIFY(rootItem->isVisible());
    QVERIFY(!rootItem->isEnabled());
    QVERIFY(a->isEnabled());

    // The page on its way out takes none either; the page uncovered takes them at once.
    QTRY_VERIFY(!rootItem->isVisible());
    navigator->popPage();
    QVERIFY(a->isVisible());
    QVERIFY(!a->isEnabled());
    QVERIFY(rootItem->isEnabled());
    QTRY_COMPARE(navigator->depth(), 1);
  }

  // A row a page was opened from takes the keyboard back when the page goes, also when its list
  // handed that row to another entry meanwhile (rows reused in place): the keyboard goes to the
  // row that shows the entry now. The list is a page under the opened one, or stands beside it.
  void theKeyboardGoesBackToTheEntryAReusedRowWasOpenedFrom_data() {
    QTest::addColumn<bool>("beside");
    QTest::newRow("the list covered") << false;
    QTest::newRow("the list beside") << true;
  }
  void theKeyboardGoesBackToTheEntryAReusedRowWasOpenedFrom() {
    QFETCH(bool, beside);
    PageFiles files;
    QTemporaryDir dir;
    const QByteArray list = R"(ListView { objectName: "list"; width: 300; height: 400
        reuseItems: true
        model: ListModel { ListElement { rowId: "a" } ListElement { rowId: "b" }
                           ListElement { rowId: "c" } }
        delegate: Item { required property string rowId; width: 300; height: 40
            Item { objectName: "rowButton"; width: 300; height: 40; activeFocusOnTab: true } } })";
    {
      QFile page(dir.filePath("ListPage.qml"));
      QVERIFY(page.open(QIODevice::WriteOnly));
      page.write("import QtQuick\nFocusScope {\n" + list + "\n}\n");
    }
    const Page listPage = std::make_shared<const AdaptivePage>(
        AdaptivePage{PageView{QUrl::fromLocalFile(dir.filePath("ListPage.qml")).toString()}, false,
                     PageKey::value("list"), "list", std::nullopt, "list"});
    Scene scene(beside ? "Row { anchors.fill: parent\n" + list +
                             "\nAppNavigator { objectName: \"nav\"; width: 300; height: 400 } }"
                       : QByteArray(R"(AppNavigator { objectName: "nav"; anchors.fill: parent })"));
    auto* navigator = scene.find<AppNavigator>("nav");
    QVERIFY(navigator);
    navigator->configure({beside ? files.retained("root") : listPage}, {});
    QTRY_VERIFY(scene.find("list"));
    QQuickItem* view = scene.find("list");
    const auto buttonOf = [&](const QString& id) -> QQuickItem* {
      for (QQuickItem* row : view->property("contentItem").value<QQuickItem*>()->childItems()) {
        if (row->isVisible() && row->property("rowId").toString() == id)
          return row->childItems().value(0);
      }
      return nullptr;
    };
    QTRY_VERIFY(buttonOf("b"));
    buttonOf("b")->forceActiveFocus(Qt::TabFocusReason);
    navigator->state()->change([&](PageList pages) {
      pages.append(files.retained("detail"));
      return pages;
    });
    QTRY_VERIFY(navigator->topPageName() == "detail" && findItem(navigator->topItem(), "field"));
    findItem(navigator->topItem(), "field")->forceActiveFocus(Qt::TabFocusReason);
    // The entries change places; the rows stay and show others.
    auto* model = view->property("model").value<QObject*>();
    QVERIFY(QMetaObject::invokeMethod(model, "setProperty", Q_ARG(int, 1), Q_ARG(QString, "rowId"),
                                      Q_ARG(QVariant, QVariant("c"))));
    QVERIFY(QMetaObject::invokeMethod(model, "setProperty", Q_ARG(int, 2), Q_ARG(QString, "rowId"),
                                      Q_ARG(QVariant, QVariant("b"))));
    navigator->popPage();
    QTRY_COMPARE(navigator->depth(), 1);
    QTRY_VERIFY(scene.window().activeFocusItem() == buttonOf("b"));
  }

  void anInterceptorOfTheCurrentPageTakesTheBackFirst() {
    PageFiles files;
    Scene scene(R"(AppNavigator { objectName: "nav"; anchors.fill: parent; focus: true })");
    auto* navigator = scene.find<AppNavigator>("nav");
    navigator->configure({files.retained("root"), files.retained("flight")}, {});
    QQuickItem* page = navigator->topItem();
    int asked = 0;
    const int id = AppNavigator::addBackInterceptor(page->childItems().first(), [&] {
      ++asked;
      return true;
    });
    QVERIFY(id != 0);
    QVERIFY(BackHost::dispatchBack(page, BackRequest::escape));
    QCOMPARE(asked, 1);
    QCOMPARE(navigator->depth(), 2);
    AppNavigator::removeBackInterceptor(page, id);
    QVERIFY(BackHost::dispatchBack(page, BackRequest::escape));
    QCOMPARE(asked, 1);
    QCOMPARE(navigator->depth(), 1);
  }

  void aFlightFromAPageClosesBeforeThePagePops() {
    PageFiles files;
    Scene scene(R"(AppNavigator { objectName: "nav"; anchors.fill: parent; focus: true })");
    auto* navigator = scene.find<AppNavigator>("nav");
    QVERIFY(navigator);
    navigator->configure({files.retained("root"), files.retained("a")}, {});
    QQuickItem* page = navigator->topItem();
    QVERIFY(page);
    auto* flights = new halcy::HalcyScope(page);
    flights->setSize({400, 600});
    auto* tag = new halcy::HalcyTag(flights);
    tag->setTagId(QStringLiteral("card"));
    tag->setSize({60, 40});
    QQuickItem* field = findItem(page, "field");
    const auto launch = [&] {
      return QPointer<halcy::HalcyFlightHandle>(
          halcy::showHalcy(tag,
                           [](halcy::HalcyFlightHandle*, QQuickItem* parent) {
                             auto* card = new QQuickItem(parent);
                             card->setSize({120, 80});
                             return card;
                           },
                           QStringLiteral("card"), {}));
    };
    const auto windowRoute = halcy::HalcyWindowBackRoute::of(&scene.window());

    // Escape from inside the flight closes it; the page stays.
    QPointer<halcy::HalcyFlightHandle> flight = launch();
    QVERIFY(flight);
    QCOMPARE(windowRoute->entryCount(), 0);  // the entry is the page's
    QTRY_VERIFY(!field->hasActiveFocus());   // the flight took the keyboard
    QTest::keyClick(&scene.window(), Qt::Key_Escape);
    QVERIFY(!flight || !flight->isOpenOrOpening());
    QCOMPARE(navigator->topPageName(), "a");
    QTRY_VERIFY(!flight);

    // From the page itself: the page's back closes the flight first, the next one pops.
    flight = launch();
    QVERIFY(flight);
    QTRY_VERIFY(!field->hasActiveFocus());
    field->forceActiveFocus();
    QTest::keyClick(&scene.window(), Qt::Key_Escape);
    QVERIFY(!flight || !flight->isOpenOrOpening());
    QCOMPARE(navigator->topPageName(), "a");
    QTRY_VERIFY(!flight);
    field->forceActiveFocus();
    QTest::keyClick(&scene.window(), Qt::Key_Escape);
    QCOMPARE(navigator->topPageName(), "root");
    QCOMPARE(windowRoute->entryCount(), 0);
  }

  void aHiddenHostTakesNoBack() {
    PageFiles files;
    Scene scene(R"(Item { objectName: "space"; anchors.fill: parent
        AppNavigator { objectName: "nav"; anchors.fill: parent } })");
    auto* navigator = scene.find<AppNavigator>("nav");
    navigator->configure({files.retained("root"), files.retained("a")}, {});
    scene.find("space")->setVisible(false);
    QVERIFY(!BackHost::dispatchBack(navigator->topItem(), BackRequest::system));
    QCOMPARE(navigator->depth(), 2);
    scene.find("space")->setVisible(true);
    QVERIFY(BackHost::dispatchBack(navigator->topItem(), BackRequest::system));
    QCOMPARE(navigator->depth(), 1);
  }

  void aSpaceBuildsForTheFirstFrameOnlyWhenThatFrameShowsIt() {
    PageFiles files;
    Scene scene(R"(Item { anchors.fill: parent
        Item { objectName: "first"; anchors.fill: parent
            AppNavigator { objectName: "firstNav"; anchors.fill: parent; holdsFirstBuild: true } }
        Item { objectName: "second"; anchors.fill: parent; visible: false
            AppNavigator { objectName: "secondNav"; anchors.fill: parent; holdsFirstBuild: true } } })");
    auto* first = scene.find<AppNavigator>("firstNav");
    auto* second = scene.find<AppNavigator>("secondNav");
    first->configure({files.retained("a")}, {});
    second->configure({files.retained("b")}, {});
    QCOMPARE(first->depth() + second->depth(), 0);
    // The shown space's content is still to come (its rows are loading).
    QObject loading;
    halcy::HalcyFirstContent::of(&scene.window())->hold(&loading);
    // The other space is chosen before the frame is drawn: only it reaches that frame.
    scene.find("first")->setVisible(false);
    scene.find("second")->setVisible(true);
    std::optional<std::pair<int, int>> atFirstFrame;
    QObject::connect(
        &scene.window(), &QQuickWindow::beforeSynchronizing, &scene.window(),
        [&] {
          if (!atFirstFrame) atFirstFrame = {first->depth(), second->depth()};
        },
        Qt::DirectConnection);
    scene.window().update();
    QTRY_VERIFY(atFirstFrame);
    QCOMPARE(*atFirstFrame, (std::pair{0, 1}));
    // The hidden one waits, frame after frame, until the shown content has been drawn.
    QSignalSpy swapped(&scene.window(), &QQuickWindow::frameSwapped);
    for (int frame = 0; frame < 3; ++frame) {
      scene.window().update();
      QVERIFY(swapped.wait());
    }
    QCOMPARE(first->depth(), 0);
    halcy::HalcyFirstContent::of(&scene.window())->release(&loading);
    scene.window().update();
    // Then it follows, and holds nothing after that.
    QTRY_COMPARE(first->depth(), 1);
    first->configure({files.retained("a"), files.retained("c")}, {});
    QCOMPARE(first->depth(), 2);
  }

  void popWithoutANavigatorWarnsAndChangesNothing() {
    Scene scene(R"(Item { objectName: "loose" })");
    LogCapture log;
    AppNavigator::pop(scene.find("loose"));
    const QStringList lines = log.matching(
        "[AppNavigator] Pages change was requested, but given context doesnt have "
        "`AppNavigator` instance.\n");
    QCOMPARE(lines.size(), 1);
    QVERIFY(lines.first().contains("loose"));
  }

  void widenAndNarrowMoveTheSamePageItem() {
    PageFiles files;
    Scene scene(R"(ContentAreaScope { objectName: "area"; anchors.fill: parent; areaWidth: width
        ProjectedSpaceScreen { objectName: "host"; anchors.fill: parent; spaceName: "mail"
            placeholderView: "MailDetailPlaceholder" } })");
    auto* host = scene.find<SpaceProjectionHost>("host");
    QVERIFY(host);
    SpaceNavigator space(files.retained("mail"));
    host->setNavigator(&space);
    // A space builds its pages at its first frame.
    QTRY_VERIFY(host->plainNavigator() || host->detailNavigator());
    const Page conversation = files.retained("conversation");
    space.open(conversation);

    QVERIFY(host->plainNavigator());
    QPointer<QQuickItem> page = host->plainNavigator()->itemOf(conversation);
    QPointer<QQuickItem> root = host->plainNavigator()->itemOf(space.root());
    QVERIFY(page && root);
    QQuickItem* field = findItem(page, "field");
    field->forceActiveFocus();
    for (char key : QByteArray("typed")) QTest::keyClick(&scene.window(), key);
    QCOMPARE(field->property("text").toString(), "typed");

    scene.resize({900, 600});
    QTRY_VERIFY(host->detailNavigator());
    QVERIFY(!host->plainNavigator());
    // The very same items: the root in the master pane, the page above the placeholder.
    QCOMPARE(host->detailNavigator()->topItem(), page.data());
    QCOMPARE(host->detailNavigator()->depth(), 2);
    QCOMPARE(root->parentItem()->objectName(), "masterPane");
    QVERIFY(lyrette::testing::runQueued());  // past the pass in which unclaimed items go
    QVERIFY(page && root);
    QCOMPARE(findItem(page, "field")->property("text").toString(), "typed");

    scene.resize({400, 600});
    QTRY_VERIFY(host->plainNavigator());
    QCOMPARE(host->plainNavigator()->topItem(), page.data());
    QCOMPARE(host->plainNavigator()->itemOf(space.root()), root.data());
    QVERIFY(lyrette::testing::runQueued());
    QVERIFY(page);
    QCOMPARE(findItem(page, "field")->property("text").toString(), "typed");
  }

  void closingInTheDetailPaneLeavesThePlaceholder() {
    PageFiles files;
    Scene scene(R"(ContentAreaScope { anchors.fill: parent; areaWidth: width
        ProjectedSpaceScreen { objectName: "host"; anchors.fill: parent; spaceName: "mail"
            placeholderView: "MailDetailPlaceholder" } })",
                {900, 600});
    auto* host = scene.find<SpaceProjectionHost>("host");
    SpaceNavigator space(files.retained("mail"));
    host->setNavigator(&space);
    // A space builds its pages at its first frame.
    QTRY_VERIFY(host->plainNavigator() || host->detailNavigator());
    QVERIFY(host->detailNavigator());
    QCOMPARE(host->detailNavigator()->topPageName(), "mail-placeholder");
    QVERIFY(findItem(host->detailNavigator(), "mailDetailPlaceholder"));
    space.open(files.retained("conversation"));
    QCOMPARE(host->detailNavigator()->topPageName(), "conversation");
    QVERIFY(BackHost::dispatchBack(host->detailNavigator()->topItem(), BackRequest::escape));
    QCOMPARE(host->detailNavigator()->topPageName(), "mail-placeholder");
    QVERIFY(space.atRoot());
    // The placeholder itself is never removed.
    QVERIFY(!BackHost::dispatchBack(host->detailNavigator()->topItem(), BackRequest::escape));
    QCOMPARE(host->detailNavigator()->depth(), 1);
  }

  void avatarsFlyBetweenThePagesOnASpring() {
    HeroPages pages;
    Scene scene(kHeroHost);
    auto* host = scene.find<SpaceProjectionHost>("host");
    SpaceNavigator space(pages.page("ListPage.qml", "mail"));
    host->setNavigator(&space);
    // A space builds its pages at its first frame.
    QTRY_VERIFY(host->plainNavigator() || host->detailNavigator());
    auto* heroes = qobject_cast<HeroController*>(host->observer());
    QVERIFY(heroes);
    halcy::testing::ManualTickers tickers;
    heroes->setTickerProvider(&tickers);

    space.open(pages.page("DetailPage.qml", "conversation"));
    QTRY_COMPARE(heroes->flying(), 1);
    QQuickItem* row = findItem(host->plainNavigator(), "row-a");
    QQuickItem* capsule = findItem(host->plainNavigator(), "capsule-a");
    QPointer<QQuickItem> shuttle = heroes->shuttleOf("a");
    QVERIFY(row && capsule && shuttle);
    QVERIFY(!heroes->shuttleOf("b"));
    QQuickItem* overlay = shuttle->parentItem()->parentItem();
    // It takes off from the row, whose avatar is hidden meanwhile, and draws the capsule's.
    QCOMPARE(rectIn(shuttle, overlay), rectIn(row, overlay));
    QCOMPARE(row->opacity(), 0.0);
    QCOMPARE(shuttle->property("sourceItem").value<QQuickItem*>(), capsule);
    QTRY_COMPARE(host->plainNavigator()->topItem()->x(), 0.0);  // the page has slid in

    tickers.frameAll(120);
    const QRectF from = rectIn(row, overlay);
    const QRectF to = rectIn(capsule, overlay);
    const QRectF mid = rectIn(shuttle, overlay);
    QVERIFY2(mid.x() > from.x() && mid.x() < to.x(), qPrintable(QString::number(mid.x())));
    QVERIFY(mid.y() < from.y() && mid.y() > to.y());
    QVERIFY(mid.width() < from.width() && mid.width() > to.width());
    // One progress moves and sizes it alike.
    const double progress = (from.width() - mid.width()) / (from.width() - to.width());
    QCOMPARE(mid, heroFlightRect(from, to, progress));
    // On screen: the capsule's face in the air, and nothing left at the row's place.
    const QImage frame = scene.window().grabWindow();
    const QPointF inAir = shuttle->mapToScene(QPointF(shuttle->width() / 2, shuttle->height() / 2));
    const QPointF atRow = row->mapToScene(QPointF(row->width() / 2, row->height() / 2));
    QCOMPARE(frame.pixelColor(inAir.toPoint()), QColor("orange"));
    QVERIFY(frame.pixelColor(atRow.toPoint()) != QColor("teal"));

    tickers.runFrames(16);
    QCOMPARE(heroes->flying(), 0);
    QCOMPARE(row->opacity(), 1.0);
    QTRY_VERIFY(!shuttle);

    // Back flies the capsule's avatar home to its row.
    space.pop();
    QTRY_COMPARE(heroes->flying(), 1);
    shuttle = heroes->shuttleOf("a");
    QVERIFY(shuttle);
    // From the capsule, on its page sliding out sideways.
    QCOMPARE(rectIn(shuttle, overlay).size(), QSizeF(32, 32));
    QCOMPARE(rectIn(shuttle, overlay).y(), rectIn(capsule, overlay).y());
    QCOMPARE(shuttle->property("sourceItem").value<QQuickItem*>(), row);
    QCOMPARE(capsule->opacity(), 0.0);
    tickers.runFrames(16);
    QCOMPARE(heroes->flying(), 0);
    QTRY_VERIFY(!shuttle);

    // A space that leaves the screen mid-flight (another tab shown) lands its flight at once.
    space.open(pages.page("DetailPage.qml", "conversation"));
    QTRY_COMPARE(heroes->flying(), 1);
    host->setVisible(false);
    tickers.frameAll(16);
    QCOMPARE(heroes->flying(), 0);
    QCOMPARE(row->opacity(), 1.0);
  }

  void noFlightUnderReducedMotionInMasterDetailOrForATagHeldTwice() {
    HeroPages pages;
    QStringList reported;
    halcy::setHalcyErrorReporter(
        [&](const halcy::HalcyError& error, const QString&) { reported.append(error.summary()); });
    const auto opened = [](SpaceProjectionHost* host) {
      // Several frames have passed once the page has slid in.
      return QTest::qWaitFor([&] {
        AppNavigator* shown =
            host->plainNavigator() ? host->plainNavigator() : host->detailNavigator();
        return shown && shown->depth() == 2 && shown->topItem()->x() == 0.0 &&
               shown->topItem()->opacity() == 1.0;
      });
    };
    {
      Scene scene(kHeroHost);
      scene.find("media")->setProperty("disableAnimations", true);
      auto* host = scene.find<SpaceProjectionHost>("host");
      SpaceNavigator space(pages.page("ListPage.qml", "mail"));
      host->setNavigator(&space);
      // A space builds its pages at its first frame.
      QTRY_VERIFY(host->plainNavigator() || host->detailNavigator());
      auto* heroes = qobject_cast<HeroController*>(host->observer());
      QVERIFY(heroes);
      space.open(pages.page("DetailPage.qml", "conversation"));
      // The new page stands at once: no slide, no fade.
      AppNavigator* shown = host->plainNavigator();
      QVERIFY(shown && shown->depth() == 2);
      QCOMPARE(shown->topItem()->x(), 0.0);
      QCOMPARE(shown->topItem()->opacity(), 1.0);
      QVERIFY(opened(host));
      QVERIFY(lyrette::testing::runQueued());
      QCOMPARE(heroes->flying(), 0);
      QCOMPARE(findItem(host->plainNavigator(), "row-a")->opacity(), 1.0);
    }
    {
      Scene scene(kHeroHost, {900, 600});
      auto* host = scene.find<SpaceProjectionHost>("host");
      SpaceNavigator space(pages.page("ListPage.qml", "mail"));
      host->setNavigator(&space);
      // A space builds its pages at its first frame.
      QTRY_VERIFY(host->plainNavigator() || host->detailNavigator());
      // Observers exist only while the stack shows plainly.
      QVERIFY(host->detailNavigator());
      QVERIFY(!host->observer());
      space.open(pages.page("DetailPage.qml", "conversation"));
      QVERIFY(opened(host));
      QVERIFY(!findItem(scene.find("host")->window()->contentItem(), "heroShuttle"));
      scene.resize({400, 600});
      QTRY_VERIFY(host->plainNavigator());
      QVERIFY(qobject_cast<HeroController*>(host->observer()));
    }
    {
      Scene scene(kHeroHost);
      auto* host = scene.find<SpaceProjectionHost>("host");
      SpaceNavigator space(pages.page("TwiceListPage.qml", "mail"));
      host->setNavigator(&space);
      // A space builds its pages at its first frame.
      QTRY_VERIFY(host->plainNavigator() || host->detailNavigator());
      auto* heroes = qobject_cast<HeroController*>(host->observer());
      space.open(pages.page("DetailPage.qml", "conversation"));
      QTRY_COMPARE(reported, QStringList{"Duplicate hero tag \"a\" on one page."});
      QCOMPARE(heroes->flying(), 0);
      QCOMPARE(findItem(host->plainNavigator(), "row-a")->opacity(), 1.0);
      QCOMPARE(findItem(host->plainNavigator(), "row-a2")->opacity(), 1.0);
    }
    halcy::setHalcyErrorReporter(nullptr);
  }

  // Send stands filled out of the sidebar and the selected tab on a wash a reader can see, in
  // either theme; the other tabs lie flat on the sidebar.
  void sidebarEntriesStandOutOfTheSidebarInBothThemes() {
    for (const int mode : {1, 2}) {
      Scene scene("themeMode: " + QByteArray::number(mode) + R"(
          ShellState { id: shell }
          ShellSidebar { objectName: "sidebar"; width: 220; height: 400; controller: shell.bottomBar })");
      QQuickItem* sidebar = scene.find("sidebar");
      QTRY_VERIFY(sidebar && sidebar->width() == 220);
      const QImage frame = scene.window().grabWindow();
      // Beside the glyph and label, so only the entry's ground shows there.
      const auto groundOf = [&](const char* entry) {
        QQuickItem* item = scene.find(entry);
        return frame.pixelColor(
            item->mapToScene(QPointF(item->width() - 12, item->height() / 2)).toPoint());
      };
      const QColor bare = frame.pixelColor(sidebar->mapToScene(QPointF(110, 300)).toPoint());
      const QColor send = groundOf("sidebarSend");
      const QColor selected = groundOf("sidebarItem0");
      const QColor other = groundOf("sidebarItem1");
      const auto apart = [](QColor a, QColor b) {
        return std::abs(a.lightnessF() - b.lightnessF());
      };
      QVERIFY2(apart(send, bare) > 0.5, qPrintable(send.name() + " on " + bare.name()));
      QVERIFY2(apart(selected, bare) > 0.04, qPrintable(selected.name() + " on " + bare.name()));
      QCOMPARE(other, bare);
    }
  }

  void tabEntriesShowTheirNewsAndReadIt() {
    Scene scene(R"(Item { objectName: "shell"; anchors.fill: parent
        ShellState { id: shell }
        ShellTabNews { id: news; objectName: "news"; context: bar }
        ShellTabBar { id: bar; y: 500; width: 400; controller: shell.bottomBar; news: news }
        ShellSidebar { x: 0; width: 220; height: 400; controller: shell.bottomBar; news: news } })");
    auto* news = scene.find("shell")->findChild<ShellTabNews*>("news");
    QVERIFY(news);
    struct Case {
      TabNewsSources sources;
      int tab;
      bool badge;
      bool dot;
      QString value;
    };
    const QList<Case> cases{
        {{0, 5, false}, 1, true, false, "5 unread letters"},
        {{0, 1, false}, 1, true, false, "1 unread letter"},
        {{0, 0, true}, 1, false, true, "something new"},
        {{4, 0, false}, 0, false, true, "something new"},
        {{4, 5, true}, 2, false, false, ""},
    };
    // The bar's tabs read their value from the tab item; its plain glyph carries the news.
    QQmlListReference barTabs(scene.find("tabBar"), "items");
    QCOMPARE(barTabs.count(), 3);
    for (const Case& each : cases) {
      news->setSources(each.sources);
      QCOMPARE(barTabs.at(each.tab)->property("accessibilityValue").toString(), each.value);
      QCOMPARE(scene.find(QStringLiteral("sidebarItem%1").arg(each.tab))
                   ->property("newsText")
                   .toString(),
               each.value);
      for (const QString& name :
           {QStringLiteral("tabBarItem%1"), QStringLiteral("sidebarItem%1")}) {
        QQuickItem* entry = scene.find(name.arg(each.tab));
        QVERIFY(entry);
        QTRY_COMPARE(findItem(entry, "tabBadge")->isVisible(), each.badge);
        QCOMPARE(findItem(entry, "tabDot")->isVisible(), each.dot);
      }
      // The same counts again change nothing.
      QSignalSpy changed(news, &ShellTabNews::changed);
      news->setSources(each.sources);
      QCOMPARE(changed.count(), 0);
    }
  }
};

QTEST_MAIN(ShellViewsTest)
#include "shell_views_test.moc"
