#include "halcy/liquid_tier/content_copy_geometry.h"

#include <algorithm>
#include <cmath>

namespace halcy {

namespace {

// Not-a-number scales would reach the canvas; they count as not positive.
bool positive(double value) {
  return std::isfinite(value) && value > 0;
}

}  // namespace

std::vector<HalcyCopyBand> halcyContentCopyBands(const HalcyGlassCopyFrame& frame) {
  const QRectF lens = frame.surface.bounds();
  const QPointF centre = lens.center();
  const QPointF o = frame.shrink;
  const QPointF a = centre - o;
  const QPointF b = centre + o;
  const double g = frame.grow;
  const double margin = std::max(lens.width(), lens.height()) * g;
  const QRectF region = lens.adjusted(-margin, -margin, margin, margin);
  if (o.isNull()) return {{region, centre, g, g}};
  const double middleX = o.x() != 0 ? 1 : g;
  const double middleY = o.y() != 0 ? 1 : g;
  if (o.y() != 0) {
    return {
        {QRectF(QPointF(region.left(), region.top()), QPointF(region.right(), a.y())), a, g, g},
        {QRectF(QPointF(region.left(), a.y()), QPointF(region.right(), b.y())), centre, middleX,
         middleY},
        {QRectF(QPointF(region.left(), b.y()), QPointF(region.right(), region.bottom())), b, g, g}};
  }
  return {
      {QRectF(QPointF(region.left(), region.top()), QPointF(a.x(), region.bottom())), a, g, g},
      {QRectF(QPointF(a.x(), region.top()), QPointF(b.x(), region.bottom())), centre, middleX,
       middleY},
      {QRectF(QPointF(b.x(), region.top()), QPointF(region.right(), region.bottom())), b, g, g}};
}

std::vector<QRectF> halcyContentCopySlots(const HalcyGlassCopyFrame& frame, QSizeF painted) {
  const QRectF lens = frame.surface.bounds();
  std::vector<QRectF> slots = frame.contentSlots;
  if (slots.empty()) slots.push_back(QRectF(QPointF(0, 0), painted));
  std::erase_if(slots, [&lens](const QRectF& slot) {
    return !(slot.right() > lens.left() && slot.left() < lens.right() &&
             slot.bottom() > lens.top() && slot.top() < lens.bottom());
  });
  return slots;
}

std::vector<HalcyCopyQuad> halcyContentCopyQuads(const HalcyGlassCopyFrame& frame, QSizeF painted,
                                                 double magnification,
                                                 const HalcyCopySlotScale& slotScale) {
  const QRectF lens = frame.surface.bounds();
  const std::vector<QRectF> slots = halcyContentCopySlots(frame, painted);
  std::vector<HalcyCopyQuad> quads;
  for (const HalcyCopyBand& band : halcyContentCopyBands(frame)) {
    const QTransform grown = halcyScaleAbout(band.anchor, band.scaleX, band.scaleY);
    for (const QRectF& slot : slots) {
      // The slot is clipped in the band's grown coordinates, then magnified within them.
      const QRectF rect = band.clip.intersected(grown.mapRect(slot)).intersected(lens);
      if (rect.isEmpty()) continue;
      bool invertible = false;
      std::optional<QTransform> own = slotScale ? slotScale(slot, band) : std::nullopt;
      const QTransform toCopy =
          own.value_or(halcyScaleAbout(slot.center(), magnification, magnification)) * grown;
      const QTransform toContent = toCopy.inverted(&invertible);
      if (invertible) quads.push_back({rect, toContent});
    }
  }
  return quads;
}

QTransform halcyScaleAbout(QPointF point, double sx, double sy) {
  return QTransform(sx, 0, 0, sy, point.x() * (1 - sx), point.y() * (1 - sy));
}

bool halcyAlignedDrawingApplies(bool aligned, const QMatrix4x4& screen) {
  const float* m = screen.constData();  // column-major
  return aligned && m[1] == 0 && m[3] == 0 && m[4] == 0 && m[7] == 0 && m[0] > 0 && m[5] > 0;
}

const HalcyGlassGlyphRecord* halcyAlignedGlyphIn(const std::vector<HalcyGlassGlyphRecord>& records,
                                                 const QRectF& slot) {
  for (const HalcyGlassGlyphRecord& record : records) {
    if (!record.aligned) continue;
    const QPointF p =
        record.transform.map(QPointF(record.size.width() / 2, record.size.height() / 2));
    if (slot.left() <= p.x() && p.x() < slot.right() && slot.top() <= p.y() &&
        p.y() < slot.bottom()) {
      return &record;
    }
  }
  return nullptr;
}

HalcyGlyphMagnification halcyGlyphMagnification(const HalcyGlassCopyFrame& frame,
                                                bool snapshotAligned, HalcyGlyphTracker& tracker,
                                                double screenScale, double devicePixelRatio) {
  double m = frame.magnification;
  const double x = screenScale * devicePixelRatio * frame.grow;
  if (!positive(x)) return {m, false};
  HalcyGlyphObservation observation;
  observation.rasterPossible = false;
  observation.scale = x * m;
  const HalcyGlyphMode mode = tracker.observe(observation, !snapshotAligned);
  if (snapshotAligned) return {m, true};
  if (mode != HalcyGlyphMode::live) m = tracker.snap(x * m, devicePixelRatio) / x;
  return {m, false};
}

QTransform halcyAlignedSlotTransform(const QRectF& slot, const HalcyGlassGlyphRecord& record,
                                     const QMatrix4x4& screen, QPointF anchor, double magnification,
                                     double grow, double bandScaleX, double bandScaleY,
                                     double devicePixelRatio, HalcyGlyphTracker& tracker) {
  const float* m = screen.constData();
  const float* g = record.transform.constData();
  const double w = m[15];
  const double d = devicePixelRatio;
  const double ax = m[0] / w * d;
  const double ay = m[5] / w * d;
  const QPointF c = slot.center();
  const double fx = ax * bandScaleX * g[0];
  const double fy = ay * bandScaleY * g[5];
  if (!positive(fx) || !positive(fy)) return halcyScaleAbout(c, magnification, magnification);
  const double base = std::sqrt(g[0] * ax * ay * g[5]) * grow;
  const double target = tracker.snap(magnification * base, d);
  const double perOctave = tracker.perOctave();
  // A whole number of grid steps from the base; a quotient that is not positive stays as is.
  const auto quantised = [perOctave](double ratio) {
    if (!(ratio > 0)) return ratio;
    return std::exp2(std::round(std::log2(ratio) * perOctave) / perOctave);
  };
  const double qx = quantised(fx / base);
  const double qy = quantised(fy / base);
  const double kx = qx * target / fx;
  const double ky = qy * target / fy;
  const double ox =
      ax * (bandScaleX * ((g[12] / g[15] - c.x()) * kx + c.x() - anchor.x()) + anchor.x()) +
      m[12] / w * d;
  QTransform transform = halcyScaleAbout(c, kx, ky);
  // The shift is in the scaled canvas's units: device pixels over the scale in force.
  transform.translate((std::round(ox) - ox) / (ax * bandScaleX * kx), 0);
  return transform;
}

}  // namespace halcy
