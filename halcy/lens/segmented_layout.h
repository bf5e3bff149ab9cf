#pragma once

#include "halcy/lens/lens_motion.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>
#include <vector>

namespace halcy {

// The window-free geometry of the segmented control: equal segments, the width it takes when
// nothing bounds it, where a finger previews, and the arrow keys' steps.
struct HalcySegmentedLayout {
  // The lens sits this far inside the track on every side at rest.
  static constexpr double kPadding = 2;
  // Room around a title when the control sizes itself to its titles.
  static constexpr double kTitlePadding = 18.3;
  // How far outside the control a finger still previews a segment (and still releases).
  static constexpr double kReach = 70;
  static constexpr double kMaximumTextScale = 1.4;

  // Every segment is width / count wide; the lens over it is 4 px narrower.
  static std::vector<HalcyLensSlot> slots(double width, int count);
  static double lensRestHeight(double height) { return height - 2 * kPadding; }
  // The given width, or when none bounds the control, each segment at least height wide and
  // wide enough for its title.
  static double width(std::optional<double> available, const std::vector<double>& titleWidths,
                      double height);
  // Per segment, the full-height rectangle the glass content of that segment occupies.
  static std::vector<QRectF> contentSlots(double width, double height, int count, bool mirrored);
  // The segment under the finger, none beyond the reach or over a segment that cannot be chosen.
  static std::optional<int> preview(const HalcyLensMotion& lens, QPointF local, QSizeF size,
                                    bool mirrored);
  // The segment a left (−1) or right (+1) arrow chooses; none at the ends. Without a shown
  // selection a forward step goes to the first segment and a backward one to the last.
  static std::optional<int> step(int direction, bool mirrored, std::optional<int> shown, int count);
};

// The standard ease curve, cubic (0.25, 0.1, 0.25, 1.0), at progress p in 0..1.
double halcyEase(double p);

// The pressed title of a segmented control dims towards 0.2 while pressed and comes back when
// released, on the standard ease curve.
class HalcySegmentHighlightMotion {
 public:
  static constexpr double kPressedValue = 0.2;
  static constexpr double kPressDuration = 0.47;
  static constexpr double kReleaseDuration = 0.2;

  void press(int index, double t);
  void release(double t);
  // Forgets the index once a release has finished.
  void advance(double t);
  double value(double t) const;
  // The dimmed value for the pressed title, 1 for every other.
  double opacity(int index, double t) const;
  // No title pressed, or its release has finished.
  bool isSettled(double t) const;
  std::optional<int> pressedIndex() const { return _index; }

 private:
  void start(double to, double duration, double t);

  std::optional<int> _index;
  double _start = 0;
  double _from = 1;
  double _to = 1;
  double _duration = 0;
};

}  // namespace halcy
