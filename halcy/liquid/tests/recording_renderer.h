#pragma once

// A matte renderer for tests of the encoder and the layer: the GPU side is the renderer's second
// part, so this one keeps each request and answers with the sizes the GPU renderer gives.

#include "halcy/liquid/geometry_encoder.h"

#include <memory>
#include <optional>
#include <vector>

namespace halcy::testing {

struct TestImage : GlassImage {
  QSize pixels;
  explicit TestImage(QSize size) : pixels(size) {}
  QSize size() const override { return pixels; }
  GlassImagePtr clone() const override { return std::make_shared<TestImage>(pixels); }
};

// Stands in for the GPU side: it keeps the request and answers with the sizes the GPU renderer
// gives.
struct RecordingRenderer : GpuGeometryRenderer {
  static inline int live = 0;
  RecordingRenderer() { ++live; }
  ~RecordingRenderer() override { --live; }
  std::optional<MatteRenderRequest> last;
  int renders = 0;
  MatteRenderResult render(const MatteRenderRequest& request) override {
    ++renders;
    last = request;
    auto up = [](int v) { return (v + 63) / 64 * 64; };
    return {up(request.width), up(request.height),
            std::make_shared<TestImage>(QSize(up(request.width), up(request.height))),
            up(request.width), up(request.height)};
  }
  GlassImagePtr materialImage() const override { return nullptr; }
  bool holdsOutput() const override { return renders > 0; }
  void releaseOutput() override {}
};

// Hands out recording renderers: a cached one at once when set, others when the test completes
// their creation (or at once unless deferred).
struct TestRendererFactory : GpuGeometryRendererFactory {
  std::shared_ptr<RecordingRenderer> cached;
  bool deferred = false;
  bool failing = false;
  int creations = 0;
  std::vector<Done> waiting;

  TestRendererFactory() { setInstance(this); }
  ~TestRendererFactory() override { setInstance(nullptr); }
  std::shared_ptr<GpuGeometryRenderer> tryCreateCached(const QString&) override { return cached; }
  void fromAsset(const QString&, Done done) override {
    ++creations;
    if (deferred) {
      waiting.push_back(std::move(done));
    } else {
      done(failing ? nullptr : std::make_shared<RecordingRenderer>());
    }
  }
};

}  // namespace halcy::testing
