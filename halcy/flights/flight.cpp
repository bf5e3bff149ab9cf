/*
 * Carries a surface from a tagged source item into an overlay and back, with a spring controller
 * for progress, an optional scrim that fades on its own, and a Back entry. launch reuses the live
 * flight of a tag or builds one, then opens it; controller and scrim ticks drive settling,
 * hand-off and landing. end is the shared exit for landing and aborting, and _finalized makes
 * later calls harmless. Events are queued and delivered in batches from a microtask, while
 * completion callbacks run directly from end.
 */
#include "halcy/flights/flight.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace halcy {

namespace {

// The scrim is fully up at this fraction of the way open.
constexpr double kScrimFullAt = 0.7;
// Keeps the divisor in dissolveOpacity above zero when the source is lost at progress 0.
constexpr double kMinimumDissolveStart = 0.001;

}  // namespace

const char* halcyFlightEventName(HalcyFlightEvent event) {
  switch (event) {
    case HalcyFlightEvent::launched:
      return "launched";
    case HalcyFlightEvent::settled:
      return "settled";
    case HalcyFlightEvent::closing:
      return "closing";
    case HalcyFlightEvent::latched:
      return "latched";
    case HalcyFlightEvent::landed:
      return "landed";
    case HalcyFlightEvent::aborted:
      return "aborted";
  }
  // Reached only by a value outside the enum.
  return "?";
}

std::shared_ptr<HalcyFlight> HalcyFlight::launch(HalcyScopeRegistry& scope,
                                                 HalcyTickerProvider& tickers,
                                                 HalcyFlightSchedule schedule,
                                                 HalcyFlightLaunch request) {
  // A second launch for a tag in flight turns that flight around instead of creating another.
  std::shared_ptr<HalcyFlight> flight =
      std::dynamic_pointer_cast<HalcyFlight>(scope.liveFlightOf(request.tagId));
  HalcyFlightOptions& options = request.options;
  if (flight) {
    // Builder, target, overlay and scrim stay those of the live flight.
    flight->_controller.setMotion(options.springs);
    flight->_options.onDismiss = std::move(options.onDismiss);
    if (options.label) flight->_options.label = std::move(options.label);
  } else {
    HalcyTagHandle* tag = scope.tagOf(request.tagId);
    std::unique_ptr<HalcyFlightOverlay> overlay =
        request.makeOverlay ? request.makeOverlay(*tag) : nullptr;
    // Thrown before the flight is made or adopted, so a failed launch leaves no flight in the
    // scope.
    if (!overlay) throw std::logic_error("HalcyFlight.launch: no overlay to present in");
    std::unique_ptr<HalcyFlightThemes> themes =
        request.makeThemes ? request.makeThemes(*tag) : nullptr;
    flight =
        std::make_shared<HalcyFlight>(scope, tickers, std::move(schedule), *tag, std::move(overlay),
                                      std::move(themes), std::move(options));
    // Adopted before open, because open can abort the flight and retire it from the scope.
    scope.adoptFlight(flight);
  }
  flight->open();
  flight->addHistoryEntry(request.route);
  return flight;
}

HalcyFlight::HalcyFlight(HalcyScopeRegistry& scope, HalcyTickerProvider& tickers,
                         HalcyFlightSchedule schedule, HalcyTagHandle& tag,
                         std::unique_ptr<HalcyFlightOverlay> overlay,
                         std::unique_ptr<HalcyFlightThemes> themes, HalcyFlightOptions options)
    : _scope(scope),
      _schedule(std::move(schedule)),
      _tag(&tag),
      _tagId(tag.tagId()),
      _overlay(std::move(overlay)),
      _themes(std::move(themes)),
      _options(std::move(options)),
      _controller(
          _options.springs, [this] { onHandoff(); }, tickers) {
  // Set before any listener is added and while nothing moves, so it notifies nobody.
  _controller.setDisableAnimations(_options.disableAnimations);
  _tickListener = _controller.addListener([this] { onTick(); });
  if (_options.scrimMotion) {
    _scrim = std::make_unique<HalcyScrimChannel>([this] { return _controller.disableAnimations(); },
                                                 tickers, *_options.scrimMotion);
    _scrim->addListener([this] { onScrimTick(); });
    _controller.addListener([this] { followTargetWithScrim(); });
  }
  if (_themes) _themes->dependOnSource();
}

HalcyFlight::~HalcyFlight() = default;

