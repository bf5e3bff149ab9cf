#include "halcy/live/frame_scheduler.h"

namespace halcy {

namespace {

HalcyFrameScheduler* installed = nullptr;

}  // namespace

HalcyFrameScheduler::HalcyFrameScheduler(std::function<void(Task)> post,
                                         std::function<void()> ensureFrame)
    : _post(std::move(post)), _ensureFrame(std::move(ensureFrame)) {}

void HalcyFrameScheduler::queueMicrotask(Task task) {
  switch (_phase) {
    case HalcyFramePhase::midFrame:
      task();
      return;
    case HalcyFramePhase::ticking:
      _queue.push_back(std::move(task));
      return;
    case HalcyFramePhase::idle:
      if (_post) _post(std::move(task));
      return;
  }
}

void HalcyFrameScheduler::ensureFrame() {
  if (_ensureFrame) _ensureFrame();
}

void HalcyFrameScheduler::beginTicking() {
  _phase = HalcyFramePhase::ticking;
}

void HalcyFrameScheduler::drain() {
  _phase = HalcyFramePhase::midFrame;
  int ran = 0;
  while (!_queue.empty() && ran < kDrainCap) {
    Task task = std::move(_queue.front());
    _queue.pop_front();
    task();
    ++ran;
  }
}

void HalcyFrameScheduler::endFrame() {
  _phase = HalcyFramePhase::idle;
  // Anything left past the cap runs on the event loop instead of being lost.
  while (!_queue.empty()) {
    Task task = std::move(_queue.front());
    _queue.pop_front();
    if (_post) _post(std::move(task));
  }
}

HalcyFrameScheduler& HalcyFrameScheduler::instance() {
  if (installed) return *installed;
  // Without a frame driver nothing ticks; idle tasks then run at once.
  static HalcyFrameScheduler fallback([](Task task) { task(); }, [] {});
  return fallback;
}

void HalcyFrameScheduler::setInstance(HalcyFrameScheduler* scheduler) {
  installed = scheduler;
}

}  // namespace halcy
