#include "halcy/menu_layer/menu_motion.h"

#include "halcy/motion/flex_spec.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace halcy {

HalcyMenuFlightProgress::HalcyMenuFlightProgress(const HalcyMenuTuning& tuning,
                                                 std::function<void()> launch,
                                                 std::function<void()> closeFlight)
    : _tuning(&tuning),
      _launch(std::move(launch)),
      _closeFlight(std::move(closeFlight)),
      _spring(tuning.spec.atSpeed(tuning.spec.open), 0) {}

void HalcyMenuFlightProgress::open(double t) {
  _spring.retarget(t, 1, _tuning->spec.atSpeed(_tuning->spec.open));
  if (_launch) _launch();
}

void HalcyMenuFlightProgress::close(double t) {
  _spring.retarget(t, 0, _tuning->closeSpring());
  if (_closeFlight) _closeFlight();
}

namespace {

HalcyChannel flexChannel(double value) {
  const HalcyFlexSpec& spec = HalcyFlexSpec::menuPress();
  return HalcyChannel(spec.spring, spec.trackingSpring, value, spec.velocityKick);
}

HalcyFlexInteraction::Options pressOptions(const HalcyMenuTuning& tuning, HalcyTimeline* timeline) {
  HalcyFlexInteraction::Options options;
  options.activationDelay = tuning.pressActivation;
  options.stretches = false;
  options.timeline = timeline;
  return options;
}

// A reference spring counts as resting once it is within a hundredth of its target and
// nearly still; the kicks it drives stop integrating across long idle gaps then.
bool referenceRests(const HalcySpringState& reference, double s) {
  return std::abs(reference.value(s) - reference.target()) < 0.01 &&
         std::abs(reference.velocity(s)) < 0.1;
}

}  // namespace

void halcyUseMenuMotion() {
  setHalcyMenuMotionFactory([](HalcyMenuMotionRequest request) {
    return std::make_unique<HalcyMenuMotion>(
        std::nullopt, request.overlaySize, request.sourceRect, std::move(request.rootBuilder),
        request.insets,
        std::make_unique<HalcyMenuFlightProgress>(*request.tuning, std::move(request.launch),
                                                  std::move(request.closeFlight)),
        *request.tuning);
  });
}

HalcyMenuMotion::HalcyMenuMotion(std::optional<HalcyMenuAttachment> attachment, QSizeF overlaySize,
                                 QRectF sourceRect, RootBuilder rootBuilder, QMarginsF insets,
                                 std::unique_ptr<HalcyMenuProgress> progress,
                                 const HalcyMenuTuning& tuning,
                                 std::unique_ptr<HalcyMenuFusion> fusion)
    : _tuning(&tuning),
      _progress(std::move(progress)),
      _rootBuilder(std::move(rootBuilder)),
      _sourceRect(sourceRect),
      _attachment(std::move(attachment)),
      _overlaySize(overlaySize),
      _insets(insets),
      _sourceHeight(sourceRect.height()),
      _timeline(0.0),
      _radius(tuning.spec.atSpeed(tuning.spec.open), 0),
      _press(sourceRect.size(), pressOptions(tuning, &_timeline)),
      _flexScaleX(flexChannel(1)),
      _flexScaleY(flexChannel(1)),
      _flexDriftX(flexChannel(0)),
      _flexDriftY(flexChannel(0)),
      _pulse(HalcyChannel::stepped()),
      _rootHeight(tuning.growSpring, 0),
      _fusions(tuning),
      _fusion(fusion ? std::move(fusion) : std::make_unique<HalcyMenuFusion>()),
      _startRadius(tuning.startRadius) {
  if (!_progress) _progress = std::make_unique<HalcyMenuFlightProgress>(tuning);
  _root = _rootBuilder(false);
  _rootHeight.snap(now(), visibleRoot(*_root));
  placeAt(1);
}

double HalcyMenuMotion::now() const {
  return _samplingOverride ? *_samplingOverride : _timeline.time();
}

// Clock protocol.

bool HalcyMenuMotion::advance(double t) {
  return runAdvance(t);
}

bool HalcyMenuMotion::runAdvance(double t) {
  _pendingClose.reset();
  if (t < now()) return true;
  if (const auto due = _timeline.nextDue(); due && *due <= t) bump();
  if (!_timeline.runDue(t, [this] { return _pendingClose != nullptr; })) return false;
  sample(t);
  if (_phase == Phase::closing && _progress->restsWithin(t, progressRest()) && _kick1.atRest() &&
      _kick2.atRest() && fusionAtRest(t))
    goIdle();
  return true;
}

bool HalcyMenuMotion::advanceToRequest(double t) {
  _deferring = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{_deferring};
  return runAdvance(t);
}

