#pragma once

#include "core/widgets/vibe_picker/marbled_ink.h"
#include "halcy/motion/spring_state.h"

#include <array>
#include <functional>
#include <optional>

namespace lyrette {

// The shape of the vibe bar and its clock: 129 points along the bar, each on its own spring
// between standing (0, the full six-colour bar) and lying (1, a thin line with the blob at the
// shown stop), started at staggered times so that the change runs along the bar as a wave.
// It also owns the marbled ink and advances it. Window-free: the view starts a frame ticker
// while `ticking()` and hands it the elapsed time with frame().
class InkBodyWave {
 public:
  static constexpr int kPoints = 129;
  // The longest stagger between the first and the last point to start.
  static constexpr double kCrossing = 0.3;

  explicit InkBodyWave(bool lying);

  // x: the shown stop's place along the bar, 0..1.
  void setLying(bool reduceMotion, bool lying, double x);
  // Jumps to the end state: no frames, no marbling.
  void finish();
  // The blob changed: pressed flag and its x in pixels.
  void follow(bool pressed, double x);

  // One frame: seconds since the ticker started.
  void frame(double elapsed);

  bool lying() const { return _lying; }
  bool ticking() const { return _ticking; }
  bool moving() const { return _lying || _ticking; }
  double mean() const;
  double at(double t) const;
  double valueAt(int point) const { return _fields[point].value; }
  // Changes whenever any point's value may have changed: equal shapes give equal at().
  unsigned shape() const { return _shape; }
  double clock() const { return _clock; }
  MarbledInk& marbling() { return _marbling; }
  const MarbledInk& marbling() const { return _marbling; }

  // Called after every frame and every jump, for a repaint.
  std::function<void()> onChanged;

 private:
  struct WavePoint {
    double value = 0;
    std::optional<halcy::HalcySpringState> spring;
    std::optional<double> startAt;
    double goal = 0;
    bool advance(double t);
  };

  void start();
  void notify();

  std::array<WavePoint, kPoints> _fields;
  MarbledInk _marbling;
  bool _lying;
  bool _reduceMotion = false;
  bool _ticking = false;
  double _clock = 0;
  std::optional<double> _lastTick;
  unsigned _shape = 0;
};

}  // namespace lyrette
