/*
 * Works out the geometry and timing a menu fuses with: blob rects and sizes, a preview's fitted
 * size, and the fusion radius, the strongest value among the turns still kept.
 */
#include "halcy/menu_layer/menu_fusion.h"

#include <algorithm>

namespace halcy {

QRectF HalcyMenuBlob::localRect() const {
  QRectF r(QPointF(0, 0), size);
  r.moveCenter(rect.center());
  return r;
}

QSizeF HalcyMenuAttachment::blobSize(QSizeF size, double height) {
  const double shorter = std::min(size.width(), size.height());
  return {0.4 * std::min(size.width(), height), 0.4 * shorter};
}

// A preview only shrinks: 400 by 200 in a 332 by 600 overlay without insets has 300 by 568 to
// fill, so it scales by 0.75 to 300 by 150.
QSizeF HalcyMenuAttachment::fitPreview(QSizeF overlay, QMarginsF insets, QSizeF preview) {
  if (!(preview.width() > 0) || !(preview.height() > 0)) return preview;
  const double w = std::max(0.0, overlay.width() - insets.left() - insets.right() - 32);
  const double h = std::max(0.0, overlay.height() - insets.top() - insets.bottom() - 32);
  const double scale = std::min({w / preview.width(), h / preview.height(), 1.0});
  return preview * scale;
}

double HalcyFusionTurns::radiusAt(double t) const {
  double value = 0;
  for (const Turn& turn : _turns)
    value = std::max(value, _tuning->fusionEnvelope(turn.opening, t - turn.start));
  if (value < 0.2) return 0;
  return std::min(value, 20.0);
}

bool HalcyFusionTurns::endedAt(double t) {
  // Ended turns are dropped for good, so a later radiusAt no longer counts them, even for an
  // earlier t.
  std::erase_if(_turns, [&](const Turn& turn) {
    return _tuning->fusionEnded(turn.opening, t - turn.start);
  });
  return _turns.empty();
}

HalcyGlassOutlinePtr HalcyMenuFusion::outline(const HalcyRoundedRect& a,
                                              const HalcyRoundedRect& b, bool, double) {
  return halcyGlassContainerOutline({a, b});
}

}  // namespace halcy
