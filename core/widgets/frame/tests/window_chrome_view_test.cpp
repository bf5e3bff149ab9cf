// The app window for real (offscreen): the themed surface and caption strip in both themes and
// densities, the caption buttons driving the window, dropped text reaching the link intake, and
// the failure screen keeping its chrome.

#include "core/app/dependencies.h"
#include "core/app/links/link_intake.h"
#include "core/app/locale/locale_controller.h"
#include "core/app/startup_failure.h"
#include "core/app/theme/app_palette.h"
#include "core/app/theme/theme_state_controller.h"
#include "core/app/updates/self_updater.h"
#include "core/app/window/method_channel.h"
#include "core/app/window/window_chrome_controller.h"
#include "core/app/window/window_chrome_host.h"
#include "core/app/window/window_drop.h"
#include "core/data/sources/local/preference_store.h"
#include "core/di/dependencies_loader.h"
#include "core/di/process_once.h"
#include "core/l10n/app_localizations.h"
#include "core/scopes/dependencies_scope.h"
#include "core/startup/app_host.h"
#include "core/startup/startup.h"
#include "core/utils/app_clock.h"
#include "tests/support/testing.h"

#include <QMimeData>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtQml/QQmlExtensionPlugin>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(Lyrette_CorePlugin)

using namespace lyrette;
using lyrette::testing::findItem;
using lyrette::testing::LogCapture;
using lyrette::testing::run;