void HalcyFlight::open() {
  if (_finalized) return;
  // No overlay entry means a first launch, or a relaunch after the hand-off already removed it.
  const bool staging = !_hasEntry;
  // Must be read before the controller opens, since that clears the flag.
  const bool wasLanding = _controller.handedOff();
  if (staging) {
    refreshSourceRect();
    _hasEntry = true;
    _overlay->insertEntry(*this);
  }
  restoreHistoryEntry();
  // If the refresh above found the source gone, it began a dissolve because the target was still
  // 0. Opening cancels that.
  _dissolveStart.reset();
  // Relaunching a flight that is already open or opening announces nothing new.
  if (staging || _controller.target() < 1) {
    _settledEmitted = false;
    queueEvent(HalcyFlightEvent::launched);
  }
  _controller.open();
  // The controller notifies listeners while opening, and they may have ended or closed the flight,
  // so its state is checked again before the source is hidden.
  if ((staging || wasLanding) && !_finalized && _hasEntry && tagMounted() &&
      !_controller.handedOff()) {
    _tag->hideForFlight();
  }
}

void HalcyFlight::close() {
  // The target also starts at 0, so closing a flight that was never opened does nothing.
  if (_finalized || _controller.target() == 0) return;
  removeHistoryEntry();
  // The source may have moved while the surface was open, so the way home needs a fresh rectangle.
  refreshSourceRect();
  _controller.close();
  // The refresh ran with the target still at 1, where loseSource only records the loss; the
  // dissolve has to start here.
  if (_sourceLost) beginDissolve();
  queueEvent(HalcyFlightEvent::closing);
}

void HalcyFlight::abort() {
  if (_finalized) return;
  end(HalcyFlightEvent::aborted);
}

void HalcyFlight::requestDismiss() {
  // The callback may relaunch and swap it.
  const std::function<void()> onDismiss = _options.onDismiss;
  if (onDismiss) {
    onDismiss();
  } else {
    close();
  }
}

void HalcyFlight::onHandoff() {
  if (tagMounted()) _tag->reveal();
  // A scrim that is still fading needs the overlay entry; onScrimTick removes it once the scrim is
  // idle.
  if (!_scrim || _scrim->isIdle()) removeOverlayEntry();
  queueEvent(HalcyFlightEvent::latched);
}

void HalcyFlight::onTick() {
  if (_finalized) return;
  if (!_overlay->isMounted()) {
    abortForLostOverlay();
    return;
  }
  // The controller stops its ticker before notifying, so its last step already reads as stopped
  // here.
  const bool stopped = !_controller.isAnimating();
  if (_controller.target() == 0 && stopped) {
    // With a scrim still fading, the scrim's own ticks come back here until it is idle.
    if (!_scrim || _scrim->isIdle()) end(HalcyFlightEvent::landed);
  } else if (_controller.target() == 1 && stopped && !_settledEmitted) {
    // open clears this flag, which gives one settled event per launch however many ticks follow.
    _settledEmitted = true;
    queueEvent(HalcyFlightEvent::settled);
  }
}

void HalcyFlight::onScrimTick() {
  if (_finalized) return;
  if (_controller.handedOff() && _scrim->isIdle()) removeOverlayEntry();
  onTick();
}

void HalcyFlight::followTargetWithScrim() {
  if (!_finalized) _scrim->retarget(_controller.target());
}

void HalcyFlight::end(HalcyFlightEvent event) {
  // Set first, so callbacks triggered by the steps below find the flight closed to open, close,
  // abort and ticks.
  _finalized = true;
  _controller.removeListener(_tickListener);
  // After a hand-off, onHandoff has already dealt with revealing the source.
  if (_tag && !_controller.handedOff()) _tag->reveal();
  // Needs _route, so it comes before the reset.
  removeHistoryEntry();
  _route.reset();
  removeOverlayEntry();
  if (_scrim) _scrim->reset();
  // A landed controller is already at rest; an aborted one stops where it is.
  _controller.stop();
  if (std::shared_ptr<HalcyFlight> self = weak_from_this().lock()) _scope.retireFlight(self);
  // Must precede finishEvents, after which queueEvent drops whatever it is given.
  queueEvent(event);
  finishEvents();
  // Completion callbacks run now and do not wait for a flush that is still pending.
  complete();
}

// Uses the stored tag id, because the tag pointer may already have been detached.
HalcyError HalcyFlight::overlayError() const {
  return HalcyError(
      QStringLiteral("HalcyFlight(from: %1): its Overlay has been unmounted. Keep the chosen "
                     "overlay mounted for the flight lifetime, or close the flight before "
                     "removing the overlay. The flight has been aborted and its source revealed.")
          .arg(halcyTagIdText(_tagId)),
      QString(), QString());
}

