#pragma once

#include "halcy/glass/glass_frame.h"
#include "halcy/lens/lens_appearances.h"
#include "halcy/lens/lens_motion.h"

#include <QColor>
#include <QSizeF>

#include <optional>
#include <vector>

namespace halcy {

// The channels of a and b mixed linearly, t clamped to 0..1.
QColor halcyMixColor(QColor a, QColor b, double t);

// The glass of a segmented control of the given size for one frame: the track as a plain fill
// and, with a selection shown, the lens as glass.
std::vector<HalcyGlassSurface> halcySegmentedSurfaces(
    const HalcySegmentedControlAppearance& appearance, HalcyBrightness brightness,
    const HalcyLensMotion& lens, QSizeF size, bool mirrored, bool enabled, bool selectionShown);

// The glass of a tab bar for one frame: the bar, carrying the touch glow, and the lens.
std::vector<HalcyGlassSurface> halcyTabBarSurfaces(const HalcyTabBarAppearance& appearance,
                                                   HalcyBrightness brightness,
                                                   const HalcyLensMotion& lens, double barWidth,
                                                   bool mirrored, bool hasItems,
                                                   std::optional<HalcyGlassGlow> glow);

}  // namespace halcy
