#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <optional>

namespace halcy {

// Time-ordered deferred actions that a motion model runs from its own clock ticks, so delays
// are motion time, not timers. Equal times run in scheduling order.
class HalcyTimeline {
 public:
  using Action = std::function<void(double time)>;

  explicit HalcyTimeline(double time = 0.0) : _time(time) {}
  // For the touch glow and the button motion: every action waits for the first runDue.
  static HalcyTimeline startingAtMinusInfinity() {
    return HalcyTimeline(-std::numeric_limits<double>::infinity());
  }

  // Runs the action at once with the timeline's time when t is not later than it, else
  // schedules it.
  void at(Action action, double t);
  // An action at a NaN time can never fall due; it is dropped rather than kept where it would
  // hold back every later entry (and keep its owner from ever settling).
  void insert(Action action, double t);
  // Runs due actions (also those they schedule); false when until stopped it.
  bool runDue(double now, const std::function<bool()>& until = {});

  std::optional<double> nextDue() const;
  bool isEmpty() const { return _entries.empty(); }
  void clear() { _entries.clear(); }
  double time() const { return _time; }
  std::size_t size() const { return _entries.size(); }

 private:
  struct Entry {
    double time;
    Action action;
  };
  std::deque<Entry> _entries;
  double _time;
};

// Turns an irregular frame time into evenly spaced steps at a fixed rate.
class HalcySubClock {
 public:
  explicit HalcySubClock(double rate) : _rate(rate) {}

  void start(double t);
  // Calls callback(i / rate) for each step up to t; at most the last 600 steps.
  void run(const std::function<void(double)>& callback, double t);

  double rate() const { return _rate; }
  std::optional<std::int64_t> index() const { return _index; }

  static constexpr std::int64_t kMaximumSteps = 600;

 private:
  std::int64_t stepOf(double t) const;
  double _rate;
  std::optional<std::int64_t> _index;
};

}  // namespace halcy
