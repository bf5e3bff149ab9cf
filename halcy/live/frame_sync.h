#pragma once

#include "halcy/live/frame_scheduler.h"
#include "halcy/live/listenable.h"

#include <memory>
#include <optional>
#include <type_traits>

namespace halcy {

namespace detail {
template <typename T>
struct IsOptional : std::false_type {};
template <typename U>
struct IsOptional<std::optional<U>> : std::true_type {};
}  // namespace detail

// Reads a value from its owner once per frame. A changed value goes to apply (typically a
// rebuild); an unchanged one notifies the listeners, so live render objects pull their
// per-frame values without a rebuild.
template <typename T>
class HalcyFrameSync final : public HalcyNotifier {
 public:
  HalcyFrameSync(std::function<void(const T&)> apply, std::function<T()> read,
                 bool notifiesOnRebuild = false, HalcyFrameScheduler* scheduler = nullptr)
      : _apply(std::move(apply)),
        _read(std::move(read)),
        _notifiesOnRebuild(notifiesOnRebuild),
        _scheduler(scheduler) {
    // For an optional value the unset state counts as the empty value.
    if constexpr (detail::IsOptional<T>::value) _last.emplace(T{});
  }
  ~HalcyFrameSync() override { unfollow(); }

  // Owners read while building, so the sync of the same frame finds nothing changed.
  T read() {
    T value = _read();
    _last = value;
    return value;
  }

  void follow(HalcyListenable* source) {
    if (source == _source) return;
    unfollow();
    _source = source;
    if (_source) _subscription = _source->addListener([this] { framed(); });
  }

  void dispose() {
    _disposed = true;
    unfollow();
    HalcyNotifier::dispose();
  }

  bool isDisposed() const { return _disposed; }
  bool isScheduled() const { return _scheduled; }
  HalcyListenable* source() const { return _source; }

 private:
  struct Token {};

  HalcyFrameScheduler& scheduler() const {
    return _scheduler ? *_scheduler : HalcyFrameScheduler::instance();
  }

  void unfollow() {
    if (_source) _source->removeListener(_subscription);
    _source = nullptr;
    _subscription = 0;
  }

  void framed() {
    if (_scheduled || _disposed) return;
    HalcyFrameScheduler& frames = scheduler();
    if (frames.phase() == HalcyFramePhase::midFrame) {
      sync();
      return;
    }
    _scheduled = true;
    frames.ensureFrame();
    std::weak_ptr<Token> alive = _token;
    frames.queueMicrotask([this, alive] {
      if (alive.expired()) return;
      _scheduled = false;
      if (!_disposed) sync();
    });
  }

  void sync() {
    T value = _read();
    if (!_last || !(*_last == value)) {
      _last = value;
      _apply(*_last);
      if (_notifiesOnRebuild) notifyListeners();
      return;
    }
    notifyListeners();
  }

  std::function<void(const T&)> _apply;
  std::function<T()> _read;
  bool _notifiesOnRebuild;
  HalcyFrameScheduler* _scheduler;
  HalcyListenable* _source = nullptr;
  HalcyListenerId _subscription = 0;
  bool _scheduled = false;
  bool _disposed = false;
  std::optional<T> _last;
  std::shared_ptr<Token> _token = std::make_shared<Token>();
};

// Watches a source and notifies only when a selected value changes. It listens to the source
// only while it has listeners of its own.
template <typename T>
class HalcyChanges final : public HalcyNotifier {
 public:
  HalcyChanges(HalcyListenable& source, std::function<T()> select)
      : _source(source), _select(std::move(select)) {}
  ~HalcyChanges() override {
    if (_subscribed) _source.removeListener(_subscription);
  }

  HalcyListenerId addListener(std::function<void()> listener) override {
    if (!hasListeners()) {
      _last = _select();
      _subscription = _source.addListener([this] { changed(); });
      _subscribed = true;
    }
    return HalcyNotifier::addListener(std::move(listener));
  }

  void removeListener(HalcyListenerId id) override {
    HalcyNotifier::removeListener(id);
    if (!hasListeners() && _subscribed) {
      _source.removeListener(_subscription);
      _subscribed = false;
    }
  }

  bool isSubscribed() const { return _subscribed; }

 private:
  void changed() {
    T value = _select();
    if (_last && *_last == value) return;
    _last = std::move(value);
    notifyListeners();
  }

  HalcyListenable& _source;
  std::function<T()> _select;
  std::optional<T> _last;
  HalcyListenerId _subscription = 0;
  bool _subscribed = false;
};

}  // namespace halcy
