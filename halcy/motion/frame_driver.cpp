#include "halcy/motion/frame_driver.h"

#include "halcy/live/frame_scheduler.h"
#include "halcy/motion/pointer_clock_io.h"

#include <QCoreApplication>
#include <QSet>

#include <algorithm>

namespace halcy {

namespace {

QSet<HalcyFrameDriver*>& drivers() {
  static QSet<HalcyFrameDriver*> all;
  return all;
}

// The process-wide frame scheduler on the Qt event loop: idle microtasks are queued calls,
// and a frame request updates every window that has a driver.
void installQuickScheduler() {
  static HalcyFrameScheduler scheduler(
      [](HalcyFrameScheduler::Task task) {
        QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(task),
                                  Qt::QueuedConnection);
      },
      [] {
        for (HalcyFrameDriver* driver : std::as_const(drivers())) {
          if (driver->window()) driver->window()->update();
        }
      });
  static bool installed = false;
  if (!installed) {
    HalcyFrameScheduler::setInstance(&scheduler);
    installed = true;
  }
}

}  // namespace

class HalcyFrameDriver::Pulse final : public QAbstractAnimation {
 public:
  Pulse(HalcyFrameDriver* driver) : QAbstractAnimation(driver), _driver(driver) {}
  int duration() const override { return -1; }

 protected:
  void updateCurrentTime(int) override { _driver->pulse(); }

 private:
  HalcyFrameDriver* _driver;
};

HalcyItemTicker::HalcyItemTicker(std::function<void(HalcyMicros, HalcyMicros)> onTick)
    : _onTick(std::move(onTick)) {}

HalcyItemTicker::~HalcyItemTicker() {
  setDriver(nullptr);
}

void HalcyItemTicker::start() {
  _active = true;
  // Elapsed time counts from the first frame after a start.
  _startStamp.reset();
  if (_driver) _driver->subscribe(this);
}

void HalcyItemTicker::stop() {
  _active = false;
  if (_driver) _driver->unsubscribe(this);
}

void HalcyItemTicker::setDriver(HalcyFrameDriver* driver) {
  if (driver == _driver) return;
  if (_driver) _driver->unsubscribe(this);
  _driver = driver;
  if (_driver && _active) _driver->subscribe(this);
}

void HalcyItemTicker::onFrame(HalcyMicros stamp) {
  if (!_startStamp) _startStamp = stamp;
  _onTick(stamp - *_startStamp, stamp);
}

HalcyAfterFrames::HalcyAfterFrames(QObject* context, std::function<void()> callback)
    : _context(context), _callback(std::move(callback)) {}

HalcyAfterFrames::~HalcyAfterFrames() {
  if (_connection) QObject::disconnect(_connection);
}

void HalcyAfterFrames::setWindow(QQuickWindow* window) {
  if (window == _window) return;
  if (_connection) QObject::disconnect(_connection);
  _window = window;
  if (window) {
    _connection =
        QObject::connect(window, &QQuickWindow::afterAnimating, _context, [this] { _callback(); });
  }
}

void HalcyAfterFrames::requestFrame() {
  if (_window) _window->update();
}

HalcyFrameDriver::HalcyFrameDriver(QQuickWindow* window)
    : QObject(window), _window(window), _pulse(new Pulse(this)) {
  installQuickScheduler();
  drivers().insert(this);
  connect(this, &QObject::destroyed, this, [this] { drivers().remove(this); });
}

HalcyFrameDriver* HalcyFrameDriver::of(QQuickWindow* window) {
  if (!window) return nullptr;
  if (auto* driver = window->findChild<HalcyFrameDriver*>(QString(), Qt::FindDirectChildrenOnly)) {
    return driver;
  }
  return new HalcyFrameDriver(window);
}

void HalcyFrameDriver::subscribe(HalcyFrameSubscriber* subscriber) {
  if (std::find(_subscribers.begin(), _subscribers.end(), subscriber) != _subscribers.end()) {
    return;
  }
  _subscribers.push_back(subscriber);
  if (_pulse->state() != QAbstractAnimation::Running) _pulse->start();
}

void HalcyFrameDriver::unsubscribe(HalcyFrameSubscriber* subscriber) {
  std::erase(_subscribers, subscriber);
  if (_subscribers.empty() && _pulse->state() == QAbstractAnimation::Running) _pulse->stop();
}

bool HalcyFrameDriver::isPulsing() const {
  return _pulse->state() == QAbstractAnimation::Running;
}

void HalcyFrameDriver::pulse() {
  const HalcyMicros stamp = halcyClockNow();
  HalcyFrameScheduler& scheduler = HalcyFrameScheduler::instance();
  scheduler.beginTicking();
  // Copy-on-iterate: a tick may stop its own ticker or start another.
  const std::vector<HalcyFrameSubscriber*> subscribers = _subscribers;
  for (HalcyFrameSubscriber* subscriber : subscribers) {
    if (std::find(_subscribers.begin(), _subscribers.end(), subscriber) == _subscribers.end()) {
      continue;
    }
    subscriber->onFrame(stamp);
  }
  scheduler.drain();
  scheduler.endFrame();
}

}  // namespace halcy