bool HalcyMenuMotion::admitClose(const HalcyMenuEventPtr& request) {
  if (!request || request != _pendingClose) return false;
  _pendingClose.reset();
  closeAt(request->time);
  return true;
}

std::vector<HalcyMenuEventPtr> HalcyMenuMotion::drainEvents() {
  std::vector<HalcyMenuEventPtr> drained;
  drained.swap(_events);
  return drained;
}

void HalcyMenuMotion::goIdle() {
  _phase = Phase::idle;
  _highlightRow.reset();
  _highlightCard = 0;
  rootScroll = 0;
  _kick1.reset();
  _kick2.reset();
  _openReference.reset();
  _closeReference.reset();
}

double HalcyMenuMotion::progressRest() const {
  return std::min(0.002, 0.1 / std::max(250.0, _rootHeight.target()));
}

bool HalcyMenuMotion::fusionAtRest(double t) {
  if (!_fusions.endedAt(t)) return false;
  _fusion->settle();
  return true;
}

void HalcyMenuMotion::sample(double t) {
  if (t > _lastSample && std::isfinite(_lastSample) && _phase != Phase::idle &&
      _tuning->spec.kicks) {
    const double last = _lastSample;
    // A kick pulled by a reference spring's velocity, resting when the reference does.
    const auto driven = [&](Kick& kick, const HalcySpring& spring,
                            const HalcySpringState& reference, double gain) {
      const std::function<double(double)> driver = [&](double s) {
        return gain * reference.velocity(s);
      };
      const std::function<bool(double)> rest = [&](double s) {
        return referenceRests(reference, s);
      };
      stepKick(kick, spring, &driver, &rest, last, t);
    };
    if (_phase == Phase::opening && _openReference) {
      driven(_kick1, _tuning->openKickSpring, *_openReference,
             _kickAmplitude * _tuning->openKickGain);
    } else {
      stepKick(_kick1,
               _phase == Phase::opening ? _tuning->openKickSpring : _tuning->closeKickSpring,
               nullptr, nullptr, last, t);
    }
    if (_closeReference)
      driven(_kick2, _tuning->followKickSpring, *_closeReference,
             _followGain * _tuning->followKickGain);
    else
      stepKick(_kick2, _tuning->followKickSpring, nullptr, nullptr, last, t);
  }
  if (t >= _lastSample) _lastSample = t;
}

// Semi-implicit Euler at 1 ms towards the driver; a kick at rest skips what is left of a gap
// longer than a second instead of integrating it.
void HalcyMenuMotion::stepKick(Kick& kick, const HalcySpring& spring,
                               const std::function<double(double)>* driver,
                               const std::function<bool(double)>* rest, double a, double b) {
  const int n = std::max(1, static_cast<int>(std::ceil((b - a) / 0.001)));
  const double h = (b - a) / n;
  const double w = 2 * std::numbers::pi / spring.response();
  const double z = spring.dampingRatio();
  for (int i = 0; i < n; ++i) {
    const double s = a + i * h;
    if (b - s > 1 && kick.atRest()) {
      if (rest ? (*rest)(s) : !driver) return;
    }
    const double u = driver ? (*driver)(s + h / 2) : 0.0;
    kick.v += (w * w * (u - kick.x) - 2 * z * w * kick.v) * h;
    kick.x += kick.v * h;
    ++_kickSteps;
  }
}

// Opening and closing.

void HalcyMenuMotion::open(double now) {
  bump();
  runAdvance(now);
  openAt(now);
}

void HalcyMenuMotion::openAt(double t) {
  _openPending = false;
  if (_phase == Phase::opening) return;
  sample(t);
  const bool fresh = _phase == Phase::idle;
  const double startOpacity = fresh ? 0.0 : contentOpacityAt(t);
  if (fresh) {
    placeAt(_press.scale(t));
    _startRadius = _tuning->startRadius;
  } else {
    // A reopen continues the closing shape where it is.
    _sourceScale = sourceScaleAt(t);
    _startRadius = closingRadius(_progress->valueAt(t));
  }
  _phase = Phase::opening;
  if (_tuning->spec.fuses && !_attachment) _fusions.add(true, t);
  const HalcySpring open = _tuning->spec.atSpeed(_tuning->spec.open);
  _openReference.emplace(open, 0);
  _openReference->retarget(t, 1);
  _progress->open(t);
  fade(true, t, startOpacity, fresh);
  _radius.snap(t, 0);
  const auto generation = ++_openGeneration;
  _timeline.insert(
      [this, generation, open](double s) {
        if (_openGeneration == generation) _radius.retarget(s, 1, open);
      },
      t + _tuning->radiusDelay);
  takeEarlyTouch(t);
}

