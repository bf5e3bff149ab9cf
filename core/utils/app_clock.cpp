#include "core/utils/app_clock.h"

namespace lyrette {

class ManualClock::Handle final : public TimerHandle {
 public:
  Handle(ManualClock* clock, quint64 id) : _clock(clock), _alive(clock->_alive), _id(id) {}
  ~Handle() override {
    if (!*_alive) return;
    std::erase_if(_clock->_timers, [this](const auto& entry) { return entry.second.first == _id; });
  }

 private:
  ManualClock* _clock;
  std::shared_ptr<bool> _alive;
  quint64 _id;
};

ManualClock::ManualClock(QDateTime start) : _start(std::move(start)) {}

ManualClock::~ManualClock() {
  *_alive = false;
}

QDateTime ManualClock::now() const {
  return _start.addMSecs(std::chrono::duration_cast<std::chrono::milliseconds>(_elapsed).count());
}

std::unique_ptr<TimerHandle> ManualClock::schedule(std::chrono::milliseconds delay,
                                                   std::function<void()> fire) {
  const quint64 id = _nextId++;
  _timers.emplace(_elapsed + std::chrono::duration_cast<std::chrono::microseconds>(delay),
                  std::make_pair(id, std::move(fire)));
  return std::make_unique<Handle>(this, id);
}

void ManualClock::advance(std::chrono::microseconds by) {
  const auto target = _elapsed + by;
  while (!_timers.empty() && _timers.begin()->first <= target) {
    auto entry = _timers.begin();
    _elapsed = entry->first;
    auto fire = std::move(entry->second.second);
    _timers.erase(entry);
    fire();
  }
  _elapsed = target;
}

}  // namespace lyrette
