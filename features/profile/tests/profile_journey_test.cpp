// The real app on the mock environment, signed in: the profile tab's list with its door values;
// the appearance page switches the theme to light and the language page the app to German,
// and the whole app follows; a narrow window shows the back button, a wide one the selection.
// Last.fm connected from its page fills the composer's shelf with recent plays; a friend
// blocked from the mail list is found on the Blocked page and comes back to mail once
// unblocked; About leads to the licences and the shortcuts sheet. An Apple account's deletion
// on the desktop, where no browser comes up, runs over the real sign-in parts instead.

#include <QRegularExpression>

#include "core/app/asset_licenses.h"
#include "core/app/config/site_links.h"
#include "core/app/lens/track_lens_scope.h"
#include "core/app/locale/locale_controller.h"
#include "core/app/locale/locale_scope.h"
#include "core/app/push/push_scope.h"
#include "core/app/theme/theme_state_controller.h"
#include "core/data/models/profile_records.h"
#include "core/data/models/user_profile.h"
#include "core/data/sources/auth/browser_sign_in.h"
#include "core/data/sources/auth/desktop_auth_gateway.h"
#include "core/data/sources/auth/secret_store.h"
#include "core/data/sources/auth/secure_session_store.h"
#include "core/data/sources/auth/tests/browser_player.h"
#include "core/data/sources/auth/tests/memory_secret_store.h"
#include "core/data/sources/remote/orvanta_api.h"
#include "core/l10n/app_localizations.h"
#include "core/mock/mock_catalog.h"
#include "core/mock/mock_link_controller.h"
#include "core/mock/mock_scenario_controller.h"
#include "core/mock/mock_world.h"
#include "core/scopes/dependencies_scope.h"
#include "core/widgets/media/media_opener.h"
#include "core/widgets/media/media_opening.h"
#include "core/widgets/toasts/toaster.h"
#include "features/auth/controllers/auth_scope.h"
#include "features/auth/controllers/auth_state_controller.h"
#include "features/auth/data/auth_ports.h"
#include "features/auth/tests/desktop_auth_parts.h"
#include "features/composer/controllers/composer_scope.h"
#include "features/mail/tests/mail_journey_support.h"
#include "features/profile/controllers/lastfm_scope.h"
#include "features/profile/controllers/profile_scope.h"
#include "features/profile/controllers/profile_state_controller.h"
#include "features/profile/screen/profile_photo_model.h"
#include "features/profile/tests/signed_in_app.h"
#include "features/profile/views/avatar_crop_area.h"
#include "features/profile/views/day_wave.h"
#include "features/shell/controllers/bottom_bar_state_controller.h"
#include "features/shell/controllers/shell_scopes.h"
#include "features/shell/navigation/space_navigator.h"
#include "tests/support/context_menu_rows.h"
#include "tests/support/fake_xdg_open.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/mock_app.h"
#include "tests/support/testing.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QWheelEvent>
#include <QtQml/QQmlExtensionPlugin>
#include <QtTest>

#include <functional>

Q_IMPORT_QML_PLUGIN(Lyrette_CorePlugin)

using namespace lyrette;
using lyrette::testing::accessibleNameOf;
using lyrette::testing::adaVerified;
using lyrette::testing::centreOf;
using lyrette::testing::DesktopAuthParts;
using lyrette::testing::findItem;
using lyrette::testing::ignoredByAccessibility;
using lyrette::testing::LoopbackHttpServer;
using lyrette::testing::MemorySecretStore;
using lyrette::testing::rowNamed;
using lyrette::testing::run;

namespace {

// The first item on screen, at or under item, that matches; null when none does.
QQuickItem* shownWhere(QQuickItem* item, const std::function<bool(QQuickItem*)>& matches) {
  if (!item || !item->isVisible() || item->opacity() <= 0) return nullptr;
  if (item->width() > 0 && matches(item)) return item;
  for (QQuickItem* child : item->childItems()) {
    if (QQuickItem* found = shownWhere(child, matches)) return found;
  }
  return nullptr;
}

// The item on screen that assistive technology reads as name: a row's action strip and a
// context menu's rows are both found this way.
QQuickItem* shownNamed(QQuickItem* item, const QString& name) {
  return shownWhere(item, [&](QQuickItem* each) {
    return accessibleNameOf(each) == name && !ignoredByAccessibility(each);
  });
}

struct SignedIn : lyrette::testing::SignedInApp {
  // "Change photo" on the account page, where no portal answers: Qt's own dialog and the popup
  // it shows, once it shows; nulls when it does not.
  std::pair<QObject*, QObject*> openPhotoDialog() {
    showProfile();
    click("identityTile");
    if (!QTest::qWaitFor([&] { return find("changePhoto") && find("changePhoto")->isVisible(); }))
      return {};
    click("changePhoto");
    QQuickItem* port = find("photoPickPort");
    QObject* dialog = nullptr;
    if (!QTest::qWaitFor([&] {
          dialog = port ? port->property("dialog").value<QObject*>() : nullptr;
          return dialog && dialog->property("visible").toBool();
        }))
      return {};
    for (QObject* child : window().findChildren<QObject*>())
      if (child->inherits("QQuickFileDialogImpl")) return {dialog, child};
    return {dialog, nullptr};
  }
  // Presses the item once it has come to rest on screen (a sheet slides in before it stays).
  void clickWhenStill(QQuickItem* item) {
    QPoint last(-1, -1);
    int still = 0;
    QTRY_VERIFY([&] {
      const QPoint at = centreOf(item);
      still = at == last ? still + 1 : 0;
      last = at;
      return item->isVisible() && still >= 5;
    }());
    QTest::mouseClick(&window(), Qt::LeftButton, {}, last);
  }
  QQuickItem* composer() { return find("tokenComposer"); }
  // Ctrl+N: the composer layer, its shelf read.
  void openComposer() {
    QTest::keyClick(&window(), Qt::Key_N, Qt::ControlModifier);
    QTRY_VERIFY(composer() && composer()->isVisible() &&
                ComposerScope::scopeControllerOf(composer()).state().hasData());
  }
  void closeComposer() {
    QTest::keyClick(&window(), Qt::Key_Escape);
    QTRY_VERIFY(!composer());
  }
  // The Mail tab, its list loaded.
  void showMail() {
    QTest::keyClick(&window(), Qt::Key_2, Qt::ControlModifier);
    QTRY_VERIFY(find("mailListPage") && find("mailListPage")->isVisible());
  }
  void backToRoot() {
    auto* navigator = qvariant_cast<SpaceNavigator*>(find("profileRoot")->property("navigator"));
    QVERIFY(navigator);
    navigator->reset();
    // The page on its way out takes no press; the root takes them at once. Once it is gone,
    // the names found are those of the next page.
    QTRY_VERIFY(find("profileRoot")->isVisible() && find("profileRoot")->isEnabled());
    QTRY_VERIFY(!find("settingsDetailPage"));
  }
  // False while the item is missing (the app view rebuilds when the theme or language changes).
  bool flag(const QString& name, const char* property) {
    QQuickItem* item = find(name);
    return item && item->property(property).toBool();
  }
  QString text(const QString& name, const char* property) {
    QQuickItem* item = find(name);
    return item ? item->property(property).toString() : QString();
  }
  QString doorValue(const QString& route) {
    QQuickItem* door = find("door-" + route);
    return door ? door->property("value").toString() : QString();
  }
  // The value a door shows on screen, empty when it shows none.
  QString shownDoorValue(const QString& route) {
    QQuickItem* door = shownWhere(find("door-" + route), [](QQuickItem*) { return true; });
    return door ? door->property("shownValue").toString() : QString();
  }
};

// The file dialog's stand-in: hands back the test's file as if the user had chosen it.
class ChosenFile : public PhotoPickPort {
 public:
  QString path;
  QCoro::Task<std::optional<QString>> pick() override { co_return path; }
};

// The session's view of the profile controller, as the app root has it.
class ProfilePort final : public AuthProfilePort {
 public:
  explicit ProfilePort(ProfileStateController& profiles) : _profiles(profiles) {}
  bool hasProfile() const override { return _profiles.signedIn(); }
  void setProfile(const UserProfile& profile) override { _profiles.setProfile(profile); }
  void clearProfile() override { _profiles.clearProfile(); }

