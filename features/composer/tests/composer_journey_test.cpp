// Composing a letter in the real app on the mock environment: Ctrl+N opens the composer layer,
// a track is picked from the catalogue search, "@" and a name address a friend, a note, and
// Ctrl+Enter sends it: the layer seals and closes and the letter is in that friend's
// conversation. A link the catalogue refuses shows the refusal line; one that fails while the
// network is down offers Retry, which brings its card once the network is back. Text an input
// method is still composing changes nothing until it is committed.

#include "core/data/sources/local/local_traces.h"
#include "core/data/sources/remote/orvanta_api.h"
#include "core/data/sources/remote/transport_exceptions.h"
#include "core/mock/mock_catalog.h"
#include "core/mock/mock_link_controller.h"
#include "core/mock/mock_scenario_controller.h"
#include "core/mock/mock_world.h"
#include "features/composer/controllers/composer_scope.h"
#include "features/composer/screen/token_composer_hints.h"
#include "features/composer/screen/token_composer_model.h"
#include "features/mail/conversation/controllers/conversation_scope.h"
#include "features/mail/tests/mail_journey_support.h"
#include "features/shell/controllers/shell_scopes.h"
#include "features/shell/navigation/shell_spaces.h"
#include "net_middleware/circuit_breaker_middleware.h"
#include "tests/support/mock_app.h"
#include "tests/support/shifted_clock.h"
#include "tests/support/testing.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QQuickWindow>
#include <QtQml/QQmlExtensionPlugin>
#include <QtTest>

#include <functional>

Q_IMPORT_QML_PLUGIN(Lyrette_CorePlugin)

using namespace lyrette;
using namespace lyrette::testing;

namespace {

// Every app of this test runs on it, and it outlives them.
ShiftedClock& appClock() {
  static ShiftedClock clock;
  return clock;
}

struct ComposerJourney : lyrette::testing::MockApp {
  ComposerJourney()
      : MockApp([](PreferenceStore& store) { run(store.setBool("mock.session", true)); },
                appClock()) {}
  // The start-up's wipe of a fresh profile's traces ends before the app goes: a short journey
  // on a loaded machine could leave it running into the next app.
  ~ComposerJourney() {
    if (!mounted) return;
    const auto store = dependencies().localStorage.get();
    if (!QTest::qWaitFor([&] { return store->getString(LocalTraces::ownerKey()).has_value(); },
                         15000)) {
      qWarning("the start-up's wipe of traces did not end before the app went");
    }
  }

  QQuickWindow& window() { return *host.root()->window(); }
  QQuickItem* shell() { return find("shellBackRule"); }
  QQuickItem* composer() { return find("tokenComposer"); }
  ComposerScope* scope() {
    return composer() ? &ComposerScope::scopeControllerOf(composer()) : nullptr;
  }
  TokenComposerModel* editor() {
    QQuickItem* view = composer();
    return view ? qvariant_cast<TokenComposerModel*>(view->property("editor")) : nullptr;
  }
  void type(const QString& text) {
    for (const QChar c : text) QTest::keyClick(&window(), c.toLatin1());
  }

  bool openComposer() {
    window().resize(900, 800);
    if (!QTest::qWaitFor([&] { return shell() != nullptr; })) return false;
    window().requestActivate();
    if (!QTest::qWaitForWindowActive(&window())) return false;
    QTest::keyClick(&window(), Qt::Key_N, Qt::ControlModifier);
    return QTest::qWaitFor(
        [&] { return composer() && composer()->isVisible() && scope()->state().hasData(); });
  }
};

}  // namespace

class ComposerJourneyTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void composesAndSendsALetter() {
    ComposerJourney app;
    QVERIFY(app.mounted);
    QVERIFY(app.openComposer());
    // The layer holds the compose place: Ctrl+N again opens no second composer.
    ShellSpaces* spaces = ShellSpacesScope::maybeOf(app.shell());
    QVERIFY(spaces && spaces->composePlace() && spaces->composePlace()->layer);
    QQuickItem* input = findItem(app.composer(), "input");
    QTRY_VERIFY(input && input->hasActiveFocus());
    QTest::keyClick(&app.window(), Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(app.host.root()->findChildren<TokenComposerModel*>().size(), 1);

    // A track from the catalogue search, taken with a tap.
    const QString title = MockCatalog::trackNames().first();
    app.type(title);
    // Search answers may still be arriving and moving the rows: tap the row once it stays put.
    QQuickItem* row = whenStill([&] { return hintTitled(app.composer(), title); });
    QVERIFY(row);
    QTest::mouseClick(&app.window(), Qt::LeftButton, {}, centreOf(row));
    if (!QTest::qWaitFor([&] { return app.editor() && app.editor()->letterStage(); }, 15000)) {
      const ComposerState st = app.scope() ? app.scope()->state() : ComposerState{};
      qWarning() << "after the tap: composer shown" << (app.composer() != nullptr) << "media"
                 << st.hasMedia() << "resolving" << st.isResolvingMedia << "query" << st.query
                 << "editorText" << (app.editor() ? app.editor()->text() : QString("-"));
      QFAIL("no letter stage");
    }
    QTRY_COMPARE(findItem(app.composer(), "answerTitle")->property("text").toString(), title);

    // "@" and the start of a friend's name: the friend is lit, Enter addresses the letter.
    Correspondent friendTo;
    for (const Correspondent& person : app.scope()->state().recipients) {
      if (!person.isSelf && !person.name.isEmpty()) {
        friendTo = person;
        break;
      }
    }
    QVERIFY(!friendTo.id.isEmpty());
    QQuickItem* field = findItem(app.composer(), "composerField");
    input = qvariant_cast<QQuickItem*>(field->property("input"));
    QTRY_VERIFY(input->hasActiveFocus());
    app.type("@" + friendTo.username.left(4));
    QTest::keyClick(&app.window(), Qt::Key_Return);
    QTRY_VERIFY(app.scope()->state().selectedRecipientIds.contains(friendTo.id));
    QCOMPARE(app.editor()->text(), QString());

    // A note, then Ctrl+Enter: the letter goes, the layer seals, closes and lets the place go.
    app.type("for the long drive");
    QTest::keyClick(&app.window(), Qt::Key_Return, Qt::ControlModifier);
    QTRY_VERIFY(app.composer() == nullptr);
    QVERIFY(!spaces->composePlace() || !spaces->composePlace()->layer);
    // The server holds the letter, sent to that friend with its note.
    const MockWorld& world = app.dependencies().scenario.get()->world();
    QTRY_VERIFY(
        std::any_of(world.outbox().cbegin(), world.outbox().cend(), [&](const auto& letter) {
          return letter.sentTo.id == friendTo.id &&
                 letter.yourMessage == QStringLiteral("for the long drive") &&
                 letter.track.core().name == title;
        }));

    // The mail tab: the friend's conversation shows the letter, sent, with its note.
    QTest::keyClick(&app.window(), Qt::Key_2, Qt::ControlModifier);
    QQuickItem* mailRow = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((mailRow = rowNamed(app.host.root(), friendTo.name)), 15000);
    QTest::mouseClick(&app.window(), Qt::LeftButton, {}, centreOf(mailRow));
    const auto letterShown = [&] {
      auto* conversation = itemOfType<ConversationScope>(app.find("conversationScreen"));
      if (!conversation) return false;
      const auto items = conversation->state().items;
      return std::any_of(items.cbegin(), items.cend(), [&](const ConversationItem& item) {
        return item.direction == ConversationDirection::sent && item.media.core().name == title &&
               item.note == QStringLiteral("for the long drive");
      });
    };
    QTRY_VERIFY_WITH_TIMEOUT(letterShown(), 15000);
  }

