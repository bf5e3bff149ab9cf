// The real app on the mock environment, signed in: the profile tab's list with its door values;
// the appearance page switches the theme to light and the language page the app to German,
// and the whole app follows; a narrow window shows the back button, a wide one the selection.

#include "core/app/l10n/controllers/locale_controller.h"
#include "core/app/lens/track_lens_scope.h"
#include "core/app/theme/theme_state_controller.h"
#include "features/profile/controllers/profile_scope.h"
#include "features/shell/bottom_bar_state_controller.h"
#include "features/shell/shell_scopes.h"
#include "features/shell/space_navigator.h"
#include "core/app/asset_licenses.h"
#include "core/data/sources/remote/mock/mock_scenario_controller.h"
#include "core/data/sources/remote/mock/mock_world.h"
#include "core/data/sources/remote/orvanta_api.h"
#include "core/widgets/media/media_opener.h"
#include "features/profile/controllers/lastfm_scope.h"
#include "features/profile/tests/signed_in_app.h"
#include "tests/support/mock_app.h"
#include "tests/support/testing.h"

#include <QQuickWindow>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QtQml/QQmlExtensionPlugin>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(Lyrette_CorePlugin)

using namespace lyrette;
using lyrette::testing::run;

namespace {

struct SignedIn : lyrette::testing::SignedInApp {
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
};

}  // namespace

class ProfileJourneyTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void themeAndLanguageFromTheirPages() {
    SignedIn app;
    QVERIFY(app.mounted);
    app.resize(480);
    auto* profileScope = qobject_cast<ProfileScope*>(app.find("profileScope"));
    QVERIFY(QTest::qWaitFor([&] { return profileScope && profileScope->state().signedIn(); }));
    app.showProfile();

    // The identity row and the door values follow the profile and the device settings.
    QTRY_COMPARE(app.text("identityTile", "label"), profileScope->state().name());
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
                               ? "SPOTIFY" : "DEEZER";
    app.click("platformTile_" + target);
    QTRY_COMPARE(profileScope->state().profile->primaryPlatformId, std::optional<QString>(target));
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
  }

  void lastfmBlockedAndAbout() {
    SignedIn app;
    QVERIFY(app.mounted);
    app.resize(480);
    auto* profileScope = qobject_cast<ProfileScope*>(app.find("profileScope"));
    QVERIFY(QTest::qWaitFor([&] { return profileScope && profileScope->state().signedIn(); }));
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
    app.click("door-profileLastfm");
    QTRY_VERIFY(app.find("lastfmDisconnect"));
    app.click("confirmTileRow");
    app.click("questionConfirm");
    QTRY_VERIFY(app.find("lastfmConnect"));
    app.backToRoot();
    QTRY_COMPARE(app.doorValue("profileLastfm"), QString("Not connected"));

    // Blocked: a friend blocked from mail is listed, and unblocked from the page.
    Dependencies& dependencies = app.dependencies();
    const QString friendId =
        dependencies.scenario.get()->world().friendsDirectory().first().id;
    run(dependencies.api.get()->blockUser(friendId));
    app.click("door-profileBlocked");
    QTRY_VERIFY(app.find("blocked-" + friendId));
    app.click("unblock-" + friendId);
    QTRY_VERIFY(!app.find("blocked-" + friendId));
    app.backToRoot();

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
    auto* profileScope = qobject_cast<ProfileScope*>(app.find("profileScope"));
    QVERIFY(QTest::qWaitFor([&] { return profileScope && profileScope->state().signedIn(); }));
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
    for (const QChar c : QStringLiteral("ena"))
      QTest::keyClick(&app.window(), c.toLatin1());
    QTRY_COMPARE(app.text("editTileField", "error"), QString());  // the first edit clears it
    QTest::keyClick(&app.window(), Qt::Key_Return);
    QTRY_COMPARE(profileScope->state().name(), QString("xena"));
    QTRY_VERIFY(!app.find("editTileEditor"));
  }
};

QTEST_MAIN(ProfileJourneyTest)
#include "profile_journey_test.moc"
