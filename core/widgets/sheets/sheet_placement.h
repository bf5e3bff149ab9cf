#pragma once

#include <QPointF>
#include <QSizeF>

#include <optional>

namespace lyrette {

// Where sheets and layers stand in the window: pure maths, so that the views stay thin.
namespace SheetPlacement {

// Windows at least this wide show a centred card; narrower ones a bottom sheet.
inline constexpr double wideWindow = 600;
inline constexpr double cardMaxWidth = 560;

bool isWide(double windowWidth);

// The wide-window card in an area of the available size: tight width, the height it may take
// and its top, for a card that wants cardHeight.
struct Card {
  double width = 0;
  double maxHeight = 0;
  double top = 0;
  bool operator==(const Card&) const = default;
};
Card card(QSizeF available, double cardHeight, bool keyboardOpen);

// The bottom padding of a layer: at the bar inset without a keyboard, 12 px above a tall one.
double layerStageBottom(double barInset, double keyboardHeight);

// The left padding that keeps a sheet right of a vertical hinge, when 280 px remain beside it.
std::optional<double> besideHinge(std::optional<double> hingeRight, double windowWidth);

}  // namespace SheetPlacement

// A touch pull that closes a layer: undecided until the vertical movement passes 18 px and
// beats the horizontal one; closes on release beyond 40 px or faster than 500 px/s.
class PullToClose {
 public:
  enum class Release { none, close, springBack };

  static constexpr double decideDistance = 18;
  static constexpr double closeOffset = 40;
  static constexpr double closeVelocity = 500;

  // False (ignored) for a mouse or while another pointer is tracked.
  bool down(int pointerId, bool touch);
  // The keyboard being up abandons the gesture once it is decided.
  void move(int pointerId, QPointF delta, bool keyboardUp);
  // velocity: px/s downwards for an up event, 0 for a cancel.
  Release up(int pointerId, double velocity);
  // A scroll inside the layer that can scroll takes the gesture over.
  void scrollStarted();

  double offset() const { return _offset; }
  bool pulling() const { return _pulling; }
  bool tracking() const { return _pointer.has_value(); }
  // After a spring back the view animates the offset back to 0.
  void setOffset(double offset) { _offset = offset; }

 private:
  std::optional<int> _pointer;
  QPointF _movement;
  bool _pulling = false;
  double _offset = 0;
};

}  // namespace lyrette
