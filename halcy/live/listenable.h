#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace halcy {

using HalcyListenerId = std::uint64_t;

// Something that notifies callbacks. Listeners are identified by the id addListener returns,
// so adding the same callback twice gives two entries.
class HalcyListenable {
 public:
  HalcyListenable() = default;
  // A copy is another listenable with a lifetime of its own.
  HalcyListenable(const HalcyListenable&) {}
  HalcyListenable& operator=(const HalcyListenable&) { return *this; }
  virtual ~HalcyListenable() = default;
  virtual HalcyListenerId addListener(std::function<void()> listener) = 0;
  virtual void removeListener(HalcyListenerId id) = 0;
  // A value that never changes: binders read it once and add no listener.
  virtual bool isFixed() const { return false; }

  // Expires with the listenable: a binder that can outlive what it listens to checks it before
  // taking its listener back.
  std::weak_ptr<const void> lifetime() const { return _lifetime; }

 private:
  std::shared_ptr<const bool> _lifetime = std::make_shared<const bool>(true);
};

template <typename T>
class HalcyValueListenable : public virtual HalcyListenable {
 public:
  virtual T value() const = 0;
};

// A change notifier. Listeners run in order of addition; one added during a pass is not called
// in that pass, and one removed during a pass is not called afterwards (its owner may be
// gone by then). The notifier itself may be destroyed by a listener.
class HalcyNotifier : public virtual HalcyListenable {
 public:
  HalcyNotifier() = default;
  HalcyNotifier(const HalcyNotifier&) = delete;
  HalcyNotifier& operator=(const HalcyNotifier&) = delete;
  ~HalcyNotifier() override;

  HalcyListenerId addListener(std::function<void()> listener) override;
  void removeListener(HalcyListenerId id) override;
  bool hasListeners() const { return _live > 0; }
  int listenerCount() const { return _live; }
  // Drops every listener; later notifications do nothing.
  void dispose();

 protected:
  void notifyListeners();

 private:
  struct Entry {
    HalcyListenerId id;
    std::function<void()> listener;  // empty once removed
  };
  void compact();

  std::vector<Entry> _entries;
  HalcyListenerId _nextId = 1;
  int _live = 0;
  int _passes = 0;
  bool _needsCompaction = false;
  bool* _destroyed = nullptr;
};

// A notifier whose value notifies only when it changes.
template <typename T>
class HalcyValueNotifier : public HalcyNotifier, public HalcyValueListenable<T> {
 public:
  explicit HalcyValueNotifier(T value) : _value(std::move(value)) {}
  T value() const override { return _value; }
  void setValue(T value) {
    if (value == _value) return;
    _value = std::move(value);
    notifyListeners();
  }

 private:
  T _value;
};

// A repaint trigger: an integer that only counts up.
class HalcyCounter : public HalcyNotifier, public HalcyValueListenable<std::int64_t> {
 public:
  std::int64_t value() const override { return _value; }
  void bump() {
    ++_value;
    notifyListeners();
  }

 private:
  std::int64_t _value = 0;
};

// A value that never changes.
template <typename T>
class HalcyFixed final : public HalcyValueListenable<T> {
 public:
  explicit HalcyFixed(T value) : _value(std::move(value)) {}
  T value() const override { return _value; }
  HalcyListenerId addListener(std::function<void()>) override { return 0; }
  void removeListener(HalcyListenerId) override {}
  bool isFixed() const override { return true; }

 private:
  T _value;
};

// A notifier that any of several listenables trigger.
class HalcyMergedListenable final : public HalcyNotifier {
 public:
  explicit HalcyMergedListenable(std::vector<HalcyListenable*> sources);
  ~HalcyMergedListenable() override;
  HalcyListenerId addListener(std::function<void()> listener) override;
  void removeListener(HalcyListenerId id) override;

 private:
  void subscribe();
  void unsubscribe();
  std::vector<HalcyListenable*> _sources;
  std::vector<HalcyListenerId> _subscriptions;
};

}  // namespace halcy
