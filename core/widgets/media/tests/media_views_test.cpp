// The "Open in" chooser, the platform tiles and the opening gesture in a real (offscreen,
// software) window, the platform list from a loopback REST server and the URL launcher
// replaced by a recorder.

#include "core/app/dependencies.h"
#include "core/data/sources/remote/orvanta_api.h"
#include "core/data/sources/remote/tests/loopback_api_settings.h"
#include "core/scopes/dependencies_scope.h"
#include "core/utils/async/detach.h"
#include "core/widgets/images/tests/image_fixtures.h"
#include "core/widgets/media/media_opening.h"
#include "core/widgets/media/tests/media_samples.h"
#include "core/widgets/sheets/sheet_stack.h"
#include "core/widgets/tests/view_scene.h"
#include "core/widgets/toasts/toaster.h"
#include "tests/support/loopback_http_server.h"

#include <QNetworkProxy>
#include <QQmlComponent>
#include <QStyleHints>
#include <QtQml/QQmlExtensionPlugin>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(Lyrette_CorePlugin)

using namespace lyrette;
using lyrette::testing::findItem;
using lyrette::testing::LoopbackHttpServer;
using Scene = lyrette::testing::ViewScene;

namespace {

QByteArray platformsJson() {
  return R"({"items": [
    {"id": "SPOTIFY", "name": "Spotify", "logoUrl": "http://127.0.0.1:1/spotify.png", "order": 1},
    {"id": "DEEZER", "name": "Deezer", "logoUrl": "http://127.0.0.1:1/deezer.png", "order": 3},
    {"id": "TIDAL", "name": "Tidal", "logoUrl": "http://127.0.0.1:1/tidal.png", "order": 9}]})";
}

// A Dependencies record whose REST client talks to a loopback server, a scene under it, and
// the launcher replaced by one that records and answers as told.
struct Fixture {
  Fixture() {
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    server.setHandler([this](auto exchange) {
      exchange->respond(200, platforms, {{"Content-Type", "application/json"}});
    });
    dependencies->api.set(api);
    root = new DependencyInherited(dependencies);
    scene = std::make_unique<Scene>(
        QByteArrayLiteral("Item { objectName: \"holder\"; anchors.fill: parent }\n"),
        QSize(640, 640), 2, 0, root);
    previous = MediaOpener::setLauncher([this](const QUrl& url) {
      launched << url;
      return accept;
    });
  }
  ~Fixture() {
    MediaOpener::setLauncher(previous);
    MediaOpener::setProfileAccess({});
    scene.reset();
    delete root;
  }

  QQuickItem* holder() { return scene->find(QStringLiteral("holder")); }
  SheetStack& sheets() { return *SheetStack::of(holder()); }
  QQuickItem* inSheets(const QString& name) {
    return findItem(scene->window().contentItem(), name);
  }

  LoopbackHttpServer server;
  QByteArray platforms = platformsJson();
  std::shared_ptr<TokenStorage> storage = std::make_shared<TokenStorage>();
  std::shared_ptr<HttpFactory> factory = std::make_shared<HttpFactory>(
      lyrette::testing::loopbackApiSettings(std::make_shared<netmw::InMemorySwrCache>(), storage));
  std::shared_ptr<OrvantaAPI> api =
      std::make_shared<OrvantaAPI>(factory, server.url(QStringLiteral("/api")).toString());
  std::shared_ptr<Dependencies> dependencies = std::make_shared<Dependencies>(ProcessRole::app);
  DependencyInherited* root = nullptr;
  std::unique_ptr<Scene> scene;
  QList<QUrl> launched;
  bool accept = true;
  UrlLauncher previous;
};

Media trackOnSpotifyAndDeezer() {
  return lyrette::testing::sampleTrack(
      {lyrette::testing::linkOn("DEEZER", QStringLiteral("Blue Hour (Live)"), 245),
       lyrette::testing::linkOn("SPOTIFY")});
}

}  // namespace

class MediaViewsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // The painted logo: the placeholder glyph until the picture comes through the image loader,
  // then the picture in the middle of the brand's disc; the same picture again shows at once
  // (in a tile too), and a picture that fails keeps the placeholder.
  void aLogoShowsItsPictureOnceItCameAndKeepsThePlaceholderWhenItFails() {
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    LoopbackHttpServer server;
    std::shared_ptr<LoopbackHttpServer::Exchange> waiting;
    server.setHandler([&](auto exchange) {
      if (exchange->request().target.endsWith("gone.png"))
        exchange->respond(404, "gone");
      else
        waiting = exchange;
    });
    const auto logo = [&](const char* name, const char* file) {
      return QByteArray("PlatformLogo { objectName: \"") + name +
             "\"; x: " + (QByteArray(name) == "first" ? "0" : "40") +
             "; platform: ({ id: \"DEEZER\", logoUrl: \"" +
             server.url(QString::fromLatin1(file)).toEncoded() + "\" }) }\n";
    };
    Scene scene(logo("first", "/logo.png") + logo("gone", "/gone.png"));
    QQuickItem* first = scene.find(QStringLiteral("first"));
    QQuickItem* gone = scene.find(QStringLiteral("gone"));
    QVERIFY(first && gone);
    const auto middle = [&](QQuickItem* item) {
      return scene.window().grabWindow().pixelColor(item->mapToScene({16, 16}).toPoint());
    };
    QTRY_VERIFY(waiting != nullptr);
    QVERIFY(!first->property("pictureShown").toBool());
    QVERIFY(middle(first) != QColor(0x33, 0x66, 0x99));
    waiting->respond(200, lyrette::testing::encodedImage(64, 64));
    QTRY_VERIFY(first->property("pictureShown").toBool());
    QTRY_COMPARE(middle(first), QColor(0x33, 0x66, 0x99));
    QTRY_COMPARE(server.requestCount(), 2);
    QVERIFY(!gone->property("pictureShown").toBool());
    QVERIFY(middle(gone) != QColor(0x33, 0x66, 0x99));

    Scene again(QByteArray("PlatformTile { objectName: \"tile\"; width: 300; title: \"Deezer\"; "
                           "platformId: \"DEEZER\"; logoUrl: \"") +
                server.url(QStringLiteral("/logo.png")).toEncoded() + "\" }\n");
    QVERIFY(again.find(QStringLiteral("tile"))->property("logoShown").toBool());
    QCOMPARE(server.requestCount(), 2);
  }

  void chooserListsOpenablePlatformsPrimaryFirst() {
    Fixture f;
    // Like the profile's scope, the primary platform is known where the chooser is opened, not
    // in the sheet stack above the app.
    MediaOpener::setProfileAccess({.platformOf = [&f](const QQuickItem* context) {
      return context == f.holder() ? std::optional<QString>(QStringLiteral("DEEZER"))
                                   : std::nullopt;
    }});
    detach(chooseMediaPlatform(f.holder(), trackOnSpotifyAndDeezer(), {}, QStringLiteral("TIDAL")));
    QTRY_VERIFY(f.inSheets(QStringLiteral("platformTile_DEEZER")));
    QQuickItem* deezer = f.inSheets(QStringLiteral("platformTile_DEEZER"));
    QQuickItem* spotify = f.inSheets(QStringLiteral("platformTile_SPOTIFY"));
    QVERIFY(spotify);
    QVERIFY(!f.inSheets(QStringLiteral("platformTile_TIDAL")));
    // The primary first though its order is larger; its version line and "Default service".
    // (The column places its tiles when it polishes.)
    QTRY_VERIFY(deezer->mapToScene({0, 0}).y() < spotify->mapToScene({0, 0}).y());
    QCOMPARE(deezer->property("subtitle").toString(), QStringLiteral("Blue Hour (Live) · 4:05"));
    QCOMPARE(deezer->property("details").toString(), QStringLiteral("Default service"));
    QCOMPARE(spotify->property("subtitle").toString(), QString());
    QCOMPARE(
        f.inSheets(QStringLiteral("platformsNote"))->property("text").toString(),
        QStringLiteral("No Tidal link for this track yet. You can open it on another service:"));
  }

  void aRefusedOpenShowsTheToastAndTheSheetStays() {
    Fixture f;
    f.accept = false;
    detach(chooseMediaPlatform(f.holder(), trackOnSpotifyAndDeezer()));
    QTRY_VERIFY(f.inSheets(QStringLiteral("platformTile_SPOTIFY")));
    QMetaObject::invokeMethod(f.inSheets(QStringLiteral("platformTile_SPOTIFY")),
                              "accessiblePressAction");
    QCOMPARE(f.launched.size(), 1);
    QCOMPARE(f.sheets().depth(), 1);
    Toaster* toaster = Toaster::of(f.holder());
    QVERIFY(toaster);
    QCOMPARE(toaster->count(), 1);
    QCOMPARE(toaster->textAt(0), QStringLiteral("Couldn't open the track"));
  }

  void anOpenFromAStackedChooserClosesBothSheets() {
    Fixture f;
    QQmlComponent first(qmlEngine(f.holder()));
    first.setData("import QtQuick\nItem { objectName: \"firstSheet\"; width: 200; height: 120 }",
                  QUrl(QStringLiteral("qrc:/first.qml")));
    f.sheets().showAppSheet(f.holder(), &first);
    QTRY_VERIFY(f.inSheets(QStringLiteral("firstSheet")));
    bool opened = false;
    detach(chooseMediaPlatform(f.inSheets(QStringLiteral("firstSheet")), trackOnSpotifyAndDeezer(),
                               [&] { opened = true; }));
    QTRY_COMPARE(f.sheets().depth(), 2);
    QTRY_VERIFY(f.inSheets(QStringLiteral("platformTile_DEEZER")));
    QMetaObject::invokeMethod(f.inSheets(QStringLiteral("platformTile_DEEZER")),
                              "accessiblePressAction");
    QCOMPARE(f.launched, QList<QUrl>{QUrl(QStringLiteral("https://music.example/DEEZER/t1"))});
    QVERIFY(opened);
    QTRY_COMPARE(f.sheets().depth(), 0);
  }

  void anEmptyListIsRefused() {
    Fixture f;
    f.platforms = R"({"items": []})";
    detach(chooseMediaPlatform(f.holder(), trackOnSpotifyAndDeezer()));
    QTRY_VERIFY(f.inSheets(QStringLiteral("platformsRefusal")) &&
                f.inSheets(QStringLiteral("platformsRefusal"))->isVisible());
  }

  void linksOnlyOnUnlistedPlatformsSayNoLinks() {
    Fixture f;
    detach(chooseMediaPlatform(
        f.holder(), lyrette::testing::sampleTrack({lyrette::testing::linkOn("NOT_LISTED")})));
    QTRY_VERIFY(f.inSheets(QStringLiteral("platformsEmpty")) &&
                f.inSheets(QStringLiteral("platformsEmpty"))->isVisible());
    QCOMPARE(f.inSheets(QStringLiteral("platformsEmpty"))->property("text").toString(),
             QStringLiteral("No links available for this track yet"));
    QVERIFY(!f.inSheets(QStringLiteral("platformsRefusal"))->isVisible());
  }

  // A gesture named "Blue Hour" over a 120 x 60 box, holding a track on two platforms.
  static QQuickItem* makeGesture(Fixture& f) {
    QQmlComponent component(qmlEngine(f.holder()));
    component.setData(
        "import QtQuick\nimport Lyrette.Core\n"
        "MediaOpenGesture { objectName: \"gesture\"; label: \"Blue Hour\"\n"
        "  Rectangle { width: 120; height: 60; color: \"grey\" } }",
        QUrl(QStringLiteral("qrc:/gesture.qml")));
    auto* gesture = qobject_cast<QQuickItem*>(component.create(qmlContext(f.holder())));
    if (!gesture) {
      qWarning().noquote() << component.errorString();
      return nullptr;
    }
    gesture->setParentItem(f.holder());
    gesture->setProperty("media", MediaOpening::variantOf(trackOnSpotifyAndDeezer()));
    return gesture;
  }

  void theGestureOpensOnThePrimaryAndChoosesOnDoubleClick() {
    Fixture f;
    MediaOpener::setProfileAccess({.platformOf = [](const QQuickItem*) {
      return std::optional<QString>(QStringLiteral("SPOTIFY"));
    }});
    QQuickItem* gesture = makeGesture(f);
    QVERIFY(gesture);
    QSignalSpy opened(gesture, SIGNAL(opened()));

    // Return opens on the primary platform, at once and without a sheet.
    gesture->forceActiveFocus();
    QTest::keyClick(&f.scene->window(), Qt::Key_Return);
    QTRY_COMPARE(f.launched.size(), 1);
    QCOMPARE(f.launched[0], QUrl(QStringLiteral("https://music.example/SPOTIFY/t1")));
    QCOMPARE(opened.count(), 1);
    QCOMPARE(f.sheets().depth(), 0);

    // A double click chooses, and the single click it began with opens nothing.
    const QPoint centre = gesture->mapToScene({60, 30}).toPoint();
    QTest::mouseDClick(&f.scene->window(), Qt::LeftButton, {}, centre);
    QTRY_COMPARE(f.sheets().depth(), 1);
    // Chosen freely: no missing-link note.
    QTRY_VERIFY(f.inSheets(QStringLiteral("platformTile_SPOTIFY")));
    QVERIFY(!f.inSheets(QStringLiteral("platformsNote"))->isVisible());
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
    QCOMPARE(f.launched.size(), 1);
    delete gesture;
  }

  // A screen reader acting through actions: Press opens, "Open in" chooses the platform.
  void theGestureOffersOpenInAsAnAccessibleAction() {
    Fixture f;
    QAccessible::setActive(true);
    const auto inactive = qScopeGuard([] { QAccessible::setActive(false); });
    QQuickItem* gesture = makeGesture(f);
    QVERIFY(gesture);
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(gesture);
    QVERIFY(node && node->actionInterface());
    QCOMPARE(node->role(), QAccessible::Button);
    QCOMPARE(node->text(QAccessible::Name), QStringLiteral("Blue Hour"));
    const QStringList actions = node->actionInterface()->actionNames();
    QVERIFY2(actions.contains(QAccessibleActionInterface::pressAction()),
             qPrintable(actions.join(",")));
    QVERIFY2(actions.contains(QStringLiteral("Open in")), qPrintable(actions.join(",")));
    node->actionInterface()->doAction(QStringLiteral("Open in"));
    QTRY_COMPARE(f.sheets().depth(), 1);
    QTRY_VERIFY(f.inSheets(QStringLiteral("platformTile_SPOTIFY")));
    QVERIFY(f.launched.isEmpty());
    delete gesture;
  }
};

QTEST_MAIN(MediaViewsTest)
#include "media_views_test.moc"
