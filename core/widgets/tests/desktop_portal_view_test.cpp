// The real app against a stand-in desktop portal on a private session bus: the portal's colour
// scheme decides the "System" theme, and its settings, changed while the app runs, reach the
// window (the theme on the next frame, the animation switch in the media scope).

#include "core/app/theme/app_palette.h"
#include "core/app/theme/desktop_settings.h"
#include "core/app/theme/theme_state_controller.h"
#include "core/data/sources/local/preference_store.h"
#include "core/widgets/tests/desktop_look.h"
#include "halcy/theme/theme_scope.h"
#include "tests/support/mock_app.h"
#include "tests/support/testing.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusVariant>
#include <QPalette>
#include <QProcess>
#include <QSignalSpy>
#include <QtQml/QQmlExtensionPlugin>
#include <QtTest>

#include <memory>

Q_IMPORT_QML_PLUGIN(Lyrette_CorePlugin)

using namespace lyrette;
using lyrette::testing::nextFrame;
using lyrette::testing::run;
using lyrette::testing::setDesktopPalette;

namespace {

const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kGnome = QStringLiteral("org.gnome.desktop.interface");

// The settings interface of the desktop portal, answering from a table.
class FakePortal : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

 public:
  QHash<QString, QVariant> values;

  void change(const QString& group, const QString& key, const QVariant& value) {
    values.insert(group + ' ' + key, value);
    Q_EMIT SettingChanged(group, key, QDBusVariant(value));
  }

 public Q_SLOTS:
  // As the portal does, the value comes wrapped in a variant of its own.
  QDBusVariant Read(const QString& group, const QString& key) {
    const auto found = values.constFind(group + ' ' + key);
    if (found == values.constEnd()) {
      sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"), key);
      return {};
    }
    return QDBusVariant(QVariant::fromValue(QDBusVariant(*found)));
  }

 Q_SIGNALS:
  void SettingChanged(const QString& group, const QString& key, const QDBusVariant& value);
};

}  // namespace

class DesktopPortalViewTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() {
    // The bus and the portal stand before anything of the app asks the session bus.
    _bus = std::make_unique<QProcess>();
    _bus->start(QStringLiteral("dbus-daemon"),
                {QStringLiteral("--session"), QStringLiteral("--nofork"),
                 QStringLiteral("--print-address")});
    QVERIFY2(_bus->waitForStarted(5000), "dbus-daemon starts");
    QVERIFY(_bus->waitForReadyRead(5000));
    const QByteArray address = _bus->readLine().trimmed();
    QVERIFY(!address.isEmpty());
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    qunsetenv("LYRETTE_REDUCED_MOTION");
    QDBusConnection portalBus =
        QDBusConnection::connectToBus(QString::fromUtf8(address), QStringLiteral("portal"));
    QVERIFY(portalBus.isConnected());
    _portal.values.insert(kAppearance + " color-scheme", QVariant(2u));
    _portal.values.insert(kGnome + " enable-animations", QVariant(true));
    QVERIFY(portalBus.registerObject(
        QStringLiteral("/org/freedesktop/portal/desktop"), &_portal,
        QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
    QVERIFY(portalBus.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
  }

  void cleanupTestCase() {
    QDBusConnection::disconnectFromBus(QStringLiteral("portal"));
    if (_bus) {
      _bus->kill();
      _bus->waitForFinished(5000);
    }
  }

  void thePortalDecidesTheSystemThemeAndItsChangesAreFollowed() {
    const QColor light = AppColorScheme::of(Brightness::light).surface;
    const QColor dark = AppColorScheme::of(Brightness::dark).surface;
    // The palette says dark; the portal's preference for light holds over it.
    setDesktopPalette(true);
    lyrette::testing::MockApp app(
        [](PreferenceStore& store) { run(store.commit("theme_mode", qint64(0))); });
    QVERIFY(app.mounted);
    QQuickItem* themes = app.find("themes");
    QVERIFY(themes);
    QTRY_COMPARE(themes->property("colors").value<AppColorScheme>().surface, light);
    QSignalSpy themeChanged(themes, SIGNAL(themeChanged()));

    QSignalSpy scheme(&DesktopSettings::instance(), &DesktopSettings::colorSchemeChanged);
    _portal.change(kAppearance, QStringLiteral("color-scheme"), QVariant(1u));
    QVERIFY(scheme.wait(5000));
    nextFrame(*themes->window());
    QCOMPARE(themes->property("colors").value<AppColorScheme>().surface, dark);
    QCOMPARE(themeChanged.size(), 1);
    QVERIFY(app.find("surface")->property("themeAnimating").toBool());

    // The desktop turns animations off while the app runs.
    const auto* media = halcy::HalcyMediaScope::maybeOf(app.find("appRoot"));
    QVERIFY(media);
    QVERIFY(!media->disableAnimations());
    _portal.change(kGnome, QStringLiteral("enable-animations"), QVariant(false));
    QTRY_VERIFY(media->disableAnimations());

    // "Light" keeps its colours whatever the portal says.
    run(app.dependencies().themeController.get()->setThemeMode(ThemeMode::light));
    QTRY_COMPARE(themes->property("colors").value<AppColorScheme>().surface, light);
    themeChanged.clear();
    _portal.change(kAppearance, QStringLiteral("color-scheme"), QVariant(2u));
    QVERIFY(scheme.wait(5000));
    _portal.change(kAppearance, QStringLiteral("color-scheme"), QVariant(1u));
    QVERIFY(scheme.wait(5000));
    nextFrame(*themes->window());
    QCOMPARE(themeChanged.size(), 0);
    QCOMPARE(themes->property("colors").value<AppColorScheme>().surface, light);
  }

  // Values of types the portal does not give for a setting (a structure, an array) say nothing
  // of it: they neither turn the scheme dark nor reduce motion.
  void valuesOfOtherTypesSayNothing() {
    DesktopSettings& settings = DesktopSettings::instance();
    QSignalSpy scheme(&settings, &DesktopSettings::colorSchemeChanged);
    QSignalSpy motion(&settings, &DesktopSettings::reducedMotionChanged);
    _portal.change(kAppearance, QStringLiteral("color-scheme"), QVariant(2u));
    _portal.change(kGnome, QStringLiteral("enable-animations"), QVariant(true));
    QTRY_COMPARE(settings.prefersDark(), std::optional(false));
    QTRY_VERIFY(settings.reducedMotion() != std::optional(true));

    QDBusArgument structure;
    structure.beginStructure();
    structure << 1u << QStringLiteral("x");
    structure.endStructure();
    scheme.clear();
    _portal.change(kAppearance, QStringLiteral("color-scheme"), QVariant::fromValue(structure));
    QVERIFY(scheme.wait(5000));
    QCOMPARE(settings.prefersDark(), std::nullopt);

    QDBusArgument array;
    array.beginArray(QMetaType::fromType<uint>());
    array << 1u << 2u;
    array.endArray();
    motion.clear();
    _portal.change(kAppearance, QStringLiteral("reduced-motion"), QVariant::fromValue(array));
    // The portal's signals come in order: once this one is in, so is the array.
    scheme.clear();
    _portal.change(kAppearance, QStringLiteral("color-scheme"), QVariant(2u));
    QVERIFY(scheme.wait(5000));
    QVERIFY(settings.reducedMotion() != std::optional(true));
    QCOMPARE(motion.size(), 0);
  }

 private:
  std::unique_ptr<QProcess> _bus;
  FakePortal _portal;
};

QTEST_MAIN(DesktopPortalViewTest)
#include "desktop_portal_view_test.moc"