void HalcyFlight::abortForLostOverlay() {
  if (_finalized) return;
  // Aborting first means a reporter sees a flight that has ended and a source that is visible
  // again.
  abort();
  halcyReportError(overlayError(), QStringLiteral("while a HalcyFlight was in the air"));
}

void HalcyFlight::removeOverlayEntry() {
  if (!_hasEntry) return;
  // Cleared before the call, so re-entering cannot remove the entry twice.
  _hasEntry = false;
  _overlay->removeEntry();
}

void HalcyFlight::addHistoryEntry(const HalcyBackRoutePtr& route) {
  // While a Back entry exists, a relaunch keeps the route it was made on.
  if (_backEntry || !route) return;
  _route = route;
  insertHistoryEntry();
}

void HalcyFlight::restoreHistoryEntry() {
  if (_route && !_backEntry && _route->isActive()) insertHistoryEntry();
}

void HalcyFlight::insertHistoryEntry() {
  _backEntry = _route->addEntry(whileAlive(&HalcyFlight::onBackRemoved));
}

void HalcyFlight::onBackRemoved() {
  // The route has already dropped the entry, so a close from requestDismiss must find nothing to
  // remove.
  _backEntry.reset();
  // Removing the entry ourselves also runs this callback; without the flag, closing would ask for
  // dismissal again.
  if (_removingBackEntry) return;
  requestDismiss();
  // An owner that refuses to close keeps its Back entry.
  _schedule.postFrame(whileAlive(&HalcyFlight::restoreHistoryEntryIfOpen));
}

void HalcyFlight::restoreHistoryEntryIfOpen() {
  if (isOpenOrOpening()) restoreHistoryEntry();
}

// The callback holds a weak pointer, so a route or schedule that stores it does not keep the
// flight alive. It does nothing for a flight that no shared_ptr owns, and that includes calls made
// during construction.
std::function<void()> HalcyFlight::whileAlive(void (HalcyFlight::*method)()) {
  return [weak = weak_from_this(), method] {
    if (std::shared_ptr<HalcyFlight> self = weak.lock()) (self.get()->*method)();
  };
}

void HalcyFlight::removeHistoryEntry() {
  if (!_backEntry) return;
  const HalcyBackEntryId entry = *_backEntry;
  _backEntry.reset();
  _removingBackEntry = true;
  if (_route && _route->isActive()) _route->removeEntry(entry);
  _removingBackEntry = false;
}

// A missing source is only recorded, whereas a missing overlay aborts the flight and throws, which
// also leaves the calling open or close unfinished.
void HalcyFlight::refreshSourceRect() {
  if (!tagMounted()) {
    loseSource();
    return;
  }
  if (!_overlay->isMounted()) {
    const HalcyError error = overlayError();
    abort();
    throw error;
  }
  // If no rectangle can be captured, the last known one stays in use.
  if (std::optional<QRectF> rect = _overlay->captureRect(*_tag)) _sourceRect = *rect;
}

void HalcyFlight::detachTag() {
  _tag = nullptr;
}

void HalcyFlight::checkOverlay() {
  if (!_finalized && !_overlay->isMounted()) abortForLostOverlay();
}

void HalcyFlight::loseSource() {
  if (_sourceLost) return;
  _sourceLost = true;
  if (_controller.target() == 0 && !_dissolveStart) beginDissolve();
}

void HalcyFlight::beginDissolve() {
  _dissolveStart = std::max(_controller.progress(), kMinimumDissolveStart);
}

double HalcyFlight::dissolveOpacity() const {
  if (!_dissolveStart || _controller.target() != 0) return 1;
  // Fades out over the first half of the remaining way home.
  const double opacity = (_controller.progress() / *_dissolveStart - 0.5) * 2;
  if (std::isnan(opacity)) return 1;
  return std::clamp(opacity, 0.0, 1.0);
}

double HalcyFlight::scrimOpacity() const {
  if (_scrim) return _scrim->opacity(_options.scrimOpacity);
  // With a scrim opacity of 0.5, progress 0.35 gives 0.25, and from 0.7 on it stays at 0.5.
  return _options.scrimOpacity * std::min(_controller.progress() / kScrimFullAt, 1.0);
}

bool HalcyFlight::isScrimOnly() const {
  return _controller.handedOff() && _scrim && !_scrim->isIdle();
}

