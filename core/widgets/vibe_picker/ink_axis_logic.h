#pragma once

#include "core/widgets/vibe_picker/ink_motion.h"

#include <QPointF>

#include <functional>
#include <optional>

namespace lyrette {

class VibeInkTrack;

// The input side of the ink strip, without a window: `count` equal stops over which the blob
// moves; one tracked primary pointer, its slop by device, the drag's axis decided against an
// enclosing scroll view, arrow keys, and the blob's motion model. It reports the active stop
// (for preview) and selections (finished choices).
class InkAxisLogic {
 public:
  enum class Axis { undecided, horizontal, vertical };
  enum class Device { mouse, touch };

  struct Press {
    int pointer = 0;
    QPointF at;
    Qt::MouseButtons buttons = Qt::LeftButton;
    Device device = Device::mouse;
    // The touch slop of the platform, if it gives one.
    std::optional<double> touchSlop;
    // Whether an enclosing scroll view drags with this device.
    bool yieldsToScroll = false;
  };

  static constexpr double kDefaultTouchSlop = 18;

  InkAxisLogic(int count, std::optional<int> value);

  std::function<void(int)> onSelect;
  std::function<void(std::optional<int>)> onActive;
  std::function<void()> selectionClick;
  // Something the view shows changed (active stop, focus ring).
  std::function<void()> onRebuild;
  // The blob moved or its size changed: the strip repaints.
  std::function<void()> onPaint;

  void setTrack(const VibeInkTrack* track) { _track = track; }
  void setReduceMotion(bool on) { _reduceMotion = on; }
  bool reduceMotion() const { return _reduceMotion; }
  // The owner rebuilt the strip with a new value.
  void setValue(std::optional<int> value);
  // The strip's width at layout.
  void layout(double width);

  // Pointer events; false when the event is not this strip's (ignored).
  bool down(const Press& press);
  bool move(int pointer, QPointF at);
  bool up(int pointer);
  bool cancel(int pointer);
  // The horizontal claim lost the arena for this pointer.
  void lostArena(int pointer);
  // An arrow key (+1 right, −1 left) pressed or repeated; always handled.
  void step(int arrow, bool rightToLeft);
  // An accessibility tap on a stop.
  void activate(int index);

  double centerOf(int i) const;
  int targetAt(double x) const;
  int nearestTarget(double x) const;

  VibeInkMotion& motion() { return _motion; }
  const VibeInkMotion& motion() const { return _motion; }
  int count() const { return _count; }
  std::optional<int> value() const { return _value; }
  std::optional<int> active() const { return _active; }
  std::optional<int> tracked() const { return _pointer; }
  Axis axis() const { return _axis; }
  double slop() const { return _slop; }
  double width() const { return _width; }

 private:
  void drop();
  void onTarget(double x, bool byCarry);
  void setActive(std::optional<int> i);
  void settleOn(int i);
  void onFrame();
  void rebuild();

  int _count;
  std::optional<int> _value;
  VibeInkMotion _motion;
  const VibeInkTrack* _track = nullptr;
  int _lastValue = 0;
  std::optional<int> _active;
  std::optional<int> _settled;
  int _clicked = 0;
  std::optional<int> _pointer;
  QPointF _downAt;
  QPointF _lastAt;
  double _slop = kDefaultTouchSlop;
  Axis _axis = Axis::undecided;
  bool _yieldsToScroll = false;
  bool _releasing = false;
  bool _reduceMotion = false;
  double _width = 0;
};

}  // namespace lyrette
