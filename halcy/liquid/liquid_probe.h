#pragma once

#include "halcy/glass/glass_tier.h"
#include "halcy/liquid/geometry_encoder.h"
#include "halcy/liquid/shader_variants.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QQuickWindow;

namespace halcy {

// The programs liquid glass draws with: the final pass's vertex stage and its 19 variants.
QStringList liquidGlassProgramKeys();
// Why the program under a key cannot serve the final pass (missing, unreadable, the wrong stage
// or a uniform block or sampler the layout needs is absent), or none.
std::optional<QString> liquidGlassProgramFault(const QString& key);

// Whether liquid glass can run in the window: it fails at once on a scene graph that is not
// GPU-accelerated, then checks every program and makes (and disposes) a matte renderer from the
// bundle. It answers at once and is never retried (the capability runs it once).
LiquidCapability::Probe liquidGlassProbe(QQuickWindow* window,
                                         QStringList keys = liquidGlassProgramKeys(),
                                         QString bundleKey = ShaderKeys::gpuGeometryShaderBundle());

// When a warm-up goes on to its next programs: it calls `next` once the window may take them.
using HalcyWarmPace = std::function<void(std::function<void()> next)>;

// Draws every pipeline of liquid glass once in the window, off its visible area, a few programs
// per frame, so that the first frame with glass pays for none of them: the final-pass programs,
// both into the window and into a half-float texture as glass on the window's pixel grid draws
// them, and the matte renderer's five pipelines through three small renders. The renderer is
// disposed afterwards. Wrap it in halcyWithinBudget: the first frame waits at most a second, the
// rest of the warm-up goes on behind it. Paced, it draws one pipeline each time pace lets it
// (the first too), so that a frame compiles one at most; without, kWarmProgramsPerFrame programs
// each frame.
HalcyGlassWork halcyWarmLiquidPipelines(QQuickWindow* window,
                                        std::shared_ptr<GpuGeometryRenderer> renderer,
                                        HalcyWarmPace pace = {});
// Programs a warm-up draws per frame: llvmpipe compiles each for a good part of a second.
constexpr int kWarmProgramsPerFrame = 3;

}  // namespace halcy
