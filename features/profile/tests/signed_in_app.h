#pragma once

// The real app on the mock environment, signed in, for the profile's journeys in a window.

#include "tests/support/mock_app.h"
#include "tests/support/testing.h"

#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

namespace lyrette::testing {

struct SignedInApp : MockApp {
  SignedInApp() : MockApp([](PreferenceStore& store) { run(store.setBool("mock.session", true)); }) {}
  QQuickWindow& window() { return *host.root()->window(); }
  void resize(int width) {
    window().resize(width, 800);
    QTRY_COMPARE(host.root()->width(), qreal(width));
  }
  // The Profile tab at its root, from the keyboard.
  void showProfile() {
    window().requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(&window()));
    QTRY_VERIFY(find("shellBackRule"));
    QTest::keyClick(&window(), Qt::Key_3, Qt::ControlModifier);
    QTRY_VERIFY(find("profileRoot") && find("profileRoot")->isVisible());
  }
  void click(const QString& name) {
    QQuickItem* item = find(name);
    QVERIFY2(item, qPrintable(name));
    QTRY_VERIFY(item->isVisible() && item->width() > 0);
    // A frame drawn since it showed: its column has placed it, so the press lands on it alone.
    QSignalSpy frames(&window(), &QQuickWindow::frameSwapped);
    window().update();
    QTRY_VERIFY(!frames.isEmpty());
    const QPoint centre =
        item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    QTest::mouseClick(&window(), Qt::LeftButton, {}, centre);
  }
};

}  // namespace lyrette::testing
