#pragma once

#include "halcy/glyphs/glyph_scale.h"
#include "halcy/liquid/glass_content_source.h"
#include "halcy/liquid_tier/liquid_composition.h"

#include <QMatrix4x4>
#include <QSizeF>
#include <QTransform>

#include <functional>
#include <optional>
#include <vector>

namespace halcy {

// A glyph run drawn into captured content, as the content's snapshot records it.
using HalcyGlassGlyphRecord = GlassGlyphRecord;

// One band of the copy inside a lens: the caps of a capsule are enlarged about their own
// centres, its straight middle only across the lens.
struct HalcyCopyBand {
  QRectF clip;
  QPointF anchor;
  double scaleX = 1;
  double scaleY = 1;
  bool operator==(const HalcyCopyBand&) const = default;
};

// One band for a lens without a straight part, three otherwise.
std::vector<HalcyCopyBand> halcyContentCopyBands(const HalcyGlassCopyFrame& frame);
// The content slots that overlap the lens (touching an edge is not overlapping); all of the
// painted area when the frame has none.
std::vector<QRectF> halcyContentCopySlots(const HalcyGlassCopyFrame& frame, QSizeF painted);
// One quad of the copy: where it lies in the copy, and the map from there back into the content.
struct HalcyCopyQuad {
  QRectF rect;
  QTransform toContent;
  bool operator==(const HalcyCopyQuad&) const = default;
};
// A slot's own scale within its band in place of the magnification about its centre (aligned
// glyphs), or none.
using HalcyCopySlotScale =
    std::function<std::optional<QTransform>(const QRectF& slot, const HalcyCopyBand& band)>;
// The copy as quads: per band and overlapping slot, the slot grown by its band and magnified
// about its centre, cut to the band and to the lens's bounds (its rounded edge is the drawing's).
std::vector<HalcyCopyQuad> halcyContentCopyQuads(const HalcyGlassCopyFrame& frame, QSizeF painted,
                                                 double magnification,
                                                 const HalcyCopySlotScale& slotScale = {});
// A scale of (sx, sy) about a point.
QTransform halcyScaleAbout(QPointF point, double sx, double sy);
// Aligned glyphs are placed only under a plain translate-and-scale screen transform.
bool halcyAlignedDrawingApplies(bool aligned, const QMatrix4x4& screen);
// The first aligned record whose centre lies in the slot (right and bottom edges excluded).
const HalcyGlassGlyphRecord* halcyAlignedGlyphIn(const std::vector<HalcyGlassGlyphRecord>& records,
                                                 const QRectF& slot);

struct HalcyGlyphMagnification {
  double magnification = 1;
  bool aligned = false;
};
// The magnification of the copy at a screen scale: snapped by the tracker while the scale
// moves, unless the content holds aligned glyphs. A scale that is not a positive number leaves
// the magnification as it is.
HalcyGlyphMagnification halcyGlyphMagnification(const HalcyGlassCopyFrame& frame,
                                                bool snapshotAligned, HalcyGlyphTracker& tracker,
                                                double screenScale, double devicePixelRatio);

// The canvas change of one slot holding aligned glyphs: a per-axis scale about the slot's
// centre that lands the glyphs on the tracker's grid, then a horizontal shift that puts the
// record's origin on a whole device pixel.
QTransform halcyAlignedSlotTransform(const QRectF& slot, const HalcyGlassGlyphRecord& record,
                                     const QMatrix4x4& screen, QPointF anchor, double magnification,
                                     double grow, double bandScaleX, double bandScaleY,
                                     double devicePixelRatio, HalcyGlyphTracker& tracker);

}  // namespace halcy
