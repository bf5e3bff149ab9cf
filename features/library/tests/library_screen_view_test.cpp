// The library screen in a real (offscreen) window over the real library scope and controller,
// talking to a loopback server: the feed's rows, the archive and its Undo, the held reaction
// note, the search field's chips from the keyboard and the new-arrivals pill's label.
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtQml/QQmlExtensionPlugin>
#include <QtTest>

#include "core/app/dependencies.h"
#include "core/app/locale/locale_controller.h"
#include "core/scopes/dependencies_scope.h"
#include "core/widgets/toasts/toaster.h"
#include "features/library/controllers/library_scope.h"
#include "features/library/screen/library_row_view.h"
#include "features/library/screen/library_screen_state.h"
#include "features/library/screen/library_search_field_model.h"
#include "features/library/tests/library_server.h"
#include "halcy/liquid/glass_plane.h"

Q_IMPORT_QML_PLUGIN(Lyrette_LibraryPlugin)
Q_IMPORT_QML_PLUGIN(Lyrette_CorePlugin)
Q_IMPORT_QML_PLUGIN(Lyrette_ReadsPlugin)
Q_IMPORT_QML_PLUGIN(Lyrette_ProfilePlugin)

namespace lyrette {
namespace {

using namespace std::chrono_literals;

// Every item named name in the visual tree below item.
QList<QQuickItem*> archiveItemsNamed(QQuickItem* item, const QString& name) {
  QList<QQuickItem*> found;
  if (item->objectName() == name) found << item;
  for (QQuickItem* child : item->childItems()) found << archiveItemsNamed(child, name);
  return found;
}
using testing::letter;
using testing::run;

class LibraryScreenViewTest : public testing::LibraryServerTest {
 protected:
  void SetUp() override {
    LibraryServerTest::SetUp();
    dependencies->localStorage.set(preferences);
    dependencies->api.set(api);
    dependencies->localeController.set(std::make_shared<LocaleController>(preferences));
  }

  void TearDown() override {
    view.reset();
    root.reset();
    LibraryServerTest::TearDown();
  }

  void show() {
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    component.setData(QByteArrayLiteral(R"(
      import QtQuick
      import Lyrette.Core
      import Lyrette.Library
      LocaleScope {
        anchors.fill: parent
        AppThemeScope {
          id: themes
          anchors.fill: parent
          AppFrame {
            anchors.fill: parent
            density: themes.density
            LibraryScope { objectName: "scope"; anchors.fill: parent
              LibraryScreenUI { objectName: "screen"; anchors.fill: parent } }
          }
        }
      })"),
                      QUrl(QStringLiteral("qrc:/library_scene.qml")));
    root->setParentItem(window.contentItem());
    root->setSize({480, 900});
    // The scope finds the Dependencies record while it is built.
    view.reset(qobject_cast<QQuickItem*>(component.beginCreate(engine.rootContext())));
    ASSERT_TRUE(view) << component.errorString().toStdString();
    view->setParentItem(root.get());
    view->setSize({480, 900});
    component.completeCreate();
    window.resize(480, 900);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }

  QQuickItem* find(const QString& name) const { return testing::findItem(view.get(), name); }
  LibraryScreenState& screen() const {
    return *qobject_cast<LibraryScreenState*>(find("libraryScreenState"));
  }
  const LibraryState& scopeState() const { return LibraryScope::stateOf(find("screen")); }
  QQuickItem* feed() const { return find("libraryFeed"); }
  QQuickItem* rowOf(const QString& id) const {
    QQuickItem* found = nullptr;
    QMetaObject::invokeMethod(feed(), "itemForKey", Q_RETURN_ARG(QQuickItem*, found),
                              Q_ARG(QString, id));
    return found;
  }
  Toaster& toaster() const { return *Toaster::of(find("screen")); }

