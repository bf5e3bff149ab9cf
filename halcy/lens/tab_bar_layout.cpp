#include "halcy/lens/tab_bar_layout.h"

#include "halcy/motion/flex_spec.h"

#include <algorithm>

namespace halcy {

HalcyTabBarGeometry HalcyTabBarMetrics::geometry(int count, double widest) {
  const double base = count > 4 ? 68 : 86;
  const double slotWidth = std::max(base, widest + 24);
  const double lens = count <= 3 ? 94 : (count == 4 ? 98 : 77);
  return {lens + slotWidth - base, slotWidth, count * slotWidth + 2 * kMargin};
}

std::vector<HalcyLensSlot> HalcyTabBarMetrics::slots(const HalcyTabBarGeometry& geometry,
                                                     int count) {
  std::vector<HalcyLensSlot> result;
  for (int i = 0; i < count; ++i) result.push_back({slotCenter(geometry, i), geometry.lensWidth});
  return result;
}

std::vector<QRectF> HalcyTabBarMetrics::slotRects(const HalcyTabBarGeometry& geometry, int count) {
  std::vector<QRectF> result;
  for (int i = 0; i < count; ++i) {
    result.emplace_back(slotCenter(geometry, i) - geometry.slotWidth / 2, 0, geometry.slotWidth,
                        kHeight);
  }
  return result;
}

QSizeF HalcyTabBarMetrics::size(const HalcyTabBarGeometry& geometry, int count) {
  return {count > 0 ? geometry.barWidth : 0, kHeight};
}

int HalcyTabBarMetrics::shownIndex(int selectedIndex, int count) {
  if (count <= 0) return -1;
  return std::clamp(selectedIndex, 0, count - 1);
}

std::optional<int> HalcyTabBarMetrics::step(int lensIndex, int direction, bool mirrored,
                                            int count) {
  const int candidate = lensIndex + (mirrored ? -direction : direction);
  if (candidate < 0 || candidate >= count) return std::nullopt;
  return candidate;
}

HalcyRoundedRect HalcyTabBarMetrics::lensCut(const HalcyLensMotion& lens, QSizeF content,
                                             bool mirrored) {
  const QSizeF bar(content.width() + 2 * kMargin, kHeight);
  return halcyLensShape(lens, bar, mirrored).shifted(QPointF(-kMargin, 0));
}

bool HalcyTabBarMetrics::rowsApart(const HalcyFlexValues& chrome, bool keepsContentLive,
                                   double lift) {
  return chrome == HalcyFlexValues{} && (keepsContentLive || lift <= 0.005);
}

HalcyTouchGlowMotion HalcyTabBarMetrics::touchGlow() {
  // The glow's strength is that of a press on a bar of the usual three tabs.
  const HalcyFlexSpec spec = HalcyFlexSpec::forSize(QSizeF(274, kHeight));
  return HalcyTouchGlowMotion(93, 0.042, spec.littleGlowFactor, spec.bigGlowFactor);
}

}  // namespace halcy
