#pragma once

#include <deque>
#include <functional>

namespace halcy {

// Where the frame is, as the frame syncs see it.
enum class HalcyFramePhase {
  idle,      // between frames
  ticking,   // the frame's tickers are running
  midFrame,  // after the tickers, before polish and sync: the microtask drain
};

// The frame scheduler: its phase, microtasks that run after the current frame's tickers, and a
// request for a frame. One per process, on the UI thread; a frame driver moves the phases.
class HalcyFrameScheduler {
 public:
  using Task = std::function<void()>;
  // Idle microtasks go to the event loop through post; ensureFrame asks for a frame.
  HalcyFrameScheduler(std::function<void(Task)> post, std::function<void()> ensureFrame);

  HalcyFramePhase phase() const { return _phase; }
  // Ticking: runs in this frame's drain. Mid-frame: runs at once. Idle: posted to the event
  // loop.
  void queueMicrotask(Task task);
  void ensureFrame();

  // Driven by the frame driver around each pulse.
  void beginTicking();
  // Runs queued microtasks in order until none are left (tasks may queue more); the cap stops
  // a task that keeps re-queueing itself from hanging the frame.
  void drain();
  void endFrame();

  // The process-wide scheduler; replaceable (tests install their own).
  static HalcyFrameScheduler& instance();
  static void setInstance(HalcyFrameScheduler* scheduler);

  static constexpr int kDrainCap = 100000;

 private:
  std::function<void(Task)> _post;
  std::function<void()> _ensureFrame;
  std::deque<Task> _queue;
  HalcyFramePhase _phase = HalcyFramePhase::idle;
};

}  // namespace halcy
