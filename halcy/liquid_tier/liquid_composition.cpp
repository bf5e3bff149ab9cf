#include "halcy/liquid_tier/liquid_composition.h"

#include "halcy/liquid_tier/liquid_mapping.h"

#include <algorithm>

namespace halcy {

namespace {

bool chromeKind(HalcyGlassKind kind) {
  return kind == HalcyGlassKind::bar || kind == HalcyGlassKind::menu;
}

HalcyKeepKey key(const char* name, int index = -1) {
  return {name, index};
}

}  // namespace

std::vector<HalcyLiquidEntry> HalcyLiquidComposition::piecesOf(HalcyLiquidPiece piece) const {
  std::vector<HalcyLiquidEntry> found;
  std::copy_if(entries.begin(), entries.end(), std::back_inserter(found),
               [piece](const HalcyLiquidEntry& entry) { return entry.piece == piece; });
  return found;
}

const HalcyGlassLayerParts& halcyLiquidParts(const HalcyGlassFrame& frame) {
  return frame.partsFor(HalcyGlassTier::liquid);
}

HalcyLiquidRead halcyLiquidReadFor(const std::vector<HalcyGlassSurface>& surfaces) {
  const bool chrome = std::any_of(surfaces.begin(), surfaces.end(),
                                  [](const auto& surface) { return chromeKind(surface.kind); });
  return chrome ? HalcyLiquidRead::own : HalcyLiquidRead::plane;
}

HalcyLiquidComposition halcyLiquidComposition(const HalcyGlassFrame& frame, bool contentPresent) {
  const HalcyGlassLayerParts& parts = halcyLiquidParts(frame);
  const std::vector<HalcyGlassSurface> body = parts.body();
  HalcyLiquidComposition composition;
  composition.chrome = halcyLiquidReadFor(body) == HalcyLiquidRead::own;
  composition.bar = std::any_of(body.begin(), body.end(), [](const auto& surface) {
    return surface.kind == HalcyGlassKind::bar;
  });
  for (int i = 0; i < static_cast<int>(parts.floating.size()); ++i) {
    const HalcyGlassSurface& surface = parts.floating[i];
    if (surface.kind == HalcyGlassKind::lens && surface.lift > 0.005) {
      composition.lenses.push_back(i);
    }
  }
  composition.capture = contentPresent && !composition.lenses.empty();

  auto& entries = composition.entries;
  for (int i = 0; i < static_cast<int>(parts.fills.size()); ++i) {
    entries.push_back({HalcyLiquidPiece::fill, i, key("fill", i), key("fill", i)});
  }
  if (!parts.surfaces.empty()) {
    entries.push_back({HalcyLiquidPiece::separate, -1, key("separate"),
                       key(parts.bodies.empty() ? "body" : "separate"),
                       composition.chrome ? HalcyLiquidRead::own : HalcyLiquidRead::plane});
  }
  for (int c = 0; c < static_cast<int>(parts.bodies.size()); ++c) {
    entries.push_back({HalcyLiquidPiece::fused, c, key("fused", c),
                       c == 0 ? key("body") : key("fused", c),
                       halcyLiquidReadFor(parts.bodies[c].surfaces)});
  }
  for (int i = 0; i < static_cast<int>(parts.floating.size()); ++i) {
    if (GlassBuiltInPainter::glassness(parts.floating[i]) < 1) {
      entries.push_back({HalcyLiquidPiece::platter, i, key("platter", i), key("platter", i)});
    }
  }
  if (contentPresent) {
    entries.push_back({HalcyLiquidPiece::content, -1, key("content"), key("content")});
  }
  for (int j = 0; j < static_cast<int>(parts.floating.size()); ++j) {
    const HalcyGlassSurface& surface = parts.floating[j];
    if (!(surface.lift > 0.005)) continue;
    if (contentPresent && surface.kind == HalcyGlassKind::lens) {
      entries.push_back({HalcyLiquidPiece::copy, j, key("copy", j), key("copy", j)});
    }
    const HalcyLiftedOptics optics =
        GlassBuiltInPainter::liftedOptics(surface.kind, composition.bar);
    entries.push_back({HalcyLiquidPiece::glass, j, key("glass", j), key("glass", j),
                       HalcyLiquidRead::lifted, optics.shrink});
  }
  return composition;
}

std::vector<HalcyRoundedRect> halcyLiquidLenses(const HalcyGlassFrame& frame,
                                                const std::vector<int>& lenses) {
  const auto& floating = halcyLiquidParts(frame).floating;
  std::vector<HalcyRoundedRect> shapes;
  shapes.reserve(lenses.size());
  for (int at : lenses) {
    // A frame of another structure may be read once before its views are rebuilt.
    if (at >= 0 && at < static_cast<int>(floating.size())) shapes.push_back(floating[at].shape);
  }
  return shapes;
}

double halcyLiquidShrinkOf(const HalcyGlassSurface& surface, bool barPresent) {
  // HalcyLiftedOptics::grow is the backdrop growth, the fraction the backdrop shrinks by.
  return GlassBuiltInPainter::liftedOptics(surface.kind, barPresent).grow *
         std::clamp(surface.lift, 0.0, 1.0);
}

LiquidGlassSettings halcyLiquidLayerSettings(const GlassBuiltInPainter& painter,
                                             const std::vector<HalcyGlassSurface>& surfaces,
                                             std::optional<double> shrink, double rim) {
  if (surfaces.empty()) return halcyLiquidPreset(painter, HalcyGlassSurface{});
  LiquidGlassSettings settings = halcyLiquidSettings(painter, surfaces.front());
  if (shrink && *shrink != 0) {
    LiquidGlassSettings::Changes changes;
    changes.backdropShrink = *shrink;
    changes.backdropShrinkRim = rim;
    settings = settings.copyWith(changes);
  }
  return settings;
}

double halcyBackdropScale(const HalcyGlassSurface& surface, double x) {
  return 1 + (1 / (1 - x) - 1) * GlassBuiltInPainter::glassness(surface) *
                 std::clamp(surface.opacity, 0.0, 1.0);
}

QPointF halcyShrinkAxis(const QRectF& rect, double x) {
  const double longest = std::max(rect.width(), rect.height());
  const double shortest = std::min(rect.width(), rect.height());
  const double a = x * (longest - shortest) / 2;
  return rect.width() >= rect.height() ? QPointF(a, 0) : QPointF(0, a);
}

HalcyGlassCopyFrame halcyGlassCopyFrame(const HalcyGlassFrame& frame, int floatingIndex,
                                        bool barPresent) {
  const auto& floating = halcyLiquidParts(frame).floating;
  if (floatingIndex < 0 || floatingIndex >= static_cast<int>(floating.size())) return {};
  const HalcyGlassSurface& surface = floating[floatingIndex];
  const HalcyLiftedOptics optics = GlassBuiltInPainter::liftedOptics(surface.kind, barPresent);
  const double lift = std::clamp(surface.lift, 0.0, 1.0);
  HalcyGlassCopyFrame copy;
  copy.surface = surface;
  copy.contentSlots = frame.contentSlots();
  copy.magnification = 1 + optics.magnification * lift;
  copy.grow = halcyBackdropScale(surface, optics.grow * lift);
  copy.shrink = halcyShrinkAxis(surface.bounds(), optics.shrink);
  return copy;
}

}  // namespace halcy
