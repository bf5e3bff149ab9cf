#pragma once

// Right clicks on a row of a window, as a user makes them: each one timed from the press to the
// swap of the first frame whose scene holds the menu, then Escape, a rest, and the next click.
// Shared by the app's probe and the bare popup's, so that both are measured the same way.

#include <QtGui/qpa/qwindowsysteminterface.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>

#include <time.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <vector>

namespace bench {

inline void runFor(int ms) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

inline bool runUntil(const std::function<bool()>& done, int ms = 20000) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  return done();
}

// The first item below item (item included) that the test picks, depth first.
inline QQuickItem* findItem(QQuickItem* item, const std::function<bool(QQuickItem*)>& test) {
  if (!item) return nullptr;
  if (test(item)) return item;
  for (QQuickItem* child : item->childItems()) {
    if (QQuickItem* found = findItem(child, test)) return found;
  }
  return nullptr;
}

// Times from arm() to the swap of the first frame whose scene holds what `shown` looks for:
// `shown` is asked on the render thread while the GUI thread waits for the sync, so it may read
// the item tree.
class FirstFrameWatch {
 public:
  FirstFrameWatch(QQuickWindow& window, std::function<bool()> shown) : _shown(std::move(shown)) {
    QObject::connect(
        &window, &QQuickWindow::afterSynchronizing, &window,
        [this] {
          if (_armed.load() && !_synced.load() && _shown()) _synced = true;
        },
        Qt::DirectConnection);
    QObject::connect(
        &window, &QQuickWindow::frameSwapped, &window,
        [this] {
          if (!_synced.load() || !_armed.load()) return;
          // The time first: the GUI thread reads it once it sees the watch disarmed.
          _ms = _timer.nsecsElapsed() / 1e6;
          _armed = false;
        },
        Qt::DirectConnection);
  }
  void arm() {
    _ms = -1;
    _synced = false;
    _timer.start();
    _armed = true;
  }
  double wait() {
    runUntil([this] { return !_armed.load(); });
    return _ms.load();
  }

 private:
  std::function<bool()> _shown;
  QElapsedTimer _timer;
  std::atomic<bool> _armed{false};
  std::atomic<bool> _synced{false};
  std::atomic<double> _ms{-1};
};

// Through the window system's own way in, stamped as it stamps them, as a user's click comes.
inline ulong eventStamp() {
  static QElapsedTimer clock;
  if (!clock.isValid()) clock.start();
  return static_cast<ulong>(clock.elapsed()) + 1;
}

inline void sendMouse(QQuickWindow& window, QEvent::Type type, QPointF at) {
  const bool press = type == QEvent::MouseButtonPress;
  QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::SynchronousDelivery>(
      &window, eventStamp(), at, window.mapToGlobal(at), press ? Qt::RightButton : Qt::NoButton,
      Qt::RightButton, type);
}

inline void sendKey(QQuickWindow& window, int key) {
  QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(
      &window, eventStamp(), QEvent::KeyPress, key, Qt::NoModifier);
  QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(
      &window, eventStamp(), QEvent::KeyRelease, key, Qt::NoModifier);
}

// The time from `since` to the swap of the first frame whose sync found the rows shown.
class RowsWatch {
 public:
  RowsWatch(QQuickWindow& window, std::function<bool()> rowsShown, const QElapsedTimer& since) {
    QObject::connect(
        &window, &QQuickWindow::afterSynchronizing, &window,
        [this, rowsShown = std::move(rowsShown)] {
          if (!_synced.load() && rowsShown()) _synced = true;
        },
        Qt::DirectConnection);
    QObject::connect(
        &window, &QQuickWindow::frameSwapped, &window,
        [this, &since] {
          if (_synced.load() && _ms.load() < 0) {
            _ms = since.nsecsElapsed() / 1e6;
            if (qEnvironmentVariableIsSet("CLICK_MARKS")) {
              timespec now{};
              clock_gettime(CLOCK_REALTIME, &now);
              std::fprintf(stderr, "rows at %.4f\n", (now.tv_sec % 86400) + now.tv_nsec / 1e9);
            }
          }
        },
        Qt::DirectConnection);
  }
  // Once the frame has been shown; -1 before.
  double ms() const { return _ms.load(); }

 private:
  std::atomic<bool> _synced{false};
  std::atomic<double> _ms{-1};
};

struct MenuClicks {
  // Where to click (scene coordinates), whether a menu shows (read at sync, on the render
  // thread) and whether one is still there (GUI thread).
  std::function<QPointF()> row;
  std::function<bool()> shownAtSync;
  std::function<bool()> open;
  // How it is closed; none: Escape.
  std::function<void()> close;
};

// Ten right clicks, Escape after each; prints "<rows> <first> <tenth>" in milliseconds on
// standard output (rows: when the rows first showed, from the process's start), and every click
// on standard error with CLICKS_ALL set. Returns the exit code.
inline int clickTenMenus(QQuickWindow& window, const MenuClicks& clicks, double rowsMs) {
  FirstFrameWatch watch(window, clicks.shownAtSync);
  std::vector<double> firsts;
  for (int i = 0; i < 10; ++i) {
    const QPointF at = clicks.row();
    if (qEnvironmentVariableIsSet("CLICK_MARKS")) {
      timespec now{};
      clock_gettime(CLOCK_REALTIME, &now);
      std::fprintf(stderr, "click %d at %.3f\n", i + 1, (now.tv_sec % 86400) + now.tv_nsec / 1e9);
    }
    watch.arm();
    sendMouse(window, QEvent::MouseButtonPress, at);
    sendMouse(window, QEvent::MouseButtonRelease, at);
    const double ms = watch.wait();
    if (ms < 0) {
      std::fputs("no menu showed\n", stderr);
      return 1;
    }
    firsts.push_back(ms);
    // Open and at rest, as a user reads it; then closed, and a moment before the next.
    runFor(700);
    if (clicks.close) {
      clicks.close();
    } else {
      sendKey(window, Qt::Key_Escape);
    }
    if (!runUntil([&] { return !clicks.open(); })) {
      std::fputs("the menu did not close\n", stderr);
      return 1;
    }
    runFor(300);
  }
  if (qEnvironmentVariableIsSet("CLICKS_ALL")) {
    for (double ms : firsts) std::fprintf(stderr, "%.2f ", ms);
    std::fputs("\n", stderr);
  }
  std::printf("%.2f %.2f %.2f\n", rowsMs, firsts.front(), firsts.back());
  std::fflush(stdout);
  return 0;
}

}  // namespace bench
