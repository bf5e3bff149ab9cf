#pragma once

// Manual tickers for the flight core: a test moves time by hand.

#include "halcy/src/controller.h"
#include "halcy/src/scope_registry.h"

#include <vector>

namespace halcy::testing {

class ManualTicker final : public HalcyTicker {
 public:
  explicit ManualTicker(std::function<void(HalcyMicros)> onTick) : _onTick(std::move(onTick)) {}
  void start() override {
    _active = true;
    _elapsed = 0;
  }
  void stop() override { _active = false; }
  bool isActive() const override { return _active; }
  // One frame of ms milliseconds after the previous one (the first after a start is at 0 + ms).
  void frame(double ms) {
    if (!_active) return;
    _elapsed += static_cast<HalcyMicros>(ms * 1000);
    _onTick(_elapsed);
  }

 private:
  std::function<void(HalcyMicros)> _onTick;
  bool _active = false;
  HalcyMicros _elapsed = 0;
};

class ManualTickers final : public HalcyTickerProvider {
 public:
  std::unique_ptr<HalcyTicker> createTicker(std::function<void(HalcyMicros)> onTick) override {
    auto ticker = std::make_unique<ManualTicker>(std::move(onTick));
    tickers.push_back(ticker.get());
    return ticker;
  }
  // Frames every active ticker for as long as any runs (or the cap is hit).
  int runFrames(double ms = 1000.0 / 60, int cap = 1000) {
    int frames = 0;
    while (frames < cap && anyActive()) {
      for (ManualTicker* ticker : tickers) ticker->frame(ms);
      ++frames;
    }
    return frames;
  }
  bool anyActive() const {
    for (ManualTicker* ticker : tickers) {
      if (ticker->isActive()) return true;
    }
    return false;
  }
  std::vector<ManualTicker*> tickers;
};

// A tag whose tree state a test sets by hand.
struct FakeTag final : HalcyTagHandle {
  explicit FakeTag(QVariant id, HalcyScopeRegistry* registry = nullptr)
      : id(std::move(id)), registry(registry) {}
  // As a tag item does, it lets go of its flights when it goes.
  ~FakeTag() override {
    if (registry) registry->detachTag(this);
  }
  QVariant id;
  HalcyScopeRegistry* registry;
  bool active = true;
  bool mounted = true;
  bool hidden = false;
  QVariant tagId() const override { return id; }
  bool isActive() const override { return active; }
  bool isMounted() const override { return mounted; }
  void hideForFlight() override { hidden = true; }
  void reveal() override { hidden = false; }
};

}  // namespace halcy::testing
