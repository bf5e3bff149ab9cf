#pragma once

// Frames for the window-free ink, as a window's tickers give them: each model gets frames while
// it asks for them, with the seconds since its own ticker started.

#include "core/widgets/vibe_picker/ink_body_wave.h"
#include "core/widgets/vibe_picker/ink_motion.h"
#include "core/widgets/vibe_picker/vibe_picker_logic.h"

#include <optional>

namespace lyrette::testing {

class InkFrames {
 public:
  static constexpr double kFrame = 1.0 / 60;

  void run(VibeInkMotion& motion, double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += kFrame) frame(&motion, nullptr);
  }
  void run(InkBodyWave& body, double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += kFrame) frame(nullptr, &body);
  }
  void run(VibePickerLogic& picker, double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += kFrame) {
      picker.build();
      frame(&picker.axis().motion(), &picker.body());
    }
  }
  // Until both rest, at most ten seconds; whether they came to rest.
  bool settle(VibePickerLogic& picker) {
    for (int i = 0; i < 600; ++i) {
      if (!picker.axis().motion().ticking() && !picker.body().ticking()) return true;
      run(picker, kFrame);
    }
    return false;
  }
  double now() const { return _now; }
  // The body's ticker time at its last frame.
  double bodyElapsed() const { return _bodyStart ? _now - *_bodyStart : 0; }

 private:
  void frame(VibeInkMotion* motion, InkBodyWave* body) {
    _now += kFrame;
    if (motion) tickOne(*motion, _motionStart, [&](double e) { motion->tick(e); });
    if (body) tickOne(*body, _bodyStart, [&](double e) { body->frame(e); });
  }
  template <typename Model, typename Tick>
  void tickOne(Model& model, std::optional<double>& start, Tick tick) {
    if (!model.ticking()) {
      start.reset();
      return;
    }
    if (!start) start = _now;
    tick(_now - *start);
    if (!model.ticking()) start.reset();
  }

  double _now = 0;
  std::optional<double> _motionStart;
  std::optional<double> _bodyStart;
};

}  // namespace lyrette::testing
