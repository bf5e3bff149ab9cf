/*
 * Tracks whether a menu is presented and tells listeners when that changes. A host attaches the
 * callback that opens its menu, then reports each presentation with a pending result that
 * completes when the menu has ended. Announcements go out at once, or after the frame when the
 * installed hooks say a build is running.
 */
#include "halcy/menus/menu_presentation.h"

#include <QTimer>

#include <utility>

namespace halcy {

HalcyPending::HalcyPending() : _state(std::make_shared<State>()) {}

HalcyPending HalcyPending::completed() {
  HalcyPending pending;
  pending._state->complete = true;
  return pending;
}

// Runs the callback immediately, inside this call, when the result is already complete.
void HalcyPending::then(std::function<void()> callback) const {
  if (!callback) return;
  if (_state->complete) {
    callback();
    return;
  }
  _state->callbacks.push_back(std::move(callback));
}

void HalcyPending::complete() const {
  if (_state->complete) return;
  // Set before the callbacks run, so one that calls then() again runs at once and a second
  // complete() does nothing.
  _state->complete = true;
  // Keep the state alive while its callbacks run: one may drop the last other copy.
  const std::shared_ptr<State> state = _state;
  std::vector<std::function<void()>> callbacks = std::move(state->callbacks);
  state->callbacks.clear();
  for (const auto& callback : callbacks) callback();
}

namespace {

// Until hooks are installed, no build is ever reported and deferred tasks run from the Qt event
// loop through a zero timer.
HalcyMenuFrameHooks& installedHooks() {
  static HalcyMenuFrameHooks hooks{
      [] { return false; },
      [](std::function<void()> task) { QTimer::singleShot(0, std::move(task)); }};
  return hooks;
}

}  // namespace

const HalcyMenuFrameHooks& HalcyMenuFrameHooks::current() {
  return installedHooks();
}

void HalcyMenuFrameHooks::install(HalcyMenuFrameHooks hooks) {
  installedHooks() = std::move(hooks);
}

HalcyMenuPresentationController::HalcyMenuPresentationController(QObject* parent)
    : QObject(parent) {}

HalcyMenuPresentationController::~HalcyMenuPresentationController() {
  *_alive = false;
}

void HalcyMenuPresentationController::open() {
  // Only presented() marks the menu as out; this merely asks the attached host.
  if (_isPresented || !_openCallback) return;
  // The callback may detach (and so destroy) itself.
  const std::function<void()> callback = _openCallback;
  callback();
}

void HalcyMenuPresentationController::presented(const HalcyPending& done) {
  // Each presentation has its own number: if a second begins (2) before the first ends (1), the
  // first one's end no longer clears the presented state.
  const int generation = ++_generation;
  _isPresented = true;
  HalcyPending ended;
  _presentation = ended;
  std::weak_ptr<bool> alive = _alive;
  done.then([this, alive, generation, ended] {
    const auto live = alive.lock();
    if (live && *live && !_disposed && _generation == generation) {
      _isPresented = false;
      announce();
    }
    // Runs even when the controller is gone or a newer presentation took over, so whoever waits on
    // this presentation is released.
    ended.complete();
  });
  announce();
}

void HalcyMenuPresentationController::attach(const void* host, std::function<void()> openCallback) {
  _host = host;
  _openCallback = std::move(openCallback);
}

void HalcyMenuPresentationController::detach(const void* host) {
  // A host that has been replaced can't remove its successor's callback.
  if (host != _host) return;
  _host = nullptr;
  _openCallback = nullptr;
}

void HalcyMenuPresentationController::dispose() {
  _disposed = true;
  _openCallback = nullptr;
  HalcyNotifier::dispose();
}

void HalcyMenuPresentationController::announce() {
  if (_disposed) return;
  const HalcyMenuFrameHooks& hooks = HalcyMenuFrameHooks::current();
  if (!hooks.building || !hooks.building()) {
    notifyNow();
    return;
  }
  // Several changes during one build share a single notification after the frame.
  if (_notifyPending) return;
  _notifyPending = true;
  std::weak_ptr<bool> alive = _alive;
  hooks.postFrame([this, alive] {
    const auto live = alive.lock();
    if (!live || !*live) return;
    _notifyPending = false;
    // Disposal may have happened between scheduling and this task.
    if (!_disposed) notifyNow();
  });
}

void HalcyMenuPresentationController::notifyNow() {
  notifyListeners();
  Q_EMIT changed();
}

}  // namespace halcy