void HalcyFlight::markNeedsBuild() {
  if (_hasEntry) _overlay->rebuildEntry();
}

void HalcyFlight::markContentNeedsBuild() {
  if (!isReleased()) _contentRevision.bump();
}

HalcyListenable& HalcyFlight::frameTicks() {
  if (!_frameTicks) {
    // The scrim is merged in because it can go on fading after the spring has stopped. The sources
    // point into this flight, so the result must not be used after it is gone.
    std::vector<HalcyListenable*> sources{&_controller};
    if (_scrim) sources.push_back(_scrim.get());
    _frameTicks = std::make_unique<HalcyMergedListenable>(std::move(sources));
  }
  return *_frameTicks;
}

void HalcyFlight::sourceDependenciesChanged() {
  if (_finalized || !_tag || !_tag->isTreeActive() || !_overlay->isMounted()) return;
  if (_themes) _themes->dependOnSource();
  // Several changes before the next frame share one theme refresh.
  if (_refreshScheduled) return;
  _refreshScheduled = true;
  _schedule.postFrame(whileAlive(&HalcyFlight::refreshThemes));
}

void HalcyFlight::refreshThemes() {
  _refreshScheduled = false;
  // Checked again because the flight may have ended or lost its tag while the refresh was waiting.
  if (_finalized || isReleased() || !_tag || !_tag->isTreeActive()) return;
  if (_themes) _themes->refreshFromSource();
}

void HalcyFlight::releaseResources() {
  _controller.dispose();
  if (_scrim) _scrim->dispose();
  _contentRevision.dispose();
  _themes.reset();
}

HalcyListenerId HalcyFlight::listen(EventListener onEvent, std::function<void()> onDone) {
  // A late listener is told at once that the stream is over; it is not stored and gets id 0.
  if (_eventsClosed) {
    if (onDone) onDone();
    return 0;
  }
  const HalcyListenerId id = _nextListener++;
  _listeners.push_back({id, std::move(onEvent), std::move(onDone)});
  return id;
}

void HalcyFlight::unlisten(HalcyListenerId id) {
  std::erase_if(_listeners, [id](const Listener& listener) { return listener.id == id; });
}

void HalcyFlight::queueEvent(HalcyFlightEvent event) {
  if (_eventsFinished) return;
  _pending.push_back(event);
  // Events queued before the flush runs join the same batch, in order.
  if (_flushScheduled) return;
  _flushScheduled = true;
  _schedule.microtask(whileAlive(&HalcyFlight::flush));
}

void HalcyFlight::flush() {
  // The flag and the queue are reset before delivery, so an event queued by a listener schedules a
  // flush of its own.
  _flushScheduled = false;
  const std::vector<HalcyFlightEvent> batch = std::exchange(_pending, {});
  for (HalcyFlightEvent event : batch) {
    // Iterating over a copy lets listeners subscribe or unsubscribe while being called; one added
    // now hears from the next event on.
    const std::vector<Listener> listeners = _listeners;
    for (const Listener& listener : listeners) {
      // One removed by an earlier listener hears nothing more.
      const bool present = std::any_of(_listeners.begin(), _listeners.end(),
                                       [&](const Listener& l) { return l.id == listener.id; });
      if (present && listener.onEvent) listener.onEvent(event);
    }
  }
  if (_eventsFinished) closeEvents();
}

void HalcyFlight::finishEvents() {
  _eventsFinished = true;
  // If a flush is scheduled, events are still waiting, and the flush closes the stream after
  // delivering them.
  if (!_flushScheduled) closeEvents();
}

void HalcyFlight::closeEvents() {
  if (_eventsClosed) return;
  _eventsClosed = true;
  // The list is emptied and the closed flag set before any onDone runs, so a listen call made from
  // one is answered directly.
  const std::vector<Listener> listeners = std::exchange(_listeners, {});
  for (const Listener& listener : listeners) {
    if (listener.onDone) listener.onDone();
  }
}

// The callback must not be empty, as it is called without a check, either here or in complete.
void HalcyFlight::whenComplete(std::function<void()> callback) {
  if (_complete) {
    callback();
    return;
  }
  _completion.push_back(std::move(callback));
}

void HalcyFlight::complete() {
  if (_complete) return;
  // Set before the callbacks run, so a whenComplete call made from one of them runs at once
  // instead of joining a list that is not read again.
  _complete = true;
  const std::vector<std::function<void()>> callbacks = std::exchange(_completion, {});
  for (const std::function<void()>& callback : callbacks) callback();
}

}  // namespace halcy
