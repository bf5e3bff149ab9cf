#include "core/startup/startup.h"

#include "core/app/app_exit.h"
#include "core/app/app_icon.h"
#include "core/app/asset_licenses.h"
#include "core/app/config/app_build.h"
#include "core/app/dependencies.h"
#include "core/app/guarded_application.h"
#include "core/app/links/link_channel.h"
#include "core/app/locale/locale_controller.h"
#include "core/app/startup_failure.h"
#include "core/app/theme/theme_state_controller.h"
#include "core/app/window/window_chrome_controller.h"
#include "core/data/errors/failure_classification.h"
#include "core/di/dependencies_loader.h"
#include "core/di/process_once.h"
#include "core/scopes/dependencies_scope.h"
#include "core/startup/app_host.h"
#include "core/startup/command_line.h"
#include "core/startup/quit_signals.h"
#include "core/utils/async/detach.h"
#include "core/utils/controllers/app_controller_observer.h"
#include "core/utils/errors/crash_reporter.h"
#include "core/utils/logging/logger.h"
#include "core/widgets/images/image_loader.h"
#include "halcy/live/first_content.h"

#include <QFont>
#include <QPixmapCache>
#include <QQuickWindow>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace lyrette {

namespace {
// The share-target window keeps its decoded images small.
constexpr int shareTargetImageCacheKiB = 24 * 1024;
}  // namespace

AppView appRoleView() {
  return {
      QByteArrayLiteral(
          "import QtQuick\nimport Lyrette.Core\nOrvantaApp { home: Component { WorldRoot {} } }\n"),
      {QUrl(QStringLiteral("qrc:/Lyrette/Core/widgets/frame/OrvantaApp.qml")),
       QUrl(QStringLiteral("qrc:/Lyrette/Core/widgets/frame/WorldRoot.qml")),
       // Every page's view, which the root navigator's first page asks for.
       QUrl(QStringLiteral("qrc:/Lyrette/Shell/views/RouteViews.qml"))}};
}

AppView shareTargetView() {
  return {QByteArrayLiteral("import QtQuick\nimport Lyrette.Core\nimport Lyrette.ShareTarget\n"
                            "OrvantaApp { home: Component { ShareTargetWindow {} } }\n"),
          {QUrl(QStringLiteral("qrc:/Lyrette/Core/widgets/frame/OrvantaApp.qml")),
           QUrl(QStringLiteral("qrc:/Lyrette/ShareTarget/views/ShareTargetWindow.qml"))}};
}

QCoro::Task<bool> _launch(AppHost& host, LoadFunction load, AppView app) {
  // The view's types compile on the loader thread while the dependencies load.
  host.prepare(app.parts);
  // Until the view is mounted, the window's frames are not yet its first content; the hold
  // ends with this launch.
  const auto mounting = std::make_unique<QObject>();
  halcy::HalcyFirstContent::of(&host.window())->hold(mounting.get());
  std::shared_ptr<Dependencies> dependencies;
  try {
    dependencies = co_await load();
  } catch (...) {
    CrashReporter::report(std::current_exception(), {}, QStringLiteral("startup"));
    co_return false;
  }
  QVariantMap properties{
      {QStringLiteral("windowChrome"), QVariant::fromValue(dependencies->windowChrome.get())}};
  // The app view is a locale scope: the stored language, else the platform's first supported.
  if (dependencies->localeController.isSet()) {
    properties.insert(QStringLiteral("controller"),
                      QVariant::fromValue(dependencies->localeController.get().get()));
  }
  if (dependencies->themeController.isSet()) {
    properties.insert(QStringLiteral("themeController"),
                      QVariant::fromValue(dependencies->themeController.get().get()));
  }
  auto root = std::make_unique<DependencyInherited>(std::move(dependencies));
  // Built in place, in the window and at its size: the view's scope watches and its layout
  // (wide or narrow) hold from its first bindings on, rather than all resolving again once it
  // moves in. Whatever the host shows stays until the view is mounted over it.
  QQuickItem* content = host.window().contentItem();
  root->setParentItem(content);
  root->setSize(content->size());
  host.createIn(*root, app.qml, properties);
  host.mount(std::move(root));
  co_return true;
}

void mountStartupFailure(AppHost& host, std::function<QCoro::Task<bool>()> retry) {
  auto state = new StartupFailureState(std::move(retry));
  auto screen = host.create(QByteArrayLiteral("import Lyrette.Core\nStartupFailure {}\n"),
                            {{QStringLiteral("failure"), QVariant::fromValue(state)}});
  state->setParent(screen.get());
  host.mount(std::move(screen));
}

namespace {
QCoro::Task<> startWith(AppHost& host, LoadFunction load, AppView app) {
  if (co_await _launch(host, load, app)) co_return;
  AppHost* target = &host;
  mountStartupFailure(host, [target, load, app] { return _launch(*target, load, app); });
}
}  // namespace