  std::shared_ptr<Dependencies> dependencies = std::make_shared<Dependencies>(ProcessRole::app);
  std::unique_ptr<DependencyInherited> root = std::make_unique<DependencyInherited>(dependencies);
  QQuickWindow window;
  QQmlEngine engine;
  std::unique_ptr<QQuickItem> view;
};

TEST_F(LibraryScreenViewTest, TheFeedShowsTheLettersUnderTheHeader) {
  library = {letter("a", 1), letter("b", 2)};
  show();
  settle([&] { return screen().block() == int(LibraryBlock::rows); });
  settle([&] { return rowOf("b") != nullptr && rowOf("a") != nullptr; });
  EXPECT_TRUE(find("librarySearchHeader")->isVisible());
  EXPECT_FALSE(find("libraryFailurePane")->isVisible());
  // Newest first: the first row carries its hairline below the card.
  EXPECT_TRUE(rowOf("b")->property("first").toBool());
  EXPECT_FALSE(rowOf("a")->property("first").toBool());
}

// A new letter joins the rows already shown: the others keep their delegates, and the row that
// was first, the only one reported changed, hands its hairline to the newcomer.
TEST_F(LibraryScreenViewTest, ANewLetterKeepsTheOtherRowsDelegates) {
  library = {letter("a", 1), letter("b", 2)};
  show();
  settle([&] { return rowOf("b") != nullptr && rowOf("a") != nullptr; });
  const QPointer<QQuickItem> a = rowOf("a");
  const QPointer<QQuickItem> b = rowOf("b");
  QSignalSpy resets(screen().rows(), &QAbstractItemModel::modelReset);
  QSignalSpy changes(screen().rows(), &QAbstractItemModel::dataChanged);

  library = {letter("a", 1), letter("b", 2), letter("c", 3)};
  auto* scope = qobject_cast<LibraryScope*>(find("scope"));
  run(scope->scopeState()->controller().refresh());
  settle([&] { return rowOf("c") != nullptr; });
  EXPECT_EQ(resets.count(), 0);
  EXPECT_TRUE(a && b);
  EXPECT_EQ(rowOf("a"), a.data());
  EXPECT_EQ(rowOf("b"), b.data());
  EXPECT_TRUE(rowOf("c")->property("first").toBool());
  // Only b changed: it gave up being first.
  ASSERT_EQ(changes.count(), 1);
  EXPECT_EQ(changes[0][0].value<QModelIndex>().row(), screen().rows()->indexOf("b"));
  EXPECT_FALSE(b->property("first").toBool());
}

// A card reads its row from C++: a change of other letters tells it of nothing (its bindings do
// not run again), and a change of its own letter tells it of that part only.
TEST_F(LibraryScreenViewTest, ARowTellsOnlyOfWhatChangedInItsLetter) {
  library = {letter("a", 1), letter("b", 2)};
  show();
  settle([&] { return rowOf("b") != nullptr && rowOf("a") != nullptr; });
  const QPointer<QQuickItem> a = rowOf("a");
  auto* row = a->findChild<LibraryRowView*>();
  ASSERT_TRUE(row);
  QSignalSpy cards(row, &LibraryRowView::cardChanged);
  QSignalSpy reactions(row, &LibraryRowView::reactionChanged);
  QSignalSpy messages(row, &LibraryRowView::messageChanged);
  QSignalSpy firsts(row, &LibraryRowView::firstChanged);
  auto* scope = qobject_cast<LibraryScope*>(find("scope"));

  library = {letter("a", 1), letter("b", 2), letter("c", 3)};
  run(scope->scopeState()->controller().refresh());
  settle([&] { return rowOf("c") != nullptr; });
  EXPECT_EQ(cards.count() + reactions.count() + messages.count() + firsts.count(), 0);

  LibraryShare reacted = letter("a", 1);
  reacted.reaction = Reaction::good;
  reacted.reactionMessage = QStringLiteral("so good");
  library = {reacted, letter("b", 2), letter("c", 3)};
  run(scope->scopeState()->controller().refresh());
  settle([&] { return row->reaction() == "good"; });
  EXPECT_EQ(rowOf("a"), a.data());
  EXPECT_EQ(reactions.count(), 1);
  EXPECT_EQ(messages.count(), 1);
  EXPECT_EQ(row->message().toString(), "so good");
  EXPECT_EQ(firsts.count(), 0);
  QQuickItem* panel = testing::findItem(a, "cardReactions");
  ASSERT_TRUE(panel);
  EXPECT_EQ(panel->property("reaction").toString(), "good");
  EXPECT_EQ(panel->property("sentMessage").toString(), "so good");
}

TEST_F(LibraryScreenViewTest, AFailedFirstLoadShowsOnlyTheErrorPane) {
  failHalves = true;
  show();
  settle([&] { return screen().block() == int(LibraryBlock::failurePane); });
  EXPECT_TRUE(find("libraryFailurePane")->isVisible());
  EXPECT_FALSE(find("librarySearchHeader")->isVisible());
  failHalves = false;
  library = {letter("a", 1)};
  screen().retryLoad();
  settle([&] { return screen().block() == int(LibraryBlock::rows); });
}

TEST_F(LibraryScreenViewTest, TheEmptyBlockStaysAboveTheFloatingTabBar) {
  show();
  settle([&] { return screen().block() == int(LibraryBlock::libraryEmpty); });
  QQuickItem* empty = find("libraryEmpty");
  settle([&] { return empty->isVisible() && empty->height() > 0; });
  // A low window: just room for the header, the block and the bar.
  const double bar = 120;
  const double low = find("librarySearchHeader")->height() + empty->height() + bar + 16;
  find("screen")->setProperty("bottomPadding", bar);
  root->setHeight(low);
  ASSERT_EQ(find("screen")->height(), low);
  const double bottom = empty->mapToItem(view.get(), QPointF(0, empty->height())).y();
  EXPECT_LE(bottom, low - bar) << bottom;
}

TEST_F(LibraryScreenViewTest, ArchivingOffersUndoWhichBringsTheLetterBack) {
  library = {letter("a", 1), letter("b", 2)};
  show();
  settle([&] { return rowOf("a") != nullptr; });

  screen().runAction("a", int(LibraryCardAction::archive));
  // The row stays in the list while it departs (300 ms on the scope's own clock).
  EXPECT_TRUE(scopeState().departing.contains("a"));
  EXPECT_GE(screen().rows()->indexOf("a"), 0);
  LibraryShare archived = letter("a", 1, true);
  answerShare(awaitRequest("PATCH", "/api/shares/v2/a"), archived);
  settle([&] { return toaster().count() == 1; });
  EXPECT_EQ(toaster().textAt(0), "Moved to the archive");
  EXPECT_EQ(toaster().index(0).data(Toaster::actionLabelRole).toString(), "Undo");
  settle([&] { return screen().rows()->indexOf("a") < 0; });

  toaster().activate(toaster().index(0).data(Toaster::idRole).toInt());
  answerShare(awaitRequest("PATCH", "/api/shares/v2/a"), letter("a", 1));
  settle([&] { return screen().rows()->indexOf("a") >= 0; });
  EXPECT_FALSE(scopeState().departing.contains("a"));
}

TEST_F(LibraryScreenViewTest, AFailedArchiveShowsItsErrorAndTheLetterStays) {
  library = {letter("a", 1)};
  show();
  settle([&] { return rowOf("a") != nullptr; });
  screen().runAction("a", int(LibraryCardAction::archive));
  refuse(awaitRequest("PATCH", "/api/shares/v2/a"));
  settle([&] { return toaster().count() == 1; });
  EXPECT_EQ(toaster().textAt(0), "Couldn't update the archive. Try again.");
  settle([&] { return !scopeState().departing.contains("a"); });
  EXPECT_GE(screen().rows()->indexOf("a"), 0);
}

TEST_F(LibraryScreenViewTest, AHeldNoteSurvivesAFailedSaveAndGoesAfterASuccessfulOne) {
  LibraryShare reacted = letter("a", 1);
  reacted.reaction = Reaction::good;
  library = {reacted};
  show();
  settle([&] { return rowOf("a") != nullptr; });

  bool answered = false;
  bool saved = true;
  detach([](LibraryScreenState* screen, bool* answered, bool* saved) -> QCoro::Task<> {
    *saved = co_await screen->saveMessage("a", "so good");
    *answered = true;
  }(&screen(), &answered, &saved));
  refuse(awaitRequest("PUT", "/api/shares/v2/a/reaction"));
  settle([&] { return answered; });
  EXPECT_FALSE(saved);
  EXPECT_EQ(screen().heldNote("a").toString(), "so good");
  settle([&] { return toaster().count() == 1; });
  EXPECT_EQ(toaster().textAt(0), "Couldn't save your reaction. Try again.");

  answered = false;
  detach([](LibraryScreenState* screen, bool* answered, bool* saved) -> QCoro::Task<> {
    *saved = co_await screen->saveMessage("a", "so good");
    *answered = true;
  }(&screen(), &answered, &saved));
  LibraryShare withMessage = reacted;
  withMessage.reactionMessage = QStringLiteral("so good");
  answerShare(awaitRequest("PUT", "/api/shares/v2/a/reaction"), withMessage);
  settle([&] { return answered; });
  EXPECT_TRUE(saved);
  EXPECT_FALSE(screen().heldNote("a").isValid());
}

// Rows that scroll out of the feed's cache are handed the letters that come; each then shows
// its own letter whole: its reaction, its held note or sent message, and no departing fade.
TEST_F(LibraryScreenViewTest, ARowHandedAnotherLetterShowsThatLetterWhole) {
  QList<LibraryShare> letters;
  for (int i = 0; i < 40; ++i) {
    LibraryShare each = letter(QStringLiteral("s%1").arg(i), i + 1);
    if (i % 2 == 0) {
      each.reaction = Reaction::good;
      each.reactionMessage = QStringLiteral("message %1").arg(i);
    }
    letters.append(each);
  }
  library = letters;
  show();
  settle([&] { return rowOf("s39") != nullptr; });
  bool answered = false;
  detach([](LibraryScreenState* screen, bool* answered) -> QCoro::Task<> {
    co_await screen->saveMessage("s2", "held back");
    *answered = true;
  }(&screen(), &answered));
  refuse(awaitRequest("PUT", "/api/shares/v2/s2/reaction"));
  settle([&] { return answered; });

  QSet<QQuickItem*> first;
  for (int i = 0; i < 40; ++i)
    if (QQuickItem* row = rowOf(QStringLiteral("s%1").arg(i))) first.insert(row);
  const double end = feed()->property("maxScrollOffset").toDouble();
  for (double y = 0; y < end; y += 200) {
    feed()->setProperty("scrollOffset", y);
    feed()->ensurePolished();
  }
  feed()->setProperty("scrollOffset", end);
  feed()->ensurePolished();
  settle([&] { return rowOf("s0") != nullptr; });

  int handedOn = 0;
  int shown = 0;
  for (int i = 0; i < 10; ++i) {
    const QString id = QStringLiteral("s%1").arg(i);
    SCOPED_TRACE(id.toStdString());
    QQuickItem* row = rowOf(id);
    if (!row) continue;
    ++shown;
    if (first.contains(row)) ++handedOn;
    EXPECT_EQ(row->property("presence").toDouble(), 1.0);
    QQuickItem* panel = testing::findItem(row, "cardReactions");
    ASSERT_TRUE(panel);
    // Its glass has the ground it stands on to refract, the card's own, not another card's.
    const halcy::GlassPlane* plane =
        halcy::GlassPlane::nearestReadable(testing::findItem(panel, "reactionSegments"));
    ASSERT_TRUE(plane && plane->backdrop());
    EXPECT_TRUE(row->isAncestorOf(plane->backdrop()));
    EXPECT_EQ(panel->property("reaction").toString(), i % 2 == 0 ? "good" : "");
    auto* section = panel->property("messageSection").value<QQuickItem*>();
    ASSERT_EQ(section != nullptr, i % 2 == 0);
    if (!section) continue;
    const QString text =
        section->property("field").value<QQuickItem*>()->property("text").toString();
    EXPECT_EQ(text, i == 2 ? QStringLiteral("held back") : QStringLiteral("message %1").arg(i));
  }
  EXPECT_GE(shown, 3);
  EXPECT_GT(handedOn, 0);
}

TEST_F(LibraryScreenViewTest, AMessageWithoutAReactionIsNotSent) {
  library = {letter("a", 1)};
  show();
  settle([&] { return rowOf("a") != nullptr; });
  bool saved = true;
  bool answered = false;
  detach([](LibraryScreenState* screen, bool* answered, bool* saved) -> QCoro::Task<> {
    *saved = co_await screen->saveMessage("a", "hello");
    *answered = true;
  }(&screen(), &answered, &saved));
  settle([&] { return answered; });
  EXPECT_FALSE(saved);
  EXPECT_FALSE(screen().heldNote("a").isValid());
  EXPECT_EQ(requestsTo("PUT", "/api/shares/v2/a/reaction"), 0);
}

TEST_F(LibraryScreenViewTest, BackspaceArmsThenDropsTheLastChipAndEscapeDisarms) {
  library = {letter("a", 1)};
  show();
  settle([&] { return screen().block() == int(LibraryBlock::rows); });
  auto& library = LibraryScope::scopeControllerOf(find("screen"));
  library.search("", {LibrarySearchPick::ofArtist("Nina"),
                      LibrarySearchPick::ofStatus(LibraryListenFilter::fresh)});
  auto* field = qobject_cast<LibrarySearchFieldModel*>(find("searchFieldModel"));
  ASSERT_TRUE(field);
  settle([&] { return field->chips().size() == 2; });

  EXPECT_TRUE(field->key(Qt::Key_Backspace, 0, false));
  EXPECT_TRUE(field->armed());
  EXPECT_TRUE(field->key(Qt::Key_Escape, 0, false));
  EXPECT_FALSE(field->armed());
  EXPECT_EQ(field->chips().size(), 2);

  EXPECT_TRUE(field->key(Qt::Key_Backspace, 0, false));
  EXPECT_TRUE(field->key(Qt::Key_Backspace, 0, false));
  settle([&] { return scopeState().picks.size() == 1; });
  EXPECT_EQ(scopeState().picks[0].kind, LibrarySearchPickKind::artist);
  EXPECT_FALSE(field->armed());
}

// The pill's end shows the clear button while there is text, else the switches; each is kept
// once built, so that a search begun or cleared makes neither again, unless the one that hides
// holds the keyboard, which then goes with it.
TEST_F(LibraryScreenViewTest, ThePillsEndKeepsItsViewsAndNeverAHiddenFocus) {
  library = {letter("a", 1)};
  show();
  settle([&] { return screen().block() == int(LibraryBlock::rows); });
  auto& library = LibraryScope::scopeControllerOf(find("screen"));
  const QPointer<QQuickItem> switches = find("archiveSwitch");
  ASSERT_TRUE(switches);
  EXPECT_FALSE(find("clearSearch"));

  library.search("drive", {});
  settle([&] { return find("clearSearch") && find("clearSearch")->isVisible(); });
  const QPointer<QQuickItem> clear = find("clearSearch");
  EXPECT_EQ(find("archiveSwitch"), switches.data());
  EXPECT_FALSE(switches->isVisible());

  screen().clearSearch();
  settle([&] { return switches->isVisible(); });
  EXPECT_TRUE(clear);
  EXPECT_FALSE(clear->isVisible());

  library.search("drive", {});
  settle([&] { return clear->isVisible(); });
  EXPECT_EQ(find("clearSearch"), clear.data());
  // The glyph's tappable area, its first child.
  QQuickItem* focusable = clear->childItems().value(0);
  ASSERT_TRUE(focusable);
  focusable->forceActiveFocus(Qt::TabFocusReason);
  ASSERT_TRUE(focusable->hasActiveFocus());
  screen().clearSearch();
  settle([&] { return switches->isVisible(); });
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(clear);
  QQuickItem* focused = window.activeFocusItem();
  EXPECT_TRUE(!focused || focused->isVisible())
      << focused->metaObject()->className() << " " << focused->objectName().toStdString() << " "
      << (focused->parentItem() ? focused->parentItem()->metaObject()->className() : "");
}

TEST_F(LibraryScreenViewTest, TheArchiveViewGroupsByDay) {
  library = {letter("a", 1)};
  LibraryShare old = letter("old", 2, true);
  old.receivedAt = QDateTime::currentDateTime().addDays(-30);
  LibraryShare fresh = letter("new", 3, true);
  fresh.receivedAt = QDateTime::currentDateTime().addSecs(3600);
  archive = {old, fresh};
  show();
  settle([&] { return screen().block() == int(LibraryBlock::rows); });
  screen().selectView(true);
  settle([&] { return screen().archiveView() && screen().block() == int(LibraryBlock::rows); });
  QStringList headers;
  for (const LibraryRow& row : screen().rows()->rows())
    headers << (row.header ? toString(*row.header) : row.letter->id);
  EXPECT_EQ(headers,
            QStringList({"RelativeDateBucket.today", "new", "RelativeDateBucket.longAgo", "old"}));
  EXPECT_TRUE(find("archiveList")->isVisible());
  EXPECT_FALSE(find("libraryFeed")->isVisible());
  EXPECT_EQ(find("newArrivals")->property("count").toInt(), 0);
  screen().selectView(false);
  settle([&] { return !screen().archiveView(); });
}

// Scrolling the archive hands the rows that scroll out to the letters that come: no card goes
// on the way down, and every card shown is its own letter's.
TEST_F(LibraryScreenViewTest, ScrollingTheArchiveHandsItsRowsOn) {
  for (int i = 0; i < 60; ++i) archive << letter(QStringLiteral("old%1").arg(i), 100 - i, true);
  library = {letter("a", 200)};
  show();
  settle([&] { return screen().block() == int(LibraryBlock::rows); });
  screen().selectView(true);
  settle([&] { return screen().archiveView() && screen().block() == int(LibraryBlock::rows); });
  QQuickItem* list = find("archiveList");
  settle([&] { return list->property("count").toInt() == 61; });
  QSet<QQuickItem*> watched;
  int gone = 0;
  // Ends the watch with the test, before the screen's teardown takes the cards.
  const QObject watch;
  const auto watchCards = [&] {
    for (QQuickItem* card : archiveItemsNamed(list, QStringLiteral("cardTitle"))) {
      if (watched.contains(card)) continue;
      watched.insert(card);
      QObject::connect(card, &QObject::destroyed, &watch, [&gone] { ++gone; });
    }
  };
  watchCards();
  // Down to the end, which the list learns as it builds the rows.
  const auto end = [list] { return list->property("contentHeight").toDouble() - list->height(); };
  for (double y = 0; y <= end(); y += 120) {
    list->setProperty("contentY", y);
    QCoreApplication::processEvents();
    watchCards();
  }
  EXPECT_EQ(gone, 0);
  EXPECT_GT(watched.size(), 2);
  EXPECT_LT(watched.size(), 30);
  // The rows in view read their own letters, the last one among them.
  int checked = 0;
  QStringList shown;
  for (QQuickItem* row : archiveItemsNamed(list, QStringLiteral("archiveRow"))) {
    if (!row->isVisible() || row->property("header").toString() != "") continue;
    QQuickItem* title = testing::findItem(row, QStringLiteral("cardTitle"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->property("text").toString(), "Song " + row->property("key").toString());
    ++checked;
    shown << row->property("key").toString();
  }
  EXPECT_GT(checked, 2);
  EXPECT_TRUE(shown.contains("old59")) << shown.join(' ').toStdString();
}

TEST_F(LibraryScreenViewTest, ThePillKeepsItsLastCountWhileFadingAndStartsFromItsFirst) {
  engine.addImportPath(QStringLiteral("qrc:/"));
  QQmlComponent component(&engine);
  component.setData(QByteArrayLiteral(R"(
    import QtQuick
    import Lyrette.Core
    import Lyrette.Library
    LocaleScope { width: 300; height: 100
      property alias pill: pill
      NewArrivalsPill { id: pill; count: 3 } })"),
                    QUrl(QStringLiteral("qrc:/pill_scene.qml")));
  std::unique_ptr<QObject> scene(component.create());
  ASSERT_TRUE(scene) << component.errorString().toStdString();
  auto* pill = scene->property("pill").value<QQuickItem*>();
  EXPECT_TRUE(pill->property("shown").toBool());
  EXPECT_EQ(pill->property("labelCount").toInt(), 3);
  pill->setProperty("count", 0);
  EXPECT_FALSE(pill->property("shown").toBool());
  EXPECT_EQ(pill->property("labelCount").toInt(), 3) << "the label keeps three while fading";
  pill->setProperty("count", 1);
  EXPECT_EQ(pill->property("labelCount").toInt(), 1);

  QQmlComponent hidden(&engine);
  hidden.setData(QByteArrayLiteral(R"(
    import QtQuick
    import Lyrette.Core
    import Lyrette.Library
    NewArrivalsPill { count: 0 })"),
                 QUrl(QStringLiteral("qrc:/pill_hidden.qml")));
  std::unique_ptr<QObject> first(hidden.create());
  ASSERT_TRUE(first) << hidden.errorString().toStdString();
  EXPECT_FALSE(first->property("shown").toBool());
  first->setProperty("count", 2);
  EXPECT_EQ(first->property("labelCount").toInt(), 2);
}

}  // namespace
}  // namespace lyrette
