#pragma once

// The real app on the mock environment, signed in, for the profile's journeys in a window.

#include "features/profile/controllers/profile_scope.h"
#include "tests/support/frame_waits.h"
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
  // Clicks the item where it shows once it stands still: placed by its column, grown in with
  // its block (whose clip hides and holds back what lies beyond it meanwhile). Found again when
  // the one first found goes meanwhile (a block that swaps its face makes its items anew).
  void click(const QString& name) {
    std::optional<QPointF> at;
    for (int tries = 0; tries < 3 && !at; ++tries) {
      QPointer<QQuickItem> item;
      QTRY_VERIFY2((item = find(name)) && item->isVisible() && item->width() > 0, qPrintable(name));
      at = waitUntilStill(item);
    }
    QVERIFY2(at, qPrintable(name + " never stood still in view"));
    QTest::mouseClick(&window(), Qt::LeftButton, {}, at->toPoint());
  }
};

}  // namespace lyrette::testing
