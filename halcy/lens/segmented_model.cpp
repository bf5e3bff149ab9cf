#include "halcy/lens/segmented_model.h"

#include <algorithm>

namespace halcy {

HalcySegmentedModel::HalcySegmentedModel(HalcyLensHost host, double frameRate)
    : HalcyLensDriver(std::move(host)), _frameRate(frameRate) {}

bool HalcySegmentedModel::configure(Config config) {
  if (config.inPlace && config.selectedIndex != _config.selectedIndex) _placeNext = true;
  _config = std::move(config);
  if (!_preview || selectable(*_preview)) return false;
  onControlCancel(now());
  wake();
  return true;
}

void HalcySegmentedModel::sync(double width, double height) {
  _width = width;
  _height = height;
  std::vector<HalcyLensSlot> slots = HalcySegmentedLayout::slots(width, _config.count);
  if (!lens()) {
    setLens(std::make_unique<HalcyLensMotion>(_config.selectedIndex.value_or(0), slots,
                                              HalcyLensTuning::segmented(), _frameRate,
                                              HalcySegmentedLayout::lensRestHeight(height)));
    lens()->setSelectable([this](int index) { return selectable(index); });
  } else if (slots != _slots) {
    lens()->setSlots(slots);
  }
  _slots = std::move(slots);
  const bool wasNone = std::exchange(_noneShown, !_config.selectedIndex.has_value());
  const bool placeNow = std::exchange(_placeNext, false);
  if (_noneShown || _slots.empty()) return;
  const int index = std::clamp(*_config.selectedIndex, 0, static_cast<int>(_slots.size()) - 1);
  if (wasNone || placeNow) {
    // The selection appears where it is, without sliding in from anywhere.
    lens()->place(index, now());
  } else if (index != lens()->selectedIndex()) {
    lens()->select(index, now(), false);
  }
  wake();
}

int HalcySegmentedModel::shownIndex() const {
  return _config.selectedIndex && lens() ? lens()->selectedIndex() : -1;
}

HalcySegmentedBuildKey HalcySegmentedModel::buildKey() const {
  return {lens() ? lens()->selectedIndex() : -1, _noneShown, _preview, _pressing};
}

void HalcySegmentedModel::setHover(std::optional<int> index) {
  if (index == _hover) return;
  _hover = index;
  rebuild();
}

void HalcySegmentedModel::report(int index) {
  if (index != _config.selectedIndex && _config.onChanged) _config.onChanged(index);
  if (_config.onSelected) _config.onSelected(index);
  // If the app does not take the choice up, the lens goes back to what it shows.
  reconcileSelection([this] {
    if (_config.count <= 0) return -1;
    if (!_config.selectedIndex) return lens()->selectedIndex();
    return std::clamp(*_config.selectedIndex, 0, _config.count - 1);
  });
}

void HalcySegmentedModel::choose(int index) {
  if (!enabled() || !lens() || !selectable(index)) return;
  if (!_config.selectedIndex) {
    lens()->place(index, now());
    rebuild();
    report(index);
  } else if (index == lens()->selectedIndex()) {
    report(index);
  } else {
    lens()->select(index, now());
    deliverMotionEvents();
  }
  wake();
}

void HalcySegmentedModel::activate() {
  if (_config.selectedIndex && lens()) choose(lens()->selectedIndex());
}

bool HalcySegmentedModel::step(int direction) {
  if (!enabled() || !lens()) return false;
  const std::optional<int> shown =
      _config.selectedIndex ? std::optional<int>(lens()->selectedIndex()) : std::nullopt;
  const std::optional<int> next = HalcySegmentedLayout::step(
      direction, _mirrored, shown, static_cast<int>(lens()->slots().size()));
  if (!next) return false;
  choose(*next);
  return true;
}

void HalcySegmentedModel::deliverMotionEvents() {
  if (!lens()) return;
  for (const HalcyLensEvent& event : lens()->drainEvents()) {
    if (_mounted) report(event.index);
  }
}

void HalcySegmentedModel::onControlDown(QPointF local, double t) {
  _pressing = true;
  updatePreview(local);
  pressTitle(local, t);
  const double track = trackPosition(local);
  if (!_config.selectedIndex) {
    _tapIndex = lens()->slotAt(track);
  } else {
    lensDown(track, local.y(), t);
  }
}

void HalcySegmentedModel::onControlMove(QPointF local, double t) {
  updatePreview(local);
  if (!_tapIndex) lensMove(trackPosition(local), local.y(), t);
}

void HalcySegmentedModel::onControlUp(QPointF local, double t) {
  releaseTitle(t);
  endPreview();
  const double track = trackPosition(local);
  const int a = lens()->slotAt(track);
  if (_tapIndex) {
    _tapIndex.reset();
    choose(a);
    return;
  }
  const int b = lens()->selectedIndex();
  lensUp(track, local.y(), t);
  // A tap on the shown segment, or a drag back to where it began, reports the choice again;
  // a drag that ends elsewhere reports through the lens.
  if (a == b && selectable(a)) report(a);
}

void HalcySegmentedModel::onControlCancel(double t) {
  releaseTitle(t);
  endPreview();
  if (_tapIndex) {
    _tapIndex.reset();
  } else if (lens()) {
    lensCancel(t);
  }
}

void HalcySegmentedModel::updatePreview(QPointF local) {
  const std::optional<int> preview =
      HalcySegmentedLayout::preview(*lens(), local, QSizeF(_width, _height), _mirrored);
  if (preview == _preview) return;
  _preview = preview;
  if (_config.hasBuilders) rebuild();
}

void HalcySegmentedModel::endPreview() {
  _preview.reset();
  _pressing = false;
  if (_config.hasBuilders) rebuild();
}

void HalcySegmentedModel::pressTitle(QPointF local, double t) {
  if (!lens() || lens()->slots().empty()) return;
  const int a = lens()->slotAt(trackPosition(local));
  if (!selectable(a) || a == shownIndex()) return;
  _highlight.press(a, t);
  syncDim(t);
  wake();
}

void HalcySegmentedModel::releaseTitle(double t) {
  if (!_highlight.pressedIndex()) return;
  _highlight.release(t);
  syncDim(t);
  wake();
}

void HalcySegmentedModel::syncDim(double t) {
  const std::optional<int> index = _highlight.pressedIndex();
  _dim.setValue({index, index ? _highlight.opacity(*index, t) : 1.0});
}

void HalcySegmentedModel::advanceMotion(double t) {
  lens()->advance(t);
  _highlight.advance(t);
  syncDim(t);
}

bool HalcySegmentedModel::motionSettled(double t) const {
  return lens()->isSettled() && _highlight.isSettled(t);
}

}  // namespace halcy