void HalcyMenuMotion::close(double now) {
  bump();
  _openPending = false;
  _timeline.clear();
  ++_layoutGeneration;
  _pointer.reset();
  runAdvance(now);
  closeAt(now);
}

void HalcyMenuMotion::closeAt(double t) {
  if (_phase != Phase::opening) return;
  sample(t);
  const double startOpacity = contentOpacityAt(t);
  _radiusAtClose = openingRadius(t);
  _progressAtClose = _progress->valueAt(t);
  _closeTime = t;
  _sourceScaleAtClose = _sourceScale;
  _pressScaleAtClose = _press.scale(t);
  ++_openGeneration;
  ++_layoutGeneration;
  _phase = Phase::closing;
  if (_tuning->spec.fuses && !_attachment) _fusions.add(false, t);
  relax(t);
  _closeReference.emplace(_tuning->closeSpring(), 1);
  _closeReference->retarget(t, 0);
  _progress->close(t);
  fade(false, t, startOpacity, false);
  if (_tuning->spec.kicks) {
    const auto generation = _openGeneration;
    _timeline.insert(
        [this, generation](double s) {
          if (_openGeneration != generation || _phase != Phase::closing) return;
          sample(s);
          // The push weakens the further kick 1 is already displaced.
          const double f =
              std::clamp(1 - _kick1.x / (_closeGain * _tuning->closeImpulseRange), 0.0, 1.0);
          _kick1.v += _closeGain * _tuning->closeImpulse * f;
        },
        t + _tuning->closeImpulseDelay);
  }
}

void HalcyMenuMotion::requestClose(double t) {
  if (_phase != Phase::opening) return;
  if (!_deferring) {
    closeAt(t);
    return;
  }
  auto request = std::make_shared<const HalcyMenuCloseRequested>(t);
  _pendingClose = request;
  queue(std::move(request));
}

void HalcyMenuMotion::fade(bool opening, double t, double from, bool fresh) {
  const double p = _progress->valueAt(t + _tuning->contentLead);
  _fadeFromValue = from;
  _fadeToValue = opening ? 1 : 0;
  if (opening) {
    _fadeFromProgress = fresh ? 0 : p;
    _fadeToProgress = 1;
  } else {
    _fadeFromProgress = p;
    // A menu closed when well open is transparent halfway back; one closed early fades out
    // over its whole way.
    _fadeToProgress = p > _tuning->closeFadeEnd + 0.05 ? _tuning->closeFadeEnd : 0;
  }
}

double HalcyMenuMotion::contentOpacityAt(double t) const {
  if (_phase == Phase::idle) return std::clamp(_progress->valueAt(t), 0.0, 1.0);
  if (std::abs(_fadeFromProgress - _fadeToProgress) < 1e-6) return _fadeToValue;
  const double q = std::clamp((_progress->valueAt(t + _tuning->contentLead) - _fadeToProgress) /
                                  (_fadeFromProgress - _fadeToProgress),
                              0.0, 1.0);
  return _fadeToValue + (_fadeFromValue - _fadeToValue) * q;
}

double HalcyMenuMotion::leadingProgress() const {
  const double t = now();
  return _progress->valueAt(_phase == Phase::idle ? t : t + _tuning->contentLead);
}

double HalcyMenuMotion::sourceScaleAt(double t) const {
  if (_phase != Phase::closing) return _sourceScale;
  return _press.scale(t) + (_sourceScaleAtClose - _pressScaleAtClose) *
                               std::exp(-(t - _closeTime) / _tuning->scaleDecay);
}

// Settling.

bool HalcyMenuMotion::still() {
  if ((_pointer && _pointer->passive) || _phase == Phase::closing) return false;
  const double t = now();
  if (!_press.isSettled(t) || !flexAtRest(t)) return false;
  if (_phase == Phase::idle) return true;
  const double rest = progressRest();
  return _progress->restsWithin(t, rest) && _radius.reach(t) < rest && _rootHeight.reach(t) < 0.1 &&
         _kick1.atRest() && _kick2.atRest() && fusionAtRest(t);
}

bool HalcyMenuMotion::isGlowing() {
  return _touchGlow && !_touchGlow->isSettled(now());
}

bool HalcyMenuMotion::isSettled() {
  return _timeline.isEmpty() && still() && !isGlowing();
}

bool HalcyMenuMotion::isGlowOnly() {
  return _timeline.isEmpty() && still() && isGlowing();
}

std::optional<double> HalcyMenuMotion::wakeTime() {
  const auto due = _timeline.nextDue();
  if (due && _pointer && still() && !isGlowing()) return due;
  return std::nullopt;
}

void HalcyMenuMotion::settle() {
  const double t = now();
  _radius.settle(t);
  _rootHeight.settle(t);
}

}  // namespace halcy
