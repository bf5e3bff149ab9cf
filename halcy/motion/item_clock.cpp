#include "halcy/motion/item_clock.h"

#include "halcy/motion/pointer_clock_io.h"

#include <QEventPoint>
#include <QScreen>

namespace halcy {

HalcyQtOneShotTimer::HalcyQtOneShotTimer() {
  _timer.setSingleShot(true);
  _timer.setTimerType(Qt::PreciseTimer);
  QObject::connect(&_timer, &QTimer::timeout, &_timer, [this] {
    auto fire = std::move(_fire);
    _fire = nullptr;
    if (fire) fire();
  });
}

void HalcyQtOneShotTimer::start(HalcyMicros delay, std::function<void()> fire) {
  _fire = std::move(fire);
  // Millisecond granularity, rounded up: a wake before the due time would tick a frame too
  // early, and the frame after the wake can come at once.
  _timer.start(static_cast<int>(std::max<HalcyMicros>(0, (delay + 999) / 1000)));
}

void HalcyQtOneShotTimer::cancel() {
  _timer.stop();
  _fire = nullptr;
}

HalcyMicros HalcyClock::TimeBase::traceNow() {
  return halcyClockNow();
}

HalcyMicros HalcyClock::TimeBase::pointerOffset() {
  return halcyPointerClockOffset();
}

HalcyClock::HalcyClock(QQuickItem* item, HalcyMotionHost& host)
    : QObject(item),
      _item(item),
      _ticker(
          [this](HalcyMicros elapsed, HalcyMicros stamp) { _core.onTick(elapsed, stamp, stamp); }),
      _core(host, _ticker, _dozeTimer, _timeBase) {
  connect(item, &QQuickItem::windowChanged, this, &HalcyClock::windowChanged);
  windowChanged(item->window());
}

HalcyClock::~HalcyClock() {
  _core.dispose();
  _ticker.setDriver(nullptr);
}

double HalcyClock::stamp(const QEventPoint& point) {
  return _core.stamp(static_cast<HalcyMicros>(point.timestamp()) * 1000);
}

void HalcyClock::windowChanged(QQuickWindow* window) {
  if (_screenConnection) disconnect(_screenConnection);
  _window = window;
  _ticker.setDriver(HalcyFrameDriver::of(window));
  if (window) {
    _screenConnection = connect(window, &QWindow::screenChanged, this, &HalcyClock::readRate);
  }
  readRate();
}

void HalcyClock::readRate() {
  std::optional<double> hz;
  if (_window && _window->screen()) hz = _window->screen()->refreshRate();
  _core.setRefreshRate(hz);
}

}  // namespace halcy
