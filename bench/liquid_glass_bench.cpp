// Encoding a frame of liquid glass shapes on the CPU.

#include "halcy/liquid/geometry_encoder.h"
#include "halcy/liquid/superellipse_parameters.h"

#include <benchmark/benchmark.h>

using namespace halcy;

namespace {

// Answers a matte request with its sizes rounded up, as the GPU renderer does.
struct SizingRenderer : GpuGeometryRenderer {
  MatteRenderResult render(const MatteRenderRequest& request) override {
    auto up = [](int v) { return (v + 63) / 64 * 64; };
    return {up(request.width), up(request.height), nullptr, up(request.width), up(request.height)};
  }
  GlassImagePtr materialImage() const override { return nullptr; }
  bool holdsOutput() const override { return true; }
  void releaseOutput() override {}
};

struct BenchLayer : GlassEncoderLayer {
  LiquidGlassSettings glass = LiquidGlassSettings::toolbarLight();
  LiquidGlassAppearance appearance =
      LiquidGlassAppearance::regular(HalcyBrightness::light, QColor(255, 255, 255, 40));
  LiquidField noField;
  SizingRenderer renderer;
  double devicePixelRatio() const override { return 2; }
  const LiquidGlassSettings& settings() const override { return glass; }
  const LiquidGlassAppearance& defaultAppearance() const override { return appearance; }
  const LiquidField& field() const override { return noField; }
  GpuGeometryRenderer* gpuGeometryRenderer() const override {
    return const_cast<SizingRenderer*>(&renderer);
  }
  QPointF rasterPhaseShift(const GlassFrameEntry&, const GlassRasterGrid&) const override {
    return {};
  }
  bool analyticShadersReady(bool) override { return true; }
  void materialShortSideChanged() override {}
  void markPassInputsChanged() override {}
};

std::vector<GlassFrameEntry> frameOf(int shapes, const LiquidGlassAppearance& appearance) {
  std::vector<GlassFrameEntry> entries;
  for (int i = 0; i < shapes; ++i) {
    auto cache = std::make_shared<GeometryCache>();
    const auto shape =
        i % 2 ? LiquidShape::roundedSuperellipse(14, 14) : LiquidShape::roundedSuperellipse(10, 22);
    cache->shapes.emplace_back(appearance, &entries, shape, QRectF(0, 0, 56, 44));
    QMatrix4x4 at;
    at.translate(12 + (i % 8) * 60, 10 + (i / 8) * 50);
    entries.push_back({&entries, cache, at});
  }
  return entries;
}

void encodeFrame(benchmark::State& state, bool analytic) {
  BenchLayer layer;
  GlassGeometryEncoder encoder(layer);
  const int count = static_cast<int>(state.range(0));
  const auto entries = frameOf(count, layer.appearance);
  QRectF bounds;
  for (const auto& e : entries) bounds |= e.transform.mapRect(e.cache->bounds);
  for (auto _ : state) {
    const GlassGeometry geometry =
        encoder.encode(entries, bounds, {.resting = !analytic}, QMatrix4x4());
    benchmark::DoNotOptimize(geometry.bounds);
  }
}

void BM_EncodeAnalyticFrame(benchmark::State& state) {
  encodeFrame(state, true);
}
void BM_EncodeMatteFrame(benchmark::State& state) {
  encodeFrame(state, false);
}

void BM_SuperellipseParameters(benchmark::State& state) {
  double radius = 4;
  for (auto _ : state) {
    benchmark::DoNotOptimize(roundedSuperellipsePairParameters(QSizeF(120, 44), radius, 22, 2));
    radius = radius > 20 ? 4 : radius + 0.25;
  }
}

}  // namespace

BENCHMARK(BM_EncodeAnalyticFrame)->Arg(2)->Arg(8);
BENCHMARK(BM_EncodeMatteFrame)->Arg(8)->Arg(32);
BENCHMARK(BM_SuperellipseParameters);
