// Frame cost of a tab bar's glass, its lens sliding, drawn by the liquid tier's views and by the
// flat host: the same frames, the same window, one host each, over a ground the liquid glass
// really refracts.

#include "halcy/glass/glass_scope.h"
#include "halcy/liquid/glass_plane.h"
#include "halcy/liquid_tier/liquid_tier_host.h"

#include <QPainter>
#include <QQuickPaintedItem>
#include <QQuickWindow>

#include <benchmark/benchmark.h>

#include <cmath>

using namespace halcy;

namespace {

HalcyGlassFrame tabBarFrame(double lensX) {
  auto surface = [](HalcyGlassKind kind, QRectF rect, double radius, QColor color) {
    HalcyGlassSurface s;
    s.kind = kind;
    s.shape = HalcyRoundedRect::fromRect(rect, radius);
    s.color = color;
    s.brightness = HalcyBrightness::dark;
    return s;
  };
  HalcyGlassSurface bar =
      surface(HalcyGlassKind::bar, {0, 0, 274, 62}, 31, QColor(30, 30, 32, 200));
  HalcyGlassSurface lens =
      surface(HalcyGlassKind::lens, {lensX, 4, 90, 54}, 27, QColor(255, 255, 255, 40));
  lens.lift = 0.6;
  lens.optics = HalcyGlassOptics{};
  return HalcyGlassFrame({bar, lens}, nullptr, {{0, 0, 91, 62}, {91, 0, 91, 62}, {182, 0, 92, 62}});
}

struct Ground : QQuickPaintedItem {
  void paint(QPainter* painter) override { painter->fillRect(boundingRect(), QColor(40, 60, 90)); }
};

struct TabBarScene {
  QQuickWindow window;
  // The ground the glass refracts, captured by the plane the bar sits in.
  Ground ground;
  GlassPlane plane;
  HalcyGlassScope scope;
  LiquidCapability capability{[](auto done) { done(std::nullopt); }};
  HalcyCounter frames;
  HalcyLiquidTierHost host;
  QQuickItem content;
  double lensX = 4;

  explicit TabBarScene(HalcyGlassTier tier) {
    window.resize(300, 80);
    window.setColor(Qt::darkGray);
    ground.setParentItem(window.contentItem());
    ground.setSize({300, 80});
    plane.setParentItem(window.contentItem());
    plane.setSize({300, 80});
    plane.setBackdrop(&ground);
    scope.setParentItem(&plane);
    scope.setSize({300, 80});
    scope.setPainter(GlassBuiltInPainter().copyWith(tier));
    capability.precache();
    host.setCapability(&capability);
    host.setParentItem(&scope);
    host.setSize({274, 62});
    host.setContent(&content);
    host.setFrames([this] { return tabBarFrame(lensX); }, &frames);
    window.show();
    window.grabWindow();
  }

  void frame(int n) {
    lensX = 4 + 90 * (1 + std::sin(n * 0.1));
    frames.bump();
    benchmark::DoNotOptimize(window.grabWindow());
  }
};

void run(benchmark::State& state, HalcyGlassTier tier) {
  TabBarScene scene(tier);
  int n = 0;
  for (auto _ : state) scene.frame(++n);
  state.SetLabel(tier == HalcyGlassTier::liquid ? "liquid views, per frame"
                                                : "flat host, per frame");
}

void BM_TabBarLensSlidingLiquid(benchmark::State& state) {
  run(state, HalcyGlassTier::liquid);
}
void BM_TabBarLensSlidingFlat(benchmark::State& state) {
  run(state, HalcyGlassTier::flat);
}
BENCHMARK(BM_TabBarLensSlidingFlat)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TabBarLensSlidingLiquid)->Unit(benchmark::kMicrosecond);

}  // namespace

// The halcy benchmarks' main (a Qt application on the offscreen platform): its file is compiled
// inside halcy_bench's batches, so it is taken in here rather than listed again.
#include "halcy_main.cpp"
