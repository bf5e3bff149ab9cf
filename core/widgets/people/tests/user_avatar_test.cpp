// Avatars in a real (offscreen, software) window, pictures from a loopback server.

#include "core/widgets/images/tests/image_fixtures.h"
#include "core/widgets/tests/view_scene.h"
#include "tests/support/loopback_http_server.h"

#include <QNetworkProxy>
#include <QtQml/QQmlExtensionPlugin>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(Lyrette_CorePlugin)

using lyrette::testing::findItem;
using lyrette::testing::LoopbackHttpServer;
using Scene = lyrette::testing::ViewScene;

class UserAvatarTest : public QObject {
  Q_OBJECT

  static QByteArray avatar(const char* name, const QByteArray& properties) {
    return "UserAvatar { objectName: \"" + QByteArray(name) + "\"; " + properties + " }\n";
  }
  static QQuickItem* part(Scene& scene, const char* avatar, const char* name) {
    return findItem(scene.find(QLatin1String(avatar)), QLatin1String(name));
  }

 private Q_SLOTS:
  void initTestCase() { QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy); }

  void initialUntilThePictureAndAfterAFailure() {
    LoopbackHttpServer server;
    server.setHandler([](auto exchange) {
      if (exchange->request().target == "/ok.png") {
        return exchange->respond(200, lyrette::testing::encodedImage(300, 200));
      }
      exchange->respond(404);
    });
    const QByteArray ok = server.url(QStringLiteral("/ok.png")).toEncoded();
    const QByteArray gone = server.url(QStringLiteral("/gone.png")).toEncoded();
    Scene scene(avatar("plain", "name: \" ana \"; image: \"\"") +
                avatar("failing", "name: \"bo\"; image: \"" + gone + "\"") +
                avatar("loaded", "name: \"cy\"; image: \"" + ok + "\"; size: UserAvatarSize.Hero"));

    // No URL: the initial, and nothing loads.
    QCOMPARE(part(scene, "plain", "avatarInitial")->property("text").toString(),
             QStringLiteral("A"));
    QVERIFY(part(scene, "plain", "avatarInitial")->isVisible());
    QCOMPARE(part(scene, "plain", "avatarPicture")->property("status").toInt(), 0);

    QTRY_COMPARE(part(scene, "failing", "avatarPicture")->property("status").toInt(), 3);
    QVERIFY(part(scene, "failing", "avatarInitial")->isVisible());
    QVERIFY(!part(scene, "failing", "avatarPicture")->isVisible());

    QTRY_COMPARE(part(scene, "loaded", "avatarPicture")->property("status").toInt(), 1);
    QVERIFY(!part(scene, "loaded", "avatarInitial")->isVisible());
    QCOMPARE(scene.find(QStringLiteral("loaded"))->width(), 72.0);
    QCOMPARE(server.requestCount(), 2);

    // The picture fills the circle: its middle is the picture's colour, its corner stays clear.
    const QImage frame = scene.window().grabWindow();
    QQuickItem* picture = part(scene, "loaded", "avatarPicture");
    const QPointF middle = picture->mapToScene(QPointF(36, 36));
    QCOMPARE(frame.pixelColor(middle.toPoint()), QColor(0x33, 0x66, 0x99));
    const QPointF corner = picture->mapToScene(QPointF(2, 2));
    QVERIFY(frame.pixelColor(corner.toPoint()) != QColor(0x33, 0x66, 0x99));
  }

  void sizesRingsAndGlyphs() {
    Scene scene(avatar("ringed", "name: \"Dee\"; size: UserAvatarSize.Hero; ringed: true") +
                avatar("glyph",
                       "glyph: \"person_add\"; size: UserAvatarSize.Compact; "
                       "ringed: true; outlined: true") +
                avatar("inline", "name: \"x\"; size: UserAvatarSize.Inline"));
    QCOMPARE(scene.find(QStringLiteral("ringed"))->implicitWidth(), 76.0);  // 72 and a 2 px ring
    const int letter =
        part(scene, "ringed", "avatarInitial")->property("font").value<QFont>().pixelSize();
    QVERIFY2(qAbs(letter - 72 * 0.36) <= 1, qPrintable(QString::number(letter)));
    // Glyph mode: no ring, no initial, an outlined circle.
    QCOMPARE(scene.find(QStringLiteral("glyph"))->implicitWidth(), 40.0);
    QVERIFY(!part(scene, "glyph", "avatarInitial")->isVisible());
    QCOMPARE(part(scene, "glyph", "avatarDisc")->property("color").value<QColor>().alpha(), 0);
    QCOMPARE(scene.find(QStringLiteral("inline"))->implicitWidth(), 32.0);
  }
};

QTEST_MAIN(UserAvatarTest)
#include "user_avatar_test.moc"
