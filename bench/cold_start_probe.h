#pragma once

#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <time.h>
#include <unistd.h>
#include <atomic>
#include <cstdio>
#include <functional>

// Reports the next frame of window on standard output ("frame") and ends the process without
// tearing anything down: the cold-start probes measure up to that frame only.
inline void exitOnNextFrame(QQuickWindow& window) {
  QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [] {
    std::fputs("frame\n", stdout);
    std::fflush(stdout);
    _exit(0);
  });
  window.update();
}

// Whether an item of the tree counts as a filled row (a shown item of a row's kind with its text).
using RowTest = std::function<bool(const QQuickItem&)>;

// The filled rows showing in the window: visible, not transparent, and inside it.
inline int shownRows(const QQuickWindow& window, const RowTest& isRow, int enough) {
  const QRectF bounds(QPointF(0, 0), window.size());
  int found = 0;
  std::function<void(QQuickItem*, qreal)> walk = [&](QQuickItem* item, qreal opacity) {
    if (found >= enough || !item->isVisible()) return;
    opacity *= item->opacity();
    if (opacity <= 0) return;
    if (isRow(*item) && item->width() > 0 && item->height() > 0 &&
        item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).intersects(bounds)) {
      ++found;
      return;
    }
    for (QQuickItem* child : item->childItems()) walk(child, opacity);
  };
  walk(window.contentItem(), 1);
  return found;
}

// Reports the first frame that shows at least enough filled rows ("frame" and the process's
// CPU time in milliseconds) once it is on screen, and ends the process there, or runs then on
// the window's thread instead. The rows are counted while the scene graph syncs that frame, when
// the items hold still.
// With PROBE_FRAMES set, every frame's sync and swap is written to standard error, in
// milliseconds of the process's CPU time and the seconds of the day (UTC), as log lines have them.
inline void exitOnFrameShowingRows(QQuickWindow& window, RowTest isRow, int enough,
                                   std::function<void()> then = {}) {
  static std::atomic<bool> filled = false;
  static const bool trace = qEnvironmentVariableIsSet("PROBE_FRAMES");
  const auto note = [](const char* what) {
    if (!trace) return;
    timespec cpu{}, now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    clock_gettime(CLOCK_REALTIME, &now);
    std::fprintf(stderr, "probe %s cpu %.1f at %.3f\n", what, cpu.tv_sec * 1e3 + cpu.tv_nsec / 1e6,
                 (now.tv_sec % 86400) + now.tv_nsec / 1e9);
  };
  QObject::connect(
      &window, &QQuickWindow::beforeSynchronizing, &window,
      [&window, isRow = std::move(isRow), enough, note] {
        note("sync");
        if (!filled && shownRows(window, isRow, enough) >= enough) filled = true;
      },
      Qt::DirectConnection);
  QObject::connect(
      &window, &QQuickWindow::frameSwapped, &window,
      [note, &window, then = std::move(then)] {
        note("swap");
        static bool reported = false;
        if (!filled || reported) return;
        reported = true;
        timespec cpu{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
        std::printf("frame %.3f\n", cpu.tv_sec * 1e3 + cpu.tv_nsec / 1e6);
        std::fflush(stdout);
        if (!then) _exit(0);
        // From the render thread to the window's own.
        QMetaObject::invokeMethod(&window, then, Qt::QueuedConnection);
      },
      Qt::DirectConnection);
}
