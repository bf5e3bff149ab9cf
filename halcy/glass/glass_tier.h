#pragma once

#include "halcy/glass/glass_frame.h"
#include "halcy/live/listenable.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace halcy {

struct GlassBuiltInPainter;

// What the tier choice asks of the graphics stack. Asking about mipmapped framebuffers may
// throw; the device probe then answers unknown.
struct HalcyGlassPlatform {
  std::function<bool()> shaderBackend = [] { return false; };
  std::function<bool()> mipmappedFramebuffers = [] { return false; };
  // Whether the liquid renderer runs, installed by the program that links it; none means this
  // build has no liquid renderer.
  std::function<void(std::function<void(std::optional<QString> failure)> done)> liquidProbe;
  // Draws liquid glass's pipelines once, off screen, with the renderer the probe loaded; none
  // means nothing to warm.
  std::function<void(std::function<void(std::optional<QString> failure)> done)> warmPipelines;
  // Whether the scene graph draws on a software rasteriser (llvmpipe, lavapipe); none means no.
  std::function<bool()> softwareRasteriser;
};

// Whether liquid glass can run: false until its probe succeeds, then true for good.
class LiquidCapability final : public HalcyNotifier, public HalcyValueListenable<bool> {
 public:
  // The probe calls done once; a failure text means liquid glass cannot run.
  using Probe = std::function<void(std::function<void(std::optional<QString> failure)> done)>;

  explicit LiquidCapability(Probe probe) : _probe(std::move(probe)) {}

  bool value() const override { return _available; }
  // Runs the probe at most once; whenDone runs once it has finished, failed or not.
  void precache(std::function<void()> whenDone = {});
  bool isResolved() const { return _resolved; }
  const std::optional<QString>& failureReason() const { return _failure; }

 private:
  void resolve(std::optional<QString> failure);

  Probe _probe;
  bool _started = false;
  bool _resolved = false;
  bool _available = false;
  std::optional<QString> _failure;
  std::vector<std::function<void()>> _waiting;
};

// Waits for preparation work at most `budget`: done runs once, when the work finishes or the
// budget is spent, whichever comes first. A failure is reported at info level, also when it
// comes after the budget.
using HalcyGlassWork =
    std::function<void(std::function<void(std::optional<QString> failure)> finished)>;
void halcyWithinBudget(HalcyGlassWork work, std::function<void()> done, int budgetMs = 1000);

// Liquid glass loaded and warmed within the one-second budget: the capability's probe, then (once
// per process, only on a capable device once the capability holds) the pipeline warm-up. done
// runs once, when both have finished or the second has passed.
void halcyPrecacheLiquidGlass(std::function<void()> done);
// The first scope that may choose liquid glass loads it, once per process: without the shader
// backend nothing happens; while the capability is not yet true, the load above starts. The
// app's first frame is not held back for it: the probe asks the window after its first frame
// and the warm-up draws while the window rests, which costs a start less than waiting would.
void halcyLoadGlass();

// The process-wide platform answers (no shader backend until the items install theirs).
HalcyGlassPlatform& halcyGlassPlatform();
// The process-wide capability, made on first use with the probe below.
LiquidCapability& halcyLiquidCapability();
// Fails without the shader backend; with it, asks the platform's liquid probe (and fails
// without one).
LiquidCapability::Probe halcyLiquidCapabilityProbe(const HalcyGlassPlatform& platform);
HalcyGlassDeviceClass halcyProbeGlassDeviceClass(const HalcyGlassPlatform& platform,
                                                 bool capability);
// Starts the process-wide probe if needed and gives its current answer.
bool halcyLiquidGlassAvailable();

// The adaptive choice for a device: skia is always flat, a fixed flat stays flat, and liquid
// holds on capable devices and those whose GPU could not be asked.
HalcyGlassTier halcyGlassTierFor(HalcyGlassDeviceClass deviceClass, HalcyGlassTier tier);
// What an adaptive scope hands down: the fixed tier, else the device's choice for the
// painter's effective tier; liquid only while liquid glass is available.
HalcyGlassTier halcyAdaptiveGlassTier(std::optional<HalcyGlassTier> fixedTier,
                                      HalcyGlassDeviceClass deviceClass,
                                      HalcyGlassTier effectiveTier, bool liquidAvailable);
// Whether an adaptive scope still waits for the capability.
bool halcyGlassResolving(HalcyGlassDeviceClass deviceClass, bool capability);

// Tier questions about a painter that may be absent.
bool halcyGlassLightsGlow(const GlassBuiltInPainter* painter);
bool halcyGlassShadesOutlines(const GlassBuiltInPainter* painter);
bool halcyGlassKeepsContentLive(const GlassBuiltInPainter* painter);

}  // namespace halcy
