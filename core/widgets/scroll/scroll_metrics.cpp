#include "core/widgets/scroll/scroll_metrics.h"

#include <algorithm>

namespace lyrette {

namespace ScrollMetrics {

bool showsTopButton(double pixels, double minExtent) {
  return pixels - minExtent > topButtonDistance;
}

double scrolledDistance(double pixels, double minExtent, double maxExtent, bool reversed) {
  return std::max(0.0, reversed ? maxExtent - pixels : pixels - minExtent);
}

double edgeProgress(double distance) {
  return std::clamp(distance / edgeDistance, 0.0, 1.0);
}

double shadowHeight(double topPadding) {
  return 48 + topPadding;
}

std::array<GradientStop, 4> shadowStops(double progress, double topPadding) {
  const double b = std::clamp(topPadding / shadowHeight(topPadding) * 0.6, 0.0, 1.0);
  return {{{0, 1.0 * progress}, {b, 0.8 * progress}, {b + (1 - b) * 0.5, 0.45 * progress}, {1, 0}}};
}

double bottomInset(double bottomPadding, double keyboardHeight) {
  return std::max(0.0, bottomPadding - keyboardHeight);
}

}  // namespace ScrollMetrics

namespace SmallControls {

double ceilingScale(double scale) {
  return std::min(scale, chromeTextCeiling);
}

QString badgeText(int count, const QString& overflow) {
  return count <= 99 ? QString::number(count) : overflow;
}

}  // namespace SmallControls

}  // namespace lyrette