QCoro::Task<> startApp(AppHost& host, LoadFunction load) {
  if (!load) load = [] { return loadDependencies(ProcessRole::app); };
  return startWith(host, std::move(load), appRoleView());
}

QCoro::Task<> startShareTarget(AppHost& host) {
  QPixmapCache::setCacheLimit(shareTargetImageCacheKiB);
  return startWith(
      host, [] { return loadDependencies(ProcessRole::shareTarget); }, shareTargetView());
}

QCoro::Task<> startThenSetIcon(AppHost& host, StartFunction start) {
  co_await start(host);
  setApplicationIconAfterFirstFrame(host.window());
}

QCoro::Task<> startThenShow(AppHost& host, StartFunction start,
                            std::chrono::milliseconds longestHidden) {
  // Whichever comes first shows the window, and the other never does: a window closed by then
  // would come back, and cancel the program's end that its close had begun.
  const auto shown = std::make_shared<bool>(host.window().isVisible());
  QObject::connect(
      &host.window(), &QWindow::visibleChanged, &host.window(), [shown] { *shown = true; },
      Qt::SingleShotConnection);
  const auto showOnce = [&host, shown] {
    if (!*shown) host.show();
  };
  QTimer::singleShot(longestHidden, &host.window(), showOnce);
  co_await start(host);
  // A turn later: the answers read while the view was made land first.
  QTimer::singleShot(0, &host.window(), showOnce);
}

namespace {
// Qt's end of the application waits for every host lookup under way, and nothing stops a
// lookup: with a name server gone quiet a picture's lookup would hold the exit for as long as
// the resolver takes, or for ever. Everything of the window has gone by now; when such a
// lookup may still run, the stores finish their writes and the process ends here.
void endWithoutWaitingForLookups(int status) {
  if (!ImageLoader::lookupsMayRun()) return;
  logInfo(QStringLiteral("[Startup] A host lookup is still under way; ending without it"));
  ImageLoader::instance().stop();
  ProcessOnce::instance().close();
  std::fflush(nullptr);
  std::_Exit(status);
}

int runWindow(GuardedApplication& application, StartFunction start, bool appRole) {
  application.setApplicationName(QStringLiteral("lyrette"));
  application.setApplicationDisplayName(QStringLiteral("Lyrette"));
  application.setDesktopFileName(QStringLiteral("app.lyrette"));
  std::unique_ptr<LinkChannel> links;
  if (appRole) {
    auto claim = LinkChannel::claim(LinkChannel::defaultPath(),
                                    LinkChannel::linkArguments(application.arguments()));
    if (claim.forwarded) return 0;
    links = std::move(claim.channel);
    LinkChannel::setProcess(links.get());
  }
  // The faces load while the window's graphics start; they are in before the start lays out text.
  startLoadingBundledFonts();
  CrashReporter::install();
  registerAssetLicenses();
  // Every controller of the process is observed from its construction on.
  static AppControllerObserver observer(expectedFailure);
  StateControllerBase::setObserver(&observer);
  AppHost host(appRole ? appRoleView().parts : QList<QUrl>{});
  CrashReporter::watch(host.engine());
  useBundledFonts();
  detach(startThenSetIcon(
      host, [start = std::move(start)](AppHost& host) { return startThenShow(host, start); }));
  // Closing the window lets the screens write down what they keep first.
  AppExit::process().watch(&host.window());
  // A signal to end the program closes the window the same way.
  const QuitSignals quitSignals([&host] {
    if (host.window().isVisible()) {
      host.window().close();
    } else {
      QCoreApplication::quit();
    }
  });
  if (links) {
    QObject::connect(links.get(), &LinkChannel::knocked, &host.window(), [&host] {
      host.window().show();
      host.window().raise();
      host.window().requestActivate();
    });
  }
  return application.exec();
}

int runGuarded(int argc, char** argv, StartFunction start, bool appRole) {
  if (const auto answer = answerBeforeStart(argc, argv, appVersionText().toStdString())) {
    std::fputs(answer->out.c_str(), stdout);
    std::fputs(answer->err.c_str(), stderr);
    return answer->exitCode;
  }
  // Logging zone first, so that even the toolkit's start-up messages reach the logger.
  // Standard error is where a desktop program's log goes (the journal, a terminal).
  printLogToStderr();
  captureQtMessages();
  GuardedApplication application(argc, argv);
  const int status = runWindow(application, std::move(start), appRole);
  endWithoutWaitingForLookups(status);
  return status;
}
}  // namespace

int _run(int argc, char** argv, StartFunction start) {
  return runGuarded(argc, argv, std::move(start), false);
}

int _runApp(int argc, char** argv, StartFunction start) {
  if (!start) start = [](AppHost& host) { return startApp(host); };
  return runGuarded(argc, argv, std::move(start), true);
}

}  // namespace lyrette
