#pragma once

#include "halcy/motion/spring_state.h"

#include <optional>

namespace lyrette {

// The crest of the digest hour's day wave over explicit time (seconds): the chosen hour, the
// crest position in hours (fractional while it moves), the pointer's catch flight and the
// spring. Each input answers the newly chosen hour, or none when the hour stayed.
class DayWaveMotion {
 public:
  static constexpr double kCatchSeconds = 0.2;

  explicit DayWaveMotion(int hour);

  int hour() const { return _hour; }
  bool dragging() const { return _dragging; }
  double crest(double t) const;
  // Still moving at t: a catch flight under way or a spring not yet at rest.
  bool moving(double t) const;
  bool catching(double t) const;

  // A mouse press or the start of a touch drag at x over a wave of width w.
  std::optional<int> grab(double x, double width, double t, bool reduced);
  std::optional<int> follow(double x, double width, double t);
  void letGo(double t, bool reduced);
  std::optional<int> tap(double x, double width, double t, bool reduced);
  // The arrow keys and the slider actions: d hours, wrapping around the day.
  std::optional<int> step(int d, double t, bool reduced);

 private:
  enum class Mode { still, spring, flight };
  std::optional<int> choose(int hour);
  void moveCrest(double to, std::optional<double> velocity, double t, bool reduced);
  double flightAt(double u) const;
  void place(double value);

  int _hour;
  bool _dragging = false;
  Mode _mode = Mode::still;
  double _still;
  halcy::HalcySpringState _spring;
  double _flightStart = 0;
  double _flightTarget = 0;
  double _flightBegan = 0;
};

}  // namespace lyrette
