#include "core/widgets/glyphs/reaction_glyph.h"

#include "core/utils/smooth_step.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace lyrette {

namespace {

constexpr std::int64_t kGentleReplayMicros = 1'100'000;
constexpr double kGentleStrength = 0.65;

// Everything of a pose the drawings read, worked out once.
struct Motion {
  double t = 0;  // preview, clamped
  double c = 1;  // confirmation
  double s = 1;  // strength
  bool playing = false;
  double pulse = 0;
  double bounce = 0;

  double g(double m, double w) const {
    const double x = (c - m) / w;
    return std::exp(-x * x);
  }
};

Motion motionOf(const ReactionPose& pose) {
  Motion m;
  m.t = std::clamp(pose.preview, 0.0, 1.1);
  if (std::isnan(pose.preview)) m.t = 0;
  m.c = pose.confirmation;
  m.s = pose.strength;
  m.playing = m.c > 0 && m.c < 1;
  if (m.playing) {
    const double sine = std::sin(std::numbers::pi * m.c);
    m.pulse = sine * sine;
    m.bounce = m.s * (m.g(0.33, 0.14) - 0.28 * m.g(0.12, 0.08) + 0.4 * m.g(0.67, 0.10));
  }
  return m;
}

QPainterPath line(QPointF from, QPointF to) {
  QPainterPath path(from);
  path.lineTo(to);
  return path;
}

void headphones(GlyphCanvas& canvas, const Motion& m) {
  const double b = m.bounce;
  const double v = 1.1 * m.t + 2.1 * b;
  canvas.translate(0, -2 * b);

  QPainterPath band(QPointF(3.6, 13));
  band.cubicTo(2.8 + v, 1.8 + 0.65 * v, 21.2 - v, 1.8 + 0.65 * v, 20.4, 13);
  canvas.stroke(band, 2.5);

  canvas.save();
  canvas.translate(0.34 * v, -0.5 * b);
  canvas.rotateAbout(-5 * v, {4, 12});
  QPainterPath left(QPointF(3.2, 11.3));
  left.cubicTo(1.5, 11.6, 1.3, 13.5, 1.8, 16.6);
  left.cubicTo(2.1, 19, 3.5, 20.5, 5.2, 20.2);
  left.cubicTo(7.1, 19.9, 7.1, 18.4, 6.7, 15.5);
  left.lineTo(6.4, 13.1);
  left.cubicTo(6.2, 11.5, 5.2, 10.8, 3.2, 11.3);
  canvas.fill(left);
  canvas.restore();

  canvas.save();
  canvas.translate(-0.34 * v, -0.3 * b);
  canvas.rotateAbout(5 * v, {20, 12});
  QPainterPath right(QPointF(20.7, 11.6));
  right.cubicTo(22.4, 12, 22.5, 14.1, 22, 17);
  right.cubicTo(21.6, 19.3, 20.2, 20.7, 18.6, 20.3);
  right.cubicTo(16.8, 19.9, 16.8, 18.3, 17.3, 15.5);
  right.lineTo(17.6, 13.3);
  right.cubicTo(17.8, 11.7, 18.8, 11.1, 20.7, 11.6);
  canvas.fill(right);
  canvas.restore();

  // Sound bars flickering out of phase; invisible unless playing.
  QPainterPath bars;
  for (int i = 0; i < 3; ++i) {
    const double h = ((3 * std::sin(13 * m.c - 1.7 * i) + 6) * m.pulse + 1) / 2;
    bars.moveTo(9 + 3 * i, 13.5 - h);
    bars.lineTo(9 + 3 * i, 13.5 + h);
  }
  canvas.stroke(bars, 1.5, std::min(2 * m.pulse, 1.0));
}

void thumbsUp(GlyphCanvas& canvas, const Motion& m) {
  const double e = m.playing ? m.s * ReactionFeedbackCore::envelope(m.c, 0.08, 0.28, 0.48, 1.0) : 0;
  canvas.save();
  canvas.translate(0, -4 * e);
  canvas.rotateAbout(-5 * m.t - 16 * e, {7, 20});
  canvas.scaleAbout(1 + 0.12 * e, 1 + 0.12 * e, {7, 20});

  const double w = m.t + 3.4 * m.bounce;  // stretches the thumb upward
  QPainterPath hand(QPointF(7.5, 11.8));
  hand.cubicTo(8.9, 10.2, 10.1, 9.4, 10.5, 7.8);
  hand.lineTo(10.9, 4.4 - 0.5 * w);
  hand.cubicTo(11.3, 1.6 - 0.25 * w, 14.4, 2.0 - 0.3 * w, 14.6, 4.5 - 0.35 * w);
  hand.cubicTo(15, 6.1, 14.1, 8.1, 14.2, 9.4);
  hand.lineTo(19.5, 9.6);
  hand.cubicTo(22.1, 9.7, 22.7, 11.2, 22, 13.2);
  hand.lineTo(20.5, 18.4);
  hand.cubicTo(20, 20.5, 18.6, 21.4, 16.1, 21.1);
  hand.lineTo(10, 20.8);
  hand.quadTo(7.6, 20.6, 7.5, 18.6);
  hand.closeSubpath();
  canvas.beginLayer();
  canvas.fill(hand);
  const double b = m.bounce;
  canvas.cut(line({15.2, 13.4 - 0.4 * b}, {20.8, 13.6 - 0.35 * b}), 1.3);
  canvas.cut(line({15.4, 16.6 - 0.15 * b}, {20, 16.8 - 0.15 * b}), 1.3);
  canvas.endLayer();

  QPainterPath cuff(QPointF(2.1, 12.9));
  cuff.quadTo(2, 11.5, 3.4, 11.4);
  cuff.lineTo(5, 11.4);
  cuff.quadTo(6, 11.4, 6, 12.6);
  cuff.lineTo(6, 20.2);
  cuff.quadTo(6, 21.3, 4.8, 21.3);
  cuff.lineTo(3.4, 21.1);
  cuff.quadTo(2, 20.9, 2.1, 19.5);
  cuff.closeSubpath();
  canvas.fill(cuff);
  canvas.restore();

  QPainterPath sparkles(QPointF(18 + 2 * e, 3 - 4 * e));
  sparkles.lineTo(18 + 5 * e, 3 - 6 * e);
  sparkles.moveTo(22 + e, 7 - 2 * e);
  sparkles.lineTo(22 + 4 * e, 7 - 2 * e + 0.2);
  canvas.stroke(sparkles, 2.1, e);
}

// A heart about (12, 14); a puffs the left lobe, b the right one.
QPainterPath heartPath(double a, double b) {
  QPainterPath heart(QPointF(12, 21));
  heart.cubicTo(10.4 - a, 20.4, 2.3 - a, 15.3 + 0.3 * b, 2.1 - 0.3 * a, 9.2);
  heart.cubicTo(1.6 - a, 3 - a, 8.4 + 0.3 * a, 1.9 - a, 12, 6.4);
  heart.cubicTo(15.3 + b, 1.1 - 0.4 * b, 22.3 + 0.6 * b, 3.6 - b, 22, 9.9);
  heart.cubicTo(21.8, 15 + b, 14, 20.6, 12, 21);
  heart.closeSubpath();
  return heart;
}

void heart(GlyphCanvas& canvas, const Motion& m) {
  using F = ReactionFeedbackCore;
  const double big = m.playing ? m.s * F::envelope(m.c, 0.10, 0.32, 0.57, 0.92) : 0;
  const double k1 = m.playing ? m.s * m.g(0.085, 0.055) : 0;  // squash at the start
  const double k2 = m.playing ? m.s * m.g(0.90, 0.055) : 0;   // settle at the end

  // Two small hearts fly up and out, the right one a little later.
  for (int i = 0; i < 2; ++i) {
    const double a = m.playing ? m.s * F::ease(0.13 + 0.04 * i, 0.38 + 0.04 * i, m.c) *
                                     (1 - F::ease(0.57 + 0.04 * i, 0.91, m.c))
                               : 0;
    if (a <= 0) continue;
    const double d = (i == 0 ? -1 : 1) * a;
    canvas.save();
    canvas.translate(12 + 26 * d, 14 - 27 * a);
    canvas.rotate(30 * d);
    canvas.scale(0.68 * a, 0.68 * a);
    canvas.translate(-12, -14);
    canvas.fill(heartPath(0, 0), std::min(2 * a, 1.0));
    canvas.restore();
  }

  // Three rays flash far above.
  const double r = m.playing ? m.s * F::envelope(m.c, 0.25, 0.38, 0.45, 0.67) : 0;
  QPainterPath rays;
  for (int j = 0; j < 3; ++j) {
    const double theta = (-140.0 + 50.0 * j) * std::numbers::pi / 180;
    const QPointF from(12 + (24 + 5 * r) * std::cos(theta), 2 + (24 + 5 * r) * std::sin(theta));
    rays.moveTo(from);
    rays.lineTo(from + QPointF(4 * r * std::cos(theta), 4 * r * std::sin(theta)));
  }
  canvas.stroke(rays, 1.9, r);

  const double v = m.t * (1 - big);
  const double wobble = m.playing ? 0.6 * m.pulse * std::sin(9 * m.c) : 0;
  const double b0 = 1.2 * v + m.bounce;
  canvas.translate(0, -15 * big - 2.5 * v);
  canvas.rotateAbout(-5 * big - 6 * v, {12, 14});
  canvas.scaleAbout(1 + 0.2 * v + 0.6 * big + 0.13 * k1 + 0.08 * k2,
                    1 + 0.24 * v + 0.48 * big - 0.18 * k1 - 0.09 * k2, {12, 14});
  const double a = 0.8 * b0;
  const double b = 0.7 * b0 + wobble;
  canvas.beginLayer();
  canvas.fill(heartPath(a, b));
  QPainterPath shine(QPointF(7.4 - 0.25 * a, 6.3 - 0.4 * a));
  shine.cubicTo(5.8 - 0.4 * a, 6.2 - 0.3 * a, 5.3 - 0.5 * a, 7.8 + 0.25 * b, 5.8 - 0.3 * a,
                9.4 + 0.25 * b);
  canvas.cut(shine, 1.3);
  canvas.endLayer();
}

}  // namespace

