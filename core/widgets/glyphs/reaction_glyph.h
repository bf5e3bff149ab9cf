#pragma once

#include "core/data/models/reaction.h"
#include "core/widgets/glyphs/glyph_drawing.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>

namespace lyrette {

// What moves a reaction glyph: the preview value (the panel's spring; it may overshoot) and
// the confirmation's progress and strength. A confirmation shows only strictly between 0 and
// 1, so both ends are the pose without one.
struct ReactionPose {
  double preview = 0;
  double confirmation = 1;
  double strength = 1;
};

// The glyph of a reaction in its 28-unit design box (the drawing in the inner 24 units; the
// confirmation's bursts reach far outside). maybe draws as skip.
GlyphDrawing reactionGlyph(Reaction reaction, const ReactionPose& pose);

// Where a confirmation may draw, in design-box units around the box: the headroom every
// reaction's bursts stay within (the layer bounds of the drawings).
inline constexpr double kReactionBurstLeft = 38;
inline constexpr double kReactionBurstTop = 48;
inline constexpr double kReactionBurstRight = 34;
inline constexpr double kReactionBurstBottom = 24;
inline constexpr double kReactionDesignBox = 28;

// The confirmation clock of a reaction panel, without the frame source: play and cancel are
// told the frame time, advance the time since the clock started running.
class ReactionFeedbackCore {
 public:
  // A smooth step of t over a..b.
  static double ease(double a, double b, double t);
  // Rises over a..b, holds, falls over c..d.
  static double envelope(double t, double a, double b, double c, double d);
  static std::chrono::milliseconds durationOf(Reaction reaction);

  // Starts a confirmation; a replay of the same reaction within 1.1 s is gentler.
  void play(Reaction reaction, std::int64_t frameMicros);
  // No reaction is current any more; the clock stops where it is.
  void cancel();
  // Moves the running clock to this long after its start; false once it has stopped.
  bool advance(std::int64_t elapsedMicros);

  double progress() const { return _progress; }
  std::optional<Reaction> current() const { return _current; }
  double strength() const { return _strength; }
  bool running() const { return _running; }
  // The heart's lift while fire confirms, 0 otherwise.
  double surge() const;
  // The pose of a glyph of reaction under this clock.
  ReactionPose poseOf(Reaction reaction, double preview) const;

 private:
  std::map<Reaction, std::int64_t> _lastPlays;
  std::optional<Reaction> _current;
  double _progress = 0;
  double _strength = 1;
  std::chrono::microseconds _duration{0};
  bool _running = false;
};

// maybe is never shown on its own: it is skip wherever a reaction is drawn or compared.
constexpr Reaction shownReaction(Reaction reaction) {
  return reaction == Reaction::maybe ? Reaction::skip : reaction;
}

}  // namespace lyrette
