#pragma once

// What the list benchmarks share: the thread's CPU clock, a shown window, one scrolled frame of
// a Flickable-like list, and CPU per frame measured after the delegate pool has warmed.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>

#include <benchmark/benchmark.h>

#include <ctime>

namespace lyrette::bench {

inline double threadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// The whole process: the QML type loader's thread and any render thread count too.
inline double processCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

inline void exposeWindow(QQuickWindow& window) {
  window.show();
  QElapsedTimer exposing;
  exposing.start();
  while (!window.isExposed() && exposing.elapsed() < 3000) QCoreApplication::processEvents();
}

// The list moves on 37 px (back to the top at the end), then the window renders.
inline void scrollListFrame(QQuickWindow& window, QQuickItem* list) {
  const double range = list->property("contentHeight").toDouble() - list->height();
  double y = list->property("contentY").toDouble() + 37;
  if (y > range) y = 0;
  list->setProperty("contentY", y);
  QCoreApplication::processEvents();
  benchmark::DoNotOptimize(window.grabWindow());
}

// A reversed (bottom-to-top) list moves on 37 px towards its older end, as a reversed feed
// scrolled away from its tail does; past that end it goes back to the given index.
inline void scrollReversedListFrame(QQuickWindow& window, QQuickItem* list, int restartAt) {
  const double y = list->property("contentY").toDouble() - 37;
  if (y < list->property("originY").toDouble()) {
    QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, restartAt), Q_ARG(int, 1));
  } else {
    list->setProperty("contentY", y);
  }
  QCoreApplication::processEvents();
  benchmark::DoNotOptimize(window.grabWindow());
}

// A letter feed moves on 37 px by its own offset (back to its start at the end), then the
// window renders.
inline void scrollFeedFrame(QQuickWindow& window, QQuickItem* feed) {
  const double range = feed->property("maxScrollOffset").toDouble();
  double y = feed->property("scrollOffset").toDouble() + 37;
  if (range > 0 && y > range) y = 0;
  feed->setProperty("scrollOffset", y);
  QCoreApplication::processEvents();
  benchmark::DoNotOptimize(window.grabWindow());
}

// Sixty frames to warm the delegate pool, then CPU per frame over the benchmark's iterations.
template <typename Scene>
void measureFrames(benchmark::State& state, Scene& scene, double& perFrame) {
  for (int i = 0; i < 60; ++i) scene.frame();
  const double start = threadCpuMs();
  long frames = 0;
  for (auto _ : state) {
    scene.frame();
    ++frames;
  }
  perFrame = (threadCpuMs() - start) / static_cast<double>(frames);
  state.counters["cpu ms/frame"] = perFrame;
}

}  // namespace lyrette::bench
