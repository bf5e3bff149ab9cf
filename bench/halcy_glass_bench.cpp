// Frame cost of 50 flat glass surfaces with one touch glow moving across them. Run on the
// software scene graph as it is, and on OpenGL under the gpu wrapper:
//   scripts/test-gpu.sh build/bench/halcy_bench --benchmark_filter=Glass

#include "halcy/glass/glass_layer.h"
#include "halcy/glass/glass_scope.h"

#include <QQuickWindow>
#include <QSGRendererInterface>

#include <benchmark/benchmark.h>

#include <cmath>

using namespace halcy;

namespace {

class Layer final : public HalcyGlassLayer {
 public:
  using HalcyGlassLayer::updatePolish;
};

struct GlassScene {
  QQuickWindow window;
  HalcyGlassScope scope;
  HalcyCounter frames;
  HalcyCounter glows;
  Layer layer;
  std::vector<HalcyGlassSurface> surfaces;

  explicit GlassScene(int count = 50) {
    window.resize(800, 600);
    window.setColor(Qt::darkGray);
    scope.setParentItem(window.contentItem());
    scope.setSize({800, 600});
    scope.setPainter(GlassBuiltInPainter().copyWith(
        HalcyGlassTier::flat,
        HalcySurfaceBorders().copyWith(
            {{HalcyGlassKind::button,
              HalcyBorderSide{QColor(255, 255, 255, 60), 1, HalcyBorderStyle::solid, 0}}})));
    for (int i = 0; i < count; ++i) {
      HalcyGlassSurface surface;
      surface.kind = HalcyGlassKind::button;
      surface.shape =
          HalcyRoundedRect::fromRect({20.0 + (i % 10) * 76, 40.0 + (i / 10) * 100, 64, 44}, 22);
      surface.color = QColor(44, 44, 46, 184);
      surface.brightness = HalcyBrightness::dark;
      surfaces.push_back(surface);
    }
    layer.setParentItem(&scope);
    layer.setSize({800, 600});
    layer.setBuilder([this] { return surfaces; }, &frames, &glows);
    window.show();
    window.grabWindow();
  }

  // The glow of surface 22 follows a finger moving in a circle.
  void moveGlow(int frame) {
    if (surfaces.size() <= 22) return;
    HalcyGlassSurface& lit = surfaces[22];
    const QPointF centre = lit.bounds().center();
    lit.glow = HalcyGlassGlow{
        0.05, centre + QPointF(std::cos(frame * 0.2), std::sin(frame * 0.2)) * 16, 52.8, 1.14};
    glows.bump();
  }
};

// The host's part: build the frame, push it, find the one piece that changed.
void BM_GlassFiftySurfacesGlowMovingHost(benchmark::State& state) {
  GlassScene scene;
  int frame = 0;
  for (auto _ : state) {
    scene.moveGlow(++frame);
    scene.layer.updatePolish();
  }
  state.SetLabel("per frame: 50 surfaces, one glow moving (host only)");
}
BENCHMARK(BM_GlassFiftySurfacesGlowMovingHost);

// The whole frame: polish, sync and render, read back from an 800x600 window.
void BM_GlassFiftySurfacesGlowMovingRendered(benchmark::State& state) {
  GlassScene scene;
  int frame = 0;
  for (auto _ : state) {
    scene.moveGlow(++frame);
    benchmark::DoNotOptimize(scene.window.grabWindow());
  }
  const bool software =
      scene.window.rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
  state.SetLabel(software ? "per frame incl. render (software scene graph)"
                          : "per frame incl. render (OpenGL)");
}
BENCHMARK(BM_GlassFiftySurfacesGlowMovingRendered);

// The same window without glass: what a rendered frame costs on this backend anyway.
void BM_GlassNoSurfacesRendered(benchmark::State& state) {
  GlassScene scene(0);
  for (auto _ : state) benchmark::DoNotOptimize(scene.window.grabWindow());
  state.SetLabel("per frame: the empty window, render and read back");
}
BENCHMARK(BM_GlassNoSurfacesRendered);

// Nothing moves: a re-pushed equal frame costs the build and the comparison, no repaint.
void BM_GlassFiftySurfacesStill(benchmark::State& state) {
  GlassScene scene;
  for (auto _ : state) {
    scene.frames.bump();
    scene.layer.updatePolish();
  }
  state.SetLabel("per frame: 50 unchanged surfaces");
}
BENCHMARK(BM_GlassFiftySurfacesStill);

}  // namespace
