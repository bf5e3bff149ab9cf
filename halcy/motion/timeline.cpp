#include "halcy/motion/timeline.h"

#include <algorithm>
#include <cmath>

namespace halcy {

void HalcyTimeline::at(Action action, double t) {
  if (t > _time || std::isnan(t)) {
    insert(std::move(action), t);
    return;
  }
  action(_time);
}

void HalcyTimeline::insert(Action action, double t) {
  if (std::isnan(t)) return;
  const auto position = std::upper_bound(_entries.begin(), _entries.end(), t,
                                         [](double time, const Entry& e) { return time < e.time; });
  _entries.insert(position, Entry{t, std::move(action)});
}

bool HalcyTimeline::runDue(double now, const std::function<bool()>& until) {
  while (!_entries.empty() && _entries.front().time <= now) {
    Entry entry = std::move(_entries.front());
    _entries.pop_front();
    if (entry.time > _time) _time = entry.time;
    entry.action(entry.time);
    if (until && until()) return false;
  }
  if (now > _time) _time = now;
  return true;
}

std::optional<double> HalcyTimeline::nextDue() const {
  if (_entries.empty()) return std::nullopt;
  return _entries.front().time;
}

std::int64_t HalcySubClock::stepOf(double t) const {
  // The 1e-6 absorbs rounding when t is an exact multiple of the step.
  return static_cast<std::int64_t>(std::floor(t * _rate + 1e-6));
}

void HalcySubClock::start(double t) {
  _index = stepOf(t);
}

void HalcySubClock::run(const std::function<void(double)>& callback, double t) {
  if (!_index) {
    start(t);
    return;
  }
  const std::int64_t end = stepOf(t);
  if (end <= *_index) return;
  std::int64_t first = *_index + 1;
  if (end - *_index - 1 >= kMaximumSteps) first = end - (kMaximumSteps - 1);
  _index = end;
  for (std::int64_t i = first; i <= end; ++i) callback(static_cast<double>(i) / _rate);
}

}  // namespace halcy
