#include "halcy/src/widgets/clock.h"

#include "halcy/src/motion/pointer_clock_io.h"

#include <QEventPoint>
#include <QScreen>

namespace halcy {

void HalcyClock::Ticker::start() {
  _active = true;
  // Elapsed time counts from the first frame after a start.
  _startStamp.reset();
  if (_driver) _driver->subscribe(this);
}

void HalcyClock::Ticker::stop() {
  _active = false;
  if (_driver) _driver->unsubscribe(this);
}

void HalcyClock::Ticker::setDriver(HalcyFrameDriver* driver) {
  if (driver == _driver) return;
  if (_driver) _driver->unsubscribe(this);
  _driver = driver;
  if (_driver && _active) _driver->subscribe(this);
}

void HalcyClock::Ticker::onFrame(HalcyMicros stamp) {
  if (!_startStamp) _startStamp = stamp;
  _clock._core.onTick(stamp - *_startStamp, stamp, stamp);
}

HalcyClock::DozeTimer::DozeTimer() {
  _timer.setSingleShot(true);
  _timer.setTimerType(Qt::PreciseTimer);
  QObject::connect(&_timer, &QTimer::timeout, &_timer, [this] {
    auto fire = std::move(_fire);
    _fire = nullptr;
    if (fire) fire();
  });
}

void HalcyClock::DozeTimer::start(HalcyMicros delay, std::function<void()> fire) {
  _fire = std::move(fire);
  // Millisecond granularity; the clock's half-frame lead absorbs the rounding.
  _timer.start(static_cast<int>(std::max<HalcyMicros>(0, delay / 1000)));
}

void HalcyClock::DozeTimer::cancel() {
  _timer.stop();
  _fire = nullptr;
}

HalcyMicros HalcyClock::TimeBase::traceNow() { return halcyClockNow(); }

HalcyMicros HalcyClock::TimeBase::pointerOffset() { return halcyPointerClockOffset(); }

HalcyClock::HalcyClock(QQuickItem* item, HalcyMotionHost& host)
    : QObject(item), _item(item), _core(host, _ticker, _dozeTimer, _timeBase) {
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
