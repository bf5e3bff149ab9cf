// Cost per frame of a pressed glass control: its flex interaction (with glows) advanced,
// sampled and tested for settledness each frame while the pointer drags across it.

#include "halcy/motion/flex_interaction.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace halcy;

namespace {

// One frame of what a button's clock does with its press model: advance, follow the pointer,
// read the deformation and glows for the frame, ask whether it may settle.
double pressedFrame(HalcyFlexInteraction& model, double t, double x) {
  model.advance(t);
  model.pointerMove({x, 22}, t);
  const HalcyFlexValues values = model.values(t);
  double sum = values.driftX + values.driftY + values.scaleX + values.scaleY;
  sum += model.littleGlowOpacity(t) + model.bigGlowOpacity(t) + model.littleGlowScale(t);
  sum += model.littleGlowCenter(t).x() + model.translation(t).y();
  if (!model.isSettled(t) && model.isGlowOnly(t)) sum += 1;
  return sum;
}

void BM_PressedFlexFrame(benchmark::State& state) {
  HalcyFlexInteraction model({200, 44}, {.activationDelay = 0.026, .glows = true});
  double t = 0;
  model.pointerDown({50, 22}, t);
  int frame = 0;
  for (auto _ : state) {
    t += 1.0 / 120;
    ++frame;
    // A drag sweeping past both edges and back, every frame a new pointer position.
    const double x = 100 + 160 * std::sin(frame * 0.05);
    benchmark::DoNotOptimize(pressedFrame(model, t, x));
  }
  state.SetLabel("per frame, one pressed 200x44 control with glows");
}
BENCHMARK(BM_PressedFlexFrame);

// Fifty pressed controls in one frame (a busy menu or toolbar).
void BM_FiftyPressedFlexFrames(benchmark::State& state) {
  std::vector<std::unique_ptr<HalcyFlexInteraction>> models;
  for (int i = 0; i < 50; ++i) {
    models.push_back(std::make_unique<HalcyFlexInteraction>(
        QSizeF(80 + i * 4, 44), HalcyFlexInteraction::Options{.glows = true}));
    models.back()->pointerDown({40, 22}, 0);
  }
  double t = 0;
  int frame = 0;
  for (auto _ : state) {
    t += 1.0 / 120;
    ++frame;
    double sum = 0;
    for (std::size_t i = 0; i < models.size(); ++i) {
      sum += pressedFrame(*models[i], t, 60 + 120 * std::sin(frame * 0.05 + i));
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetLabel("per frame, 50 pressed controls with glows");
}
BENCHMARK(BM_FiftyPressedFlexFrames);

}  // namespace