 private:
  ProfileStateController& _profiles;
};

// The Account page of an Apple account on the desktop, in a real window: the real auth
// controller over the desktop gateway, its browser sign-in with the app's pages and opener (the
// desktop's xdg-open decides whether a browser comes up), and the app's HTTP chain. One service
// on 127.0.0.1 plays the identity service and the app's server ("<METHOD> <path>" → answer).
struct AppleAccountPage {
  AppleAccountPage() {
    manager.setProxy(QNetworkProxy::NoProxy);
    service.setHandler([this](std::shared_ptr<LoopbackHttpServer::Exchange> exchange) {
      const QString key = QString::fromLatin1(exchange->request().method) + ' ' +
                          QUrl(QString::fromLatin1(exchange->request().target)).path();
      asked << key;
      const auto route = routes.value(key, {404, R"({"error":"not found"})"});
      exchange->respond(route.first, route.second, {{"Content-Type", "application/json"}});
    });
    routes.insert(
        "POST /v1/token",
        {200,
         R"({"id_token":"id-2","refresh_token":"refresh-1","expires_in":"3600","user_id":"uid-1"})"});
    routes.insert("POST /v2/accounts:revokeToken", {200, "{}"});
    routes.insert("POST /api/auth/v1/introspect", {200, adaVerified()});
    routes.insert("DELETE /api/users/v1", {204, {}});

    auto identity = DesktopAuthParts::identity(manager, service.url());
    auto browser = std::make_shared<BrowserSignIn>(
        [](const QUrl& page) { return SiteLinks::open(page, QStringLiteral("en")); },
        [](SignInMethod method, BrowserIntent intent, quint16 port, const QString& state) {
          return SiteLinks::desktopSignIn(SignInMethods::name(method), browserIntentName(intent),
                                          port, state);
        },
        [](const std::optional<QString>& error) {
          return SiteLinks::desktopSignInDone(error, QStringLiteral("en"));
        });
    gateway = std::make_shared<DesktopAuthGateway>(identity,
                                                   std::make_shared<SecureSessionStore>(secrets),
                                                   browser, std::chrono::seconds(300));
    run(SecureSessionStore(secrets).write(
        {"refresh-1", "uid-1", "ada@example.org", {"apple.com"}}));
    run(gateway->restore());

    preferences = run(PreferenceStore::open(dir.filePath("preferences.json")));
    parts = std::make_unique<DesktopAuthParts>(dir, preferences, gateway, service.url());
    profiles = std::make_unique<ProfileStateController>(parts->api);
    auth = std::make_unique<AuthStateController>(
        parts->api, gateway, std::make_shared<ProfilePort>(*profiles), nullptr, parts->sessionEnd,
        parts->tokenStorage, parts->traces);

    root = std::make_unique<DependencyInherited>(std::make_shared<Dependencies>(ProcessRole::app));
    root->setParentItem(window.contentItem());
    root->setSize({480, 900});
    auto* profileScope = new ProfileScope(root.get());
    profileScope->setParentItem(root.get());
    profileScope->setController(profiles.get());
    auto* authScope = new AuthScope(profileScope);
    authScope->setParentItem(profileScope);
    authScope->setController(auth.get());
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    component.setData(R"(import QtQuick
      import Lyrette.Core
      import Lyrette.Profile
      LocaleScope { width: 480; height: 900
        AppThemeScope { id: themes; anchors.fill: parent; themeMode: 2
          AppFrame { anchors.fill: parent; density: themes.density
            EditProfileContent { width: parent.width } } } })",
                      QUrl(QStringLiteral("qrc:/apple_account_page.qml")));
    view.reset(qobject_cast<QQuickItem*>(component.beginCreate(engine.rootContext())));
    if (!view) qFatal("%s", qPrintable(component.errorString()));
    view->setParentItem(authScope);
    component.completeCreate();
    window.resize(480, 900);
    window.show();
  }
  ~AppleAccountPage() {
    view.reset();
    root.reset();
    auth.reset();
  }
  QQuickItem* find(const QString& name) { return findItem(view.get(), name); }

  QTemporaryDir dir;
  LoopbackHttpServer service;
  QNetworkAccessManager manager;
  QHash<QString, QPair<int, QByteArray>> routes;
  QStringList asked;
  std::shared_ptr<MemorySecretStore> secrets = std::make_shared<MemorySecretStore>();
  std::shared_ptr<DesktopAuthGateway> gateway;
  std::shared_ptr<PreferenceStore> preferences;
  std::unique_ptr<DesktopAuthParts> parts;
  std::unique_ptr<ProfileStateController> profiles;
  std::unique_ptr<AuthStateController> auth;
  QQuickWindow window;
  QQmlEngine engine;
  std::unique_ptr<DependencyInherited> root;
  std::unique_ptr<QQuickItem> view;
};

}  // namespace

class ProfileJourneyTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // The settings rows lay out without a binding loop (their titled values once reported one).
  void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral("Binding loop detected"))); }

  void themeAndLanguageFromTheirPages() {
    SignedIn app;
    QVERIFY(app.mounted);
    app.resize(480);
    ProfileScope* profileScope = app.signedInScope();
    QVERIFY(profileScope);
    app.showProfile();

    // The identity row and the door values follow the profile and the device settings.
    QTRY_COMPARE(app.text("identityTile", "label"), profileScope->state().name());
    // A screen reader hears the name once: the row's, not again from its avatar.
    QVERIFY(app.find("identityAvatar") && ignoredByAccessibility(app.find("identityAvatar")));
    // On a low window the list scrolls the door the keyboard moves to into view, and back.
    app.window().resize(480, 400);
    QTRY_VERIFY(app.find("profileRoot")->height() <= 400);
    const auto inView = [&](const char* name) {
      QQuickItem* door = app.find(name);
      const QRectF place = door->mapRectToScene(QRectF(0, 0, door->width(), door->height()));
      return place.top() >= 0 && place.bottom() <= app.window().height();
    };
    QVERIFY(!inView("door-profileAbout"));
    app.find("door-profileAbout")->forceActiveFocus(Qt::TabFocusReason);
    QTRY_VERIFY(inView("door-profileAbout"));
    app.find("identityTile")->forceActiveFocus(Qt::BacktabFocusReason);
    QTRY_VERIFY(inView("identityTile"));
    app.resize(480);
    QCOMPARE(app.doorValue("profileLanguage"), QString("System"));
    QVERIFY(!app.doorValue("profileAppearance").isEmpty());
    // No door is selected on a narrow window.
    QVERIFY(!app.flag("door-profileAppearance", "selected"));

    Dependencies& dependencies = app.dependencies();
    app.click("door-profileAppearance");
    QTRY_VERIFY(app.find("appearanceContent"));
    QVERIFY(app.find("backButton"));  // narrow: the back button shows
    app.click("themeMode-1");
    QTRY_COMPARE(dependencies.themeController.get()->state().themeMode, ThemeMode::light);
    QTRY_VERIFY(app.find("themes") && !app.flag("themes", "dark"));  // the whole app is light
    // The chosen tile stands out of its group in the light theme too, where the plain ink
    // would match the group's ground.
    const auto groundOf = [&](const QImage& frame, const char* tile) {
      QQuickItem* item = app.find(tile);
      return frame.pixelColor(item->mapToScene({item->width() * 0.6, 6}).toPoint());
    };
    QTRY_VERIFY([&] {
      const QImage frame = app.window().grabWindow();
      return std::abs(groundOf(frame, "themeMode-1").lightnessF() -
                      groundOf(frame, "themeMode-0").lightnessF()) > 0.04;
    }());

    // Back to the list: it shows the new value.
    app.backToRoot();
    QTRY_VERIFY(app.doorValue("profileAppearance").startsWith("Light, "));
    app.click("door-profileLanguage");
    QTRY_VERIFY(app.find("languageContent"));
    app.click("language-4");
    QTRY_COMPARE(dependencies.localeController.get()->value(), AppLocale::de);
    app.backToRoot();
    QTRY_COMPARE(app.text("door-profileLanguage", "label"), QString("Sprache"));
    QCOMPARE(app.doorValue("profileLanguage"), QString("Deutsch"));
    QVERIFY(app.doorValue("profileAppearance").startsWith("Hell"));

    // The music service: the list loads and a tap saves the primary platform.
    app.click("door-profilePlatformPicker");
    QTRY_VERIFY(app.find("platformPickerContent"));
    QTRY_VERIFY(app.find("platformTile_DEEZER") || app.find("platformTile_SPOTIFY"));
    const QString target = profileScope->state().profile->primaryPlatformId == QString("DEEZER")
                               ? "SPOTIFY"
                               : "DEEZER";
    app.click("platformTile_" + target);
    QTRY_COMPARE(profileScope->state().profile->primaryPlatformId, std::optional<QString>(target));
    // The tiles are a single choice: a screen reader hears which one is chosen.
    const QString other = target == "DEEZER" ? "SPOTIFY" : "DEEZER";
    const auto face = [&](const QString& id) {
      return QAccessible::queryAccessibleInterface(app.find("platformTile_" + id));
    };
    QTRY_VERIFY(face(target) && face(target)->state().checked);
    QCOMPARE(face(target)->role(), QAccessible::RadioButton);
    QCOMPARE(face(target)->text(QAccessible::Name),
             app.find("platformTile_" + target)->property("title").toString());
    QVERIFY(!face(target)->text(QAccessible::Name).isEmpty());
    QVERIFY(face(target)->state().checkable);
    QVERIFY(face(other) && !face(other)->state().checked);
    // Without an override on this device, music is shown through the new platform everywhere.
    QQuickItem* picker = app.find("platformPickerContent");
    QVERIFY(!TrackLensScope::overrideOf(picker));
    QTRY_COMPARE(TrackLensScope::platformOf(picker), std::optional<QString>(target));
    app.backToRoot();

    // Wide: the open page's door is the one selected.
    app.resize(1100);
    app.click("door-profileLibraryArchive");
    QTRY_VERIFY(app.find("libraryArchiveContent"));
    QTRY_VERIFY(app.flag("door-profileLibraryArchive", "selected"));
    QVERIFY(!app.flag("door-profileLanguage", "selected"));
    // A door opened by the keyboard keeps it while its page shows beside the list.
    QPointer<QQuickItem> languageDoor = app.find("door-profileLanguage");
    languageDoor->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(&app.window(), Qt::Key_Return);
    QTRY_VERIFY(app.find("languageContent"));
    QTRY_VERIFY(app.flag("door-profileLanguage", "selected"));
    QVERIFY(languageDoor && languageDoor->hasActiveFocus());
  }

  void aClickedDoorShowsNoFocusRingButTheKeyboardsDoes() {
    SignedIn app;
    QVERIFY(app.mounted);
    app.resize(1200);
    QVERIFY(app.signedInScope());
    app.showProfile();
    const auto ringOf = [&](const char* door) {
      return app.find(door)->property("focusShown").toBool() ? 1.0 : 0.0;
    };
    // Clicked, the door keeps the focus while its page opens beside it, without a ring.
    app.click("door-profileAppearance");
    QTRY_VERIFY(app.find("door-profileAppearance")->hasActiveFocus());
    QCOMPARE(ringOf("door-profileAppearance"), 0.0);
    // The keyboard's focus shows it.
    lyrette::testing::focusFromKeyboard(app.find("door-profileLanguage"));
    QTRY_VERIFY(ringOf("door-profileLanguage") > 0);
  }

  void lastfmBlockedAndAbout() {
    SignedIn app;
    QVERIFY(app.mounted);
    app.resize(480);
    ProfileScope* profileScope = app.signedInScope();
    QVERIFY(profileScope);
    QList<QUrl> opened;
    const UrlLauncher before = MediaOpener::setLauncher([&](const QUrl& url) {
      opened << url;
      return true;
    });
    const auto restore = qScopeGuard([&] { MediaOpener::setLauncher(before); });
    app.showProfile();

    // Last.fm: connect in the browser, the mock approves on the second check, disconnect.
    auto* lastfm = qobject_cast<LastfmScope*>(app.find("lastfmScope"));
    QVERIFY(lastfm);
    QTRY_VERIFY(lastfm->state().hasConnection());
    // The row shows the connection from its first display.
    QTRY_COMPARE(app.shownDoorValue("profileLastfm"), lastfm->state().connected()
                                                          ? lastfm->state().username()
                                                          : QString("Not connected"));
    app.click("door-profileLastfm");
    QTRY_VERIFY(app.find("lastfmContent"));
    if (lastfm->state().connected()) {
      app.click("confirmTileRow");
      app.click("questionConfirm");
      QTRY_VERIFY(!lastfm->state().connected());
    }
    app.click("lastfmConnect");
    QTRY_VERIFY(lastfm->state().awaiting);
    QTRY_VERIFY(app.find("lastfmAwaiting"));
    QCOMPARE(opened.size(), 1);
    QCOMPARE(opened[0].scheme(), QString("https"));
    app.click("questionConfirm");  // not approved yet: the wait goes on
    QTRY_VERIFY(!lastfm->state().busy());
    QVERIFY(lastfm->state().awaiting);
    app.click("questionConfirm");
    QTRY_VERIFY(app.find("lastfmAccount"));
    QVERIFY(lastfm->state().connected());
    app.backToRoot();
    QTRY_COMPARE(app.doorValue("profileLastfm"), lastfm->state().username());

    // The composer's shelf offers the account's recent plays.
    const QString played =
        MockCatalog::track(MockCatalog::recentPlayTitles().first()).name.value_or(QString());
    app.openComposer();
    QTRY_VERIFY(!ComposerScope::scopeControllerOf(app.composer()).state().recentTracks.isEmpty());
    QCOMPARE(
        ComposerScope::scopeControllerOf(app.composer()).state().recentTracks.first().trackName,
        played);
    QTRY_VERIFY(shownWhere(app.composer(), [&](QQuickItem* each) {
      return each->objectName() == "hintTrack" && each->property("title").toString() == played;
    }));
    app.closeComposer();

    // Disconnect from the page.
    app.click("door-profileLastfm");
    QTRY_VERIFY(app.find("lastfmDisconnect"));
    app.click("confirmTileRow");
    app.click("questionConfirm");
    QTRY_VERIFY(app.find("lastfmConnect"));
    app.backToRoot();
    QTRY_COMPARE(app.doorValue("profileLastfm"), QString("Not connected"));

    // Blocked from the mail list: the row's Block entry (found by the name a screen reader
    // reads), confirmed, and the row departs.
    app.showMail();
    QQuickItem* shell = app.find("shellBackRule");
    Correspondent blocked;
    QTRY_VERIFY([&] {
      const QList<Correspondent> living = MailScope::stateOf(shell).living();
      if (living.isEmpty()) return false;
      blocked = living.first();
      return true;
    }());
    const QString shown = blocked.name.isEmpty() ? blocked.username : blocked.name;
    QQuickItem* row = nullptr;
    QTRY_VERIFY((row = rowNamed(app.host.root(), shown)));
    row->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(&app.window(), Qt::Key_Menu);
    const QString blockLabel = LocaleScope::catalogOf(row).mailBlockAction();
    QQuickItem* entry = nullptr;
    QTRY_VERIFY((entry = shownNamed(app.window().contentItem(), blockLabel)));
    app.clickWhenStill(entry);
    QQuickItem* confirm = nullptr;
    QTRY_VERIFY((confirm = app.find("blockConfirmBlock")) && confirm->isVisible());
    app.clickWhenStill(confirm);
    QTRY_VERIFY(!MailScope::stateOf(shell).friendById(blocked.id));
    QTRY_VERIFY(!rowNamed(app.host.root(), shown));

    // The Blocked page lists them; unblocked there, they are back in mail. The door opens from
    // its accessible face, as a screen reader presses it.
    app.showProfile();
    QTRY_VERIFY(app.find("door-profileBlocked") && app.find("door-profileBlocked")->isVisible());
    QAccessibleInterface* door =
        QAccessible::queryAccessibleInterface(app.find("door-profileBlocked"));
    QVERIFY(door && door->actionInterface());
    QCOMPARE(door->role(), QAccessible::Button);
    QCOMPARE(door->text(QAccessible::Name), QString("Blocked people"));
    QVERIFY(door->state().focusable && !door->state().disabled);
    door->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_VERIFY(app.find("blocked-" + blocked.id));
    const QString unblock = "unblock-" + blocked.id;
    // The page's painted title reads as its heading.
    QAccessibleInterface* heading =
        QAccessible::queryAccessibleInterface(app.find("settingsPageHeading"));
    QVERIFY(heading);
    QCOMPARE(heading->role(), QAccessible::Heading);
    QCOMPARE(heading->text(QAccessible::Name), QString("Blocked people"));
    QVERIFY(!heading->state().invisible && !heading->state().focusable);
    // The person's row names them, with the user name read after it when both show; its
    // Unblock button, a node of the row's, names whom it unblocks and offers the press.
    QTRY_VERIFY(app.find(unblock));
    QAccessibleInterface* person =
        QAccessible::queryAccessibleInterface(app.find("blocked-" + blocked.id));
    QVERIFY(person);
    QCOMPARE(person->role(), QAccessible::ListItem);
    QCOMPARE(person->text(QAccessible::Name), shown);
    QCOMPARE(person->text(QAccessible::Description),
             blocked.name.isEmpty() ? QString() : "@" + blocked.username);
    QVERIFY(!person->state().focusable && !person->state().invisible);
    QAccessibleInterface* button = QAccessible::queryAccessibleInterface(app.find(unblock));
    QVERIFY(button && button->actionInterface());
    QCOMPARE(button->role(), QAccessible::Button);
    QCOMPARE(button->text(QAccessible::Name), "Unblock, " + shown);
    QVERIFY(button->actionInterface()->actionNames().contains(
        QAccessibleActionInterface::pressAction()));
    QVERIFY(button->state().focusable && !button->state().disabled);
    QCOMPARE(button->parent(), person);
    // From the keyboard: Tab reaches the person's Unblock button, Space presses it.
    for (int tab = 0; tab < 12 && !(app.window().activeFocusItem() &&
                                    app.window().activeFocusItem()->objectName() == unblock);
         ++tab)
      QTest::keyClick(&app.window(), Qt::Key_Tab);
    QVERIFY2(app.window().activeFocusItem()->objectName() == unblock,
             qPrintable(app.window().activeFocusItem()->objectName()));
    QTest::keyClick(&app.window(), Qt::Key_Space);
    QTRY_VERIFY(!app.find("blocked-" + blocked.id));
    app.backToRoot();
    app.showMail();
    QTRY_VERIFY(MailScope::stateOf(shell).friendById(blocked.id));
    QTRY_VERIFY(rowNamed(app.host.root(), shown));
    app.showProfile();

    // About: the licences of what the app ships (registered at start-up, as main does), then
    // the shortcuts sheet.
    LicenseRegistry::reset();
    registerAssetLicenses();
    app.click("door-profileAbout");
    QTRY_VERIFY(app.find("aboutContent"));
    app.click("aboutLicenses");
    QTRY_VERIFY(app.find("license-Source Code Pro"));
    app.click("license-Source Code Pro");
    QTRY_VERIFY(app.find("licenseTextContent"));
    // Its text reads on the page and to a screen reader, the title on a line of its own between
    // the file's rules of dashes.
    QQuickItem* title = nullptr;
    QTRY_VERIFY((title = shownWhere(app.host.root(), [](QQuickItem* each) {
                   return each->objectName() == "licenseParagraph" &&
                          each->property("text").toString().contains(
                              "\nSIL OPEN FONT LICENSE Version 1.1 - 26 February 2007\n");
                 })));
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(title);
    QVERIFY(face);
    QCOMPARE(face->role(), QAccessible::StaticText);
    QVERIFY(face->text(QAccessible::Name).contains("SIL OPEN FONT LICENSE"));
    app.backToRoot();
    app.click("door-profileAbout");
    QTRY_VERIFY(app.find("aboutContent"));
    app.click("aboutShortcuts");
    QTRY_VERIFY(app.find("shortcutsSheetBody") || app.find("shortcutsSheet"));
  }

  void nameChangedInPlace() {
    SignedIn app;
    QVERIFY(app.mounted);
    app.resize(480);
    ProfileScope* profileScope = app.signedInScope();
    QVERIFY(profileScope);
    app.showProfile();
    app.click("identityTile");
    QTRY_VERIFY(app.find("editProfileContent"));
    app.click("editTileRow");
    QTRY_VERIFY(app.find("editTileField"));
    QTRY_VERIFY(app.find("editTileField")->hasActiveFocus());

    // A refused name shows the rule under the field and keeps the editor.
    QTest::keyClick(&app.window(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&app.window(), Qt::Key_X);
    QTest::keyClick(&app.window(), Qt::Key_Return);
    QTRY_COMPARE(app.text("editTileField", "error"), QString("2 to 32 characters"));
    QVERIFY(app.find("editTileEditor"));

    // A good one is saved and shown.
    for (const QChar c : QStringLiteral("ena")) QTest::keyClick(&app.window(), c.toLatin1());
    QTRY_COMPARE(app.text("editTileField", "error"), QString());  // the first edit clears it
    QTest::keyClick(&app.window(), Qt::Key_Return);
    QTRY_COMPARE(profileScope->state().name(), QString("xena"));
    QTRY_VERIFY(!app.find("editTileEditor"));
  }

  // The app ended while its Account page shows: the page goes with the scopes under it and
  // says nothing on its way (its rows were laid out again for a page already gone).
  void leavingTheAppOnTheAccountPage() {
    auto app = std::make_unique<SignedIn>();
    QVERIFY(app->mounted);
    app->resize(480);
    app->showProfile();
    app->click("identityTile");
    QTRY_VERIFY(app->find("editProfileContent"));
    QTRY_VERIFY(app->find("editTileRow"));
    QTest::failOnWarning(QRegularExpression(QStringLiteral("TypeError")));
    app.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // The desktop's file dialog is made when a photo is first asked for, not with the page; a
  // dialog closed without a file leaves the profile as it was.
  void theFileDialogIsMadeWhenAPhotoIsFirstAskedFor() {
    SignedIn app;
    QVERIFY(app.mounted);
    app.resize(480);
    app.showProfile();
    app.click("identityTile");
    QTRY_VERIFY(app.find("changePhoto") && app.find("changePhoto")->isVisible());
    QQuickItem* port = app.find("photoPickPort");
    QVERIFY(port);
    QVERIFY(!port->property("dialog").value<QObject*>());

    app.click("changePhoto");
    QObject* dialog = nullptr;
    QTRY_VERIFY((dialog = port->property("dialog").value<QObject*>()));
    QTRY_VERIFY(dialog->property("visible").toBool());
    // Named in the user's language, it starts in their pictures (or home without them).
    QCOMPARE(dialog->property("nameFilters").toStringList(),
             QStringList{"Images (*.jpg *.jpeg *.png *.webp *.gif *.bmp)"});
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    QCOMPARE(dialog->property("currentFolder").toUrl().toLocalFile(),
             QFileInfo(pictures).isDir() ? pictures : QDir::homePath());
    QVERIFY(QMetaObject::invokeMethod(dialog, "reject"));
    QTRY_VERIFY(!dialog->property("visible").toBool());
    QTest::qWait(50);
    QVERIFY(!app.find("avatarCropArea"));
    QVERIFY(app.find("changePhoto")->isVisible());
    // Asked again, the same dialog opens.
    app.click("changePhoto");
    QTRY_VERIFY(dialog->property("visible").toBool());
    QCOMPARE(port->property("dialog").value<QObject*>(), dialog);
    QVERIFY(QMetaObject::invokeMethod(dialog, "reject"));
  }

  // Qt's own file dialog, where no portal chooser answers, is a card with rounded corners that
  // shows its filter by name alone, and a screen reader hears its up button and the row it is on.
  void theFileDialogReadsAndShowsAsTheApps() {
    // As a screen reader runs: the controls then speak for themselves.
    QAccessible::setActive(true);
    const auto inactive = qScopeGuard([] { QAccessible::setActive(false); });
    SignedIn app;
    QVERIFY(app.mounted);
    app.resize(800);
    // A folder to start in, holding a picture.
    const QString pictures = QDir::home().filePath(QStringLiteral("Pictures"));
    QVERIFY(QDir().mkpath(pictures));
    QImage photo(40, 40, QImage::Format_RGB32);
    photo.fill(Qt::darkGreen);
    QVERIFY(photo.save(QDir(pictures).filePath(QStringLiteral("beach.png"))));
    const auto [dialog, popup] = app.openPhotoDialog();
    QVERIFY(dialog && popup);
    auto* ground = popup->property("background").value<QQuickItem*>();
    QVERIFY(ground);
    QCOMPARE(ground->property("radius").toDouble(), 24.0);
    const auto inside = [&](const char* type) -> QQuickItem* {
      QList<QQuickItem*> items{ground->parentItem()};
      while (!items.isEmpty()) {
        QQuickItem* item = items.takeLast();
        if (item->inherits(type)) return item;
        items << item->childItems();
      }
      return nullptr;
    };
    QQuickItem* filter = inside("QQuickComboBox");
    QVERIFY(filter);
    QCOMPARE(filter->property("displayText").toString(), QString("Images"));
    QQuickItem* bar = inside("QQuickFolderBreadcrumbBar");
    QVERIFY(bar);
    auto* up = bar->property("upButton").value<QQuickItem*>();
    QVERIFY(up);
    QCOMPARE(accessibleNameOf(up), QString("Up one folder"));
    // The row the keyboard is on reads as its file.
    QTRY_VERIFY(app.window().activeFocusItem() &&
                app.window().activeFocusItem()->inherits("QQuickFileDialogDelegate"));
    QQuickItem* row = app.window().activeFocusItem();
    QCOMPARE(accessibleNameOf(row), row->property("fileName").toString());
    QCOMPARE(row->property("fileName").toString(), QString("beach.png"));
    QVERIFY(QMetaObject::invokeMethod(dialog, "reject"));
  }

  // Qt's own file dialog takes the app's colours, dark or light, and follows a change of theme
  // while it is up.
  void theFileDialogFollowsTheAppsTheme() {
    SignedIn app;
    QVERIFY(app.mounted);
    app.resize(800);
    const auto [dialog, popup] = app.openPhotoDialog();
    QVERIFY(dialog && popup);
    auto* ground = popup->property("background").value<QQuickItem*>();
    QVERIFY(ground);
    // The mean lightness of what shows of the dialog's ground, 0 to 1.
    const auto lightness = [&] {
      const QImage shot = app.window().grabWindow();
      const QRect area = ground->mapRectToScene(QRectF(0, 0, ground->width(), ground->height()))
                             .toAlignedRect()
                             .intersected(QRect(QPoint(), app.window().size()));
      double sum = 0;
      int count = 0;
      const double scale = shot.width() / double(app.window().width());
      for (int y = area.top(); y < area.bottom(); y += 4) {
        for (int x = area.left(); x < area.right(); x += 4) {
          sum += QColor(shot.pixel(int(x * scale), int(y * scale))).lightnessF();
          ++count;
        }
      }
      return count ? sum / count : -1.0;
    };
    ThemeStateController& theme = *app.dependencies().themeController.get();
    run(theme.setThemeMode(ThemeMode::dark));
    QTRY_VERIFY2(lightness() >= 0 && lightness() < 0.35, qPrintable(QString::number(lightness())));
    run(theme.setThemeMode(ThemeMode::light));
    QTRY_VERIFY2(lightness() > 0.7, qPrintable(QString::number(lightness())));
    run(theme.setThemeMode(ThemeMode::dark));
    QTRY_VERIFY2(lightness() >= 0 && lightness() < 0.35, qPrintable(QString::number(lightness())));

    // Signed out while it is up: the page goes, and its dialog with it.
    QPointer<QQuickItem> shown = ground;
    auto* auth = qobject_cast<AuthScope*>(app.find("authScope"));
    QVERIFY(auth && auth->controller());
    run(auth->controller()->logout());
    QTRY_VERIFY(!app.find("photoPickPort"));
    QTRY_VERIFY(!shown);
  }

  // A photo from a file, moved and zoomed on the crop page and uploaded as a 1024² JPEG; the
  // page shows it from its bytes; then it is removed.
  void photoPickedCroppedAndRemoved() {
    SignedIn app;
    QVERIFY(app.mounted);
    app.resize(480);
    ProfileScope* profileScope = app.signedInScope();
    QVERIFY(profileScope);
    app.showProfile();
    app.click("identityTile");
    QTRY_VERIFY(app.find("editProfileContent"));
    // No photo shows (the initial does): nothing to remove.
    QTRY_VERIFY(app.find("changePhoto") && app.find("changePhoto")->isVisible());
    QVERIFY(!app.find("removePhoto") || !app.find("removePhoto")->isVisible());

    QTemporaryDir dir;
    QImage photo(3000, 2000, QImage::Format_RGB32);
    photo.fill(Qt::darkGreen);
    const QString file = dir.filePath("holiday.png");
    QVERIFY(photo.save(file));
    ChosenFile chosen;
    chosen.path = file;
    auto* model = qobject_cast<ProfilePhotoModel*>(app.find("profilePhotoModel"));
    QVERIFY(model);
    model->setPicker(&chosen);

    app.click("changePhoto");
    QTRY_VERIFY(app.find("avatarCropArea"));
    auto* area = qobject_cast<AvatarCropArea*>(app.find("avatarCropArea"));
    QTRY_VERIFY(area->diameter() > 0);
    // The page covers the whole window: it is the root navigator's top page.
    QTRY_COMPARE(app.find("rootNavigator")->property("topPageName").toString(),
                 QString("profileAvatarCrop"));

    // The wheel zooms in about the pointer; a drag moves the picture.
    const QPointF centre = area->mapToScene(QPointF(area->width() / 2, area->height() / 2));
    QWheelEvent wheel(centre, app.window().mapToGlobal(centre), QPoint(), QPoint(0, 240),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&app.window(), &wheel);
    QTRY_VERIFY(area->zoom() > 1.1);
    QTest::mousePress(&app.window(), Qt::LeftButton, {}, centre.toPoint());
    for (int step = 1; step <= 8; ++step)
      QTest::mouseMove(&app.window(), (centre + QPointF(step * 10, 0)).toPoint());
    QTest::mouseRelease(&app.window(), Qt::LeftButton, {}, (centre + QPointF(80, 0)).toPoint());
    QTRY_VERIFY(area->offset().x() > 20);

    // From the keyboard: Tab reaches the area, named and hinted; arrows move, + and − zoom.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(area);
    QVERIFY(face);
    // An image named as the page is, "Profile photo".
    QCOMPARE(face->role(), QAccessible::Graphic);
    QCOMPARE(face->text(QAccessible::Name), QString("Profile photo"));
    QVERIFY(face->text(QAccessible::Description).contains("arrow keys"));
    QVERIFY(app.find("cropHint")->isVisible());
    area->forceActiveFocus(Qt::TabFocusReason);
    QVERIFY(area->activeFocusOnTab() && area->hasActiveFocus());
    const QPointF moved = area->offset();
    const double zoomed = area->zoom();
    QTest::keyClick(&app.window(), Qt::Key_Left);
    QTest::keyClick(&app.window(), Qt::Key_Up);
    QCOMPARE(area->offset(), moved + QPointF(-10, -10));
    QTest::keyClick(&app.window(), Qt::Key_Plus);
    QVERIFY(area->zoom() > zoomed);
    QTest::keyClick(&app.window(), Qt::Key_Minus);
    QTest::keyClick(&app.window(), Qt::Key_Minus);
    QVERIFY(area->zoom() < zoomed);

    app.click("cropDone");
    QTRY_VERIFY(!app.find("avatarCropArea"));
    QTRY_VERIFY(model->lastUpload().has_value());
    QTRY_VERIFY(!model->busy());
    Dependencies& dependencies = app.dependencies();
    MockWorld& world = dependencies.scenario.get()->world();
    const QString uploaded = model->lastUpload()->url;
    QCOMPARE(world.me().avatarUrl, std::optional<QString>(uploaded));
    QCOMPARE(profileScope->state().avatarUrl(), uploaded);
    const QImage jpeg = QImage::fromData(model->lastUpload()->bytes, "JPEG");
    QCOMPARE(jpeg.size(), QSize(1024, 1024));
    QTRY_VERIFY(app.find("profilePhotoBytes")->isVisible());
    // Its glow comes from the same bytes, before any load of its address.
    QQuickItem* light = app.find("profilePhotoLight");
    QCOMPARE(light->property("bytes").toByteArray(), model->lastUpload()->bytes);
    QTRY_VERIFY(light->property("ready").toBool());
    // Every other view of the user shows it at once: the profile's own row, and the cards of
    // the letters the user sent themself.
    QTest::keyClick(&app.window(), Qt::Key_Escape);
    QTRY_VERIFY(app.find("identityAvatar") && app.find("identityAvatar")->isVisible());
    QTRY_VERIFY(app.find("identityAvatar")->property("pictureShown").toBool());
    QTest::keyClick(&app.window(), Qt::Key_1, Qt::ControlModifier);
    const auto ownAvatar = [&] {
      return shownWhere(app.host.root(), [&](QQuickItem* item) {
        return item->property("image").toString() == uploaded &&
               item->property("pictureShown").isValid();
      });
    };
    QTRY_VERIFY(ownAvatar());
    QTRY_VERIFY(ownAvatar()->property("pictureShown").toBool());
    QTest::keyClick(&app.window(), Qt::Key_3, Qt::ControlModifier);
    app.click("identityTile");
    QTRY_VERIFY(app.find("removePhoto") && app.find("removePhoto")->isVisible());
    // The page made anew, with a model of its own, found as it is asked for.
    const auto photoModel = [&] {
      return qobject_cast<ProfilePhotoModel*>(app.find("profilePhotoModel"));
    };

    // Removing it asks first; afterwards the page follows the profile again.
    app.click("removePhoto");
    QTRY_VERIFY(app.find("confirmRemovePhoto"));
    app.click("confirmRemovePhoto");
    QTRY_VERIFY(profileScope->state().avatarUrl() != uploaded);
    QTRY_VERIFY(photoModel() && !photoModel()->busy());
    QVERIFY(world.me().avatarUrl != std::optional<QString>(uploaded));
    QVERIFY(!photoModel()->lastUpload());
    QTRY_VERIFY(!app.find("profilePhotoBytes")->isVisible());
    // The server's default avatar that does not show (the initial does) is no photo to remove.
    QTRY_VERIFY(app.find("changePhoto") && app.find("changePhoto")->isVisible());
    QVERIFY(!app.find("removePhoto") || !app.find("removePhoto")->isVisible());
  }

  // Without a primary platform a tap on a card's track asks where tracks open: dismissed it
  // opens nothing, a save that fails keeps the question with the error, and a pick is saved to
  // the profile and opens the track there through the app's URL opener.
  void aTrackAsksWhereTracksOpen() {
    SignedIn app;
    QVERIFY(app.mounted);
    app.resize(480);
    ProfileScope* profileScope = app.signedInScope();
    QVERIFY(profileScope);
    QVERIFY(!profileScope->state().profile->primaryPlatformId);
    QStringList launched;
    const UrlLauncher previous = MediaOpener::setLauncher([&](const QUrl& url) {
      launched << url.toString();
      return true;
    });
    const auto restore = qScopeGuard([&] { MediaOpener::setLauncher(previous); });
    app.window().requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(&app.window()));
    QTRY_VERIFY(app.find("shellBackRule"));
    QTest::keyClick(&app.window(), Qt::Key_1, Qt::ControlModifier);
    const auto shownTrack = [&] {
      return shownWhere(app.host.root(), [](QQuickItem* item) {
        return item->objectName() == QLatin1String("cardTrackBlock") && item->height() > 0;
      });
    };
    QTRY_VERIFY(shownTrack());
    QQuickItem* track = shownTrack();
    const QVariant media = track->property("media");
    const auto card = [&] { return app.find("platformPickerCard"); };
    QQuickItem* sheets = app.find("sheets");

    // Dismissed: nothing opens.
    app.clickWhenStill(track);
    QTRY_VERIFY(card() && app.find("platformTile_SPOTIFY"));
    QVERIFY(shownNamed(card(), "Where do you listen?"));
    QTest::keyClick(&app.window(), Qt::Key_Escape);
    QTRY_COMPARE(sheets->property("depth").toInt(), 0);
    // The dismissed card goes after its sheet: the next question must not find its tiles.
    QTRY_VERIFY(!card());
    QVERIFY(launched.isEmpty());
    QVERIFY(!profileScope->state().profile->primaryPlatformId);

    // The save fails while the link is down: the error shows and the question stays.
    Dependencies& dependencies = app.dependencies();
    MockLinkController& link = dependencies.scenario.get()->link();
    app.clickWhenStill(track);
    QTRY_VERIFY(card() && app.find("platformTile_SPOTIFY"));
    run(link.select(MockLink::offline));
    app.clickWhenStill(app.find("platformTile_SPOTIFY"));
    Toaster* toaster = Toaster::of(app.find("home"));
    QTRY_VERIFY_WITH_TIMEOUT(toaster->count() > 0, 30000);
    QVERIFY2(toaster->textAt(toaster->count() - 1).startsWith("Couldn't change the service"),
             qPrintable(toaster->textAt(toaster->count() - 1)));
    QCOMPARE(sheets->property("depth").toInt(), 1);
    QVERIFY(launched.isEmpty());

    // Picked: saved as the primary platform, the sheet closes and the track opens there.
    run(link.select(MockLink::healthy));
    app.clickWhenStill(app.find("platformTile_SPOTIFY"));
    QTRY_COMPARE(sheets->property("depth").toInt(), 0);
    QTRY_COMPARE(launched.size(), 1);
    const std::optional<Media> item = MediaOpening::mediaOf(media);
    QVERIFY(item);
    QCOMPARE(launched[0], item->core().linkFor(QStringLiteral("SPOTIFY")).value_or(QString()));
    QVERIFY(launched[0].startsWith("https://"));
    QCOMPARE(dependencies.scenario.get()->world().me().primaryPlatformId,
             std::optional<QString>("SPOTIFY"));
    QCOMPARE(profileScope->state().profile->primaryPlatformId, std::optional<QString>("SPOTIFY"));

    // Now a tap opens at once, without asking; so does one from a sheet, which lies above the
    // app's scopes (the reaction sheet's track line).
    app.clickWhenStill(track);
    QTRY_COMPARE(launched.size(), 2);
    QCOMPARE(sheets->property("depth").toInt(), 0);
    QCOMPARE(ProfileScope::servingOf(sheets), profileScope);
    run(openMediaInPlatform(sheets, *item));
    QCOMPARE(launched.size(), 3);
    QCOMPARE(launched[2], launched[0]);
    QCOMPARE(sheets->property("depth").toInt(), 0);
  }

  // Push switched on, then the digest hour moved with the arrow keys and saved with Enter.
  void digestHourFromTheKeyboard() {
    SignedIn app;
    QVERIFY(app.mounted);
    app.resize(480);
    ProfileScope* profileScope = app.signedInScope();
    QVERIFY(profileScope);
    // Earlier, new tracks were put into the digest at 23:00.
    run(profileScope->controller()->writeProfile(UpdateProfileRequest{
        .notifications = NotificationPreferencesPatch{
            .delivery = std::pair(NotificationKind::tracks, NotificationDelivery::digest)}}));
    run(profileScope->controller()->writeProfile(
        UpdateProfileRequest{.notifications = NotificationPreferencesPatch{.digestHour = 23}}));
    app.showProfile();
    app.click("door-profileNotifications");
    QTRY_VERIFY(app.find("notificationsContent"));
    QVERIFY(!app.find("digestHourRow") || !app.find("digestHourRow")->isVisible());

    app.click("pushToggle");
    auto* push = qobject_cast<PushScope*>(app.find("pushScope"));
    QTRY_VERIFY(push->state().status == PushStatus::on);
    QTRY_VERIFY(app.find("kind-tracks") && app.find("kind-tracks")->isVisible());
    QCOMPARE(app.find("kind-tracks")->property("shownText").toString(), QString("In the digest"));
    // The section has grown to its full height.
    QQuickItem* kinds = app.find("notificationKinds");
    QTRY_COMPARE(kinds->parentItem()->height(), kinds->height());
    // Friends' news goes into the digest too, picked from the tile's pull-down menu.
    QQuickItem* friends = app.find("kind-friends");
    auto* page = qobject_cast<QQuickItem*>(app.find("notificationsContent"));
    const auto reveal = [&](QQuickItem* item) {
      const QPointF inPage = item->mapToItem(page->childItems().first(), QPointF(0, 0));
      page->setProperty("contentY", std::max(0.0, inPage.y() - 200));
      QTRY_VERIFY(item->mapToScene(QPointF(0, item->height())).y() < app.window().height());
    };
    reveal(friends);
    QTest::mouseClick(&app.window(), Qt::LeftButton, {},
                      friends->mapToScene(QPointF(friends->width() / 2, 30)).toPoint());
    QTRY_VERIFY(friends->property("expanded").toBool());
    QVERIFY(lyrette::testing::chooseMenuRow(app.window(), "In the digest"));
    Dependencies& seen = app.dependencies();
    QTRY_VERIFY(seen.scenario.get()
                    ->world()
                    .me()
                    .notifications.value_or(NotificationPreferences{})
                    .friends == std::optional(NotificationDelivery::digest));
    QTRY_COMPARE(friends->property("shownText").toString(), QString("In the digest"));
    QTRY_VERIFY(!friends->property("expanded").toBool());
    QVERIFY(!lyrette::testing::menuShows(app.window(), "In the digest"));

    // From the keyboard: Space opens the menu, Escape closes it with the focus back on the tile.
    QQuickItem* friendsRow = lyrette::testing::findItem(friends, "choiceRow");
    friendsRow->forceActiveFocus();
    QTest::keyClick(&app.window(), Qt::Key_Space);
    QTRY_VERIFY(lyrette::testing::menuShows(app.window(), "In the digest"));
    QTest::keyClick(&app.window(), Qt::Key_Escape);
    QTRY_VERIFY(!friends->property("expanded").toBool());
    QTRY_VERIFY(friendsRow->hasActiveFocus());
    // A menu still closing is still presented and does not open again: wait for it to be gone.
    QTRY_COMPARE(lyrette::testing::menuPresentedAt(friends), std::optional(false));
    // Return opens it again; Up from no highlight reaches the last choice, Return picks it.
    const QString offLabel = app.find("notificationsModel")
                                 ->property("choices")
                                 .toList()
                                 .last()
                                 .toMap()
                                 .value("label")
                                 .toString();
    QTest::keyClick(&app.window(), Qt::Key_Return);
    QTRY_VERIFY(lyrette::testing::menuShows(app.window(), offLabel));
    QTest::keyClick(&app.window(), Qt::Key_Up);
    QTest::keyClick(&app.window(), Qt::Key_Return);
    QTRY_VERIFY(seen.scenario.get()
                    ->world()
                    .me()
                    .notifications.value_or(NotificationPreferences{})
                    .friends == std::optional(NotificationDelivery::off));
    QTRY_COMPARE(friends->property("shownText").toString(), offLabel);
    QTRY_VERIFY(!friends->property("expanded").toBool());

    reveal(app.find("digestHourRow"));
    app.click("digestHourRow");
    QTRY_VERIFY(app.find("digestDayWave"));
    auto* wave = qobject_cast<DayWave*>(app.find("digestDayWave"));
    QTRY_VERIFY(wave->hasActiveFocus());
    QCOMPARE(wave->hour(), 23);

    // Up from 23 wraps to midnight; two more steps, one back.
    QTest::keyClick(&app.window(), Qt::Key_Up);
    QCOMPARE(wave->hour(), 0);
    QTest::keyClick(&app.window(), Qt::Key_Right);
    QTest::keyClick(&app.window(), Qt::Key_Right);
    QTest::keyClick(&app.window(), Qt::Key_Left);
    QCOMPARE(wave->hour(), 1);
    QCOMPARE(wave->property("value").toString(), QString("1:00\u202fAM"));

    // A right click does nothing; a left click on noon's column chooses it, a touch tap two
    // columns on, and the keys
    // step back down to one o'clock.
    const auto columnOf = [&](int hour) {
      return wave->mapToScene(QPointF((hour + 0.5) * wave->width() / 24, wave->height() / 2))
          .toPoint();
    };
    reveal(wave);
    // Where it shows once its question has grown in (what has not yet is clipped away).
    QVERIFY(lyrette::testing::waitUntilStill(wave));
    QTest::mouseClick(&app.window(), Qt::RightButton, {}, columnOf(12));
    QCOMPARE(wave->hour(), 1);
    QTest::mouseClick(&app.window(), Qt::LeftButton, {}, columnOf(12));
    QTRY_COMPARE(wave->hour(), 12);
    static QPointingDevice* touch = QTest::createTouchDevice();
    QTest::touchEvent(&app.window(), touch).press(0, columnOf(14), &app.window());
    QTest::touchEvent(&app.window(), touch).release(0, columnOf(14), &app.window());
    QTRY_COMPARE(wave->hour(), 14);
    QTest::keyClick(&app.window(), Qt::Key_Left);
    QTest::keyClick(&app.window(), Qt::Key_Left);
    QCOMPARE(wave->hour(), 12);
    QTRY_VERIFY(wave->hasActiveFocus());
    for (int step = 0; step < 11; ++step) QTest::keyClick(&app.window(), Qt::Key_Left);
    QCOMPARE(wave->hour(), 1);
    QTest::keyClick(&app.window(), Qt::Key_Return);
    Dependencies& dependencies = app.dependencies();
    MockWorld& world = dependencies.scenario.get()->world();
    QTRY_VERIFY(!app.find("digestDayWave"));
    QTRY_COMPARE(world.me().notifications.value_or(NotificationPreferences{}).digestHour, 1);
    QTRY_VERIFY(app.find("digestHourRow"));
    QCOMPARE(app.find("digestHourTile")->property("hourText").toString(), QString("1:00\u202fAM"));
  }
  // An Apple account deleted where no browser comes up for Apple's confirmation: the page it
  // could not open is offered to copy, a new attempt's page (the refused one's is over), and
  // once the user confirms there by hand the account is deleted.
  void appleConfirmationWithoutABrowserOffersItsLink() {
    lyrette::testing::FakeXdgOpen xdgOpen(3);
    AppleAccountPage page;
    QVERIFY(QTest::qWaitForWindowExposed(&page.window));
    QTRY_VERIFY(page.profiles->signedIn());
    QQuickItem* tile = page.find("deleteAccountTile");
    QVERIFY(tile);
    auto* tileModel = tile->property("model").value<QObject*>();
    QVERIFY(QMetaObject::invokeMethod(tileModel, "press"));
    QVERIFY(QMetaObject::invokeMethod(tileModel, "confirm"));
    Toaster* toaster = Toaster::of(tile);
    QVERIFY(toaster);
    QTRY_COMPARE(toaster->count(), 1);
    const AppLocalizations& texts = LocaleScope::catalogOf(tile);
    QCOMPARE(toaster->textAt(0), texts.profileLastfmOpenFailed());
    QCOMPARE(toaster->data(toaster->index(0), Toaster::actionLabelRole).toString(),
             texts.commonCopyLink());
    QVERIFY(!tile->property("busy").toBool());
    QCOMPARE(xdgOpen.opened().size(), 1);
    const QUrl refused(xdgOpen.opened().first());
    QCOMPARE(QUrlQuery(refused).queryItemValue("intent"), QString("reauth"));
    QVERIFY(!page.asked.contains("DELETE /api/users/v1"));

    QGuiApplication::clipboard()->clear();
    toaster->activate(toaster->data(toaster->index(0), Toaster::idRole).toInt());
    QTRY_VERIFY(!QGuiApplication::clipboard()->text().isEmpty());
    const QUrl copied(QGuiApplication::clipboard()->text());
    const QUrlQuery query(copied);
    QCOMPARE(copied.adjusted(QUrl::RemoveQuery), refused.adjusted(QUrl::RemoveQuery));
    QCOMPARE(query.queryItemValue("provider"), QString("apple"));
    QCOMPARE(query.queryItemValue("intent"), QString("reauth"));
    QCOMPARE(query.queryItemValue("hl"), QString("en"));
    QVERIFY(query.queryItemValue("state") != QUrlQuery(refused).queryItemValue("state"));
    QCOMPARE(xdgOpen.opened().size(), 1);  // the desktop is not asked again
    QTRY_VERIFY(tile->property("busy").toBool());
    QVERIFY(page.gateway->browserPage());
    QCOMPARE(QUrlQuery(*page.gateway->browserPage()).queryItemValue("state"),
             query.queryItemValue("state"));

    // The user opens it by hand and confirms with Apple.
    lyrette::testing::BrowserConnection browser(
        static_cast<quint16>(query.queryItemValue("port").toUInt()));
    browser.send("GET /callback?state=" + query.queryItemValue("state").toUtf8() +
                 "&provider=apple.com&id_token=a-id&access_token=a-access HTTP/1.1\r\n\r\n");
    QTRY_VERIFY(!page.profiles->signedIn());
    QCOMPARE(page.asked.count("POST /v2/accounts:revokeToken"), 1);
    QCOMPARE(page.asked.count("DELETE /api/users/v1"), 1);
    QVERIFY(!page.gateway->hasSession());
    QCOMPARE(lyrette::testing::parse(browser.answer()).error(), std::nullopt);
  }
};

QTEST_MAIN(ProfileJourneyTest)
#include "profile_journey_test.moc"
