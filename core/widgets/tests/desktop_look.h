#pragma once

// What the tests of the desktop's look share: turning the desktop light or dark through the
// application palette, and waiting for the window's next frame.

#include <QGuiApplication>
#include <QPalette>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

namespace lyrette::testing {

// The application palette of a light or a dark desktop.
inline void setDesktopPalette(bool dark) {
  QPalette palette = QGuiApplication::palette();
  palette.setColor(QPalette::Window, dark ? QColor(0x20, 0x20, 0x20) : QColor(0xf4, 0xf4, 0xf4));
  QGuiApplication::setPalette(palette);
}

inline void nextFrame(QQuickWindow& window) {
  QSignalSpy swapped(&window, &QQuickWindow::frameSwapped);
  window.update();
  QVERIFY(swapped.wait(2000));
}

}  // namespace lyrette::testing
