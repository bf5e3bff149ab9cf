// One signed-in start of the app as a user starts it, run by startup_bench: the app role
// (its link channel, dependencies and view) prints "frame <CPU ms>" after the first frame that
// shows filled rows of the start tab, and leaves at once. "--mail" starts on the mail tab, as
// a reply from the library or an accepted invite leaves it. "--settle" stays two seconds
// longer and then closes its window as a user does: a profile's first start then leaves it as a
// second start finds it (the local data's owner recorded, the GPU programs stored; a start ended
// at its first rows would leave the next start to wipe the cache and compile them again).
// After the filled frame and a pause in which the start's later work is done, "--switch" goes to
// the mail tab (the first visit of a space that was out of sight at the start) and "--compose N"
// opens the composer N times with Ctrl+N (closed again with Escape), each printing "switch <ms>"
// or "compose <ms>": from the tab's choice or the key to the first frame that shows it (-1: none
// within five seconds).

#include "app/qml_modules.h"
#include "bench/cold_start_probe.h"
#include "core/startup/app_host.h"
#include "core/startup/startup.h"
#include "core/utils/async/detach.h"

#include <QCoroTimer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMetaObject>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr int kRowsShown = 3;
constexpr int kSettleMs = 2000;
// Long enough after the filled frame for the start's later work (the spaces out of sight, the
// GPU's warm-up) to be done, as a user's first action would come.
constexpr int kPauseMs = 1500;
constexpr int kOpenWaitMs = 5000;

QQuickItem* findNamed(QQuickItem* item, const QString& name) {
  if (item->objectName() == name) return item;
  for (QQuickItem* child : item->childItems()) {
    if (QQuickItem* found = findNamed(child, name)) return found;
  }
  return nullptr;
}

// The library's cards show their sender, the mail list's rows their title.
bool isLibraryCard(const QQuickItem& item) {
  return item.objectName() == QLatin1String("cardSender") &&
         !item.property("text").toString().isEmpty();
}

bool isMailRow(const QQuickItem& item) {
  return item.inherits("lyrette::MailRowItem") && !item.property("title").toString().isEmpty();
}

bool isComposer(const QQuickItem& item) {
  return item.objectName() == QLatin1String("tokenComposer");
}

// The tab bar's controller: selectIndex picks a tab as its buttons do.
QObject* bottomBar(lyrette::AppHost& host) {
  QQuickItem* shell = findNamed(host.window().contentItem(), QStringLiteral("shellScreen"));
  QObject* state = shell ? shell->property("shellState").value<QObject*>() : nullptr;
  return state ? state->property("bottomBar").value<QObject*>() : nullptr;
}

void key(QQuickWindow& window, int code, Qt::KeyboardModifiers modifiers = {}) {
  QKeyEvent press(QEvent::KeyPress, code, modifiers);
  QKeyEvent release(QEvent::KeyRelease, code, modifiers);
  QGuiApplication::sendEvent(&window, &press);
  QGuiApplication::sendEvent(&window, &release);
}

// Does what act does and waits for the first frame synchronised with an item that test takes
// shown (or, with showing false, with none) to be on screen: the milliseconds from the act, or
// -1 when none came in time.
QCoro::Task<double> untilFrame(QQuickWindow& window, RowTest test, bool showing,
                               std::function<void()> act) {
  auto synced = std::make_shared<std::atomic<bool>>(false);
  auto swapped = std::make_shared<std::atomic<bool>>(false);
  const auto sync = QObject::connect(
      &window, &QQuickWindow::beforeSynchronizing, &window,
      [&window, test, showing, synced] {
        if ((shownRows(window, test, 1) > 0) == showing) *synced = true;
      },
      Qt::DirectConnection);
  const auto swap = QObject::connect(
      &window, &QQuickWindow::frameSwapped, &window,
      [synced, swapped] {
        if (*synced) *swapped = true;
      },
      Qt::DirectConnection);
  QElapsedTimer timer;
  timer.start();
  act();
  window.update();
  while (!*swapped && timer.elapsed() < kOpenWaitMs)
    co_await QCoro::sleepFor(std::chrono::milliseconds(1));
  const double ms = *swapped ? double(timer.nsecsElapsed()) / 1e6 : -1;
  QObject::disconnect(sync);
  QObject::disconnect(swap);
  co_return ms;
}

QCoro::Task<> timeActions(lyrette::AppHost& host, bool switchTab, int composes) {
  QQuickWindow& window = host.window();
  co_await QCoro::sleepFor(std::chrono::milliseconds(kPauseMs));
  if (switchTab) {
    QObject* bar = bottomBar(host);
    const double ms = co_await untilFrame(window, RowTest(isMailRow), true, [bar] {
      if (bar) QMetaObject::invokeMethod(bar, "selectIndex", Q_ARG(int, 1));
    });
    std::printf("switch %.2f\n", ms);
    std::fflush(stdout);
  }
  window.requestActivate();
  for (int open = 0; open < composes; ++open) {
    const double ms = co_await untilFrame(window, RowTest(isComposer), true, [&window] {
      key(window, Qt::Key_N, Qt::ControlModifier);
    });
    std::printf("compose %.2f\n", ms);
    std::fflush(stdout);
    co_await untilFrame(window, RowTest(isComposer), false,
                        [&window] { key(window, Qt::Key_Escape); });
    co_await QCoro::sleepFor(std::chrono::milliseconds(500));
  }
  _exit(0);
}

QCoro::Task<> startWatching(lyrette::AppHost& host, bool mail, bool settle, bool switchTab,
                            int composes) {
  std::function<void()> then;
  if (settle) {
    then = [&host] {
      QTimer::singleShot(kSettleMs, &host.window(), [&host] { host.window().close(); });
    };
  }
  if (switchTab || composes > 0) {
    then = [&host, switchTab, composes] {
      lyrette::detach(timeActions(host, switchTab, composes));
    };
  }
  exitOnFrameShowingRows(host.window(), mail ? RowTest(isMailRow) : RowTest(isLibraryCard),
                         kRowsShown, std::move(then));
  QCoro::Task<> started = lyrette::startApp(host);
  co_await std::move(started);
  if (!mail) co_return;
  // The shell is the root navigator's first page, made as the view mounts.
  QObject* bar = bottomBar(host);
  if (!bar || !QMetaObject::invokeMethod(bar, "selectIndex", Q_ARG(int, 1))) {
    std::fputs("startup_probe: no shell to select the mail tab in\n", stderr);
    _exit(1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // The options here are the probe's own: the app refuses options it does not know.
  bool mail = false;
  bool settle = false;
  bool switchTab = false;
  int composes = 0;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--mail") == 0) {
      mail = true;
    } else if (std::strcmp(argv[i], "--settle") == 0) {
      settle = true;
    } else if (std::strcmp(argv[i], "--switch") == 0) {
      switchTab = true;
    } else if (std::strcmp(argv[i], "--compose") == 0 && i + 1 < argc) {
      composes = std::max(0, std::atoi(argv[++i]));
    } else {
      argv[kept++] = argv[i];
    }
  }
  argv[kept] = nullptr;
  return lyrette::_runApp(kept, argv, [mail, settle, switchTab, composes](lyrette::AppHost& host) {
    return startWatching(host, mail, settle, switchTab, composes);
  });
}
