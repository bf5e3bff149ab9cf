#include "halcy/controls/control_host.h"

#include "halcy/glass/glass_scope.h"
#include "halcy/theme/theme_scope.h"

#include <QQuickWindow>
#include <QTimer>

#include <cmath>

namespace halcy {

HalcyControlBase::HalcyControlBase(QQuickItem* parent) : QQuickItem(parent), _clock(this, *this) {
  polish();
}

HalcyControlBase::~HalcyControlBase() {
  for (const QMetaObject::Connection& connection : _dependencies) disconnect(connection);
  disconnect(_frameDone);
  _tracker.release();
}

QSizeF HalcyControlBase::controlSize() const {
  if (std::isinf(_tracker.slop())) return {};
  return size();
}

void HalcyControlBase::pressDown(const HalcyPointerEvent& event, HalcyMicros) {
  if (!acceptsControlPointer()) return;
  if (_tracker.tracking() || event.buttons != HalcyPressTracker::kPrimaryButton) return;
  if (!preparePress()) return;
  _tracker.setSlop(pressSlop());
  if (!_tracker.down(event.pointer, event.buttons, controlSize())) return;
  const double now = eventTime(event);
  onControlDown(event, now);
  deliverMotionEvents();
  settleWake();
}

void HalcyControlBase::pressMove(const HalcyPointerEvent& event) {
  if (!ownsPointer(event)) return;
  _tracker.move(event.pointer, event.position);
  const double now = eventTime(event);
  onControlMove(event, now);
  deliverMotionEvents();
  settleWake();
}

void HalcyControlBase::pressUp(const HalcyPointerEvent& event) {
  const std::optional<HalcyPressEnd> end = _tracker.up(event.pointer, event.position);
  if (!end) return;
  const double now = eventTime(event);
  if (*end == HalcyPressEnd::inside) {
    onControlUp(event, now);
  } else {
    onControlUpOutside(event, now);
  }
  deliverMotionEvents();
  settleWake();
}

void HalcyControlBase::pressCancel(const HalcyPointerEvent& event) {
  if (!_tracker.cancel(event.pointer, HalcyPressLoss::platform)) return;
  onControlCancel(eventTime(event));
  deliverMotionEvents();
  settleWake();
}

void HalcyControlBase::pressLost(const HalcyPointerEvent& event) {
  if (!_tracker.cancel(event.pointer, HalcyPressLoss::scroll)) return;
  onControlLost(eventTime(event));
  deliverMotionEvents();
  settleWake();
}

void HalcyControlBase::settleWake() {
  // Stamping wakes the clock, and a ticker that starts may tick at once, before the control
  // has heard of the step, and find everything settled; waking again after the step keeps the
  // clock running for what the step set moving.
  _clock.wake();
}

void HalcyControlBase::reconcileAfterFrame(std::function<bool()> callback) {
  const bool pending = _reconcilePending;
  _pendingReconcile = std::move(callback);
  if (pending) return;
  _reconcilePending = true;
  auto run = [this] {
    disconnect(_frameDone);
    _reconcilePending = false;
    if (!window()) return;
    auto callback = std::move(_pendingReconcile);
    _pendingReconcile = nullptr;
    if (callback && callback()) _clock.wake();
  };
  if (QQuickWindow* w = window()) {
    // Queued: the frame has been handed to the screen and the next one has not begun.
    _frameDone = connect(w, &QQuickWindow::frameSwapped, this, run, Qt::QueuedConnection);
    w->update();
  } else {
    QTimer::singleShot(0, this, run);
  }
}

std::function<void(bool)> HalcyControlBase::highlightControlFocus() {
  return [this](bool highlighted) {
    _focusHighlighted = highlighted;
    markNeedsBuild();
  };
}

void HalcyControlBase::markNeedsBuild() {
  _dirty = true;
  polish();
}

void HalcyControlBase::configurationUpdated(bool buildsLike) {
  if (!buildsLike) markNeedsBuild();
  if (acceptsControlPointer()) return;
  if (!_tracker.cancelActive()) return;
  onControlCancel(_clock.now());
  _clock.wake();
}

void HalcyControlBase::updatePolish() {
  QQuickItem::updatePolish();
  build();
}

void HalcyControlBase::build() {
  const QVariant key = buildKey();
  if (_built && !_dirty && key == _cachedKey) return;
  _dirty = false;
  buildControl();
  ++_builds;
  _built = true;
  _cachedKey = buildKey();
}

void HalcyControlBase::itemChange(ItemChange change, const ItemChangeData& data) {
  QQuickItem::itemChange(change, data);
  if (change == ItemSceneChange || change == ItemParentHasChanged) followDependencies();
}

void HalcyControlBase::followDependencies() {
  for (const QMetaObject::Connection& connection : _dependencies) disconnect(connection);
  _dependencies.clear();
  auto changed = [this] { markNeedsBuild(); };
  for (QQuickItem* at = parentItem(); at; at = at->parentItem()) {
    if (auto* theme = qobject_cast<HalcyThemeScope*>(at)) {
      _dependencies.push_back(connect(theme, &HalcyThemeScope::changed, this, changed));
    } else if (auto* media = qobject_cast<HalcyMediaScope*>(at)) {
      _dependencies.push_back(connect(media, &HalcyMediaScope::changed, this, changed));
    } else if (auto* glass = qobject_cast<HalcyGlassScope*>(at)) {
      _dependencies.push_back(connect(glass, &HalcyGlassScope::changed, this, changed));
    }
  }
  markNeedsBuild();
}

}  // namespace halcy
