#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>

namespace lyrette {

class AppHost;
class Dependencies;

using LoadFunction = std::function<QCoro::Task<std::shared_ptr<Dependencies>>()>;
using StartFunction = std::function<QCoro::Task<>(AppHost&)>;

// The app view to mount under the dependencies: QML source of an OrvantaApp with its home.
struct AppView {
  QByteArray qml;
  // The QML files the view is made of, compiled while the dependencies load.
  QList<QUrl> parts;
};

// The app role's view (home: the world root) and the share-target role's (home: the
// share-target screen).
AppView appRoleView();
AppView shareTargetView();

// Loads the dependencies and mounts app under them. False when the load failed: the error is
// reported with the context "startup" and nothing is mounted.
QCoro::Task<bool> _launch(AppHost& host, LoadFunction load, AppView app = appRoleView());

// Mounts the start-up failure screen, whose retry runs retry.
void mountStartupFailure(AppHost& host, std::function<QCoro::Task<bool>()> retry);

// Start functions of the two roles: they return once the first tree is mounted.
QCoro::Task<> startApp(AppHost& host, LoadFunction load = {});
QCoro::Task<> startShareTarget(AppHost& host);

// Runs start, then gives the windows the app's icon after the first frame that shows what it
// mounted: the icon's pictures decode after that frame rather than ahead of it.
QCoro::Task<> startThenSetIcon(AppHost& host, StartFunction start);

// Runs start, then shows the host's window a turn after start returns, or once longestHidden
// has gone if that comes first; once shown, the start never shows it again. A window shown before
// its view is mounted draws an empty first frame, which holds the GUI thread until it is drawn (the
// graphics start with it) while the load would go on; shown with the view, its first frame is the
// one with the rows.
QCoro::Task<> startThenShow(AppHost& host, StartFunction start,
                            std::chrono::milliseconds longestHidden = std::chrono::seconds(1));

// The guarded start-up wrapper both entry points run.
int _run(int argc, char** argv, StartFunction start);
// The app role's entry: a start while another app process runs hands its links to that one
// and ends with 0; otherwise it runs _run with start (startApp when empty), listening for later
// starts.
int _runApp(int argc, char** argv, StartFunction start = {});

}  // namespace lyrette
