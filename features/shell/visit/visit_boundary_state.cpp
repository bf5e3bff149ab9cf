#include "features/shell/visit/visit_boundary_state.h"

namespace lyrette {

QList<NotificationKind> seenOn(ShellTab tab) {
  switch (tab) {
    case ShellTab::library:
      return {NotificationKind::tracks};
    case ShellTab::mail:
      return {NotificationKind::replies, NotificationKind::friends};
    case ShellTab::profile:
      break;
  }
  return {};
}

LifecyclePhase lifecyclePhaseOf(QWindow::Visibility visibility, Qt::ApplicationState state) {
  if (visibility == QWindow::Hidden || visibility == QWindow::Minimized) {
    return LifecyclePhase::hidden;
  }
  switch (state) {
    case Qt::ApplicationActive:
      return LifecyclePhase::resumed;
    case Qt::ApplicationInactive:
      return LifecyclePhase::inactive;
    case Qt::ApplicationHidden:
    case Qt::ApplicationSuspended:
      break;
  }
  return LifecyclePhase::hidden;
}

std::optional<LifecycleEvent> LifecycleTracker::update(LifecyclePhase phase) {
  const LifecyclePhase before = _phase;
  _phase = phase;
  if (phase == before) return std::nullopt;
  if (phase == LifecyclePhase::hidden) return LifecycleEvent::hidden;
  if (phase == LifecyclePhase::resumed) return LifecycleEvent::resumed;
  return std::nullopt;
}

QList<VisitCall> VisitBoundaryState::started() const {
  if (_visible) return {VisitCall::sweep};
  return {};
}

QList<VisitCall> VisitBoundaryState::tabShownChanged(bool shown) {
  if (shown == _visible) return {};
  _visible = shown;
  // No calls while the window is hidden: the next resume begins the visit.
  if (_hidden) return {};
  if (shown) return {VisitCall::visit, VisitCall::sweep};
  return {VisitCall::leave};
}

QList<VisitCall> VisitBoundaryState::windowHidden() {
  _hidden = true;
  if (_visible) return {VisitCall::leave};
  return {};
}

QList<VisitCall> VisitBoundaryState::windowResumed() {
  if (!_hidden) return {};
  _hidden = false;
  if (_visible) return {VisitCall::visit, VisitCall::sweep};
  return {VisitCall::resumeHidden};
}

}  // namespace lyrette
