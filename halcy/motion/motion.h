#pragma once

#include <utility>
#include <vector>

namespace halcy {

// The event queue a motion model fills while it advances and its view drains after a tick.
template <typename Event>
class HalcyMotionEvents {
 public:
  void addEvent(Event event) { _events.push_back(std::move(event)); }
  bool hasEvents() const { return !_events.empty(); }

  // The queued events in order; an empty queue gives an empty list without allocating.
  std::vector<Event> drainEvents() {
    if (_events.empty()) return {};
    std::vector<Event> drained;
    drained.swap(_events);
    return drained;
  }

 private:
  std::vector<Event> _events;
};

}  // namespace halcy
