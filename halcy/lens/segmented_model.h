#pragma once

#include "halcy/lens/lens_driver.h"
#include "halcy/lens/segmented_layout.h"
#include "halcy/live/listenable.h"

#include <QPointF>
#include <QSizeF>

#include <functional>
#include <optional>
#include <vector>

namespace halcy {

// The pressed title and how far it is dimmed, as the titles read it.
struct HalcySegmentDim {
  std::optional<int> index;
  double opacity = 1;
  bool operator==(const HalcySegmentDim&) const = default;
};

// What decides whether the segmented control's content is built again.
struct HalcySegmentedBuildKey {
  int lensIndex = -1;
  bool noneShown = false;
  std::optional<int> preview;
  bool pressing = false;
  bool operator==(const HalcySegmentedBuildKey&) const = default;
};

// The segmented control without its window: equal segments under a lens, an optional
// selection, the preview under the finger, the pressed-title dim and the arrow keys. Its item
// feeds it presses with the clock's motion time.
class HalcySegmentedModel : public HalcyLensDriver {
 public:
  struct Config {
    int count = 0;
    // None: no selection is shown, no lens is drawn, and a tap selects without animation.
    std::optional<int> selectedIndex;
    std::function<void(int)> onChanged;
    std::function<void(int)> onSelected;
    // Some segment draws itself from the control state, so previews and hovers rebuild.
    bool hasBuilders = false;
    // A selection that differs from the last one is shown where it is, without sliding (a
    // recycled list row taking another item's selection).
    bool inPlace = false;
  };

  HalcySegmentedModel(HalcyLensHost host, double frameRate);

  // A configuration update. True when a previewed segment can no longer be chosen: the press
  // has been cancelled and the host must let go of its pointer.
  bool configure(Config config);
  const Config& config() const { return _config; }
  bool enabled() const { return _config.onChanged || _config.onSelected; }
  // Lays the control out at width and follows the configured selection.
  void sync(double width, double height);
  double width() const { return _width; }
  double height() const { return _height; }
  void setMirrored(bool mirrored) { _mirrored = mirrored; }
  bool mirrored() const { return _mirrored; }
  void setMounted(bool mounted) { _mounted = mounted; }
  double trackPosition(QPointF local) const {
    return halcyTrackPosition(local.x(), _width, _mirrored);
  }
  // The segment drawn as selected, −1 with none shown.
  int shownIndex() const;
  HalcySegmentedBuildKey buildKey() const;
  std::optional<int> previewIndex() const { return _preview; }
  std::optional<int> hoverIndex() const { return _hover; }
  void setHover(std::optional<int> index);
  const HalcyValueNotifier<HalcySegmentDim>& dim() const { return _dim; }
  // What a title listens to for its dim.
  HalcyListenable& dimChanges() { return _dim; }

  void onControlDown(QPointF local, double t);
  void onControlMove(QPointF local, double t);
  void onControlUp(QPointF local, double t);
  // A release beyond the reach cancels.
  void onControlUpOutside(double t) { onControlCancel(t); }
  void onControlCancel(double t);
  void deliverMotionEvents();
  // A segment chosen by a tap without a shown selection, the keyboard or accessibility.
  void choose(int index);
  // Space or Enter: the shown segment again.
  void activate();
  // The left (−1) or right (+1) arrow; false when it chooses nothing.
  bool step(int direction);

  void advanceMotion(double t);
  bool motionSettled(double t) const;

 private:
  bool selectable(int index) const { return index >= 0 && index < _config.count; }
  void report(int index);
  void updatePreview(QPointF local);
  void endPreview();
  void pressTitle(QPointF local, double t);
  void releaseTitle(double t);
  void syncDim(double t);

  double _frameRate;
  Config _config;
  double _width = 0;
  double _height = 32;
  bool _mirrored = false;
  bool _mounted = true;
  std::vector<HalcyLensSlot> _slots;
  bool _noneShown = false;
  // The next layout places the lens instead of sliding it.
  bool _placeNext = false;
  std::optional<int> _tapIndex;
  std::optional<int> _preview;
  std::optional<int> _hover;
  bool _pressing = false;
  HalcySegmentHighlightMotion _highlight;
  HalcyValueNotifier<HalcySegmentDim> _dim{HalcySegmentDim{}};
};

}  // namespace halcy
