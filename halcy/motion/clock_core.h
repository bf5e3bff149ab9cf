#pragma once

#include "halcy/live/listenable.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace halcy {

// Durations and stamps are microseconds on the trace clock's base; motion time is seconds.
using HalcyMicros = std::int64_t;

// The hooks through which a clock drives its host's motion, in the order a tick calls them.
class HalcyMotionHost {
 public:
  virtual ~HalcyMotionHost() = default;
  virtual void advanceMotion(double now) = 0;
  virtual bool motionSettled() = 0;
  // Asked only when not settled.
  virtual bool motionGlowOnly() = 0;
  virtual void settleMotion() = 0;
  virtual std::optional<double> motionWakeTime() = 0;
};

// A stoppable per-view frame ticker. It calls the clock's onTick once per frame with the
// time elapsed since it was last started.
class HalcyTicker {
 public:
  virtual ~HalcyTicker() = default;
  virtual void start() = 0;
  virtual void stop() = 0;
  virtual bool isActive() const = 0;
};

class HalcyOneShotTimer {
 public:
  virtual ~HalcyOneShotTimer() = default;
  virtual void start(HalcyMicros delay, std::function<void()> fire) = 0;
  virtual void cancel() = 0;
};

class HalcyTimeBase {
 public:
  virtual ~HalcyTimeBase() = default;
  virtual HalcyMicros traceNow() = 0;
  virtual HalcyMicros pointerOffset() = 0;
};

// Lines motion time up with the display's measured frame period.
class HalcyFrameGrid {
 public:
  double snap(double t);

  std::optional<double> period() const { return _period; }
  std::optional<double> origin() const { return _origin; }
  int count() const { return _count; }

 private:
  double restart(double t);

  std::array<double, 8> _intervals{};
  int _count = 0;
  std::optional<double> _last;
  std::optional<double> _origin;
  std::optional<double> _period;
  double _lastSnapped = 0;
};

// The frame clock of one animated view: motion time that never goes back, snapped to the frame
// grid; a ticker that stops once the motion settles and dozes while the next change is more
// than two frames ahead; pointer stamps mapped onto motion time.
class HalcyClockCore {
 public:
  HalcyClockCore(HalcyMotionHost& host, HalcyTicker& ticker, HalcyOneShotTimer& dozeTimer,
                 HalcyTimeBase& timeBase);
  ~HalcyClockCore();

  // One frame: elapsed since the ticker's start, the frame's time stamp and its raw vsync stamp.
  void onTick(HalcyMicros elapsed, HalcyMicros frameStamp, HalcyMicros rawStamp);

  void wake();
  // The motion time at which a pointer event (stamped on its own base) happened; wakes.
  double stamp(HalcyMicros eventStamp);
  std::optional<double> framePeriod() const { return _frameGrid.period(); }

  // 60 when the display rounds to 60 Hz, else 120 (also without a display).
  static double rateFor(std::optional<double> refreshRate);
  void setRefreshRate(std::optional<double> refreshRate) { _rate = rateFor(refreshRate); }
  double rate() const { return _rate; }

  double now() const { return _now; }
  double rawNow() const { return _rawNow; }
  double timeOffset() const { return _timeOffset; }
  bool running() const { return _running; }
  bool dozing() const { return _dozeTimerArmed; }
  HalcyCounter& frameTick() { return _frameTick; }
  HalcyCounter& glowTick() { return _glowTick; }

  void dispose();

 private:
  void endDoze();
  HalcyMicros occurred(HalcyMicros eventStamp, HalcyMicros trace) const;

  HalcyMotionHost& _host;
  HalcyTicker& _ticker;
  HalcyOneShotTimer& _dozeTimer;
  HalcyTimeBase& _timeBase;

  double _timeOffset = 0;
  double _now = 0;
  double _rawNow = 0;
  HalcyFrameGrid _frameGrid;
  bool _running = false;
  double _rate = 120;
  HalcyCounter _frameTick;
  HalcyCounter _glowTick;
  bool _lastGlowOnly = false;
  bool _dozeTimerArmed = false;
  std::optional<HalcyMicros> _dozeStamp;
  double _dozeTime = 0;
  std::optional<HalcyMicros> _lastRawStamp;
  bool _stampsFresh = false;
  std::optional<HalcyMicros> _stampBase;
  double _stampBaseTime = 0;
  std::optional<HalcyMicros> _wakeStamp;
  double _wakeMotionTime = 0;
  bool _disposed = false;
};

}  // namespace halcy
