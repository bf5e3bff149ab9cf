#include "features/shell/visit/visit_boundary_tracker.h"

#include "features/shell/controllers/bottom_bar_state_controller.h"

namespace lyrette {

VisitBoundaryTracker::VisitBoundaryTracker(ShellTab tab, QObject* parent)
    : QObject(parent), _tab(tab) {}

VisitBoundaryTracker::~VisitBoundaryTracker() {
  QObject::disconnect(_subscription);
}

void VisitBoundaryTracker::setBottomBar(BottomBarStateController* bottomBar) {
  if (bottomBar != _bottomBar) {
    QObject::disconnect(_subscription);
    _bottomBar = bottomBar;
    if (bottomBar) {
      _subscription = connect(bottomBar, &BottomBarStateController::tabChanged, this,
                              &VisitBoundaryTracker::onTabChanged);
    }
  }
  const bool before = visiting();
  _state.dependenciesChanged(tabShown(_bottomBar, _tab));
  perform({}, before);
}

void VisitBoundaryTracker::start() {
  perform(_state.started(), visiting());
}

void VisitBoundaryTracker::setLifecyclePhase(LifecyclePhase phase) {
  const std::optional<LifecycleEvent> event = _lifecycle.update(phase);
  if (!event) return;
  const bool before = visiting();
  perform(*event == LifecycleEvent::hidden ? _state.windowHidden() : _state.windowResumed(),
          before);
}

void VisitBoundaryTracker::onTabChanged() {
  const bool before = visiting();
  perform(_state.tabShownChanged(tabShown(_bottomBar, _tab)), before);
}

void VisitBoundaryTracker::perform(const QList<VisitCall>& calls, bool visitingBefore) {
  // Descendants learn the new value before the screen is called.
  if (visiting() != visitingBefore) Q_EMIT visitingChanged();
  for (VisitCall call : calls) {
    switch (call) {
      case VisitCall::visit:
        Q_EMIT visitBegan();
        break;
      case VisitCall::sweep:
        Q_EMIT sweepRequested(seenOn(_tab));
        break;
      case VisitCall::leave:
        Q_EMIT visitEnded();
        break;
      case VisitCall::resumeHidden:
        Q_EMIT resumedHidden();
        break;
    }
  }
}

}  // namespace lyrette
