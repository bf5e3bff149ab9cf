#pragma once

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace lyrette {

// A listenable holder of one waiting value, or of nothing. Only the latest arrival waits: a
// new value replaces one nobody has taken, and an equal one changes nothing.
template <typename T>
class PendingEntry {
 public:
  using Listener = std::function<void()>;

  const std::optional<T>& value() const { return _value; }

  // Listeners are called synchronously, in the order they subscribed.
  int subscribe(Listener listener) {
    _listeners.emplace_back(++_lastHandle, std::move(listener));
    return _lastHandle;
  }
  void unsubscribe(int handle) {
    std::erase_if(_listeners, [handle](const auto& entry) { return entry.first == handle; });
  }

  void set(std::optional<T> value) {
    if (_value == value) return;
    _value = std::move(value);
    _notify();
  }

  // Hands out the waiting value and empties the slot; listeners then find it empty.
  std::optional<T> take() {
    if (!_value) return std::nullopt;
    std::optional<T> taken = std::exchange(_value, std::nullopt);
    _notify();
    return taken;
  }

 private:
  void _notify() {
    // A listener may take the value or unsubscribe while being told.
    const auto listeners = _listeners;
    for (const auto& [handle, listener] : listeners) listener();
  }

  std::optional<T> _value;
  std::vector<std::pair<int, Listener>> _listeners;
  int _lastHandle = 0;
};

}  // namespace lyrette
