// The held image in a real (offscreen, software) window, its pictures from a loopback server
// through the app's image loader.

#include "core/widgets/images/tests/image_fixtures.h"
#include "core/widgets/tests/view_scene.h"
#include "tests/support/loopback_http_server.h"

#include <QNetworkProxy>
#include <QtQml/QQmlExtensionPlugin>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(Lyrette_CorePlugin)

using lyrette::testing::LoopbackHttpServer;
using Scene = lyrette::testing::ViewScene;

namespace {

QByteArray heldScene(const QUrl& url) {
  return QByteArrayLiteral("HeldImage { objectName: \"held\"; url: \"") + url.toEncoded() +
         QByteArrayLiteral(
             "\"; side: 40\n"
             "  placeholder: Component { Rectangle { objectName: \"mark\"; color: \"red\" } } }\n"
             "Loader { objectName: \"second\"; x: 60; active: false\n"
             "  sourceComponent: HeldImage { objectName: \"held2\"; url: \"") +
         url.toEncoded() + QByteArrayLiteral("\"; side: 40 } }\n");
}

QQuickItem* part(Scene& scene, const char* held, const char* name) {
  return lyrette::testing::findItem(scene.find(QLatin1String(held)), QLatin1String(name));
}

}  // namespace

class HeldImageTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() { QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy); }

  void placeholderUntilLoadedThenFadesIn() {
    LoopbackHttpServer server;
    std::shared_ptr<LoopbackHttpServer::Exchange> waiting;
    server.setHandler([&](auto exchange) { waiting = exchange; });
    Scene scene(heldScene(server.url(QStringLiteral("/fade.png"))));
    QQuickItem* picture = part(scene, "held", "heldPicture");
    QQuickItem* placeholder = part(scene, "held", "heldPlaceholder");
    QVERIFY(picture && placeholder);
    QTRY_VERIFY(waiting != nullptr);
    QCOMPARE(placeholder->opacity(), 1.0);
    QCOMPARE(picture->opacity(), 0.0);
    QVERIFY(lyrette::testing::findItem(placeholder, QStringLiteral("mark")));

    waiting->respond(200, lyrette::testing::encodedImage(120, 80));
    QTRY_COMPARE(scene.find(QStringLiteral("held"))->property("status").toInt(), 1);  // Ready
    // Mid-fade, then the picture alone.
    QTRY_COMPARE(picture->opacity(), 1.0);
    QTRY_COMPARE(placeholder->opacity(), 0.0);
    QCOMPARE(picture->property("sourceSize").toSize(), QSize(60, 40));

    // The same picture again is already decoded: shown at once, no placeholder frame.
    QQuickItem* second = scene.find(QStringLiteral("second"));
    second->setProperty("active", true);
    QQuickItem* again = part(scene, "held2", "heldPicture");
    QVERIFY(again);
    QCOMPARE(again->opacity(), 1.0);
    QCOMPARE(server.requestCount(), 1);
  }

  void aFailureShowsThePlaceholderAndARebuildLoadsAgain() {
    LoopbackHttpServer server;
    server.answerAll(404, "gone");
    const QUrl url = server.url(QStringLiteral("/flaky.png"));
    {
      Scene scene(heldScene(url));
      QTRY_COMPARE(scene.find(QStringLiteral("held"))->property("status").toInt(), 3);  // Error
      QCOMPARE(part(scene, "held", "heldPlaceholder")->opacity(), 1.0);
      QCOMPARE(part(scene, "held", "heldPicture")->opacity(), 0.0);
    }
    server.answerAll(200, lyrette::testing::encodedImage(40, 40));
    Scene rebuilt(heldScene(url));
    QTRY_COMPARE(rebuilt.find(QStringLiteral("held"))->property("status").toInt(), 1);
    QTRY_COMPARE(part(rebuilt, "held", "heldPicture")->opacity(), 1.0);
    QCOMPARE(server.requestCount(), 2);
  }

  void aRoundedPictureIsClippedAndFitsInside() {
    LoopbackHttpServer server;
    server.answerAll(200, lyrette::testing::encodedImage(200, 100));
    Scene scene(QByteArrayLiteral("HeldImage { objectName: \"held\"; url: \"") +
                server.url(QStringLiteral("/logo.png")).toEncoded() +
                QByteArrayLiteral("\"; side: 40; radius: 4; fit: Image.PreserveAspectFit }\n"));
    QTRY_COMPARE(scene.find(QStringLiteral("held"))->property("status").toInt(), 1);
    QQuickItem* round = part(scene, "held", "heldRoundPicture");
    QTRY_COMPARE(round->opacity(), 1.0);
    QCOMPARE(part(scene, "held", "heldPicture")->opacity(), 0.0);
    // Fitted inside: a 2:1 picture leaves the square's top and bottom quarters clear.
    const QImage frame = scene.window().grabWindow();
    QCOMPARE(frame.pixelColor(round->mapToScene(QPointF(20, 20)).toPoint()),
             QColor(0x33, 0x66, 0x99));
    QVERIFY(frame.pixelColor(round->mapToScene(QPointF(20, 4)).toPoint()) !=
            QColor(0x33, 0x66, 0x99));
  }

  void anEmptyOrLocalUrlLoadsNothing() {
    Scene scene(QByteArrayLiteral(
        "HeldImage { objectName: \"held\"; url: \"\"; side: 40 }\n"
        "HeldImage { objectName: \"local\"; url: \"file:///etc/hostname\"; side: 40 }\n"));
    QCOMPARE(scene.find(QStringLiteral("held"))->property("status").toInt(), 0);  // Null
    QTRY_COMPARE(scene.find(QStringLiteral("local"))->property("status").toInt(), 3);
    QCOMPARE(part(scene, "local", "heldPlaceholder")->opacity(), 1.0);
  }
};

QTEST_MAIN(HeldImageTest)
#include "held_image_test.moc"
