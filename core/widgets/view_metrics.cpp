#include "core/widgets/view_metrics.h"

#include "core/widgets/layout/content_area.h"
#include "core/widgets/scroll/scroll_metrics.h"
#include "core/widgets/waveform/waveform_math.h"

namespace lyrette {

bool ViewMetrics::showsTopButton(double pixels, double minExtent) const {
  return ScrollMetrics::showsTopButton(pixels, minExtent);
}

double ViewMetrics::edgeProgress(double pixels, double minExtent, double maxExtent,
                                 bool reversed) const {
  return ScrollMetrics::edgeProgress(
      ScrollMetrics::scrolledDistance(pixels, minExtent, maxExtent, reversed));
}

QVariantList ViewMetrics::shadowStops(double progress, double topPadding) const {
  QVariantList stops;
  for (const auto& stop : ScrollMetrics::shadowStops(progress, topPadding)) {
    stops.append(QVariant(QVariantList{stop.position, stop.alpha}));
  }
  return stops;
}

double ViewMetrics::shadowHeight(double topPadding) const {
  return ScrollMetrics::shadowHeight(topPadding);
}

double ViewMetrics::bottomInset(double bottomPadding, double keyboardHeight) const {
  return ScrollMetrics::bottomInset(bottomPadding, keyboardHeight);
}

double ViewMetrics::leftLineInset(double width, double chromeLeft, double chromeRight) const {
  return ContentLayout::lineInsets(width, chromeLeft, chromeRight).left;
}

double ViewMetrics::rightLineInset(double width, double chromeLeft, double chromeRight) const {
  return ContentLayout::lineInsets(width, chromeLeft, chromeRight).right;
}

QString ViewMetrics::badgeText(int count, const QString& overflow) const {
  return SmallControls::badgeText(count, overflow);
}

double ViewMetrics::ceilingScale(double scale) const {
  return SmallControls::ceilingScale(scale);
}

double ViewMetrics::reveal(double progress) const {
  return WaveformMath::reveal(progress);
}

}  // namespace lyrette
