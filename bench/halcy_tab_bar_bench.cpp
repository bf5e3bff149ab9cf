// Frame cost of the tab bar while the lens is dragged: the finger sweeps back and forth over the
// three tabs, so the lens, the chrome squeeze, the touch glow and the two cut rows of QML glyphs
// and labels change every frame. Run on the software scene graph as it is, and on OpenGL under the
// gpu wrapper:
//   scripts/test-gpu.sh build/bench/halcy_bench --benchmark_filter=TabBar
// The flat bar also runs over a striped backdrop, once with its fill alone and once blurring it
// (the blur only runs on OpenGL).

#include "bench/list_scroll.h"
#include "halcy/glass/backdrop_blur.h"
#include "halcy/glass/glass_scope.h"
#include "halcy/motion/frame_driver.h"
#include "halcy/tab_bar/tab_bar.h"
#include "halcy/tab_bar/tab_row_cut.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickPaintedItem>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

using namespace halcy;

namespace {

class Stripes : public QQuickPaintedItem {
 public:
  void paint(QPainter* painter) override {
    for (int x = 0; x < width(); x += 6) painter->fillRect(x, 0, 3, height(), Qt::darkBlue);
  }
};

// How the bar is drawn: glass surfaces under a glass scope, or flat.
enum Look { flat = 0, glass = 1, flatOverBackdrop = 2, flatBlurred = 3 };

const char* lookName(int look) {
  switch (look) {
    case glass:
      return "glass";
    case flatOverBackdrop:
      return "flat over stripes, fill alone";
    case flatBlurred:
      return "flat over stripes, blurred";
    default:
      return "flat";
  }
}

struct TabBarScene {
  QQmlEngine engine;
  QQmlComponent glyph{&engine};
  QQuickWindow window;
  HalcyGlassScope scope;
  Stripes stripes;
  std::vector<std::unique_ptr<HalcyTabItem>> items;
  HalcyTabBar* bar;
  QElapsedTimer clock;

  explicit TabBarScene(int look) : bar(new HalcyTabBar) {
    const bool underGlass = look == Look::glass;
    // A glyph as an app gives one: text in the colour the bar hands down.
    glyph.setData(
        "import QtQuick\nText { width: 24; height: 24; text: \"\\u2709\"; font.pixelSize: 20; "
        "horizontalAlignment: Text.AlignHCenter; verticalAlignment: Text.AlignVCenter }",
        QUrl());
    QQmlEngine::setContextForObject(bar, engine.rootContext());
    window.resize(320, 120);
    window.setColor(Qt::white);
    scope.setParentItem(window.contentItem());
    scope.setSize({320, 120});
    if (look >= flatOverBackdrop) {
      stripes.setParentItem(&scope);
      stripes.setSize({320, 120});
    }
    if (look == flatBlurred) bar->setBackdrop(&stripes);
    if (underGlass) scope.setPainter(GlassBuiltInPainter().copyWith(HalcyGlassTier::flat, {}));
    std::vector<HalcyTabItem*> tabs;
    for (const char* label : {"Letters", "Library", "Me"}) {
      auto item = std::make_unique<HalcyTabItem>();
      item->setLabel(QString::fromLatin1(label));
      item->setIcon(&glyph);
      tabs.push_back(item.get());
      items.push_back(std::move(item));
    }
    bar->setTabs(tabs);
    bar->setParentItem(underGlass ? static_cast<QQuickItem*>(&scope) : window.contentItem());
    bar->setPosition({20, 29});
    QObject::connect(bar, &HalcyTabBar::changed, bar, [this](int i) { bar->setSelectedIndex(i); });
    // Grabbing a window that is not exposed yet renders it from a fresh scene graph each time.
    lyrette::bench::exposeWindow(window);
    window.grabWindow();
    clock.start();
  }
  ~TabBarScene() {
    delete bar;
    stripes.setParentItem(nullptr);
  }

  HalcyPointerEvent event(HalcyPointerPhase phase, QPointF position) const {
    HalcyPointerEvent e;
    e.phase = phase;
    e.pointer = HalcyTouchListener::kMousePointer;
    e.buttons = HalcyPressTracker::kPrimaryButton;
    e.position = position;
    e.timestamp = clock.nsecsElapsed() / 1000;
    return e;
  }

  void press() { bar->pressDown(event(HalcyPointerPhase::down, bar->tabCenter(0)), 0); }

  // One frame: the finger sweeps between the first and the last tab, then the clock ticks.
  void frame(int n) {
    const double from = bar->tabCenter(0).x();
    const double to = bar->tabCenter(2).x();
    const double x = from + (to - from) * (0.5 - 0.5 * std::cos(n * 0.05));
    bar->pressMove(event(HalcyPointerPhase::move, {x, 31}));
    HalcyFrameDriver::of(&window)->pulse();
  }

  const char* backend() {
    return window.rendererInterface()->graphicsApi() == QSGRendererInterface::Software
               ? "software scene graph"
               : "OpenGL";
  }
};

// The bar's own part of a frame: pointer step, clock tick, transform and glass frame.
void BM_TabBarDragTick(benchmark::State& state) {
  TabBarScene scene(static_cast<int>(state.range(0)));
  scene.press();
  int n = 0;
  for (auto _ : state) scene.frame(++n);
  state.SetLabel(std::string("per frame, ") + lookName(static_cast<int>(state.range(0))) +
                 " (tick only)");
}
BENCHMARK(BM_TabBarDragTick)->Arg(glass)->Arg(flat);

// The whole frame: tick, polish, the rows painted with the lens cut, sync and render, read back.
void BM_TabBarDragRendered(benchmark::State& state) {
  TabBarScene scene(static_cast<int>(state.range(0)));
  scene.press();
  int n = 0;
  for (auto _ : state) {
    scene.frame(++n);
    benchmark::DoNotOptimize(scene.window.grabWindow());
  }
  state.counters["face paints"] = scene.bar->face()->paints();
  state.counters["backdrop renders"] = scene.bar->chrome()->blur()->backdropRenders();
  state.counters["row renders"] = scene.bar->rowCut(false)->renders();
  state.SetLabel(std::string(lookName(static_cast<int>(state.range(0)))) +
                 ", per frame incl. render (" + scene.backend() + ")");
}
BENCHMARK(BM_TabBarDragRendered)->Arg(glass)->Arg(flat)->Arg(flatOverBackdrop)->Arg(flatBlurred);

// The same window with the bar at rest: what a rendered frame costs anyway.
void BM_TabBarAtRestRendered(benchmark::State& state) {
  TabBarScene scene(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(scene.window.grabWindow());
  state.counters["backdrop renders"] = scene.bar->chrome()->blur()->backdropRenders();
  state.SetLabel(std::string(lookName(static_cast<int>(state.range(0)))) +
                 " at rest, render and read back (" + scene.backend() + ")");
}
BENCHMARK(BM_TabBarAtRestRendered)->Arg(glass)->Arg(flat)->Arg(flatOverBackdrop)->Arg(flatBlurred);

}  // namespace
