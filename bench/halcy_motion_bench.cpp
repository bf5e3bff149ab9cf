// Cost per frame of the motion core: 1,000 channels sampled each frame, some of them retargeted.

#include "halcy/motion/channel.h"
#include "halcy/motion/clock_core.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace halcy;

namespace {

std::vector<HalcyChannel> makeChannels(int count) {
  std::vector<HalcyChannel> channels;
  channels.reserve(count);
  for (int i = 0; i < count; ++i) {
    channels.emplace_back(HalcySpring(0.4 + (i % 7) * 0.02, 0.5 + (i % 5) * 0.1),
                          HalcySpring(0.15, 0.8), 0.0, i % 3 == 0 ? 0.016 : 0.0);
  }
  return channels;
}

// A frame of a busy control set: every channel sampled (value, velocity, settled test) and one
// in eight retargeted.
void BM_TickThousandChannels(benchmark::State& state) {
  std::vector<HalcyChannel> channels = makeChannels(1000);
  double t = 0;
  int frame = 0;
  for (auto _ : state) {
    t += 1.0 / 120;
    ++frame;
    double sum = 0;
    for (std::size_t i = 0; i < channels.size(); ++i) {
      HalcyChannel& channel = channels[i];
      if ((i + frame) % 8 == 0) channel.set(t, static_cast<double>((frame / 8 + i) % 40));
      sum += channel.value(t) + channel.velocity(t);
      if (channel.isWithin(t, 0.1)) sum += 1;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetLabel("per frame, 1000 channels");
}
BENCHMARK(BM_TickThousandChannels);

// The same through the frame clock: one tick whose host advances the 1,000 channels.
struct ChannelHost final : HalcyMotionHost {
  std::vector<HalcyChannel> channels = makeChannels(1000);
  double sum = 0;
  int frame = 0;
  void advanceMotion(double now) override {
    lastNow = now;
    ++frame;
    for (std::size_t i = 0; i < channels.size(); ++i) {
      if ((i + frame) % 8 == 0) channels[i].set(now, static_cast<double>((frame / 8 + i) % 40));
      sum += channels[i].value(now);
    }
  }
  bool motionSettled() override {
    for (const HalcyChannel& channel : channels) {
      if (!channel.isWithin(lastNow, 0.1)) return false;
    }
    return true;
  }
  bool motionGlowOnly() override { return false; }
  void settleMotion() override {}
  std::optional<double> motionWakeTime() override { return std::nullopt; }
  double lastNow = 0;
};

struct IdleTicker final : HalcyTicker {
  bool active = true;
  void start() override { active = true; }
  void stop() override { active = false; }
  bool isActive() const override { return active; }
};
struct IdleTimer final : HalcyOneShotTimer {
  void start(HalcyMicros, std::function<void()>) override {}
  void cancel() override {}
};
struct StepTime final : HalcyTimeBase {
  HalcyMicros now = 0;
  HalcyMicros traceNow() override { return now; }
  HalcyMicros pointerOffset() override { return 0; }
};

void BM_ClockTickThousandChannels(benchmark::State& state) {
  ChannelHost host;
  IdleTicker ticker;
  IdleTimer timer;
  StepTime time;
  HalcyClockCore clock(host, ticker, timer, time);
  HalcyMicros elapsed = 0;
  for (auto _ : state) {
    elapsed += 8333;
    time.now = elapsed;
    clock.onTick(elapsed, elapsed, elapsed);
    if (!ticker.active) clock.wake();
  }
  benchmark::DoNotOptimize(host.sum);
  state.SetLabel("per tick, 1000 channels");
}
BENCHMARK(BM_ClockTickThousandChannels);

}  // namespace
