#include "core/widgets/glyphs/vibe_glyph.h"

#include "core/app/theme/app_palette.h"

#include <numbers>

namespace lyrette {

namespace {

constexpr double kLineWidth = 1.85;
constexpr double kOutlineWidth = 1.25;
constexpr double kCutWidth = 1.7;

// A filled body, stroked once more so that it reads rounder and a little bolder.
void body(GlyphCanvas& canvas, const QPainterPath& path) {
  canvas.fill(path);
  canvas.stroke(path, kOutlineWidth);
}

void cloud(GlyphCanvas& canvas) {
  QPainterPath cloud(QPointF(5, 13));
  cloud.cubicTo(0, 12, 2, 5, 7, 6);
  cloud.cubicTo(9, 1, 16, 2, 17, 7);
  cloud.cubicTo(23, 6, 23, 14, 18, 14);
  cloud.lineTo(5, 14);
  cloud.closeSubpath();
  body(canvas, cloud);
  QPainterPath rain;
  for (const double x : {7.0, 12.0, 17.0}) {
    rain.moveTo(x, 17);
    rain.lineTo(x - 1, 20);
  }
  canvas.stroke(rain, kLineWidth);
}

void waves(GlyphCanvas& canvas) {
  QPainterPath waves;
  for (const double y0 : {8.5, 15.5}) {
    waves.moveTo(2.5, y0);
    waves.cubicTo(4.9, y0 + 2.2, 6.5, y0 + 2.2, 8.9, y0);
    waves.cubicTo(11.3, y0 - 2.2, 12.9, y0 - 2.2, 15.3, y0);
    waves.cubicTo(17.7, y0 + 2.2, 19.3, y0 + 2.2, 21.5, y0);
  }
  canvas.stroke(waves, 2.6);
}

void leaves(GlyphCanvas& canvas) {
  QPainterPath leaves(QPointF(12, 19));
  leaves.cubicTo(4, 20, 1, 14, 3, 7);
  leaves.cubicTo(9, 7, 12, 11, 12, 19);
  leaves.closeSubpath();
  leaves.moveTo(12, 19);
  leaves.cubicTo(20, 20, 23, 14, 21, 7);
  leaves.cubicTo(15, 7, 12, 11, 12, 19);
  leaves.closeSubpath();
  QPainterPath veins(QPointF(6, 11));
  veins.lineTo(12, 19);
  veins.lineTo(18, 11);
  canvas.beginLayer();
  body(canvas, leaves);
  canvas.cut(veins, kCutWidth);
  canvas.endLayer();
}

void halfSun(GlyphCanvas& canvas) {
  QPainterPath sun(QPointF(5, 15));
  // The upper half of the circle of radius 7 about (12, 15), from the left.
  sun.arcTo(QRectF(5, 8, 14, 14), 180, -180);
  sun.closeSubpath();
  body(canvas, sun);
  QPainterPath lines;
  auto segment = [&lines](QPointF from, QPointF to) {
    lines.moveTo(from);
    lines.lineTo(to);
  };
  segment({3, 16}, {21, 16});
  segment({7, 20}, {17, 20});
  segment({12, 2}, {12, 4});
  segment({4, 6}, {5.5, 7.5});
  segment({20, 6}, {18.5, 7.5});
  canvas.stroke(lines, kLineWidth);
}

void breakingWave(GlyphCanvas& canvas) {
  QPainterPath wave(QPointF(2, 20));
  wave.cubicTo(9, 18, 7, 4, 15, 4);
  wave.cubicTo(21, 4, 23, 11, 18, 13);
  wave.cubicTo(19, 10, 16, 8, 14, 10);
  wave.cubicTo(11, 14, 15, 18, 21, 20);
  wave.closeSubpath();
  QPainterPath curl(QPointF(7, 18));
  curl.cubicTo(10, 15, 10, 10, 13, 8);
  canvas.beginLayer();
  body(canvas, wave);
  canvas.cut(curl, kCutWidth);
  canvas.endLayer();
}

void peaks(GlyphCanvas& canvas) {
  QPainterPath peaks(QPointF(11.65, 12.3));
  // The tall peak, behind; its left foot ends on the low peak's flank.
  peaks.lineTo(15.4, 4.15);
  peaks.quadTo(15.95, 2.95, 16.5, 4.2);
  peaks.lineTo(22.55, 19.7);
  peaks.quadTo(22.95, 20.65, 21.9, 20.65);
  peaks.lineTo(17.1, 20.65);
  peaks.quadTo(16.65, 20.65, 16.42, 20.25);
  peaks.lineTo(11.7, 13);
  peaks.quadTo(11.5, 12.7, 11.65, 12.3);
  peaks.closeSubpath();
  peaks.moveTo(1.5, 19.6);
  peaks.lineTo(7.55, 9.8);
  peaks.quadTo(8.1, 8.9, 8.7, 9.85);
  peaks.lineTo(14.8, 19.65);
  peaks.quadTo(15.4, 20.65, 14.2, 20.65);
  peaks.lineTo(2.15, 20.65);
  peaks.quadTo(0.85, 20.65, 1.5, 19.6);
  peaks.closeSubpath();
  canvas.fill(peaks);
}

}  // namespace

GlyphDrawing vibeGlyph(Vibe vibe) {
  GlyphCanvas canvas({24, 24});
  switch (vibe) {
    case Vibe::sadness:
      cloud(canvas);
      break;
    case Vibe::peacefulness:
      waves(canvas);
      break;
    case Vibe::tenderness:
      leaves(canvas);
      break;
    case Vibe::joy:
      halfSun(canvas);
      break;
    case Vibe::power:
      breakingWave(canvas);
      break;
    case Vibe::tension:
      peaks(canvas);
      break;
  }
  return canvas.take();
}

QColor vibeBaseColor(Vibe vibe) {
  return AppPalette::vibeBase(enumNameText(vibe));
}

QColor vibeInkOn(Vibe vibe, const QColor& ground) {
  return AppPalette::vibeInk(enumNameText(vibe), ground);
}

}  // namespace lyrette
