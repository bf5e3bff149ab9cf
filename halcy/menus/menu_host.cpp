/*
 * Runs one menu on behalf of its host. Pointer events, entry changes and open or close calls
 * become timed commands to a motion object, and the events that object queues come back as host
 * and item callbacks. menuCommand() ties this together: it brings the motion up to the command's
 * time, runs the command, then delivers what was queued, while advance() does the per-frame work.
 * The motion asks for a flight to be launched or closed through callbacks set up in prepare(). If
 * the host goes away during a flight, the controller owns itself and runs on its own clock until
 * that flight ends.
 */
#include "halcy/menus/menu_host.h"

#include "halcy/errors/halcy_error.h"
#include "halcy/glass/glass_tier.h"
#include "halcy/menus/menu_presentation.h"

#include <QString>

#include <algorithm>
#include <chrono>
#include <exception>
#include <utility>

namespace halcy {

namespace {

// A local static is built on first use, so a factory may be registered during the static
// initialisation of another source file. It is empty until one is set.
HalcyMenuMotionFactory& registeredFactory() {
  static HalcyMenuMotionFactory factory;
  return factory;
}

const QString kDeliveryContext = QStringLiteral("while delivering a menu event");

void reportDeliveryError(const QString& what) {
  halcyReportError(HalcyError(QStringLiteral("A menu event handler failed: %1").arg(what),
                              QStringLiteral("An error escaped a menu item's callback or another "
                                             "handler of a menu event; the menu carries on."),
                              QStringLiteral("Catch errors inside the item's callback.")),
                   kDeliveryContext);
}

}  // namespace

const HalcyMenuMotionFactory& halcyMenuMotionFactory() {
  return registeredFactory();
}

void setHalcyMenuMotionFactory(HalcyMenuMotionFactory factory) {
  registeredFactory() = std::move(factory);
}

std::shared_ptr<HalcyMenuController> HalcyMenuController::create(HalcyMenuHost host) {
  // The shared pointer must own the controller from the start: weak_from_this() in prepare() and
  // elsewhere yields an empty pointer otherwise, and the callbacks would do nothing.
  return std::shared_ptr<HalcyMenuController>(new HalcyMenuController(std::move(host)));
}

HalcyMenuController::HalcyMenuController(HalcyMenuHost host)
    : _host(std::move(host)), _content([this](bool animate) { contentChanged(animate); }) {}

HalcyMenuController::~HalcyMenuController() {
  // The flight may outlive the controller, so its tick listener is taken off here; an id of 0
  // stands for no listener.
  if (_detachedFlight && _detachedTicks)
    _detachedFlight->frameTicks().removeListener(_detachedTicks);
  unroute();
}

// Reads.

double HalcyMenuController::menuClock() const {
  // After dispose() the host's clock is no longer read. The own clock starts at the host's last
  // time, so the motion sees no jump.
  return _detached ? _ownClock : _host.now();
}

std::shared_ptr<const HalcyMenuAppearance> HalcyMenuController::menuStyle() {
  // While live() holds, the host is asked again and its answer kept; later calls return the last
  // answer, so a menu still on screen keeps its look. The other getters below follow the same
  // pattern.
  if (live() && _host.appearance) _appearanceCache = _host.appearance();
  return _appearanceCache ? _appearanceCache : HalcyMenuAppearance::light();
}

QVariant HalcyMenuController::menuGlyph() {
  if (live() && _host.glyph) {
    _glyphCache = _host.glyph();
    // A variant holding a QObject pointer does not notice the object's deletion, so the pointer is
    // kept apart in _glyphItem and read back from there below.
    _glyphItem = _glyphCache->metaType().flags().testFlag(QMetaType::PointerToQObject)
                     ? _glyphCache->value<QObject*>()
                     : nullptr;
  }
  if (_glyphCache && _glyphCache->metaType().flags().testFlag(QMetaType::PointerToQObject))
    return QVariant::fromValue(_glyphItem.data());
  return _glyphCache.value_or(QVariant());
}

QVariant HalcyMenuController::menuGlyphKey() {
  if (live() && _host.glyphKey) _glyphKeyCache = _host.glyphKey();
  return _glyphKeyCache;
}

bool HalcyMenuController::menuSourceFadesSurface() {
  if (live()) _fadesCache = _host.fadesSurface && _host.fadesSurface();
  return _fadesCache;
}

std::optional<GlassBuiltInPainter> HalcyMenuController::menuGlass() {
  if (live() && _host.context && _host.context() && _host.glass) _glassCache = _host.glass();
  return _glassCache;
}

bool HalcyMenuController::isLanding() const {
  // True whenever the motion is not idle and no flight is airborne, which includes having no
  // flight at all.
  return _motion && _motion->phase() != HalcyMenuPhase::idle && !(_flight && _flight->isAirborne());
}

std::optional<double> HalcyMenuController::wakeTime() {
  // The prebuilt row count changes in advance(), so no wake time is given while rows are still
  // being prepared.
  if (!_motion || _prebuild > 0) return std::nullopt;
  return _motion->wakeTime();
}

// Preparing and commands.

HalcyMenuMotionPort* HalcyMenuController::prepare(QSizeF overlaySize, QRectF sourceRect,
                                                  std::shared_ptr<HalcyMenuOverlay> overlay,
                                                  QMarginsF insets, const HalcyMenuTuning& tuning) {
  _overlay = std::move(overlay);
  // These two are called for their side effect: they fill the caches that serve as the answer once
  // the host can no longer be asked.
  menuStyle();
  menuGlyph();
  const auto glass = menuGlass();
  // Glow needs a painter that lights it.
  const bool glows = halcyGlassLightsGlow(glass ? &*glass : nullptr);
  // Tunings are compared by address. The same object keeps the running motion and just lays it out
  // again; an equal tuning at another address builds a new motion.
  if (_motion && &_motion->tuning() == &tuning) {
    _motion->relayout(overlaySize, sourceRect, insets);
    _motion->setGlowEnabled(glows);
    return _motion.get();
  }
  const HalcyMenuMotionFactory& factory =
      _host.motionFactory ? _host.motionFactory : halcyMenuMotionFactory();
  // Without a factory, or when it returns null below, the previous motion stays in place and is
  // returned; that may be null, so callers have to check.
  if (!factory) return _motion.get();
  // The controller owns the motion and the motion holds these callbacks, so a strong pointer in
  // them would form a cycle and neither would be freed.
  std::weak_ptr<HalcyMenuController> weak = weak_from_this();
  HalcyMenuMotionRequest request;
  request.overlaySize = overlaySize;
  request.sourceRect = sourceRect;
  request.insets = insets;
  request.tuning = &tuning;
  request.rootBuilder = [weak](bool reversed) -> HalcyMenuLayoutPtr {
    const auto self = weak.lock();
    return self ? self->_content.root(reversed) : HalcyMenuLayout::build({}, reversed, false, {});
  };
  request.launch = [weak] {
    if (const auto self = weak.lock()) self->launchFlight();
  };
  request.closeFlight = [weak] {
    if (const auto self = weak.lock()) self->closeFlight();
  };
  std::unique_ptr<HalcyMenuMotionPort> motion = factory(std::move(request));
  if (!motion) return _motion.get();
  motion->connectSubmenus([weak](const QString& key) -> HalcyMenuEntryList {
    const auto self = weak.lock();
    return self ? self->_content.submenu(key) : nullptr;
  });
  // The new motion is fully set up and brought to the present time before it replaces the old one.
  motion->setGlowEnabled(glows);
  motion->advanceToRequest(menuClock());
  _motion = std::move(motion);
  // advance() compares this number too, since a new motion's revision may happen to equal the old
  // one's.
  ++_motionSerial;
  return _motion.get();
}

void HalcyMenuController::updateEntries(HalcyMenuEntryList entries) {
  // Compared before the move below empties the argument. This is pointer identity: a new list with
  // the same entries counts as a change and triggers a relayout.
  const bool changed = entries != _content.entries();
  _content.setEntries(std::move(entries), HalcyMenuOrder::automatic);
  if (changed) contentChanged(true);
}

void HalcyMenuController::beginReopenSession() {
  _content.beginSession();
  contentChanged(true);
}

void HalcyMenuController::contentChanged(bool animate) {
  if (_detached || !_motion) return;
  // A menu not in use reads its entries at the next preparation.
  if (_motion->phase() == HalcyMenuPhase::idle && !_motion->openPending() &&
      !_motion->pointerOnSource()) {
    return;
  }
  // An idle menu takes its new layout at once, even if the caller asked for animation.
  const bool animated = animate && _motion->phase() != HalcyMenuPhase::idle;
  menuCommand(
      [animated](HalcyMenuMotionPort& motion, double t) { motion.updateLayout(animated, t); });
  menuWake();
}

void HalcyMenuController::open() {
  if (_detached) return;
  if (_motion) {
    menuCommand([](HalcyMenuMotionPort& motion, double t) { motion.open(t); });
    menuWake();
  }
}

void HalcyMenuController::close() {
  if (_detached) return;
  if (_motion) {
    // The motion may already be ahead of the clock, and time must not run backwards for it: with
    // the motion at 10.02 and the clock at 10.00, the close happens at 10.02.
    const double t = std::max(menuClock(), _motion->now());
    menuCommand([](HalcyMenuMotionPort& motion, double at) { motion.close(at); }, t);
  }
  menuWake();
}

void HalcyMenuController::holdOpen(int pointer, QPointF globalPosition) {
  if (_detached) return;
  if (_motion) {
    // The first pointer is claimed and drives the menu from its position. If another one is
    // already in charge, this call just opens the menu and leaves that pointer in place.
    if (!_pointer) {
      _pointer = pointer;
      const QPointF local = toOverlay(globalPosition);
      menuCommand([local](HalcyMenuMotionPort& motion, double t) { motion.holdOpen(local, t); });
    } else {
      menuCommand([](HalcyMenuMotionPort& motion, double t) { motion.open(t); });
    }
  }
  menuWake();
}

void HalcyMenuController::menuCommand(const Command& command, std::optional<double> at) {
  if (!_motion) return;
  HalcyMenuMotionPort& motion = *_motion;
  const double t = at.value_or(menuClock());
  // Catching up first settles close requests that were due before t, so the command acts on the
  // state that holds at its own time.
  reach(motion, t);
  command(motion, t);
  deliver(motion);
}

void HalcyMenuController::menuWake() {
  if (!_detached && _host.wake) _host.wake();
}

// Pointer events.

QPointF HalcyMenuController::toOverlay(QPointF global) const {
  // With no overlay to convert by, the global position is used unchanged.
  return _overlay ? _overlay->fromGlobal(global) : global;
}

void HalcyMenuController::menuPointerDown(const HalcyMenuPointerEvent& event) {
  if (_detached || !_motion || _pointer) return;
  // Only the primary button alone opens or drives a menu.
  if (event.buttons != Qt::MouseButtons(Qt::LeftButton)) return;
  _pointer = event.pointer;
  const QPointF local = toOverlay(event.globalPosition);
  const double t = _host.stamp(event);
  menuCommand([local](HalcyMenuMotionPort& motion, double at) { motion.pointerDown(local, at); },
              t);
  // Stamping woke the clock before the motion heard of the event; a tick in between may have
  // found it settled and stopped.
  menuWake();
}

void HalcyMenuController::menuPointerMove(const HalcyMenuPointerEvent& event) {
  // An empty _pointer is unequal to any id, so moves without an accepted press are dropped along
  // with those of other pointers.
  if (_detached || _pointer != event.pointer) return;
  const QPointF local = toOverlay(event.globalPosition);
  const double t = _host.stamp(event);
  menuCommand([local](HalcyMenuMotionPort& motion, double at) { motion.pointerMove(local, at); },
              t);
  menuWake();
}

void HalcyMenuController::menuPointerUp(const HalcyMenuPointerEvent& event) {
  if (_detached || _pointer != event.pointer) return;
  // Released before the motion is checked, so a later press is not refused even if there is no
  // motion now.
  _pointer.reset();
  if (!_motion) return;
  const QPointF local = toOverlay(event.globalPosition);
  const double t = _host.stamp(event);
  menuCommand([local](HalcyMenuMotionPort& motion, double at) { motion.pointerUp(local, at); }, t);
  // A tap is about to open the menu: a touch anywhere before it opens already drives it.
  if (_motion && _motion->openPending()) route();
  menuWake();
}

void HalcyMenuController::menuPointerCancel(const HalcyMenuPointerEvent& event) {
  if (_detached || _pointer != event.pointer) return;
  _pointer.reset();
  const double t = _host.stamp(event);
  menuCommand([](HalcyMenuMotionPort& motion, double at) { motion.pointerCancel(at); }, t);
  menuWake();
}

void HalcyMenuController::route() {
  // Repeated calls install one handler; the flag stays set until unroute().
  if (_routed || !_host.router) return;
  std::weak_ptr<HalcyMenuController> weak = weak_from_this();
  _host.router->install([weak](const HalcyMenuPointerEvent& event) {
    if (const auto self = weak.lock()) self->earlyEvent(event);
  });
  _routed = true;
}

void HalcyMenuController::unroute() {
  if (!_routed) return;
  _routed = false;
  if (_host.router) _host.router->remove();
}

// Handles events from the router between a tap and the opening of the menu. _earlyPointer marks
// the press that was accepted here, so moves and releases of a pointer pressed elsewhere are not
// passed on a second time.
void HalcyMenuController::earlyEvent(const HalcyMenuPointerEvent& event) {
  switch (event.phase) {
    case HalcyMenuPointerPhase::down:
      if (_motion && _motion->openPending() && !_pointer &&
          event.buttons == Qt::MouseButtons(Qt::LeftButton)) {
        _earlyPointer = event.pointer;
        menuPointerDown(event);
      }
      return;
    case HalcyMenuPointerPhase::move:
      if (_earlyPointer == event.pointer) menuPointerMove(event);
      return;
    case HalcyMenuPointerPhase::up:
      if (_earlyPointer != event.pointer) return;
      // Cleared so that advance() can take the router's handler off again; it stays installed
      // while an early pointer is down.
      _earlyPointer.reset();
      menuPointerUp(event);
      return;
    case HalcyMenuPointerPhase::cancel:
      if (_earlyPointer != event.pointer) return;
      _earlyPointer.reset();
      menuPointerCancel(event);
      return;
  }
}

// Time and delivery.

void HalcyMenuController::reach(HalcyMenuMotionPort& motion, double t) {
  // Close requests queued by the motion are admitted in order before later actions run.
  while (true) {
    // False means the motion stopped at a queued request short of t. Delivering admits or refuses
    // that request, and the loop then carries on towards t.
    const bool reached = motion.advanceToRequest(t);
    deliver(motion);
    if (reached) return;
  }
}

void HalcyMenuController::deliver(HalcyMenuMotionPort& motion) {
  // A delivery started from inside one is dropped: the running one takes the new events.
  if (_delivering) return;
  _delivering = true;
  // A destructor resets the flag, so it is cleared even if draining throws; left set, it would
  // block later deliveries.
  struct Clear {
    bool& flag;
    ~Clear() { flag = false; }
  } clear{_delivering};
  // Handlers can cause new events, so the queue is drained again until it comes back empty.
  for (std::vector<HalcyMenuEventPtr> events = motion.drainEvents(); !events.empty();
       events = motion.drainEvents()) {
    for (const HalcyMenuEventPtr& event : events) {
      // The try block sits inside the loop, so a handler that throws loses its own event and the
      // remaining ones are still delivered.
      try {
        receive(motion, event);
      } catch (const std::exception& error) {
        reportDeliveryError(QString::fromUtf8(error.what()));
      } catch (...) {
        reportDeliveryError(QStringLiteral("an unknown error"));
      }
    }
  }
}

void HalcyMenuController::receive(HalcyMenuMotionPort& motion, const HalcyMenuEventPtr& event) {
  if (const auto* highlight = dynamic_cast<const HalcyMenuHighlightChanged*>(event.get())) {
    if (attached() && highlight->tracked && live() && _host.context && _host.context() &&
        _host.selectionHaptic) {
      _host.selectionHaptic();
    }
  } else if (const auto* activated = dynamic_cast<const HalcyMenuActivated*>(event.get())) {
    // The item's callback runs now, with the menu still open; actions that must follow the
    // menu wait for the presentation's end.
    if (attached()) _content.activate(activated->target);
  } else if (dynamic_cast<const HalcyMenuTapped*>(event.get())) {
    if (attached() && _host.onTap) _host.onTap();
  } else if (dynamic_cast<const HalcyMenuCloseRequested*>(event.get())) {
    // A refused close normally leaves the menu as it is, but one that is still opening is closed
    // directly, no earlier than the motion's own time.
    if (!motion.admitClose(event) && motion.phase() == HalcyMenuPhase::opening) {
      motion.close(std::max(menuClock(), motion.now()));
    }
  }
}

void HalcyMenuController::advance(double now, std::optional<double> framePeriod) {
  if (!_motion || _repaintDisposed) return;
  HalcyMenuMotionPort& motion = *_motion;
  motion.setFrameTime(now, framePeriod);
  reach(motion, std::max(now, motion.now()));
  if (!_motion) return;
  // The router is needed just while a tap waits to open the menu or an early press is still down.
  if (!_earlyPointer && !motion.openPending()) unroute();

  // Rows are built offstage a few per frame while the menu is about to open.
  const bool aboutToOpen = !_flight && motion.phase() == HalcyMenuPhase::idle &&
                           (motion.openPending() || motion.pointerOnSource());
  const HalcyMenuLayoutPtr root = motion.root();
  const int placed = root ? static_cast<int>(root->placed.size()) : 0;
  // The count grows by six a frame up to the number of placed entries: with 20 it runs 6, 12, 18,
  // 20. It drops to 0 as soon as the menu opens or the pointer leaves.
  _prebuild = aboutToOpen ? std::min(_prebuild + 6, placed) : 0;
  _prebuildRequest.setValue({_prebuild, _prebuild > 0 ? root : nullptr});
  syncPrebuild();

  const bool still = motion.still();
  // Quiet needs the same motion, the same revision and stillness in both this frame and the last.
  // The frame in which the motion comes to rest therefore still bumps the motion ticks, and so
  // does the first frame.
  const bool quiet = _lastMotionSerial == _motionSerial && _hasLastRevision &&
                     motion.revision() == _lastRevision && _lastStill && still;
  _lastMotionSerial = _motionSerial;
  _lastRevision = motion.revision();
  _hasLastRevision = true;
  _lastStill = still;
  const bool glowing = motion.isGlowing();
  if (!quiet) {
    _motionTicks.bump();
  } else if (glowing || _lastGlowing) {
    // One more bump follows the last glowing frame, so that the glow's disappearance is painted as
    // well.
    _glowTicks.bump();
  }
  _lastGlowing = glowing;
}

void HalcyMenuController::syncPrebuild() {
  // If the overlay is not mounted yet, the flag stays false and the next advance() tries again.
  if (_prebuild > 0 && !_prebuildShown && _overlay && _overlay->isMounted()) {
    _contentBlur.setValue(0);
    _prebuildShown = true;
    _overlay->insertPrebuild(*this);
  } else if (_prebuild == 0 && _prebuildShown) {
    _prebuildShown = false;
    if (_overlay) _overlay->removePrebuild();
  }
}

// The flight.

void HalcyMenuController::closeMotionAt(double t) {
  if (_motion) menuCommand([](HalcyMenuMotionPort& motion, double at) { motion.close(at); }, t);
}

void HalcyMenuController::launchFlight() {
  if (attached() && _host.context && _host.context() && _motion && _host.launch) {
    std::shared_ptr<HalcyFlight> flight;
    try {
      flight = _host.launch();
    } catch (const HalcyError& error) {
      halcyReportError(error, QStringLiteral("while opening a menu"));
    } catch (const std::exception& error) {
      halcyReportError(HalcyError(QString::fromUtf8(error.what()),
                                  QStringLiteral("The menu's flight could not be launched."),
                                  QStringLiteral("Open menus from a mounted source inside a "
                                                 "HalcyScope with an overlay.")),
                       QStringLiteral("while opening a menu"));
    }
    // Reached when the host returned no flight as well as after a reported launch error.
    if (!flight) {
      // Nothing to carry the menu: it folds back.
      _motion->close(std::max(menuClock(), _motion->now()));
      return;
    }
    // The host may hand back the flight already in use; registering again would run the completion
    // twice and announce the opening twice.
    if (flight != _flight) {
      _flight = flight;
      std::weak_ptr<HalcyMenuController> weak = weak_from_this();
      std::weak_ptr<HalcyFlight> weakFlight = flight;
      // The flight holds this callback, so it captures itself weakly; a strong pointer would keep
      // it alive through its own callback.
      flight->whenComplete([weak, weakFlight] {
        const auto self = weak.lock();
        const auto ended = weakFlight.lock();
        if (self) self->flightEnded(ended);
      });
      if (_host.onOpen) _host.onOpen(flight);
    }
    return;
  }
  // A menu whose host vanished before the flight could start folds back.
  if (_motion) _motion->close(std::max(menuClock(), _motion->now()));
}

void HalcyMenuController::flightEnded(const std::shared_ptr<HalcyFlight>& flight) {
  if (_detachedFlight && _detachedFlight == flight) {
    if (_detachedTicks) _detachedFlight->frameTicks().removeListener(_detachedTicks);
    _detachedTicks = 0;
    _detachedFlight.reset();
  }
  // A null flight means it was already gone when its completion ran, and counts as the current
  // one. An older flight that ends late leaves a newer _flight untouched.
  if (!flight || flight == _flight) _flight.reset();
  if (_detached && !_flight) {
    disposeRepaint();
    // The last thing this call does: it may be what keeps the controller alive.
    std::shared_ptr<HalcyMenuController> self = std::move(_self);
    // Ownership now sits in the local variable, so the object still exists here and can be
    // destroyed at the earliest when the function returns.
    _self.reset();
  }
}

void HalcyMenuController::closeFlight() {
  if (attached() && _host.onClose) _host.onClose();
  if (!_flight || _flight->isFinalized()) return;
  const HalcyMenuFrameHooks& hooks = HalcyMenuFrameHooks::current();
  // During a frame's build the close is put off until after the frame, and the flight is looked up
  // and checked again then, as it may have ended meanwhile.
  if (hooks.building && hooks.building()) {
    std::weak_ptr<HalcyMenuController> weak = weak_from_this();
    std::weak_ptr<HalcyFlight> weakFlight = _flight;
    hooks.postFrame([weak, weakFlight] {
      const auto self = weak.lock();
      const auto flight = weakFlight.lock();
      if (!self || !flight || flight->isFinalized()) return;
      // A reopen during the same frame keeps the flight.
      if (self->_motion && self->_motion->phase() == HalcyMenuPhase::opening) return;
      flight->close();
    });
    return;
  }
  _flight->close();
}

// The host goes away.

double HalcyMenuController::rawFrameSeconds() const {
  // The origin of these seconds does not matter, because the detached clock uses differences
  // between two readings.
  if (_host.rawFrameClock) return _host.rawFrameClock();
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void HalcyMenuController::dispose() {
  if (_detached) return;
  _ownClock = _host.now();
  _detached = true;
  // A count of 0 makes the following syncPrebuild() remove rows that are still shown offstage.
  _prebuild = 0;
  syncPrebuild();
  unroute();
  _content.dispose();
  // With no flight left to wait for, the motion is closed and the repaint signals are released at
  // once.
  if (!_flight || _flight->isFinalized()) {
    closeMotionAt(_ownClock);
    disposeRepaint();
    return;
  }
  // The controller now owns itself, so the host may drop its pointer; flightEnded() gives this
  // ownership up.
  _self = shared_from_this();
  std::weak_ptr<HalcyMenuController> weak = weak_from_this();
  std::weak_ptr<HalcyFlight> weakFlight = _flight;
  HalcyMenuFrameHooks::current().postFrame([weak, weakFlight] {
    const auto self = weak.lock();
    const auto flight = weakFlight.lock();
    if (!self || !flight || flight->isFinalized()) return;
    // The own clock stands still until this point, so the wait for the end of the frame is not
    // counted as menu time.
    self->_lastStamp = self->rawFrameSeconds();
    self->closeMotionAt(self->_ownClock);
    self->_detachedFlight = flight;
    self->_detachedTicks = flight->frameTicks().addListener([weak] {
      const auto controller = weak.lock();
      if (!controller) return;
      const double stamp = controller->rawFrameSeconds();
      // Adds the real time since the last tick: from 8.0, stamps of 100.00 and 100.25 move the
      // clock to 8.25.
      controller->_ownClock += stamp - controller->_lastStamp;
      controller->_lastStamp = stamp;
      controller->advance(controller->_ownClock);
    });
  });
}

void HalcyMenuController::disposeRepaint() {
  // Both dispose() and flightEnded() lead here, so the signals are released once. The flag also
  // stops advance() from using them afterwards.
  if (_repaintDisposed) return;
  _repaintDisposed = true;
  _motionTicks.dispose();
  _glowTicks.dispose();
  _prebuildRequest.dispose();
  _contentBlur.dispose();
}

}  // namespace halcy