namespace {

// The app view with a page that shows a themed block one tap zone high below the title strip.
const AppView probeView{QByteArrayLiteral(R"(
import QtQuick
import Lyrette.Core
OrvantaApp {
    home: Component {
        Item {
            Rectangle {
                objectName: "probe"
                x: 40
                y: WindowChromeScope.contentTop
                width: 100
                height: AppThemeContext.tapZone
                color: AppThemeContext.colors.surfaceContainerHigh
            }
            WindowDragRegion {}
        }
    }
}
)")};

ProcessOnce::Ports ports(const QString& preferencesPath) {
  ProcessOnce::Ports p;
  p.attachUpdater = []() -> QCoro::Task<std::shared_ptr<SelfUpdater>> {
    co_return std::shared_ptr<SelfUpdater>();
  };
  p.registerScheme = []() -> QCoro::Task<> { co_return; };
  p.attachIncomingLinks = [](LinkIntake&) { throw std::runtime_error("no link stream here"); };
  p.preferencesPath = preferencesPath;
  return p;
}

QQuickItem* find(AppHost& host, const QString& name) {
  return findItem(host.root(), name);
}

QPoint centreOf(QQuickItem* item) {
  return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

QString pixel(const QImage& image, int x, int y) {
  return QColor(image.pixel(x, y)).name().toUpper();
}
QString hex(const QColor& color) {
  return color.name().toUpper();
}

// A whole process start over preferences that hold the given appearance.
struct RunningApp {
  explicit RunningApp(qint64 themeMode, const QString& density, AppView view = probeView)
      : once(ports(dir.filePath("preferences.json"))) {
    auto store = run(once.preferences());
    run(store->commit("theme_mode", themeMode));
    run(store->commit("app_density", density));
    host.show();
    mounted = run(_launch(
        host,
        [this] {
          return runStartupSteps(ProcessRole::app, startupSteps(), {once, Clock::system()});
        },
        view));
  }

  Dependencies& dependencies() { return DependencyInherited::of(find(host, "home")); }

  QTemporaryDir dir;
  ProcessOnce once;
  AppHost host;
  bool mounted = false;
};

}  // namespace

class WindowChromeViewTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void rendersTheStripAndTheSurfaceInEveryAppearance_data() {
    QTest::addColumn<qint64>("mode");
    QTest::addColumn<QString>("density");
    QTest::addColumn<int>("tapZone");
    QTest::newRow("dark comfortable") << qint64(2) << "comfortable" << 48;
    QTest::newRow("dark compact") << qint64(2) << "compact" << 40;
    QTest::newRow("light comfortable") << qint64(1) << "comfortable" << 48;
    QTest::newRow("light compact") << qint64(1) << "compact" << 40;
  }

  void rendersTheStripAndTheSurfaceInEveryAppearance() {
    QFETCH(qint64, mode);
    QFETCH(QString, density);
    QFETCH(int, tapZone);
    RunningApp app(mode, density);
    QVERIFY(app.mounted);
    QQuickItem* minimize = find(app.host, "minimizeButton");
    QTRY_VERIFY(minimize && minimize->isVisible() && minimize->height() == 56);

    const AppColorScheme& scheme =
        AppColorScheme::of(mode == 1 ? Brightness::light : Brightness::dark);
    const int width = app.host.window().width();
    const int buttonLeft = width - 3 * int(WindowChromeHost::captionButtonWidth);
    QCOMPARE(minimize->mapToScene(QPointF(0, 0)).toPoint(), QPoint(buttonLeft, 0));

    QImage image;
    // The first frames may still be on their way.
    QTRY_VERIFY(
        (image = app.host.window().grabWindow(), pixel(image, 10, 30) == hex(scheme.surface)));
    // The minimise glyph's bar, 16 px glyph centred in the 46 x 56 box.
    QCOMPARE(pixel(image, buttonLeft + 23, 27), hex(scheme.onSurface));
    QCOMPARE(pixel(image, buttonLeft + 23, 40), hex(scheme.surface));
    // The close box is not highlighted.
    QCOMPARE(pixel(image, width - 3, 3), hex(scheme.surface));
    // The themed block starts below the strip and is one tap zone high.
    QCOMPARE(pixel(image, 50, 57), hex(scheme.surfaceContainerHigh));
    QCOMPARE(pixel(image, 50, 56 + tapZone - 1), hex(scheme.surfaceContainerHigh));
    QCOMPARE(pixel(image, 50, 56 + tapZone + 1), hex(scheme.surface));
    QCOMPARE(pixel(image, 50, 55), hex(scheme.surface));

    // The title line sits at half the tap zone plus 8.
    QCOMPARE(*app.dependencies().windowChrome->lineCenter(), tapZone / 2 + 8.0);
  }

  void switchingTheThemeRepaintsTheWindow() {
    RunningApp app(2, "comfortable");
    QVERIFY(app.mounted);
    ThemeStateController& theme = *app.dependencies().themeController.get();
    const QString dark = hex(AppColorScheme::of(Brightness::dark).surface);
    const QString light = hex(AppColorScheme::of(Brightness::light).surface);
    QTRY_COMPARE(pixel(app.host.window().grabWindow(), 10, 30), dark);
    run(theme.setThemeMode(ThemeMode::light));
    QTRY_COMPARE(pixel(app.host.window().grabWindow(), 10, 30), light);
    run(theme.setDensity(AppDensity::compact));
    QTRY_COMPARE(*app.dependencies().windowChrome->lineCenter(), 28.0);
  }

  void captionButtonsDriveTheWindow() {
    RunningApp app(2, "comfortable");
    QQuickItem* maximize = find(app.host, "maximizeButton");
    QTRY_VERIFY(maximize && maximize->isVisible());
    QCOMPARE(maximize->property("label").toString(), "Maximize");

    QTest::mouseClick(&app.host.window(), Qt::LeftButton, {}, centreOf(maximize));
    QTRY_VERIFY(app.host.window().windowStates() & Qt::WindowMaximized);
    QTRY_COMPARE(maximize->property("label").toString(), "Restore");
    QCOMPARE(maximize->property("kind").toString(), "restore");

    // Pressing it again still sends "maximize": the host restores the window.
    QTest::mouseClick(&app.host.window(), Qt::LeftButton, {}, centreOf(maximize));
    QTRY_VERIFY(!(app.host.window().windowStates() & Qt::WindowMaximized));
    QTRY_COMPARE(maximize->property("label").toString(), "Maximize");

    // A double click on the title strip toggles too.
    QTest::mouseDClick(&app.host.window(), Qt::LeftButton, {}, QPoint(200, 20));
    QTRY_VERIFY(app.host.window().windowStates() & Qt::WindowMaximized);
  }

  void captionLabelsFollowTheChosenLanguage() {
    QTemporaryDir dir;
    {
      ProcessOnce once(ports(dir.filePath("preferences.json")));
      run(run(once.preferences())->commit("app_locale", QStringLiteral("de")));
    }
    const AppLocalizations& german = AppLocalizations::lookup(QLocale(QStringLiteral("de")));
    QVERIFY(german.commonClose() != "Close");
    ProcessOnce once(ports(dir.filePath("preferences.json")));
    AppHost host;
    host.show();
    QVERIFY(run(_launch(
        host,
        [&once] {
          return runStartupSteps(ProcessRole::app, startupSteps(), {once, Clock::system()});
        },
        probeView)));
    QQuickItem* close = find(host, "closeButton");
    QQuickItem* maximize = find(host, "maximizeButton");
    QTRY_VERIFY(close && maximize && maximize->isVisible());
    QCOMPARE(close->property("label").toString(), german.commonClose());
    QCOMPARE(find(host, "minimizeButton")->property("label").toString(), german.windowMinimize());
    QCOMPARE(maximize->property("label").toString(), german.windowMaximize());
    // A change of language reaches the buttons at once.
    run(DependencyInherited::of(find(host, "home"))
            .localeController.get()
            ->setLocale(AppLocale::en));
    QTRY_COMPARE(close->property("label").toString(), "Close");
  }

  void theTitleStripKeepsItsPointersFromWhatLiesBelow() {
    const AppView view{QByteArrayLiteral(R"(
import QtQuick
import Lyrette.Core
OrvantaApp {
    home: Component {
        Item {
            MouseArea {
                objectName: "below"
                property int presses: 0
                anchors.fill: parent
                acceptedButtons: Qt.AllButtons
                onPressed: presses++

                // A control placed in the strip keeps its own presses.
                MouseArea {
                    objectName: "stripControl"
                    readonly property bool titleStripControl: true
                    property int presses: 0
                    x: 300
                    y: 8
                    width: 80
                    height: 40
                    onPressed: presses++
                }
            }
            WindowDragRegion {}
        }
    }
}
)")};
    RunningApp app(2, "comfortable", view);
    QQuickItem* below = find(app.host, "below");
    QTRY_VERIFY(below && find(app.host, "windowDragRegion")->isVisible());
    QTest::mouseClick(&app.host.window(), Qt::LeftButton, {}, QPoint(200, 20));
    QTest::mouseClick(&app.host.window(), Qt::RightButton, {}, QPoint(220, 20));
    QCOMPARE(below->property("presses").toInt(), 0);
    QTest::mouseClick(&app.host.window(), Qt::LeftButton, {}, QPoint(340, 28));
    QTRY_COMPARE(find(app.host, "stripControl")->property("presses").toInt(), 1);
    QCOMPARE(below->property("presses").toInt(), 0);
    // Below the strip the content gets its presses as usual.
    QTest::mouseClick(&app.host.window(), Qt::LeftButton, {}, QPoint(200, 200));
    QTRY_COMPARE(below->property("presses").toInt(), 1);
  }

  void rightClickInTheStripAsksForTheSystemMenu() {
    RunningApp app(2, "comfortable");
    QQuickItem* region = find(app.host, "windowDragRegion");
    QTRY_VERIFY(region && region->isVisible());
    LogCapture log;
    QTest::mouseClick(&app.host.window(), Qt::RightButton, {}, QPoint(200, 20));
    // This window system opens no window menu on request: the host says so, the app warns.
    QTRY_COMPARE(log.matching("systemMenu").size(), 1);
    QVERIFY(log.matching("systemMenu")
                .first()
                .startsWith("warning Window chrome \"systemMenu\" failed: "));
  }

  void aHostWithItsOwnTitlebarGetsNoDragRegionAndRoundButtons() {
    struct Calls : QObject {
      QStringList methods;
    } host;
    MethodChannel& channel = MethodChannel::named(WindowChromeController::channelName);
    const QVariantMap zone{{"leading", QVariantMap{{"width", 60},
                                                   {"field", 8},
                                                   {"buttons", QVariantList{"close", "minimize"}},
                                                   {"grammar", "circle"}}},
                           {"liveTitlebar", true}};
    RunningApp app(2, "comfortable");
    channel.setHostHandler(&host, [&](const QString& method, const QVariant&) -> QVariant {
      host.methods << method;
      return method == "attach" ? QVariant(zone) : QVariant();
    });
    run(app.dependencies().windowChrome->attach(32));

    QQuickItem* close = find(app.host, "closeButton");
    QTRY_VERIFY(close && close->isVisible());
    QCOMPARE(close->width(), 30.0);  // no button size: equal shares of the edge
    QTRY_COMPARE(close->mapToScene(QPointF(0, 0)).x(), 8.0);  // after the field, at the left end
    QVERIFY(!find(app.host, "windowDragRegion")->isVisible());

    QTest::mouseDClick(&app.host.window(), Qt::LeftButton, {}, QPoint(400, 20));
    QTest::mouseClick(&app.host.window(), Qt::LeftButton, {}, centreOf(close));
    QTRY_COMPARE(host.methods, (QStringList{"attach", "close"}));
  }

  void droppedTextReachesTheIntakeOnce() {
    RunningApp app(2, "comfortable");
    QVERIFY(app.mounted);
    LinkIntake& intake = *app.dependencies().links.get();
    QSignalSpy entries(&intake, &LinkIntake::droppedTextChanged);

    QMimeData mime;
    mime.setText("https://example.org/album/42");
    const QPoint point(300, 300);
    QDragEnterEvent enter(point, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&app.host.window(), &enter);
    QTRY_COMPARE(WindowDrop::instance().hover(), DropHover::over);
    QDragMoveEvent move(point, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&app.host.window(), &move);
    QDropEvent drop(QPointF(point), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&app.host.window(), &drop);

    QTRY_VERIFY(intake.droppedTextSlot().value() ==
                DroppedText::of("https://example.org/album/42"));
    QTRY_COMPARE(WindowDrop::instance().hover(), DropHover::landed);
    QCOMPARE(entries.size(), 1);
  }

  void failureScreenKeepsWorkingCaptionButtonsAfterAFailedRetry() {
    AppHost host;
    host.show();
    int calls = 0;
    // Each failed load has already taken over the window channel with its own record's chrome.
    LoadFunction load = [&calls]() -> QCoro::Task<std::shared_ptr<Dependencies>> {
      ++calls;
      auto deps = std::make_shared<Dependencies>(ProcessRole::app);
      co_await attachWindowChrome(*deps->windowChrome, AppDensity::comfortable);
      throw std::runtime_error("database locked");
    };
    run(startApp(host, load));
    auto* state = host.root()->property("failure").value<StartupFailureState*>();
    QVERIFY(state);
    state->retry();
    QTRY_COMPARE(calls, 2);
    QTRY_VERIFY(!state->retrying());

    QQuickItem* maximize = find(host, "maximizeButton");
    QTRY_VERIFY(maximize && maximize->isVisible());
    QTest::mouseClick(&host.window(), Qt::LeftButton, {}, centreOf(maximize));
    QTRY_VERIFY(host.window().windowStates() & Qt::WindowMaximized);
    QTRY_COMPARE(maximize->property("label").toString(), "Restore");
  }
};

QTEST_MAIN(WindowChromeViewTest)
#include "window_chrome_view_test.moc"
