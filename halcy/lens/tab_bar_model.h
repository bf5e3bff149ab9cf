#pragma once

#include "halcy/glass/glass_glow.h"
#include "halcy/lens/lens_driver.h"
#include "halcy/lens/tab_bar_layout.h"

#include <QPointF>

#include <functional>
#include <optional>

namespace halcy {

// The tab bar without its window: the lens over the tabs, selection on press, reselection of
// the shown tab, the touch glow and the arrow keys. Its item feeds it presses with the clock's
// motion time and reads the lens, the chrome and the glow for every frame.
class HalcyTabBarModel : public HalcyLensDriver {
 public:
  struct Config {
    int count = 0;
    // Clamped into the tabs.
    int selectedIndex = 0;
    std::function<void(int)> onChanged;
    std::function<void(int)> onReselect;
  };

  HalcyTabBarModel(HalcyLensHost host, double frameRate);

  // A configuration update; the next sync lays it out.
  void configure(Config config) { _config = std::move(config); }
  const Config& config() const { return _config; }
  // Lays the bar out for its widest label and follows the configured tab.
  void sync(double widest);
  const HalcyTabBarGeometry& geometry() const { return _geometry; }
  QSizeF size() const { return HalcyTabBarMetrics::size(_geometry, _config.count); }
  bool acceptsPointer() const { return _config.count > 0; }
  void setMirrored(bool mirrored) { _mirrored = mirrored; }
  bool mirrored() const { return _mirrored; }
  void setMounted(bool mounted) { _mounted = mounted; }
  double trackPosition(QPointF local) const {
    return halcyTrackPosition(local.x(), _geometry.barWidth, _mirrored);
  }
  // The content is rebuilt only when this changes.
  int buildKey() const { return lens() ? lens()->selectedIndex() : -1; }

  void onControlDown(QPointF local, double t);
  void onControlMove(QPointF local, double t);
  void onControlUp(QPointF local, double t);
  void onControlCancel(double t);
  void deliverMotionEvents();
  // A tab chosen by its accessibility action, the keyboard or activation.
  void choose(int index);
  // The left (−1) or right (+1) arrow; false at the ends.
  bool step(int direction);

  void advanceMotion(double t);
  bool motionSettled(double t);
  bool motionGlowOnly(double t);
  std::optional<HalcyGlassGlow> glowAt(HalcyBrightness brightness, double t) {
    return _glow.glowAt(brightness, t);
  }
  const HalcyTouchGlowMotion& glow() const { return _glow; }

 private:
  bool selectable(int index) const { return index >= 0 && index < _config.count; }
  int shownIndex() const {
    return HalcyTabBarMetrics::shownIndex(_config.selectedIndex, _config.count);
  }

  double _frameRate;
  Config _config;
  HalcyTabBarGeometry _geometry = HalcyTabBarMetrics::geometry(0, 0);
  bool _mirrored = false;
  bool _mounted = true;
  HalcyTouchGlowMotion _glow = HalcyTabBarMetrics::touchGlow();
  std::optional<int> _pressSlot;
  std::optional<int> _pressIndex;
};

}  // namespace halcy
