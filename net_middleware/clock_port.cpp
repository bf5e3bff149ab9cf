#include "net_middleware/clock_port.h"

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimerEvent>

#include <algorithm>
#include <map>

namespace netmw {

namespace {

// Every callback scheduled on a thread, served by one Qt timer armed for the earliest. Each
// request schedules and cancels several time-outs; a QTimer apiece (made, connected, deleted
// later through the event queue) cost more than the rest of the request's own work.
class TimerQueue final : public QObject {
 public:
  using Deadline = std::chrono::steady_clock::time_point;
  using Key = std::pair<Deadline, quint64>;

  static TimerQueue& forThisThread() {
    thread_local TimerQueue queue;
    return queue;
  }

  Key add(std::chrono::milliseconds delay, std::function<void()> fire) {
    const Key key{std::chrono::steady_clock::now() + delay, ++_serial};
    _entries.emplace(key, std::move(fire));
    // A timer already armed for an earlier moment stays: it re-arms for this one when it fires.
    if (!_timer.isActive() || key.first < _armedFor) arm();
    return key;
  }
  void remove(const Key& key) {
    // A cancelled earliest entry leaves the timer armed; it finds nothing due and re-arms.
    _entries.erase(key);
  }

 protected:
  void timerEvent(QTimerEvent* event) override {
    if (event->timerId() != _timer.timerId()) return QObject::timerEvent(event);
    _timer.stop();
    // One due entry at a time: a callback may add or cancel others, or wait in an event loop
    // of its own for a later one (so the timer is armed again before each call).
    while (!_entries.empty() && _entries.begin()->first.first <= std::chrono::steady_clock::now()) {
      auto entry = _entries.extract(_entries.begin());
      if (!_entries.empty()) arm();
      entry.mapped()();
    }
    if (!_entries.empty()) arm();
  }

 private:
  void arm() {
    _armedFor = _entries.begin()->first.first;
    const auto wait = _armedFor - std::chrono::steady_clock::now();
    // Rounded up, so that the timer never fires just before the deadline.
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(wait);
    _timer.start(std::max<std::chrono::milliseconds::rep>(0, ms.count()), Qt::PreciseTimer, this);
  }

  std::map<Key, std::function<void()>> _entries;
  QBasicTimer _timer;
  Deadline _armedFor;
  quint64 _serial = 0;
};

class QueuedTimerHandle final : public TimerHandle {
 public:
  QueuedTimerHandle(std::chrono::milliseconds delay, std::function<void()> fire)
      : _queue(&TimerQueue::forThisThread()), _key(_queue->add(delay, std::move(fire))) {}
  // Also safe from inside its own callback, whose entry is gone by then.
  ~QueuedTimerHandle() override {
    if (_queue) _queue->remove(_key);
  }

 private:
  QPointer<TimerQueue> _queue;
  TimerQueue::Key _key;
};

class SystemClock final : public Clock {
 public:
  SystemClock() { _monotonic.start(); }
  // UTC: local time asks the time-zone file on every call.
  QDateTime now() const override { return QDateTime::currentDateTimeUtc(); }
  std::chrono::microseconds elapsed() const override {
    return std::chrono::microseconds(_monotonic.nsecsElapsed() / 1000);
  }
  std::unique_ptr<TimerHandle> schedule(std::chrono::milliseconds delay,
                                        std::function<void()> fire) override {
    return std::make_unique<QueuedTimerHandle>(delay, std::move(fire));
  }

 private:
  QElapsedTimer _monotonic;
};

}  // namespace

Clock& Clock::system() {
  static SystemClock clock;
  return clock;
}

}  // namespace netmw
