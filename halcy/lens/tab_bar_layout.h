#pragma once

#include "halcy/glass/glass_frame.h"
#include "halcy/glass/glass_glow.h"
#include "halcy/lens/lens_motion.h"
#include "halcy/motion/flex_interaction.h"

#include <QRectF>
#include <QSizeF>

#include <optional>
#include <vector>

namespace halcy {

struct HalcyTabBarGeometry {
  double lensWidth = 0;
  double slotWidth = 0;
  double barWidth = 0;
  bool operator==(const HalcyTabBarGeometry&) const = default;
};

// The window-free geometry of the tab bar: a 62 px capsule with an 8 px margin at each end and
// one equal slot per tab.
struct HalcyTabBarMetrics {
  static constexpr double kHeight = 62;
  static constexpr double kMargin = 8;
  static constexpr double kCornerRadius = 31;
  static constexpr double kLensRestHeight = 54;
  static constexpr double kMaximumTextScale = 1.25;

  // From the number of tabs and the widest label.
  static HalcyTabBarGeometry geometry(int count, double widest);
  static double slotCenter(const HalcyTabBarGeometry& geometry, int index) {
    return kMargin + (index + 0.5) * geometry.slotWidth;
  }
  static std::vector<HalcyLensSlot> slots(const HalcyTabBarGeometry& geometry, int count);
  // Per tab, the full-height rectangle its glass content occupies.
  static std::vector<QRectF> slotRects(const HalcyTabBarGeometry& geometry, int count);
  // Without tabs the bar is an empty box 62 px high.
  static QSizeF size(const HalcyTabBarGeometry& geometry, int count);
  static QSizeF chromeSize(const HalcyTabBarGeometry& geometry) {
    return {geometry.barWidth, kHeight};
  }
  // The tab shown for a configured index: clamped into the tabs, −1 without any.
  static int shownIndex(int selectedIndex, int count);
  // The tab a left (−1) or right (+1) arrow chooses; none at the ends.
  static std::optional<int> step(int lensIndex, int direction, bool mirrored, int count);
  // The lens outline in the coordinates of the content, which is inset by the margins.
  static HalcyRoundedRect lensCut(const HalcyLensMotion& lens, QSizeF content, bool mirrored);
  // The two rows can be their own repaint boundaries only while the bar is not deformed and
  // the lens shows no copy of them.
  static bool rowsApart(const HalcyFlexValues& chrome, bool keepsContentLive, double lift);
  // The glow under the finger on the bar.
  static HalcyTouchGlowMotion touchGlow();
};

// A platform text scale limited for a control's labels.
inline double halcyClampedTextScale(double scale, double maximum) {
  return scale < maximum ? scale : maximum;
}

}  // namespace halcy
