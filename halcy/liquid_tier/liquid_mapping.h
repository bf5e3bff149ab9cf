#pragma once

#include "halcy/glass/glass_frame.h"
#include "halcy/glass/glass_painter.h"
#include "halcy/liquid/liquid_appearance.h"
#include "halcy/liquid/liquid_glass.h"
#include "halcy/liquid/liquid_settings.h"
#include "halcy/liquid/liquid_shape.h"

#include <optional>
#include <vector>

namespace halcy {

// What a glass surface asks for, in the liquid renderer's terms. Every function here depends on
// its arguments only; the painter is passed along for symmetry with the flat tier and not read.

// Floating kinds take no colour of their own: their look comes from optics and settings.
LiquidGlassAppearance halcyLiquidAppearance(const GlassBuiltInPainter& painter,
                                            const HalcyGlassSurface& surface);
// The material's preset; the regular one is the same in both brightnesses.
LiquidGlassSettings halcyLiquidPreset(const GlassBuiltInPainter& painter,
                                      const HalcyGlassSurface& surface);
// The preset adjusted for blur, optics and lift. Backdrop shrink is the layer's, not this.
LiquidGlassSettings halcyLiquidSettings(const GlassBuiltInPainter& painter,
                                        const HalcyGlassSurface& surface);
// The outline of a local rounded rect: an oval, a rounded rectangle (exact) or a superellipse.
// Corners are taken as symmetric left to right.
LiquidShape halcyLiquidShape(const HalcyRoundedRect& local, bool exact);
// The frame a glass shape follows: fades in with glassness and out with opacity.
LiquidGlassShapeFrame halcyLiquidShapeFrame(const GlassBuiltInPainter& painter,
                                            const HalcyGlassSurface& surface, bool exact,
                                            bool withShadows);
std::vector<HalcyBoxShadow> halcyLiquidShadows(const HalcyGlassSurface& surface);
// The first lit glow of the list; one glow per layer.
std::optional<LiquidGlassGlow> halcyLiquidGlowOf(const std::vector<HalcyGlassSurface>& surfaces);
// The surface moved into its own coordinates, its glow with it.
HalcyGlassSurface halcyLocalSurface(const HalcyGlassSurface& surface);

}  // namespace halcy
