#pragma once

#include "halcy/glass/glass_frame.h"
#include "halcy/live/frame_sync.h"
#include "halcy/live/listenable.h"

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace halcy {

// The key of a kept subview: a name, and an index when there are several.
struct HalcyKeepKey {
  std::string name;
  int index = -1;
  bool operator==(const HalcyKeepKey&) const = default;
};

struct HalcyKeepKeyHash {
  std::size_t operator()(const HalcyKeepKey& key) const {
    return std::hash<std::string>()(key.name) * 31 + std::hash<int>()(key.index);
  }
};

class HalcyGlassChannel;

// Where views built for a glass host take the current frame from: picks of derived values and
// subviews kept under a key.
class HalcyGlassSource {
 public:
  virtual ~HalcyGlassSource() = default;
  virtual const HalcyGlassFramePtr& frame() const = 0;
  // Fires on each push; none for a fixed source.
  virtual HalcyListenable* changes() = 0;
  // Fires on glow-only pushes; none for a fixed source.
  virtual HalcyValueListenable<std::int64_t>* glows() = 0;

  // The value kept under key, built once; a kept value of another type throws bad_any_cast.
  template <typename T>
  std::shared_ptr<T> keep(const HalcyKeepKey& key,
                          const std::function<std::shared_ptr<T>()>& build) {
    return std::any_cast<std::shared_ptr<T>>(keepAny(key, [&build] { return std::any(build()); }));
  }

  // A value that always equals selector applied to the current frame.
  template <typename T>
  std::shared_ptr<HalcyValueListenable<T>> pick(std::function<T(const HalcyGlassFrame&)> selector);

 protected:
  virtual std::any keepAny(const HalcyKeepKey& key, const std::function<std::any()>& build) = 0;
  virtual HalcyGlassChannel* channel() { return nullptr; }
};

// The live source: frames are pushed in; derived values are computed on read, once per version.
class HalcyGlassChannel final : public HalcyNotifier, public HalcyGlassSource {
 public:
  explicit HalcyGlassChannel(HalcyGlassFramePtr frame) : _frame(std::move(frame)) {}

  const HalcyGlassFramePtr& frame() const override { return _frame; }
  HalcyListenable* changes() override { return this; }
  HalcyValueListenable<std::int64_t>* glows() override { return &_glows; }
  std::int64_t version() const { return _version; }

  void push(HalcyGlassFramePtr frame);
  // Only the glows' listeners hear of it.
  void pushGlows(HalcyGlassFramePtr frame);
  // A new structure: the kept values are dropped and nobody is told.
  void reseed(HalcyGlassFramePtr frame);

 protected:
  std::any keepAny(const HalcyKeepKey& key, const std::function<std::any()>& build) override;
  HalcyGlassChannel* channel() override { return this; }

 private:
  HalcyGlassFramePtr _frame;
  std::int64_t _version = 0;
  std::unordered_map<HalcyKeepKey, std::any, HalcyKeepKeyHash> _kept;
  HalcyCounter _glows;
};

// One frame that never changes, for one-off builds.
class HalcyFixedSource final : public HalcyGlassSource {
 public:
  explicit HalcyFixedSource(HalcyGlassFramePtr frame) : _frame(std::move(frame)) {}
  const HalcyGlassFramePtr& frame() const override { return _frame; }
  HalcyListenable* changes() override { return nullptr; }
  HalcyValueListenable<std::int64_t>* glows() override { return nullptr; }

 protected:
  // Nothing is kept: the builder runs every time.
  std::any keepAny(const HalcyKeepKey&, const std::function<std::any()>& build) override {
    return build();
  }

 private:
  HalcyGlassFramePtr _frame;
};

// A channel's derived value; it notifies on every push, whether or not its value changed.
template <typename T>
class HalcyChannelPick final : public HalcyValueListenable<T> {
 public:
  HalcyChannelPick(HalcyGlassChannel& channel, std::function<T(const HalcyGlassFrame&)> selector)
      : _channel(channel), _selector(std::move(selector)) {}

  T value() const override {
    if (_version != _channel.version()) {
      _value = _selector(*_channel.frame());
      _version = _channel.version();
    }
    return *_value;
  }
  HalcyListenerId addListener(std::function<void()> listener) override {
    return _channel.addListener(std::move(listener));
  }
  void removeListener(HalcyListenerId id) override { _channel.removeListener(id); }

 private:
  HalcyGlassChannel& _channel;
  std::function<T(const HalcyGlassFrame&)> _selector;
  mutable std::optional<T> _value;
  mutable std::int64_t _version = -1;
};

template <typename T>
std::shared_ptr<HalcyValueListenable<T>> HalcyGlassSource::pick(
    std::function<T(const HalcyGlassFrame&)> selector) {
  if (HalcyGlassChannel* live = channel()) {
    return std::make_shared<HalcyChannelPick<T>>(*live, std::move(selector));
  }
  return std::make_shared<HalcyFixed<T>>(selector(*frame()));
}

// A trigger that fires only when the picked value (or what read takes of it) changes; none
// for a fixed value, which never needs a repaint.
template <typename T, typename R = T>
std::unique_ptr<HalcyChanges<R>> halcyRepaintOn(
    const std::shared_ptr<HalcyValueListenable<T>>& value,
    std::function<R(const T&)> read = nullptr) {
  if (!value || value->isFixed()) return nullptr;
  std::function<R()> select;
  if (read) {
    select = [value, read = std::move(read)] { return read(value->value()); };
  } else {
    select = [value] { return R(value->value()); };
  }
  return std::make_unique<HalcyChanges<R>>(*value, std::move(select));
}

}  // namespace halcy
