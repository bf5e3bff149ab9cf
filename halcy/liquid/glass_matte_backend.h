#pragma once

// The matte renderer's GPU side on Qt Quick's scene graph: each render target is a scene-graph
// layer that renders one quad with the bundle's program into its texture, on the render thread,
// before the frame's own pass samples it.

#include "halcy/liquid/gpu_geometry_renderer.h"

#include <QHash>
#include <QMutex>
#include <QPointer>
#include <QSGMaterial>

#include <map>
#include <memory>

class QQuickWindow;
class QSGLayer;
class QSGRenderContext;
class QSGTexture;

namespace halcy {

// The programs of a loaded bundle: where each entry's pack is.
struct GlassBundlePrograms {
  QString vertex;
  QString fragments[5];  // by GlassMattePipeline
  const QString& fragment(GlassMattePipeline pipeline) const {
    return fragments[static_cast<int>(pipeline)];
  }
};

// Reads a bundle's six entries and reflects their uniform blocks; throws on a missing bundle or
// entry.
SharedGeometryResources loadGlassGeometryBundle(const QString& bundleKey);

class QsgGlassMatteBackend : public GlassMatteBackend {
 public:
  // A reference: asked for in every polish and frame, where a copy's count would cost atomics.
  static const std::shared_ptr<QsgGlassMatteBackend>& shared();

  GlassTargetTexturePtr createTarget(int width, int height) override;
  GlassFieldTexturePtr createFieldTexture(int width, int height) override;
  QSize viewCapacity() const override;
  // Qt does not tell the GUI thread the device's alignment; 256 bytes covers every backend.
  int uniformAlignment() const override { return 256; }
  qint64 frameStamp() const override { return _frames; }
  bool deferring() const override { return _building > 0; }
  void afterFrame(std::function<void()> callback) override;
  void everyFrame(std::function<void()> callback) override;
  void submit(GlassMattePass& pass) override;

  // A glass layer marks its polish as part of the frame being built.
  class FrameScope {
   public:
    FrameScope() { ++shared()->_building; }
    ~FrameScope() { --shared()->_building; }
  };
  // A window with glass sent a frame.
  void frameSent();

  // Render thread, at sync: the pass last submitted for a target, if any.
  std::optional<GlassMattePass> takePass(const GlassTargetTexture* target);

 private:
  int _building = 0;
  qint64 _frames = 0;
  std::vector<std::function<void()>> _perFrame;
  QMutex _mutex;
  std::map<const GlassTargetTexture*, GlassMattePass> _pending;
};

// The process's matte renderer factory over the scene graph, installed on first need unless
// another factory (a test's) is in place.
void ensureGpuGeometryRendererFactory();
// Hands every pass waiting in the process's deferred queue to the render side.
void flushGlassMattePasses();
// Once per frame of a window with glass, before any of its nodes looks for a pass (at the start
// of the scene graph's sync, the GUI thread blocked), every pass recorded in polish is handed
// over. Installs itself once per window.
void handOverGlassMattePassesEachFrame(QQuickWindow* window);

// Render thread: the textures of the targets one glass quad samples, rendered when a new pass
// came for them. Owned by the quad's node, so everything dies with the scene graph.
class GlassMatteTargets {
 public:
  GlassMatteTargets();
  ~GlassMatteTargets();
  // At sync: the texture of a target (made on first use), taking its new pass.
  QSGTexture* textureOf(const GlassTargetTexturePtr& target, QSGRenderContext* context);
  // Before the frame's own pass: renders every target that took a new pass; true when one did.
  bool render();
  // Forgets the textures of targets that are gone.
  void prune();

 private:
  struct Target;
  std::map<const GlassTargetTexture*, std::unique_ptr<Target>> _targets;
  std::map<const GlassFieldTexture*,
           std::pair<std::weak_ptr<GlassFieldTexture>, std::unique_ptr<QSGTexture>>>
      _fields;
};

}  // namespace halcy
