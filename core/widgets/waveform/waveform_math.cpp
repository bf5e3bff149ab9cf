#include "core/widgets/waveform/waveform_math.h"

#include "core/utils/smooth_step.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace lyrette::WaveformMath {

namespace {
double ease(double u) {
  return 0.5 - 0.5 * std::cos(std::numbers::pi * u);
}
}  // namespace

double keyframe(double phase) {
  if (phase >= 0.7) return 0.2;
  const double q = phase / 0.7;
  if (q < 0.3) return 0.2 + 0.7 * ease(q / 0.3);
  if (q < 0.6) return 0.9 - 0.5 * ease((q - 0.3) / 0.3);
  return 0.4 - 0.2 * ease((q - 0.6) / 0.4);
}

double barPhase(double clock, int bar) {
  const double phase = std::fmod(clock - bar / 12.0, 1.0);
  return phase < 0 ? phase + 1 : phase;
}

std::array<Bar, bars> barsFor(double clock, double amplitude, double width, double height) {
  const double a = std::clamp(amplitude, 0.0, 1.0);
  const double gap = 0.047 * width;
  const double barWidth = (width - 7 * gap) / 8;
  std::array<Bar, bars> result{};
  for (int i = 0; i < bars; ++i) {
    result[i] = {i * (gap + barWidth), barWidth,
                 keyframe(barPhase(clock, i)) * weights[i] * a * 0.7 * height, 0.85 * height};
  }
  return result;
}

double drawProgress(double clock) {
  const double s = 150.0 / resultMs;
  const double u = std::clamp((clock - s) / (1 - s), 0.0, 1.0);
  return easeOutCubic(u);
}

QPainterPath successMark() {
  QPainterPath path({4, 12});
  path.lineTo(9.5, 17.5);
  path.lineTo(20, 6.5);
  return path;
}

QPainterPath failureMark() {
  QPainterPath path;
  // A full circle starting at the top, clockwise as the eye reads it.
  path.arcMoveTo(QRectF(3, 3, 18, 18), 90);
  path.arcTo(QRectF(3, 3, 18, 18), 90, -360);
  path.moveTo(12, 7);
  path.lineTo(12, 12.5);
  path.moveTo(12, 16.5);
  path.lineTo(12, 16.51);
  return path;
}

QPainterPath partial(const QPainterPath& path, double progress) {
  QPainterPath result;
  if (progress <= 0) return result;
  for (const QPolygonF& contour : path.toSubpathPolygons()) {
    double length = 0;
    for (int i = 1; i < contour.size(); ++i) length += QLineF(contour[i - 1], contour[i]).length();
    double left = length * std::min(progress, 1.0);
    result.moveTo(contour.first());
    for (int i = 1; i < contour.size() && left > 0; ++i) {
      const QLineF segment(contour[i - 1], contour[i]);
      if (segment.length() <= left) {
        result.lineTo(contour[i]);
        left -= segment.length();
      } else {
        result.lineTo(segment.pointAt(left / segment.length()));
        left = 0;
      }
    }
  }
  return result;
}

double reveal(double progress) {
  return std::clamp(1.5 * progress, 0.0, 1.0);
}

}  // namespace lyrette::WaveformMath
