// The share-target window in a real (offscreen) window under the app view: it surfaces one
// layer once it lands (the composer with the shared intent, or the sign-in card), and ends
// the window when that layer closes.

#include "core/di/tests/share_target_record.h"
#include "core/scopes/dependencies_scope.h"
#include "core/startup/app_host.h"
#include "core/startup/startup.h"
#include "core/widgets/sheets/sheet_stack.h"
#include "features/composer/controllers/composer_opener.h"
#include "features/share_target/controllers/share_target_scope.h"
#include "features/share_target/tests/share_target_fakes.h"
#include "tests/support/in_flight.h"
#include "tests/support/testing.h"

#include <QCoroFuture>
#include <QPromise>
#include <QQuickWindow>
#include <QtQml/QQmlExtensionPlugin>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(Lyrette_CorePlugin)
Q_IMPORT_QML_PLUGIN(Lyrette_ShareTargetPlugin)
Q_IMPORT_QML_PLUGIN(Lyrette_ProfilePlugin)

using namespace lyrette;
using lyrette::testing::findItem;
using lyrette::testing::run;
using lyrette::testing::shareTargetRecord;
using lyrette::testing::TestShareHost;

namespace {

// text as a quoted QML string.
QString qmlString(const QString& text) {
  const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
  return QString::fromUtf8(array.mid(1, array.size() - 2));
}

// The window the share-target role shows, with the test's host in place of the platform's.
AppView windowWith(const QString& text, const QString& recipient) {
  return {
      QStringLiteral("import QtQuick\nimport Lyrette.Core\nimport Lyrette.Profile\n"
                     "import Lyrette.ShareTarget\nimport ShareTargetTesting\n"
                     "OrvantaApp { home: Component { ShareTargetScope { id: scope\n"
                     "  host: TestShareHost { text: %1; recipient: %2 }\n"
                     "  ProfileScope { anchors.fill: parent; controller: scope.profileController\n"
                     "    ShareTargetScreen { anchors.fill: parent } } } } }\n")
          .arg(qmlString(text), qmlString(recipient))
          .toUtf8()};
}

// The composer as the screen opens it: records each intent and stays open until released.
struct RecordingComposer {
  QList<ComposerIntent> intents;
  std::shared_ptr<QPromise<void>> open;

  RecordingComposer() {
    setComposerOpener(
        [this](QQuickItem*, ComposerIntent intent, bool wholeWindow) -> QCoro::Task<bool> {
          EXPECT_FALSE(wholeWindow);
          intents << intent;
          open = std::make_shared<QPromise<void>>();
          open->start();
          QFuture<void> closed = open->future();
          co_await closed;
          co_return true;
        });
  }
  ~RecordingComposer() { setComposerOpener({}); }
  void close() { open->finish(); }
};

struct Launched {
  AppHost host;
  ShareTargetScope* scope = nullptr;
  TestShareHost* shareHost = nullptr;
};

void launch(Launched& launched, bool signedIn, const QString& text, const QString& recipient) {
  launched.host.show();
  auto record = shareTargetRecord(signedIn);
  QVERIFY(run(_launch(
      launched.host, [record]() -> QCoro::Task<std::shared_ptr<Dependencies>> { co_return record; },
      windowWith(text, recipient))));
  launched.scope = findScope<ShareTargetScope>(findItem(launched.host.root(), "shareTargetScreen"));
  QVERIFY(launched.scope);
  launched.shareHost = qobject_cast<TestShareHost*>(launched.scope->host());
  QVERIFY(launched.shareHost);
}

}  // namespace

class ShareTargetScreenTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() {
    qmlRegisterType<TestShareHost>("ShareTargetTesting", 1, 0, "TestShareHost");
  }

  // The window's own loads end before the next window starts.
  void cleanup() { lyrette::testing::settleMockRequests(); }

  void signedOutShowsTheCardOnceAndGotItEndsTheWindow() {
    Launched launched;
    launch(launched, false, QStringLiteral("https://open.example/track/1"), QString());
    SheetStack* stack = SheetStack::of(launched.scope);
    QVERIFY(stack);
    QTRY_COMPARE(stack->depth(), 1);
    QQuickItem* action = findItem(launched.host.root(), "signInFirstAction");
    QVERIFY(action);
    QCOMPARE(action->property("accessibleName").toString(), "Got it");

    // Landing again does not surface a second layer.
    run(launched.scope->controller()->open());
    QCoreApplication::processEvents();
    QCOMPARE(stack->depth(), 1);
    QCOMPARE(launched.shareHost->finishes, 0);

    QVERIFY(QTest::qWaitForWindowActive(&launched.host.window()));
    QTRY_VERIFY(action->hasActiveFocus());
    QTest::keyClick(&launched.host.window(), Qt::Key_Return);
    QTRY_COMPARE(stack->depth(), 0);
    QTRY_COMPARE(launched.shareHost->finishes, 1);
  }

  void signedInOpensTheComposerOnTheSharedIntent_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("recipient");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("recipientId");
    QTest::addColumn<bool>("toSelf");
    QTest::newRow("to self") << "Hear this: https://open.example/track/1, and https://b.example/2"
                             << "me"
                             << "https://open.example/track/1"
                             << "" << true;
    QTest::newRow("to a friend") << "https://open.example/album/9"
                                 << "u7"
                                 << "https://open.example/album/9"
                                 << "u7" << false;
    QTest::newRow("no link") << "just words"
                             << ""
                             << ""
                             << "" << false;
  }

  void signedInOpensTheComposerOnTheSharedIntent() {
    QFETCH(QString, text);
    QFETCH(QString, recipient);
    QFETCH(QString, url);
    QFETCH(QString, recipientId);
    QFETCH(bool, toSelf);
    RecordingComposer composer;
    Launched launched;
    launch(launched, true, text, recipient);
    QTRY_COMPARE(composer.intents.size(), 1);
    const ComposerIntent& intent = composer.intents.first();
    QCOMPARE(intent.url.value_or(QString()), url);
    QCOMPARE(intent.recipientId.value_or(QString()), recipientId);
    QCOMPARE(intent.toSelf, toSelf);
    QVERIFY(intent.shared);
    // The window ends only once the composer closes.
    QCoreApplication::processEvents();
    QCOMPARE(launched.shareHost->finishes, 0);
    composer.close();
    QTRY_COMPARE(launched.shareHost->finishes, 1);
    QCOMPARE(composer.intents.size(), 1);
  }
};

QTEST_MAIN(ShareTargetScreenTest)
#include "share_target_screen_test.moc"
