#include "net_middleware/clock.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

namespace netmw {

namespace {

class QtTimerHandle final : public TimerHandle {
 public:
  QtTimerHandle(std::chrono::milliseconds delay, std::function<void()> fire)
      : _timer(new QTimer) {
    _timer->setSingleShot(true);
    _timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(_timer, &QTimer::timeout, _timer, std::move(fire));
    _timer->start(delay);
  }
  // The handle may be dropped from inside its own callback: stop now, delete later.
  ~QtTimerHandle() override {
    if (!_timer) return;
    _timer->stop();
    _timer->disconnect();
    _timer->deleteLater();
  }

 private:
  QPointer<QTimer> _timer;
};

class SystemClock final : public Clock {
 public:
  SystemClock() { _monotonic.start(); }
  QDateTime now() const override { return QDateTime::currentDateTime(); }
  std::chrono::microseconds elapsed() const override {
    return std::chrono::microseconds(_monotonic.nsecsElapsed() / 1000);
  }
  std::unique_ptr<TimerHandle> schedule(std::chrono::milliseconds delay,
                                        std::function<void()> fire) override {
    return std::make_unique<QtTimerHandle>(delay, std::move(fire));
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
