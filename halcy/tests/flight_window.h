#pragma once

// A window with a flight scope and an overlay on a manual clock, stepped one frame at a time,
// for tests of items that launch flights.

#include "halcy/errors/halcy_error.h"
#include "halcy/flights/presentation.h"
#include "halcy/flights/scope.h"
#include "halcy/motion/frame_driver.h"
#include "halcy/motion/pointer_clock_io.h"
#include "quick_frames.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QQuickWindow>
#include <QTest>

#include <vector>

namespace halcy::testing {

// Takes left presses and keyboard focus, and counts the presses that reach it.
class PressCatcher final : public QQuickItem {
 public:
  explicit PressCatcher(QQuickItem* parent) : QQuickItem(parent) {
    setAcceptedMouseButtons(Qt::LeftButton);
    setFlag(ItemAcceptsInputMethod);
    setActiveFocusOnTab(true);
  }
  int presses = 0;

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    ++presses;
    event->accept();
  }
};

struct FlightWindow {
  QQuickWindow window;
  HalcyScope* scope = nullptr;
  HalcyOverlay* overlay = nullptr;
  HalcyFrameDriver* frames = nullptr;
  HalcyMicros now = 1'000'000;
  int framesDrawn = 0;
  // What the design system reported, by summary.
  std::vector<QString> reported;

  // The clock, the error reporter, and the scope with its overlay filling the window; the
  // caller adds its items, then shows.
  void build(QSize size) {
    setHalcyClockNow([this] { return now; });
    setHalcyErrorReporter(
        [this](const HalcyError& error, const QString&) { reported.push_back(error.summary()); });
    window.resize(size);
    scope = new HalcyScope(window.contentItem());
    scope->setSize(size);
    overlay = new HalcyOverlay(scope);
    overlay->setSize(size);
  }
  // False when the window never became exposed and active.
  bool show() {
    window.show();
    window.requestActivate();
    if (!QTest::qWaitForWindowExposed(&window) || !QTest::qWaitForWindowActive(&window)) {
      return false;
    }
    frames = HalcyFrameDriver::of(&window);
    QObject::connect(&window, &QQuickWindow::afterAnimating, [this] { ++framesDrawn; });
    return true;
  }
  void tearDown() {
    setHalcyErrorReporter(nullptr);
    delete scope;
    QCoreApplication::processEvents();
    setHalcyClockNow(nullptr);
  }

  // One frame ms after the last on the manual clock, then what follows it (post-frame work,
  // queued microtasks). Real frames in between tick at the same time and change nothing.
  void step(double ms = 16) {
    now += static_cast<HalcyMicros>(ms * 1000);
    frames->pulse();
    // A drawn frame runs what waits for the next frame.
    const int drawn = framesDrawn;
    window.update();
    runUntil([&] { return framesDrawn > drawn; }, 1000);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  void steps(int count, double ms = 16) {
    for (int i = 0; i < count; ++i) step(ms);
  }
};

}  // namespace halcy::testing
