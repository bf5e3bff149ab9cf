// The real app through the loader on the mock environment, signed in on the "lived" scenario:
// the library tab shows the scenario's letters; a sender typed after "from:" becomes a chip
// that filters and that Backspace arms then drops; a letter archived from its card comes back
// with Undo; the archive view and back; a reaction from a card.
#include "core/widgets/toasts/toaster.h"
#include "features/library/library_scope.h"
#include "features/library/screen/library_screen_state.h"
#include "features/library/screen/library_search_field_model.h"
#include "features/profile/controllers/profile_scope.h"
#include "tests/support/mock_app.h"
#include "tests/support/testing.h"

#include <QQuickWindow>
#include <QtQml/QQmlExtensionPlugin>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(Lyrette_CorePlugin)

using namespace lyrette;

namespace {

struct Journey : lyrette::testing::MockApp {
  Journey()
      : MockApp([](PreferenceStore& store) {
          lyrette::testing::run(store.setBool("mock.session", true));
        }) {}
  QQuickWindow& window() { return *host.root()->window(); }
  LibraryScreenState* screen() { return qobject_cast<LibraryScreenState*>(find("libraryScreenState")); }
  const LibraryState& library() { return LibraryScope::stateOf(screen()); }
  void type(const QString& text) {
    for (const QChar c : text) QTest::keyClick(&window(), c.toLatin1());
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
  void theLibraryTabShowsTheLettersSearchesArchivesAndReacts() {
    Journey app;
    QVERIFY(app.mounted);
    QVERIFY(app.ready());
    LibraryScreenState* screen = app.screen();
    const QList<LibraryShare> letters = app.library().libraryEntries();
    QVERIFY(!letters.isEmpty());
    QCOMPARE(screen->rows()->rowCount(), letters.size());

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
    QTRY_VERIFY_WITH_TIMEOUT(!field->rows().isEmpty() &&
                                 field->rows().first().toMap().value("kind") == "sender",
                             10000);
    QTest::keyClick(&app.window(), Qt::Key_Tab);
    QTRY_COMPARE_WITH_TIMEOUT(app.library().picks.size(), 1, 5000);
    QCOMPARE(app.library().picks.first().kind, LibrarySearchPickKind::sender);
    QTRY_VERIFY_WITH_TIMEOUT(app.library().found.has_value(), 10000);
    for (const LibraryShare& shown : app.library().libraryEntries())
      QCOMPARE(shown.from.id, app.library().picks.first().person->id);

    // Backspace on the empty field arms the chip, a second one drops it.
    QTest::keyClick(&app.window(), Qt::Key_Backspace);
    QVERIFY(field->armed());
    QTest::keyClick(&app.window(), Qt::Key_Backspace);
    QTRY_VERIFY(app.library().picks.isEmpty());
    QTest::keyClick(&app.window(), Qt::Key_Escape);
    QTRY_VERIFY(!field->focused());

    // Archive from the card, then Undo from the toast.
    const QString id = app.library().libraryEntries().first().id;
    screen->runAction(id, int(LibraryCardAction::archive));
    Toaster* toaster = Toaster::of(screen);
    QVERIFY(toaster);
    QTRY_VERIFY_WITH_TIMEOUT(toaster->count() > 0 &&
                                 toaster->textAt(toaster->count() - 1) == "Moved to the archive",
                             10000);
    QTRY_COMPARE_WITH_TIMEOUT(screen->rows()->indexOf(id), -1, 5000);
    toaster->activate(toaster->index(toaster->count() - 1).data(Toaster::idRole).toInt());
    QTRY_VERIFY_WITH_TIMEOUT(screen->rows()->indexOf(id) >= 0, 10000);

    // The archive view and back.
    screen->selectView(true);
    QTRY_VERIFY_WITH_TIMEOUT(screen->archiveView() && app.library().archiveType == StateType::success, 10000);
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
