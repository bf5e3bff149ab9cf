// Frame cost of a pressed glass button animating: the finger circles on the button, so the
// press model, the live transform and the button's glass surface (with its touch glow) change
// every frame. Run on the software scene graph as it is, and on OpenGL under the gpu wrapper:
//   scripts/test-gpu.sh build/bench/halcy_bench --benchmark_filter=GlassButton

#include "halcy/controls/glass_button.h"
#include "halcy/glass/glass_scope.h"
#include "halcy/motion/frame_driver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <benchmark/benchmark.h>

#include <cmath>

using namespace halcy;

namespace {

struct ButtonScene {
  QQuickWindow window;
  HalcyGlassScope scope;
  HalcyGlassButton* button;
  QElapsedTimer clock;

  // glass: drawn by a glass layer under a glass scope; else the flat capsule.
  explicit ButtonScene(bool glass) : button(new HalcyGlassButton) {
    window.resize(200, 200);
    window.setColor(Qt::darkGray);
    scope.setParentItem(window.contentItem());
    scope.setSize({200, 200});
    if (glass) scope.setPainter(GlassBuiltInPainter().copyWith(HalcyGlassTier::flat, {}));
    button->setParentItem(glass ? static_cast<QQuickItem*>(&scope) : window.contentItem());
    button->setPosition({78, 78});
    button->setSize({44, 44});
    button->setOnPressed([] {});
    window.show();
    window.grabWindow();
    clock.start();
  }
  ~ButtonScene() { delete button; }

  HalcyPointerEvent event(HalcyPointerPhase phase, QPointF position) const {
    HalcyPointerEvent e;
    e.phase = phase;
    e.pointer = HalcyTouchListener::kMousePointer;
    e.position = position;
    e.timestamp = clock.nsecsElapsed() / 1000;
    return e;
  }

  void press() { button->pressDown(event(HalcyPointerPhase::down, {22, 22}), 0); }

  // One frame: the finger moves along a circle, then the window's frame driver ticks the clock.
  void frame(int n) {
    const QPointF at = QPointF(22, 22) + QPointF(std::cos(n * 0.3), std::sin(n * 0.3)) * 14;
    button->pressMove(event(HalcyPointerPhase::move, at));
    HalcyFrameDriver::of(&window)->pulse();
  }

  const char* backend() {
    return window.rendererInterface()->graphicsApi() == QSGRendererInterface::Software
               ? "software scene graph"
               : "OpenGL";
  }
};

// The button's own part of a frame: pointer step, clock tick, transform and glass frame.
void BM_GlassButtonPressedTick(benchmark::State& state) {
  ButtonScene scene(state.range(0) != 0);
  scene.press();
  const auto ticks = scene.button->clock().frameTick().value();
  int n = 0;
  for (auto _ : state) scene.frame(++n);
  // How many of the frames moved the button (the rest found it unchanged or dozing).
  state.counters["moved"] =
      benchmark::Counter(static_cast<double>(scene.button->clock().frameTick().value() - ticks) /
                         static_cast<double>(state.iterations()));
  state.SetLabel(state.range(0) ? "per frame, glass layer (tick only)"
                                : "per frame, flat capsule (tick only)");
}
BENCHMARK(BM_GlassButtonPressedTick)->Arg(1)->Arg(0);

// The whole frame: tick, polish, sync and render, read back from a 200x200 window.
void BM_GlassButtonPressedRendered(benchmark::State& state) {
  ButtonScene scene(state.range(0) != 0);
  scene.press();
  int n = 0;
  for (auto _ : state) {
    scene.frame(++n);
    benchmark::DoNotOptimize(scene.window.grabWindow());
  }
  // The flat capsule is painted once: the press moves it by its transform alone.
  if (HalcyCapsulePainter* flat = scene.button->capsule()->flat()) {
    state.counters["paints"] = flat->paints();
  }
  state.SetLabel(std::string(state.range(0) ? "glass layer, " : "flat capsule, ") +
                 "per frame incl. render (" + scene.backend() + ")");
}
BENCHMARK(BM_GlassButtonPressedRendered)->Arg(1)->Arg(0);

// The same window with the button at rest: what a rendered frame costs anyway.
void BM_GlassButtonAtRestRendered(benchmark::State& state) {
  ButtonScene scene(state.range(0) != 0);
  for (auto _ : state) benchmark::DoNotOptimize(scene.window.grabWindow());
  if (HalcyCapsulePainter* flat = scene.button->capsule()->flat()) {
    state.counters["paints"] = flat->paints();
  }
  state.SetLabel(std::string(state.range(0) ? "glass layer" : "flat capsule") +
                 " at rest, render and read back (" + scene.backend() + ")");
}
BENCHMARK(BM_GlassButtonAtRestRendered)->Arg(1)->Arg(0);

}  // namespace
