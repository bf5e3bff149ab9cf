#pragma once

// Manual tickers for the flight core: a test moves time by hand.

#include "halcy/flights/controller.h"
#include "halcy/flights/scope_registry.h"

#include <algorithm>
#include <vector>

namespace halcy::testing {

class ManualTicker final : public HalcyTicker {
 public:
  // Listed in all while it exists: a released controller's ticker leaves the list.
  ManualTicker(std::function<void(HalcyMicros)> onTick, std::vector<ManualTicker*>* all = nullptr)
      : _onTick(std::move(onTick)), _all(all) {
    if (_all) _all->push_back(this);
  }
  ~ManualTicker() override {
    if (_all) std::erase(*_all, this);
  }
  // Its provider has gone first (a scene outliving the tickers): it is listed nowhere.
  void unlist() { _all = nullptr; }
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
  std::vector<ManualTicker*>* _all;
  bool _active = false;
  HalcyMicros _elapsed = 0;
};

class ManualTickers final : public HalcyTickerProvider {
 public:
  ManualTickers() = default;
  ManualTickers(const ManualTickers&) = delete;
  ManualTickers& operator=(const ManualTickers&) = delete;
  // A controller may keep its ticker past the provider; that ticker then lists itself nowhere.
  ~ManualTickers() override {
    for (ManualTicker* ticker : tickers) ticker->unlist();
  }
  std::unique_ptr<HalcyTicker> createTicker(std::function<void(HalcyMicros)> onTick) override {
    return std::make_unique<ManualTicker>(std::move(onTick), &tickers);
  }
  // Frames every active ticker for as long as any runs (or the cap is hit).
  int runFrames(double ms = 1000.0 / 60, int cap = 1000) {
    int frames = 0;
    while (frames < cap && anyActive()) {
      frameAll(ms);
      ++frames;
    }
    return frames;
  }
  // One frame of every active ticker; a tick may release a controller and its ticker.
  void frameAll(double ms) {
    const std::vector<ManualTicker*> now = tickers;
    for (ManualTicker* ticker : now) {
      if (std::find(tickers.begin(), tickers.end(), ticker) != tickers.end()) ticker->frame(ms);
    }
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
