#pragma once

// The real app on the mock environment, signed in, for the profile's journeys in a window.

#include "features/profile/controllers/profile_scope.h"
#include "tests/support/mock_app.h"
#include "tests/support/testing.h"

#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

namespace lyrette::testing {

struct SignedInApp : MockApp {
  SignedInApp()
      : MockApp([](PreferenceStore& store) { run(store.setBool("mock.session", true)); }) {}
  QQuickWindow& window() { return *host.root()->window(); }
  void resize(int width) {
    window().resize(width, 800);
    QTRY_COMPARE(host.root()->width(), qreal(width));
  }
  // The profile's scope once it is there and signed in, else null. It is looked for on each try:
  // it may come after the first look, and a loaded machine can take a while to start.
  ProfileScope* signedInScope() {
    const auto signedIn = [this]() -> ProfileScope* {
      auto* scope = qobject_cast<ProfileScope*>(find("profileScope"));
      return scope && scope->state().signedIn() ? scope : nullptr;
    };
    // A time-out answers null: the caller's check on the scope reports it.
    if (!QTest::qWaitFor([&] { return signedIn() != nullptr; }, 20000)) return nullptr;
    return signedIn();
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
