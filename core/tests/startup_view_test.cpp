// The start function's two outcomes in a real (offscreen) window: the app mounted under the
// dependencies, or the failure screen with a working retry.

#include "core/app/dependencies.h"
#include "core/app/startup_failure.h"
#include "core/di/tests/share_target_record.h"
#include "core/scopes/dependencies_scope.h"
#include "core/startup/app_host.h"
#include "core/startup/startup.h"
#include "tests/support/testing.h"

#include <QCoroTimer>
#include <QPointer>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtQml/QQmlExtensionPlugin>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(Lyrette_CorePlugin)
Q_IMPORT_QML_PLUGIN(Lyrette_ShareTargetPlugin)
Q_IMPORT_QML_PLUGIN(Lyrette_ProfilePlugin)

using namespace lyrette;
using lyrette::testing::LogCapture;
using lyrette::testing::run;

namespace {

// A load whose attempts follow a script: each entry throws what it holds, or succeeds.
struct ScriptedLoad {
  std::vector<std::function<void()>> attempts;
  int calls = 0;
  // Makes the record a successful attempt yields.
  std::function<std::shared_ptr<Dependencies>()> record = [] {
    return std::make_shared<Dependencies>(ProcessRole::app);
  };

  LoadFunction function() {
    return [this]() -> QCoro::Task<std::shared_ptr<Dependencies>> {
      const int attempt = calls++;
      if (attempt < static_cast<int>(attempts.size()) && attempts[attempt]) attempts[attempt]();
      co_return record();
    };
  }
};

QQuickItem* find(QQuickItem* root, const char* objectName) {
  return root ? root->findChild<QQuickItem*>(QString::fromLatin1(objectName)) : nullptr;
}

bool shows(QQuickItem* root, const char* objectName) {
  QQuickItem* item = find(root, objectName);
  return item && item->isVisible();
}

StartupFailureState* failureState(QQuickItem* root) {
  return root ? root->property("failure").value<StartupFailureState*>() : nullptr;
}

void pressRetry(AppHost& host) {
  QVERIFY(QTest::qWaitForWindowActive(&host.window()));
  QQuickItem* retry = find(host.root(), "retry");
  QVERIFY(retry);
  QTRY_VERIFY(retry->hasActiveFocus());
  QTest::keyClick(&host.window(), Qt::Key_Return);
}

// A load that succeeds once gate is given a name.
LoadFunction loadWhenNamed(QObject& gate) {
  return [&gate]() -> QCoro::Task<std::shared_ptr<Dependencies>> {
    co_await qCoro(&gate, &QObject::objectNameChanged);
    co_return std::make_shared<Dependencies>(ProcessRole::app);
  };
}

}  // namespace

class StartupViewTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // The failure screen attaches its window chrome on a later turn of the event loop; let that
  // finish, so no detached work is left suspended when the test ends.
  void cleanup() {
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
  }

  void failedLoadShowsTheFailureScreen_data() {
    QTest::addColumn<int>("kind");
    QTest::newRow("exception") << 0;
    QTest::newRow("programming error") << 1;
    QTest::newRow("not an exception") << 2;
  }

  void failedLoadShowsTheFailureScreen() {
    QFETCH(int, kind);
    AppHost host;
    host.show();
    ScriptedLoad load{{[kind] {
      if (kind == 0) throw std::runtime_error("database locked");
      if (kind == 1) throw std::logic_error("Field 'links' has already been initialized.");
      throw 7;
    }}};
    LogCapture log;
    run(startApp(host, load.function()));

    QVERIFY(failureState(host.root()));
    QVERIFY(shows(host.root(), "error"));
    QCOMPARE(find(host.root(), "error")->property("message").toString(), "Couldn't start the app");
    const QStringList reports = log.matching("startup | ");
    QCOMPARE(reports.size(), 1);
    QVERIFY(reports.first().startsWith("error startup | "));
  }

  void failedRetryLeavesTheScreenUsableAndALaterRetryMountsTheApp() {
    AppHost host;
    host.show();
    ScriptedLoad load{
        {[] { throw std::runtime_error("first"); }, [] { throw std::runtime_error("second"); }}};
    run(startApp(host, load.function()));
    QPointer<QQuickItem> failureScreen = host.root();
    QVERIFY(failureState(failureScreen));

    pressRetry(host);
    QTRY_COMPARE(load.calls, 2);
    QTRY_VERIFY(!failureState(failureScreen)->retrying());
    QCOMPARE(host.root(), failureScreen.data());
    QVERIFY(shows(host.root(), "retry"));

    pressRetry(host);
    QTRY_COMPARE(load.calls, 3);
    QTRY_VERIFY(qobject_cast<DependencyInherited*>(host.root()));
    QTRY_VERIFY(failureScreen.isNull());  // disposed once replaced
    QCOMPARE(DependencyInherited::of(find(host.root(), "home")).role, ProcessRole::app);
  }

  void retryShowsLoadingWhileTheLoadRuns() {
    AppHost host;
    host.show();
    bool release = false;
    int calls = 0;
    LoadFunction load = [&]() -> QCoro::Task<std::shared_ptr<Dependencies>> {
      if (calls++ == 0) throw std::runtime_error("first");
      while (!release) co_await QCoro::sleepFor(std::chrono::milliseconds(5));
      throw std::runtime_error("still failing");
    };
    run(startApp(host, load));
    auto* state = failureState(host.root());
    state->retry();
    QVERIFY(state->retrying());
    QVERIFY(shows(host.root(), "loading"));
    QVERIFY(!shows(host.root(), "retry"));
    release = true;
    QTRY_VERIFY(!state->retrying());
    QVERIFY(shows(host.root(), "retry"));
  }

  void shareTargetHomeSurvivesARetry() {
    AppHost host;
    host.show();
    ScriptedLoad load{{[] { throw std::runtime_error("first"); }}};
    load.record = [] { return lyrette::testing::shareTargetRecord(false); };
    QVERIFY(!run(_launch(host, load.function(), shareTargetView())));
    mountStartupFailure(host, [&] { return _launch(host, load.function(), shareTargetView()); });
    pressRetry(host);
    QTRY_VERIFY(qobject_cast<DependencyInherited*>(host.root()));
    QQuickItem* home = find(host.root(), "home");
    QVERIFY(home);
    QTRY_VERIFY(home->childItems().size() == 1);
    QCOMPARE(viewTypeName(home->childItems().first()), "ShareTargetWindow");
    QVERIFY(lyrette::testing::findItem(home, "shareTargetScreen"));
  }

  // The window stays hidden while the dependencies load, and its first frame is the mounted
  // view's: no empty frame comes first.
  void theWindowShowsWithItsFirstTreeMounted() {
    AppHost host;
    QObject gate;
    const LoadFunction load = loadWhenNamed(gate);
    bool firstFrameHadTheView = false;
    int frames = 0;
    QObject::connect(
        &host.window(), &QQuickWindow::beforeSynchronizing, &host.window(),
        [&] {
          if (frames++ == 0) firstFrameHadTheView = qobject_cast<DependencyInherited*>(host.root());
        },
        Qt::DirectConnection);
    auto started = startThenShow(host, [&load](AppHost& host) { return startApp(host, load); });
    for (int turn = 0; turn < 5; ++turn) QCoreApplication::processEvents();
    QVERIFY(!host.window().isVisible());
    gate.setObjectName(QStringLiteral("loaded"));
    QTRY_VERIFY(host.window().isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(&host.window()));
    QTRY_VERIFY(frames > 0);
    QVERIFY(firstFrameHadTheView);
  }

  // A start that does not mount within the bound shows the window anyway.
  void aSlowStartShowsTheWindowAfterTheBound() {
    AppHost host;
    QObject gate;
    const LoadFunction load = loadWhenNamed(gate);
    auto started = startThenShow(
        host, [&load](AppHost& host) { return startApp(host, load); },
        std::chrono::milliseconds(20));
    QTRY_VERIFY(host.window().isVisible());
    QVERIFY(!host.root());
    gate.setObjectName(QStringLiteral("loaded"));
    QTRY_VERIFY(qobject_cast<DependencyInherited*>(host.root()));
  }

  // A window closed after the start first showed it stays closed: the other way to show it (the
  // bound, or the turn after the start) coming later would cancel the end its close began.
  void aClosedWindowIsNotShownAgain() {
    const struct {
      const char* name;
      bool mountsBeforeTheBound;
    } cases[] = {{"closed before the bound", true}, {"closed before the start returns", false}};
    for (const auto& c : cases) {
      AppHost host;
      QObject gate;
      const LoadFunction load = loadWhenNamed(gate);
      constexpr auto bound = std::chrono::milliseconds(300);
      auto started = startThenShow(
          host, [&load](AppHost& host) { return startApp(host, load); }, bound);
      if (c.mountsBeforeTheBound) gate.setObjectName(QStringLiteral("loaded"));
      QTRY_VERIFY2(host.window().isVisible(), c.name);
      host.window().close();
      QVERIFY2(!host.window().isVisible(), c.name);
      if (!c.mountsBeforeTheBound) gate.setObjectName(QStringLiteral("loaded"));
      QTRY_VERIFY2(qobject_cast<DependencyInherited*>(host.root()), c.name);
      // Started after both of the start's timers, this one fires after them.
      bool passed = false;
      QTimer::singleShot(bound, [&passed] { passed = true; });
      QTRY_VERIFY2(passed, c.name);
      QVERIFY2(!host.window().isVisible(), c.name);
    }
  }

  // Each is imported before the window is made, so that no file of the view waits for the GUI
  // thread to set its module up.
  void everyLinkedModuleIsImportedAhead() {
    const QStringList modules = staticQmlModules();
    for (const char* module : {"Lyrette.Core", "Lyrette.ShareTarget", "Lyrette.Profile"})
      QVERIFY2(modules.contains(QLatin1String(module)), module);
  }

  // An item the host makes has one owner: the caller, or the parent it was built in, whose
  // size it follows as the mounted root follows the window's.
  void madeItemsHaveOneOwnerAndFollowTheirParentsSize() {
    AppHost host;
    std::unique_ptr<QQuickItem> alone = host.create("import QtQuick\nItem {}\n");
    QVERIFY(alone && !alone->parent() && !alone->parentItem());
    auto parent = std::make_unique<QQuickItem>();
    parent->setSize({300, 200});
    QPointer<QQuickItem> child = host.createIn(*parent, "import QtQuick\nItem {}\n");
    QVERIFY(child);
    QCOMPARE(child->parent(), parent.get());
    QCOMPARE(child->parentItem(), parent.get());
    QCOMPARE(child->size(), QSizeF(300, 200));
    parent->setSize({420, 180});
    QCOMPARE(child->size(), QSizeF(420, 180));
    parent.reset();
    QVERIFY(child.isNull());

    QPointer<QQuickItem> root = alone.get();
    host.mount(std::move(alone));
    QQuickItem* content = host.window().contentItem();
    content->setSize({640, 480});
    QCOMPARE(root->size(), QSizeF(640, 480));
  }

  void dependenciesAreMissingOutsideTheAppTree() {
    AppHost host;
    ScriptedLoad load{{[] { throw std::runtime_error("no"); }}};
    run(startApp(host, load.function()));
    try {
      DependencyInherited::of(find(host.root(), "retry"));
      QFAIL("expected a scope error");
    } catch (const ScopeError& error) {
      QCOMPARE(error.diagnostics().size(), 4);
      QCOMPARE(error.diagnostics().at(0), "No DependencyInherited widget ancestor found.");
      QCOMPARE(error.diagnostics().at(1),
               "StateAction widgets require a DependencyInherited widget ancestor.");
    }
  }
};

QTEST_MAIN(StartupViewTest)
#include "startup_view_test.moc"
