#include "halcy/motion/clock_core.h"

#include <algorithm>
#include <cmath>

namespace halcy {

double HalcyFrameGrid::snap(double t) {
  const std::optional<double> previous = _last;
  _last = t;
  if (previous) {
    const double d = t - *previous;
    if (d > 0.004 && d < 0.05) {
      _intervals[_count % 8] = d;
      ++_count;
    } else if (d != 0) {
      _count = 0;
    }
  }
  if (_origin && _period) {
    const double k = std::round((t - *_origin) / *_period);
    if (k > 0) {
      const double g = *_origin + k * *_period;
      if (std::abs(g - t) < 0.001 && g >= _lastSnapped) {
        const double result = std::abs(g - t) < 1e-9 ? t : g;
        _lastSnapped = result;
        return result;
      }
    }
  }
  return restart(t);
}

double HalcyFrameGrid::restart(double t) {
  const int n = std::min(_count, 8);
  if (n > 2) {
    std::array<double, 8> sorted = _intervals;
    std::sort(sorted.begin(), sorted.begin() + n);
    _period = sorted[n / 2];
  }
  _origin = t;
  _lastSnapped = t;
  return t;
}

HalcyClockCore::HalcyClockCore(HalcyMotionHost& host, HalcyTicker& ticker,
                               HalcyOneShotTimer& dozeTimer, HalcyTimeBase& timeBase)
    : _host(host), _ticker(ticker), _dozeTimer(dozeTimer), _timeBase(timeBase) {}

HalcyClockCore::~HalcyClockCore() {
  dispose();
}

double HalcyClockCore::rateFor(std::optional<double> refreshRate) {
  if (refreshRate && std::round(*refreshRate) == 60) return 60;
  return 120;
}

void HalcyClockCore::onTick(HalcyMicros elapsedMicros, HalcyMicros frameStamp,
                            HalcyMicros rawStamp) {
  if (_disposed) return;
  const double e = static_cast<double>(elapsedMicros) / 1e6;

  const HalcyMicros trace = _timeBase.traceNow();
  _stampsFresh = std::abs(rawStamp - trace) < 50000;
  _lastRawStamp = rawStamp;

  // The first frame after a wake shows the motion as far along as the real time since the
  // waking pointer event.
  if (_wakeStamp) {
    const HalcyMicros wakeStamp = *_wakeStamp;
    _wakeStamp.reset();
    if (_stampsFresh) {
      const double d = static_cast<double>(rawStamp - wakeStamp) / 1e6;
      if (d > 0 && d < 1 && _timeOffset + e < _wakeMotionTime + d) {
        _timeOffset = _wakeMotionTime + d - e;
      }
    }
  }

  if (_dozeStamp) {
    const HalcyMicros dozeMicros = std::llround(_dozeTime * 1e6);
    _timeOffset = static_cast<double>(frameStamp + dozeMicros - *_dozeStamp) / 1e6 - e;
    _dozeStamp.reset();
  }

  if (_timeOffset + e < _now) _timeOffset = _now - e;

  _rawNow = _timeOffset + e;
  double s = _frameGrid.snap(_rawNow);
  if (std::isnan(s) || s < _now) s = _rawNow;
  _now = s;

  _running = true;
  _stampBase.reset();

  _host.advanceMotion(_now);
  const bool settled = _host.motionSettled();
  const bool glowOnly = !settled && _host.motionGlowOnly();
  if (settled || glowOnly) _host.settleMotion();
  // The first glow-only tick still redraws the whole control once, with its shape settled.
  if (glowOnly && _lastGlowOnly) {
    _glowTick.bump();
  } else {
    _frameTick.bump();
  }
  _lastGlowOnly = glowOnly;

  if (settled) {
    _timeOffset = _now;
    _running = false;
    _ticker.stop();
    return;
  }

  const std::optional<double> wakeTime = _host.motionWakeTime();
  if (!wakeTime) return;
  if (*wakeTime - _now > 2.0 / _rate) {
    _dozeStamp = frameStamp;
    _dozeTime = _now;
    _ticker.stop();
    const auto delay = static_cast<HalcyMicros>(std::floor((*wakeTime - _now - 0.5 / _rate) * 1e6));
    _dozeTimerArmed = true;
    _dozeTimer.start(delay, [this] { endDoze(); });
  }
}

void HalcyClockCore::wake() {
  if (_disposed) return;
  _lastGlowOnly = false;
  if (_dozeTimerArmed) {
    _dozeTimer.cancel();
    _dozeTimerArmed = false;
  }
  if (!_ticker.isActive()) _ticker.start();
}

void HalcyClockCore::endDoze() {
  _dozeTimerArmed = false;
  if (!_disposed && !_ticker.isActive()) _ticker.start();
}

HalcyMicros HalcyClockCore::occurred(HalcyMicros eventStamp, HalcyMicros trace) const {
  const HalcyMicros t = eventStamp + _timeBase.pointerOffset();
  const HalcyMicros age = trace - t;
  if (age >= 0 && age < 250000) return t;
  // In the future or too old to trust: one frame ahead of the trace clock.
  return trace + std::llround(1e6 / _rate);
}

double HalcyClockCore::stamp(HalcyMicros eventStamp) {
  const HalcyMicros trace = _timeBase.traceNow();
  wake();
  if (_running) {
    if (_stampsFresh && _lastRawStamp) {
      const HalcyMicros o = occurred(eventStamp, trace);
      const double a = static_cast<double>(o - *_lastRawStamp) / 1e6;
      if (a >= -0.25) return _rawNow + a;
    }
    return _now;
  }
  _wakeStamp = occurred(eventStamp, trace);
  if (!_stampBase) {
    _stampBase = eventStamp;
    _stampBaseTime = _now;
    _wakeMotionTime = _now;
    return _now;
  }
  // Events before the first tick are spaced by their own stamps.
  const double a = static_cast<double>(eventStamp - *_stampBase) / 1e6;
  if (a > 0 && _stampBaseTime + a > _now) _now = _stampBaseTime + a;
  _wakeMotionTime = _now;
  return _now;
}

void HalcyClockCore::dispose() {
  if (_disposed) return;
  _disposed = true;
  if (_dozeTimerArmed) {
    _dozeTimer.cancel();
    _dozeTimerArmed = false;
  }
  if (_ticker.isActive()) _ticker.stop();
  _frameTick.dispose();
  _glowTick.dispose();
}

}  // namespace halcy
