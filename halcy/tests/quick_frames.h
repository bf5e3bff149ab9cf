#pragma once

// Waiting for real frames of a window: the event loop runs until a condition holds.

#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>

namespace halcy::testing {

// Runs the event loop until done() or the time-out; returns done().
inline bool runUntil(const std::function<bool()>& done, int timeoutMs = 3000) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < timeoutMs) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return done();
}

// Runs the event loop for a stretch of real time.
inline void runFor(int ms) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

}  // namespace halcy::testing
