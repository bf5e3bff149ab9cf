#include "halcy/context_menu/context_menu_placement.h"

#include <algorithm>

namespace halcy {

double halcyMeasuredPreviewScale(QSizeF size) {
  const double longer = std::max(size.width(), size.height());
  if (longer <= 0) return 1;
  return 1 + std::min((1.15 - 1) * longer, 26.0) / longer;
}

QRectF halcyContextPreviewRect(QRectF anchor, QSizeF overlay, QMarginsF insets) {
  const QSizeF preview = anchor.size() * halcyMeasuredPreviewScale(anchor.size());
  QRectF rect(QPointF(), HalcyMenuAttachment::fitPreview(overlay, insets, preview));
  rect.moveCenter(anchor.center());
  return rect;
}

HalcyMenuAttachment halcyContextAttachment(QRectF anchor, QRectF previewRect) {
  return HalcyMenuAttachment{anchor, previewRect, 0, 16, 16};
}

QRectF halcyPreviewNow(QRectF flightSource, const HalcyContextPlacement& placement,
                       double progress) {
  const QRectF& to = placement.previewRect;
  const auto lerp = [progress](double a, double b) { return a + (b - a) * progress; };
  return QRectF(
      QPointF(lerp(flightSource.left(), to.left()), lerp(flightSource.top(), to.top())),
      QPointF(lerp(flightSource.right(), to.right()), lerp(flightSource.bottom(), to.bottom())));
}

QPointF halcyLandingStretch(const HalcyContextPlacement& placement, double progress, bool landing) {
  const QSizeF source = placement.sourceRect.size();
  if (!landing || source.width() <= 0 || source.height() <= 0) return {};
  const QPointF offset(placement.previewRect.width() / source.width() - 1,
                       placement.previewRect.height() / source.height() - 1);
  return offset * std::min(progress, 0.0);
}

double halcyContextScrimOpacity(bool dark) {
  return dark ? 0.48 : 0.2;
}

}  // namespace halcy
