#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <limits>
#include <optional>

namespace halcy {

// The finger crossed into or out of the slop rectangle.
enum class HalcyPressEdge { enter, exit };
// Where a press ended.
enum class HalcyPressEnd { inside, outside };
// Why a press ended without an up: the control stopped taking presses, the platform cancelled
// the pointer, or a scroll view took it.
enum class HalcyPressLoss { disabled, platform, scroll };

// The one press a control follows: one pointer, the primary button only, and whether the finger
// is still within the control grown by the slop.
class HalcyPressTracker {
 public:
  static constexpr int kPrimaryButton = 1;

  bool down(int pointer, int buttons, QSizeF size);
  std::optional<HalcyPressEdge> move(int pointer, QPointF local);
  std::optional<HalcyPressEnd> up(int pointer, QPointF local);
  std::optional<HalcyPressLoss> cancel(int pointer, HalcyPressLoss loss);
  // Ends the tracked press as disabled; none while idle.
  std::optional<HalcyPressLoss> cancelActive();
  // Forgets the pointer without an outcome.
  void release();

  bool owns(int pointer) const { return _pointer == pointer; }
  bool tracking() const { return _pointer.has_value(); }
  bool inside() const { return _inside; }
  double slop() const { return _slop; }
  void setSlop(double slop) { _slop = slop; }
  QRectF slopRect() const { return _slopRect; }

  // Left and top edges count in, right and bottom edges out.
  static bool contains(const QRectF& rect, QPointF point);

 private:
  int _button = kPrimaryButton;
  double _slop = std::numeric_limits<double>::infinity();
  std::optional<int> _pointer;
  QRectF _slopRect;
  bool _unbounded = false;
  bool _inside = false;
};

// What a lens control tells the content builder of one of its items.
struct HalcyControlState {
  bool selected = false;
  bool previewed = false;
  bool focused = false;
  bool hovered = false;
  bool operator==(const HalcyControlState&) const = default;
};

}  // namespace halcy
