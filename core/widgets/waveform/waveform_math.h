#pragma once

#include <QPainterPath>

#include <array>

namespace lyrette {

// The waveform indicator's drawing: eight staggered bars in a 2 s loop, and the outcome marks.
namespace WaveformMath {

inline constexpr int bars = 8;
inline constexpr double loopSeconds = 2.0;
inline constexpr double loopStart = 0.35;
inline constexpr std::array<double, bars> weights{0.85, 1.0, 0.72, 0.95, 0.8, 1.0, 0.76, 0.9};

// Bar height as a share of its full height for a phase in 0..1: rise, fall, settle, rest.
double keyframe(double phase);
// Each bar runs a twelfth of a cycle behind the one before.
double barPhase(double clock, int bar);

struct Bar {
  double x, width, height, baseline;
};
std::array<Bar, bars> barsFor(double clock, double amplitude, double width, double height);

// The outcome marks, in a 24 × 24 design space.
inline constexpr int resultMs = 450;
inline constexpr int holdMs = resultMs + 300;
inline constexpr double markStroke = 2.1;
// Nothing is drawn during the loader's 150 ms cross-fade, then the mark eases out.
double drawProgress(double clock);
QPainterPath successMark();
QPainterPath failureMark();
// Each contour of path drawn from its start up to progress of its length.
QPainterPath partial(const QPainterPath& path, double progress);

// Opacity of the pull indicator: full at two thirds of the trigger distance.
double reveal(double progress);

}  // namespace WaveformMath

}  // namespace lyrette
