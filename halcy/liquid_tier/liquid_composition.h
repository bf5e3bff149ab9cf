#pragma once

#include "halcy/glass/glass_channel.h"
#include "halcy/glass/glass_frame.h"
#include "halcy/glass/glass_painter.h"
#include "halcy/liquid/liquid_settings.h"

#include <functional>
#include <optional>
#include <vector>

namespace halcy {

// Where a liquid layer takes its backdrop from: its own capture, the enclosing plane's shared
// one, or its own capture blurred (lifted floating surfaces).
enum class HalcyLiquidRead { own, plane, lifted };

// The views of a layer-mode frame on the liquid tier, in paint order.
enum class HalcyLiquidPiece { fill, separate, fused, platter, content, copy, glass };

struct HalcyLiquidEntry {
  HalcyLiquidPiece piece = HalcyLiquidPiece::fill;
  // Position in the parts list the piece reads (fills, bodies or floating); -1 otherwise.
  int index = -1;
  HalcyKeepKey keepKey;
  // Keeps the stack's children matched across rebuilds: the separate layer and the first body
  // share "body", which only one of them carries at a time.
  HalcyKeepKey viewKey;
  HalcyLiquidRead read = HalcyLiquidRead::plane;
  // Lifted glass: the backdrop shrink's rim, fixed at build.
  double rim = 0;
  bool operator==(const HalcyLiquidEntry&) const = default;
};

// What a layer-mode build fixes from the frame it starts with. Selectors re-read positions in
// each new frame's parts; the host rebuilds before part counts, platter or lift flags change.
struct HalcyLiquidComposition {
  bool chrome = false;
  bool bar = false;
  // Positions in the floating list of lenses lifted above 0.005.
  std::vector<int> lenses;
  // Content captured for lens copies (and clipped under the lenses).
  bool capture = false;
  std::vector<HalcyLiquidEntry> entries;

  std::vector<HalcyLiquidEntry> piecesOf(HalcyLiquidPiece piece) const;
};

// The parts of the liquid tier.
const HalcyGlassLayerParts& halcyLiquidParts(const HalcyGlassFrame& frame);
HalcyLiquidComposition halcyLiquidComposition(const HalcyGlassFrame& frame, bool contentPresent);
// Surface and body modes read their own backdrop under chrome.
HalcyLiquidRead halcyLiquidReadFor(const std::vector<HalcyGlassSurface>& surfaces);

// The lens rectangles of a frame at the composition's lens positions.
std::vector<HalcyRoundedRect> halcyLiquidLenses(const HalcyGlassFrame& frame,
                                                const std::vector<int>& lenses);
// The backdrop shrink of a lifted floating surface: its optics' growth times its lift.
double halcyLiquidShrinkOf(const HalcyGlassSurface& surface, bool barPresent);
// A layer's settings: its first surface's, with the backdrop shrink and rim on top when the
// shrink is not 0. None without surfaces.
LiquidGlassSettings halcyLiquidLayerSettings(const GlassBuiltInPainter& painter,
                                             const std::vector<HalcyGlassSurface>& surfaces,
                                             std::optional<double> shrink, double rim);

// What the copy inside a lifted lens needs of a frame.
struct HalcyGlassCopyFrame {
  HalcyGlassSurface surface;
  std::vector<QRectF> contentSlots;
  double magnification = 1;
  double grow = 1;
  QPointF shrink;
  bool operator==(const HalcyGlassCopyFrame&) const = default;
};

// The enlargement that undoes a backdrop shrink by the fraction x, faded in with glassness and
// opacity.
double halcyBackdropScale(const HalcyGlassSurface& surface, double x);
// Half the straight part of the longer side scaled by x: from a capsule's centre to one cap's.
QPointF halcyShrinkAxis(const QRectF& rect, double x);
HalcyGlassCopyFrame halcyGlassCopyFrame(const HalcyGlassFrame& frame, int floatingIndex,
                                        bool barPresent);

}  // namespace halcy
