// The real app through the loader on the mock environment: the frame's pieces (the chrome's
// strip in the media padding, the toaster, the sheet stack, the theme switching over 200 ms),
// the root that survives appearance changes and is rebuilt for every new mock world.

#include "core/app/dependencies.h"
#include "core/app/links/link_intake.h"
#include "core/app/theme/app_palette.h"
#include "core/app/theme/theme_state_controller.h"
#include "core/app/updates/self_updater.h"
#include "core/app/window/window_chrome_scope.h"
#include "core/data/sources/local/preference_store.h"
#include "core/di/dependencies_loader.h"
#include "core/di/process_once.h"
#include "core/mock/mock_scenario_controller.h"
#include "core/scopes/dependencies_scope.h"
#include "core/startup/app_host.h"
#include "core/startup/startup.h"
#include "core/utils/app_clock.h"
#include "core/widgets/sheets/sheet_stack.h"
#include "core/widgets/tests/desktop_look.h"
#include "core/widgets/toasts/toaster.h"
#include "halcy/theme/theme_scope.h"
#include "tests/support/mock_app.h"
#include "tests/support/testing.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtQml/QQmlExtensionPlugin>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(Lyrette_CorePlugin)

using namespace lyrette;
using lyrette::testing::findItem;
using lyrette::testing::nextFrame;
using lyrette::testing::run;
using lyrette::testing::setDesktopPalette;

namespace {

// The app role's start over a fresh profile on the mock environment, in dark mode unless
// told (0 system, 1 light, 2 dark).
struct MockApp : lyrette::testing::MockApp {
  explicit MockApp(qint64 themeMode = 2)
      : lyrette::testing::MockApp(
            [themeMode](PreferenceStore& store) { run(store.commit("theme_mode", themeMode)); }) {}
};

}  // namespace

class AppFrameViewTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void theFrameHoldsItsPieces() {
    MockApp app;
    QVERIFY(app.mounted);
    QVERIFY(app.dependencies().environment.get() == AppEnvironment::mock);

    // The caption buttons are there, so the chrome is: pages start below its 56 px strip.
    auto* chrome = qobject_cast<WindowChromeScope*>(app.find("chromeScope"));
    QVERIFY(chrome);
    QTRY_VERIFY(chrome->chrome().present);
    QCOMPARE(chrome->paddingTop(), 56.0);

    auto* toasts = qobject_cast<ToasterScope*>(app.find("toasterScope"));
    QVERIFY(toasts);
    QQuickItem* root = app.find("appRoot");
    QVERIFY(root);
    QCOMPARE(Toaster::of(root), toasts->toaster());
    QVERIFY(SheetStack::of(root));
    QVERIFY(app.find("trackLensScope"));
    QVERIFY(app.find("liveKeyboard"));
    QVERIFY(app.find("halcyTheme"));

    // A toast from the root shows in the window, with its text as plain text.
    Toasts::showNoticeToast(root, "<b>Saved</b>");
    QQuickItem* text = nullptr;
    QTRY_VERIFY((text = app.find("toastText")));
    QCOMPARE(text->property("text").toString(), "<b>Saved</b>");
    QCOMPARE(text->property("textFormat").toInt(), int(Qt::PlainText));
  }

  // The platform's request for reduced motion reaches every page through the design system's
  // media scope (here forced by the environment, as a desktop without a settings portal can).
  void reducedMotionReachesThePages() {
    for (const bool reduced : {true, false}) {
      qputenv("LYRETTE_REDUCED_MOTION", reduced ? "1" : "0");
      MockApp app;
      QVERIFY(app.mounted);
      QQuickItem* root = app.find("appRoot");
      QVERIFY(root);
      const halcy::HalcyMediaScope* media = halcy::HalcyMediaScope::maybeOf(root);
      QVERIFY(media);
      QCOMPARE(media->disableAnimations(), reduced);
    }
    qunsetenv("LYRETTE_REDUCED_MOTION");
  }

  void switchingTheThemeAnimatesAndKeepsTheRoot() {
    MockApp app;
    QVERIFY(app.mounted);
    QPointer<QQuickItem> root = app.find("appRoot");
    QVERIFY(root);
    QQuickItem* surface = app.find("surface");
    QVERIFY(surface);
    const QColor light = AppColorScheme::of(Brightness::light).surface;
    ThemeStateController& theme = *app.dependencies().themeController.get();

    run(theme.setThemeMode(ThemeMode::light));
    QVERIFY(surface->property("themeAnimating").toBool());
    QVERIFY(surface->property("color").value<QColor>() != light);
    QTRY_COMPARE(surface->property("color").value<QColor>(), light);

    run(theme.setDensity(AppDensity::compact));
    run(theme.setGlass(AppGlassMode::liquid));
    QCOMPARE(app.find("appRoot"), root.data());
  }

  // "System" follows the desktop's palette while the app runs: the new colours on the next
  // frame, through the same 200 ms switch as a choice in the settings; "Light" and "Dark" keep
  // theirs.
  void theSystemModeFollowsTheDesktopPalette() {
    const QColor light = AppColorScheme::of(Brightness::light).surface;
    const QColor dark = AppColorScheme::of(Brightness::dark).surface;
    setDesktopPalette(false);
    MockApp app(0);
    QVERIFY(app.mounted);
    QQuickItem* surface = app.find("surface");
    QVERIFY(surface);
    QQuickItem* themes = app.find("themes");
    QTRY_COMPARE(surface->property("color").value<QColor>(), light);
    QSignalSpy changed(themes, SIGNAL(themeChanged()));

    setDesktopPalette(true);
    nextFrame(*surface->window());
    QCOMPARE(changed.size(), 1);
    QCOMPARE(themes->property("colors").value<AppColorScheme>().surface, dark);
    QVERIFY(surface->property("themeAnimating").toBool());
    QTRY_COMPARE(surface->property("color").value<QColor>(), dark);

    setDesktopPalette(false);
    nextFrame(*surface->window());
    QCOMPARE(themes->property("colors").value<AppColorScheme>().surface, light);

    ThemeStateController& theme = *app.dependencies().themeController.get();
    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
      run(theme.setThemeMode(mode));
      const QColor kept = mode == ThemeMode::light ? light : dark;
      QTRY_COMPARE(surface->property("color").value<QColor>(), kept);
      // The desktop agrees, then turns the other way.
      setDesktopPalette(mode == ThemeMode::dark);
      nextFrame(*surface->window());
      changed.clear();
      setDesktopPalette(mode == ThemeMode::light);
      nextFrame(*surface->window());
      QCOMPARE(changed.size(), 0);
      QCOMPARE(themes->property("colors").value<AppColorScheme>().surface, kept);
    }
    setDesktopPalette(false);
  }

  void aNewMockWorldRebuildsTheRoot() {
    MockApp app;
    QVERIFY(app.mounted);
    QPointer<QQuickItem> first = app.find("appRoot");
    QVERIFY(first);
    MockScenarioController& scenario = *app.dependencies().scenario.get();
    // Restarting into the current scenario makes a new world too.
    run(scenario.restart(scenario.value(), []() -> QCoro::Task<> { co_return; }));
    QTRY_VERIFY(first.isNull());
    QQuickItem* second = app.find("appRoot");
    QVERIFY(second);
    QVERIFY(app.find("trackLensScope"));
  }
};

QTEST_MAIN(AppFrameViewTest)
#include "app_frame_view_test.moc"
