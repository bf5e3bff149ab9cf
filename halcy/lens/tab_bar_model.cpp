#include "halcy/lens/tab_bar_model.h"

namespace halcy {

HalcyTabBarModel::HalcyTabBarModel(HalcyLensHost host, double frameRate)
    : HalcyLensDriver(std::move(host)), _frameRate(frameRate) {}

void HalcyTabBarModel::sync(double widest) {
  const HalcyTabBarGeometry geometry = HalcyTabBarMetrics::geometry(_config.count, widest);
  const int count = _config.count;
  if (!lens() || static_cast<int>(lens()->slots().size()) != count) {
    // A new number of tabs starts a new lens on the configured tab.
    setLens(std::make_unique<HalcyLensMotion>(
        _config.selectedIndex, HalcyTabBarMetrics::slots(geometry, count),
        HalcyLensTuning::tabBar(), _frameRate, HalcyTabBarMetrics::kLensRestHeight,
        HalcyTabBarMetrics::chromeSize(geometry)));
    lens()->setSelectable([this](int index) { return selectable(index); });
  } else if (geometry != _geometry) {
    lens()->setSlots(HalcyTabBarMetrics::slots(geometry, count));
    lens()->setChromeSize(HalcyTabBarMetrics::chromeSize(geometry));
  }
  _geometry = geometry;
  const int shown = shownIndex();
  if (shown != lens()->selectedIndex()) {
    lens()->select(shown, now(), false);
    wake();
  }
}

void HalcyTabBarModel::choose(int index) {
  if (!lens() || !selectable(index)) return;
  if (index == lens()->selectedIndex()) {
    if (_config.onReselect) _config.onReselect(index);
    return;
  }
  lens()->select(index, now());
  deliverMotionEvents();
  wake();
}

bool HalcyTabBarModel::step(int direction) {
  if (!lens()) return false;
  const std::optional<int> next =
      HalcyTabBarMetrics::step(lens()->selectedIndex(), direction, _mirrored, _config.count);
  if (!next) return false;
  choose(*next);
  return true;
}

void HalcyTabBarModel::deliverMotionEvents() {
  if (!lens()) return;
  for (const HalcyLensEvent& event : lens()->drainEvents()) {
    if (!_mounted) continue;
    rebuild();
    if (event.index != _config.selectedIndex && _config.onChanged) {
      _config.onChanged(event.index);
    }
    // If the app does not take the tab up, the lens goes back to the one it shows.
    reconcileSelection([this] { return shownIndex(); });
  }
}

void HalcyTabBarModel::onControlDown(QPointF local, double t) {
  const double track = trackPosition(local);
  const int slot = lens()->slotAt(track);
  _pressSlot = slot;
  _pressIndex = lens()->selectedIndex();
  lensDown(track, local.y(), t);
  if (selectable(slot)) _glow.pointerDown(local, now());
}

void HalcyTabBarModel::onControlMove(QPointF local, double t) {
  lensMove(trackPosition(local), local.y(), t);
  _glow.pointerMove(local, now());
}

void HalcyTabBarModel::onControlUp(QPointF local, double t) {
  const std::optional<int> slot = std::exchange(_pressSlot, std::nullopt);
  const std::optional<int> index = std::exchange(_pressIndex, std::nullopt);
  const double track = trackPosition(local);
  lensUp(track, local.y(), t);
  _glow.pointerUp(now());
  // A press that began and ended on the tab already shown chooses it again.
  if (slot && slot == index && lens()->slotAt(track) == *slot && lens()->selectedIndex() == *slot &&
      _config.onReselect) {
    _config.onReselect(*slot);
  }
}

void HalcyTabBarModel::onControlCancel(double t) {
  _pressSlot.reset();
  _pressIndex.reset();
  lensCancel(t);
  _glow.pointerUp(now());
}

void HalcyTabBarModel::advanceMotion(double t) {
  lens()->advance(t);
  // Any read runs the glow's due actions.
  _glow.isSettled(t);
}

bool HalcyTabBarModel::motionSettled(double t) {
  return lens()->isSettled() && _glow.isSettled(t);
}

bool HalcyTabBarModel::motionGlowOnly(double t) {
  return lens()->isSettled() && !_glow.isSettled(t);
}

}  // namespace halcy
