// The real app through the loader on the mock environment, signed in on the "lived" scenario:
// the library tab shows the scenario's letters; a sender typed after "from:" becomes a chip
// that filters and that Backspace arms then drops; a letter archived from its card comes back
// with Undo; the archive view and back; a reaction from a card; "Open in..." from a card's
// "More" opens the chooser, whose platform opens the letter and marks it listened.
#include "core/widgets/feed/letter_feed_view.h"
#include "core/widgets/media/media_opener.h"
#include "core/widgets/sheets/sheet_stack.h"
#include "core/widgets/toasts/toaster.h"
#include "features/library/controllers/library_scope.h"
#include "features/library/screen/library_screen_state.h"
#include "features/library/screen/library_search_field_model.h"
#include "features/profile/controllers/profile_scope.h"
#include "tests/support/context_menu_rows.h"
#include "tests/support/frame_waits.h"
#include "tests/support/mock_app.h"
#include "tests/support/testing.h"

#include <QQuickWindow>
#include <QtQml/QQmlExtensionPlugin>
#include <QtTest>

#include <functional>

Q_IMPORT_QML_PLUGIN(Lyrette_CorePlugin)

using namespace lyrette;

namespace {

struct Journey : lyrette::testing::MockApp {
  Journey()
      : MockApp([](PreferenceStore& store) {
          lyrette::testing::run(store.setBool("mock.session", true));
        }) {}
  QQuickWindow& window() { return *host.root()->window(); }
  LibraryScreenState* screen() {
    return qobject_cast<LibraryScreenState*>(find("libraryScreenState"));
  }
  const LibraryState& library() { return LibraryScope::stateOf(screen()); }
  void type(const QString& text) {
    for (const QChar c : text) QTest::keyClick(&window(), c.toLatin1());
  }
  // The item of that name on the topmost sheet that holds one, or null.
  QQuickItem* onSheet(const QString& name) {
    SheetStack* stack = SheetStack::of(screen());
    if (!stack) return nullptr;
    for (auto route = stack->routes().rbegin(); route != stack->routes().rend(); ++route) {
      if (!route->item) continue;
      if (QQuickItem* found = lyrette::testing::findItem(route->item, name)) return found;
    }
    return nullptr;
  }
  // Clicks the item once it stands still inside the window.
  bool click(QQuickItem* item) {
    const std::optional<QPointF> still = lyrette::testing::waitUntilStill(item);
    if (still) QTest::mouseClick(&window(), Qt::LeftButton, {}, still->toPoint());
    return still.has_value();
  }
  bool ready() {
    window().resize(900, 800);
    if (!QTest::qWaitFor([&] { return screen() != nullptr; }, 10000)) return false;
    window().requestActivate();
    return QTest::qWaitForWindowActive(&window()) &&
           QTest::qWaitFor([&] { return screen()->block() == int(LibraryBlock::rows); }, 10000);
  }
};

}  // namespace

class LibraryJourneyTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // The suggestions open on typing: not on the focus alone, not after a suggestion is taken, and
  // never over a search that found nothing, which archiving the last letter found leaves.
  void theSuggestionsOpenOnTypingAndNeverOverNothingFound() {
    Journey app;
    QVERIFY(app.mounted);
    QVERIFY(app.ready());
    auto* field = qobject_cast<LibrarySearchFieldModel*>(app.find("searchFieldModel"));
    QQuickItem* list = app.find("suggestions");
    QQuickItem* input = lyrette::testing::findItem(app.find("librarySearchPill"), "input");
    QVERIFY(field && list && input);
    // A sender of exactly one letter.
    const QList<LibraryShare> letters = app.library().libraryEntries();
    const auto only = std::find_if(letters.begin(), letters.end(), [&](const LibraryShare& l) {
      return l.from.id != "me" && !l.from.deleted && l.from.name && l.from.name->size() >= 3 &&
             std::count_if(letters.begin(), letters.end(), [&](const LibraryShare& other) {
               return other.from.id == l.from.id;
             }) == 1;
    });
    QVERIFY(only != letters.end());
    const LibraryShare letter = *only;

    input->forceActiveFocus(Qt::TabFocusReason);
    QTRY_VERIFY(field->focused());
    // The server's suggestions are there, and none shows for the focus alone.
    QTRY_VERIFY_WITH_TIMEOUT(!app.library().suggestions.statuses.isEmpty(), 10000);
    QVERIFY(lyrette::testing::runQueued());
    QVERIFY(field->rows().isEmpty());
    QVERIFY(!list->isVisible());

    app.type(letter.from.name->left(3).toLower());
    QTRY_VERIFY_WITH_TIMEOUT(!field->rows().isEmpty() &&
                                 field->rows().first().toMap().value("kind") == "sender" &&
                                 list->isVisible(),
                             10000);
    // That sender's row, taken from the keyboard: the list closes over the one letter.
    const auto rowOfSender = [&] {
      const QVariantList rows = field->rows();
      for (int i = 0; i < rows.size(); ++i)
        if (rows[i].toMap().value("personId").toString() == letter.from.id) return i;
      return -1;
    };
    QTRY_VERIFY_WITH_TIMEOUT(rowOfSender() >= 0, 10000);
    for (int i = rowOfSender(); i >= 0; --i) QTest::keyClick(&app.window(), Qt::Key_Down);
    QTest::keyClick(&app.window(), Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(app.library().picks.size(), 1, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(app.library().found && app.library().found->size() == 1, 10000);
    QTRY_VERIFY(!list->isVisible());
    QVERIFY(field->focused());
    QVERIFY(field->rows().isEmpty());

    // Archived from its card's menu, the last match leaves "Nothing found", with no suggestions
    // over it.
    auto* feed = qobject_cast<LetterFeedView*>(app.find("libraryFeed"));
    QQuickItem* card = nullptr;
    QTRY_VERIFY((card = feed->itemForKey(letter.id)));
    QVERIFY(app.click(lyrette::testing::findItem(card, "moreButton")));
    QVERIFY(lyrette::testing::chooseMenuRow(app.window(), "Archive"));
    QTRY_COMPARE_WITH_TIMEOUT(app.screen()->block(), int(LibraryBlock::searchEmpty), 10000);
    QVERIFY(lyrette::testing::runQueued());
    QVERIFY(field->rows().isEmpty());
    QVERIFY(!list->isVisible());
    input->forceActiveFocus(Qt::TabFocusReason);
    QTRY_VERIFY(field->focused());
    QVERIFY(lyrette::testing::runQueued());
    QVERIFY(field->rows().isEmpty());
    QVERIFY(!list->isVisible());
    // Typed over a search that finds nothing, still none.
    app.type("x");
    QTRY_VERIFY_WITH_TIMEOUT(app.library().query.endsWith("x") && app.library().found, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(app.screen()->block(), int(LibraryBlock::searchEmpty), 10000);
    QVERIFY(lyrette::testing::runQueued());
    QVERIFY(field->rows().isEmpty());
  }

  void theLibraryTabShowsTheLettersSearchesArchivesAndReacts() {
    Journey app;
    QVERIFY(app.mounted);
    QVERIFY(app.ready());
    LibraryScreenState* screen = app.screen();
    const QList<LibraryShare> letters = app.library().libraryEntries();
    QVERIFY(!letters.isEmpty());
    QCOMPARE(screen->rows()->rowCount(), letters.size());
    // The feed opens at its start: the newest letter at the top.
    auto* feed = qobject_cast<LetterFeedView*>(app.find("libraryFeed"));
    QTRY_VERIFY(feed->itemForKey(letters.first().id));
    QCOMPARE(feed->scrollOffset(), 0.0);
    QCOMPARE(feed->itemForKey(letters.first().id)->mapToItem(feed, QPointF()).y(), 0.0);

    // "Open in..." from the "More" of a card not yet listened to: the chooser; a platform
    // opens the letter there and marks it listened.
    {
      const auto unheard = std::find_if(letters.begin(), letters.end(), [&](const auto& l) {
        return !l.listened && !l.media.core().links.isEmpty() && feed->itemForKey(l.id);
      });
      QVERIFY(unheard != letters.end());
      const QString id = unheard->id;
      QList<QUrl> launched;
      const UrlLauncher before = MediaOpener::setLauncher([&](const QUrl& url) {
        launched << url;
        return true;
      });
      QQuickItem* card = feed->itemForKey(id);
      QVERIFY(app.click(lyrette::testing::findItem(card, "moreButton")));
      QVERIFY(lyrette::testing::chooseMenuRow(app.window(), "Open in..."));
      QQuickItem* tile = nullptr;
      QTRY_VERIFY_WITH_TIMEOUT(
          [&] {
            QQuickItem* tiles = app.onSheet("platformTiles");
            if (!tiles) return false;
            for (auto* item : tiles->childItems())
              if (item->objectName().startsWith("platformTile_") && item->isVisible()) tile = item;
            return tile != nullptr;
          }(),
          10000);
      QVERIFY(QMetaObject::invokeMethod(tile, "accessiblePressAction"));
      QTRY_COMPARE(launched.size(), 1);
      QTRY_VERIFY_WITH_TIMEOUT(
          [&] {
            for (const LibraryShare& entry : app.library().entries)
              if (entry.id == id) return entry.listened;
            return false;
          }(),
          10000);
      MediaOpener::setLauncher(before);
      QTRY_VERIFY(!app.onSheet("platformTiles"));
    }

    // "from:" and the start of a sender's name offer that sender; Tab takes it as a chip.
    const LibraryShare& someone = *std::find_if(letters.begin(), letters.end(), [](const auto& l) {
      return l.from.id != "me" && !l.from.deleted && l.from.name && !l.from.name->isEmpty();
    });
    const QString name = *someone.from.name;
    auto* field = qobject_cast<LibrarySearchFieldModel*>(app.find("searchFieldModel"));
    QVERIFY(field);
    QQuickItem* input = lyrette::testing::findItem(app.find("librarySearchPill"), "input");
    QVERIFY(input);
    input->forceActiveFocus();
    QTRY_VERIFY(field->focused());
    app.type("from:" + name.left(3).toLower());
    QTRY_VERIFY_WITH_TIMEOUT(
        !field->rows().isEmpty() && field->rows().first().toMap().value("kind") == "sender", 10000);
    QTest::keyClick(&app.window(), Qt::Key_Tab);
    QTRY_COMPARE_WITH_TIMEOUT(app.library().picks.size(), 1, 5000);
    QCOMPARE(app.library().picks.first().kind, LibrarySearchPickKind::sender);
    // The chip's own answer (an answer to the typed text may land first under load).
    const auto onlyFromPick = [&] {
      const LibraryState library = app.library();
      if (!library.found.has_value() || library.picks.isEmpty()) return false;
      const auto shown = library.libraryEntries();
      return !shown.isEmpty() &&
             std::all_of(shown.begin(), shown.end(), [&](const LibraryShare& s) {
               return s.from.id == library.picks.first().person->id;
             });
    };
    QTRY_VERIFY_WITH_TIMEOUT(onlyFromPick(), 10000);

    // Backspace on the empty field arms the chip, a second one drops it.
    QTest::keyClick(&app.window(), Qt::Key_Backspace);
    QVERIFY(field->armed());
    QTest::keyClick(&app.window(), Qt::Key_Backspace);
    QTRY_VERIFY(app.library().picks.isEmpty());
    QTest::keyClick(&app.window(), Qt::Key_Escape);
    QTRY_VERIFY(!field->focused());

    // On the empty field Tab takes no suggestion: it moves on, past the field's switches, to
    // the cards.
    input->forceActiveFocus(Qt::TabFocusReason);
    QTRY_VERIFY(field->focused());
    const auto inFeed = [&] {
      for (QQuickItem* item = app.window().activeFocusItem(); item; item = item->parentItem())
        if (item == feed) return true;
      return false;
    };
    for (int i = 0; i < 6 && !inFeed(); ++i) QTest::keyClick(&app.window(), Qt::Key_Tab);
    QVERIFY(inFeed());
    QVERIFY(!field->focused());
    QVERIFY(app.library().picks.isEmpty());

    // Archive from the card's "More" menu, then Undo on the toast.
    const QString id = app.library().libraryEntries().first().id;
    QQuickItem* card = nullptr;
    QTRY_VERIFY((card = feed->itemForKey(id)));
    QQuickItem* more = lyrette::testing::findItem(card, "moreButton");
    // A screen reader hears which letter the button is for, not just "More".
    const QString shownTitle = more->property("description").toString();
    QVERIFY(!shownTitle.isEmpty());
    bool described = false;
    const std::function<void(QQuickItem*)> findNode = [&](QQuickItem* item) {
      for (QObject* child : item->children()) {
        if (child->inherits("QQuickAccessibleAttached") &&
            child->property("name").toString() == "More: " + shownTitle)
          described = described || child->property("description").toString() == shownTitle;
      }
      for (QQuickItem* below : item->childItems()) findNode(below);
    };
    findNode(more);
    QVERIFY(described);
    // The reaction buttons and "More" of two cards are named apart.
    const auto spokenNames = [](QQuickItem* under) {
      QStringList names;
      const std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
        for (QObject* child : item->children())
          if (child->inherits("QQuickAccessibleAttached") && !child->property("ignored").toBool() &&
              (child->property("role").toInt() == QAccessible::RadioButton ||
               child->property("role").toInt() == QAccessible::Button))
            names << child->property("name").toString();
        for (QQuickItem* below : item->childItems()) walk(below);
      };
      walk(under);
      names.removeAll(QString());
      return names;
    };
    QQuickItem* other = nullptr;
    QTRY_VERIFY((other = feed->itemForKey(app.library().libraryEntries().at(1).id)));
    for (QQuickItem* one : {card, other}) {
      QVERIFY(lyrette::testing::findItem(one, "reactionSegments"));
      QVERIFY(spokenNames(lyrette::testing::findItem(one, "reactionSegments")).size() >= 3);
    }
    const QStringList first = spokenNames(lyrette::testing::findItem(card, "reactionSegments")) +
                              spokenNames(lyrette::testing::findItem(card, "moreButton"));
    for (const QString& name : spokenNames(lyrette::testing::findItem(other, "reactionSegments")) +
                                   spokenNames(lyrette::testing::findItem(other, "moreButton")))
      QVERIFY2(!first.contains(name), qPrintable(name + " in " + first.join(" / ")));
    // ...and it is the title the card shows.
    bool shown = false;
    const std::function<void(QQuickItem*)> findTitle = [&](QQuickItem* item) {
      // A text item, or the label of a text the card paints.
      shown = shown || ((item->inherits("QQuickText") || item->objectName() == "cardTitle") &&
                        item->isVisible() && item->property("text").toString() == shownTitle);
      for (QQuickItem* below : item->childItems()) findTitle(below);
    };
    findTitle(card);
    QVERIFY(shown);
    QVERIFY(app.click(more));
    QVERIFY(lyrette::testing::chooseMenuRow(app.window(), "Archive"));
    Toaster* toaster = Toaster::of(screen);
    QVERIFY(toaster);
    QTRY_VERIFY_WITH_TIMEOUT(
        toaster->count() > 0 && toaster->textAt(toaster->count() - 1) == "Moved to the archive",
        10000);
    QTRY_COMPARE_WITH_TIMEOUT(screen->rows()->indexOf(id), -1, 5000);
    // The Undo of the archive's own toast.
    const auto undoOf = [&]() -> QQuickItem* {
      QQuickItem* toasts = app.find("toasts");
      for (QQuickItem* toast : toasts ? toasts->childItems() : QList<QQuickItem*>()) {
        QQuickItem* text = lyrette::testing::findItem(toast, "toastText");
        QQuickItem* action = lyrette::testing::findItem(toast, "toastAction");
        if (text && action && action->isVisible() &&
            text->property("text").toString() == "Moved to the archive")
          return action;
      }
      return nullptr;
    };
    QQuickItem* undo = nullptr;
    QTRY_VERIFY((undo = undoOf()));
    QVERIFY(app.click(undo));
    QTRY_VERIFY_WITH_TIMEOUT(screen->rows()->indexOf(id) >= 0, 10000);

    // The archive view and back.
    screen->selectView(true);
    QTRY_VERIFY_WITH_TIMEOUT(
        screen->archiveView() && app.library().archiveType == StateType::success, 10000);
    QVERIFY(app.find("archiveList")->isVisible() || screen->block() != int(LibraryBlock::rows));
    screen->selectView(false);
    QTRY_VERIFY(!screen->archiveView());
    QTRY_VERIFY(app.find("libraryFeed")->isVisible());

    // A reaction from the card.
    screen->react(id, "fire");
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
          for (const LibraryShare& entry : app.library().entries)
            if (entry.id == id) return entry.reaction == Reaction::fire;
          return false;
        }(),
        10000);
  }
};

QTEST_MAIN(LibraryJourneyTest)
#include "library_journey_test.moc"
