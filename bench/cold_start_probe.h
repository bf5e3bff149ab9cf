#pragma once

#include <QQuickWindow>

#include <unistd.h>
#include <cstdio>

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