GlyphDrawing reactionGlyph(Reaction reaction, const ReactionPose& pose) {
  const Motion m = motionOf(pose);
  GlyphCanvas canvas({kReactionDesignBox, kReactionDesignBox});
  canvas.translate(2, 2);
  switch (shownReaction(reaction)) {
    case Reaction::good:
      thumbsUp(canvas, m);
      break;
    case Reaction::fire:
      heart(canvas, m);
      break;
    default:
      headphones(canvas, m);
  }
  return canvas.take();
}

double ReactionFeedbackCore::ease(double a, double b, double t) {
  return smoothStep((t - a) / (b - a));
}

double ReactionFeedbackCore::envelope(double t, double a, double b, double c, double d) {
  return ease(a, b, t) * (1 - ease(c, d, t));
}

std::chrono::milliseconds ReactionFeedbackCore::durationOf(Reaction reaction) {
  switch (shownReaction(reaction)) {
    case Reaction::good:
      return std::chrono::milliseconds(600);
    case Reaction::fire:
      return std::chrono::milliseconds(840);
    default:
      return std::chrono::milliseconds(560);
  }
}

void ReactionFeedbackCore::play(Reaction reaction, std::int64_t frameMicros) {
  reaction = shownReaction(reaction);
  const auto last = _lastPlays.find(reaction);
  _strength = last != _lastPlays.end() && frameMicros - last->second < kGentleReplayMicros
                  ? kGentleStrength
                  : 1.0;
  _lastPlays[reaction] = frameMicros;
  _current = reaction;
  _duration = durationOf(reaction);
  _progress = 0;
  _running = true;
}

void ReactionFeedbackCore::cancel() {
  _current.reset();
  _running = false;
}

bool ReactionFeedbackCore::advance(std::int64_t elapsedMicros) {
  if (!_running) return false;
  _progress = std::clamp(static_cast<double>(elapsedMicros) / _duration.count(), 0.0, 1.0);
  if (_progress >= 1) _running = false;
  return _running;
}

double ReactionFeedbackCore::surge() const {
  if (_current != Reaction::fire) return 0;
  return envelope(_progress, 0.12, 0.38, 0.52, 0.95) * _strength;
}

ReactionPose ReactionFeedbackCore::poseOf(Reaction reaction, double preview) const {
  const bool confirming = _current && *_current == shownReaction(reaction);
  return {preview, confirming ? _progress : 1.0, _strength};
}

}  // namespace lyrette