  void aRefusedLinkShowsTheRefusalLine() {
    ComposerJourney app;
    QVERIFY(app.mounted);
    QVERIFY(app.openComposer());
    QQuickItem* input = findItem(app.composer(), "input");
    QTRY_VERIFY(input && input->hasActiveFocus());
    // Pasted with the paste button: the whole text arrives as one change.
    QGuiApplication::clipboard()->setText(QStringLiteral("listen https://example.com/not-music"));
    QQuickItem* paste = findItem(app.composer(), "composerPaste");
    QVERIFY(paste && paste->isVisible());
    QTest::mouseClick(&app.window(), Qt::LeftButton, {}, centreOf(paste));
    QQuickItem* line = nullptr;
    QTRY_VERIFY((line = findItem(app.composer(), "refusalLine")) && line->isVisible());
    // The refused link is put back into the text, and is not tried again while it stays.
    QTRY_COMPARE(app.editor()->text(), QStringLiteral("listen https://example.com/not-music"));
    QVERIFY(app.scope()->state().error);
    // Escape first clears the text; with nothing left to undo the next one closes the layer.
    QTest::keyClick(&app.window(), Qt::Key_Escape);
    QTRY_COMPARE(app.editor()->text(), QString());
    QTest::keyClick(&app.window(), Qt::Key_Escape);
    QTRY_VERIFY(app.composer() == nullptr);
  }

  void aLinkThatFailedOfflineIsRetriedFromTheRefusalLine() {
    ComposerJourney app;
    QVERIFY(app.mounted);
    QVERIFY(app.openComposer());
    QQuickItem* input = findItem(app.composer(), "input");
    QTRY_VERIFY(input && input->hasActiveFocus());
    MockLinkController& link = app.dependencies().scenario.get()->link();
    run(link.select(MockLink::offline));

    const QString title = MockCatalog::trackNames().at(1);
    const QString url = MockCatalog::track(title).links.first().url;
    QGuiApplication::clipboard()->setText(url);
    QQuickItem* paste = findItem(app.composer(), "composerPaste");
    QTest::mouseClick(&app.window(), Qt::LeftButton, {}, centreOf(paste));
    // The link comes back into the text and the line offers Retry.
    QQuickItem* line = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((line = findItem(app.composer(), "refusalLine")) && line->isVisible(),
                             30000);
    QCOMPARE(app.editor()->text(), url);
    QVERIFY(app.editor()->refusalRetryable());
    QQuickItem* retry = whenStill([&] { return findItem(app.composer(), "refusalRetry"); });
    QVERIFY(retry);

    run(link.select(MockLink::healthy));
    // Five drops in a row open the app's circuit to the server for its reset time-out, and
    // while the link was down the resolve and a background request's repeats may have made
    // them (on a loaded machine they do). That pause passes, and a request of the test's own
    // gets through, which closes the circuit; then Retry is what the user meets.
    appClock().shift(netmw::CircuitBreakerMiddleware::Settings{}.resetTimeout);
    OrvantaAPI& api = *app.dependencies().api.get();
    QVERIFY(QTest::qWaitFor([&] {
      try {
        run(api.authIntrospect());
        return true;
      } catch (const CircuitOpenException&) {
        return false;  // another request is the circuit's one probe
      }
    }));
    QTest::mouseClick(&app.window(), Qt::LeftButton, {}, centreOf(retry));
    QTRY_VERIFY_WITH_TIMEOUT(app.editor()->letterStage(), 15000);
    QTRY_COMPARE(findItem(app.composer(), "answerTitle")->property("text").toString(), title);
    QCOMPARE(app.editor()->text(), QString());
    QVERIFY(!app.scope()->state().error);
  }

  void textAnInputMethodIsComposingWaitsForItsCommit() {
    ComposerJourney app;
    QVERIFY(app.mounted);
    QVERIFY(app.openComposer());
    QQuickItem* input = findItem(app.composer(), "input");
    QTRY_VERIFY(input && input->hasActiveFocus());
    const QString title = MockCatalog::trackNames().first();

    QInputMethodEvent composing(title.left(3), {});
    QCoreApplication::sendEvent(input, &composing);
    QCoreApplication::processEvents();
    QCOMPARE(app.editor()->text(), QString());
    QCOMPARE(app.scope()->state().query, QString());
    QVERIFY(!app.scope()->state().isSearching);

    QInputMethodEvent commit;
    commit.setCommitString(title);
    QCoreApplication::sendEvent(input, &commit);
    QCOMPARE(app.editor()->text(), title);
    QTRY_COMPARE(app.scope()->state().query, title);
    // The search follows after the pause, and its row comes up.
    QTRY_VERIFY_WITH_TIMEOUT(hintTitled(app.composer(), title) != nullptr, 15000);
  }
};

QTEST_MAIN(ComposerJourneyTest)
#include "composer_journey_test.moc"
