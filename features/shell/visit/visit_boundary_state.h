#pragma once

#include <QList>
#include <QWindow>

#include <optional>

#include "core/data/models/notification_preferences.h"
#include "features/shell/layout/shell_tab.h"

namespace lyrette {

// The notification kinds whose delivered notifications a visit of tab makes stale.
QList<NotificationKind> seenOn(ShellTab tab);

// The application's lifecycle as the visit boundary sees it.
enum class LifecyclePhase { resumed, inactive, hidden };

// A window that is hidden or minimised hides the application whatever its focus.
LifecyclePhase lifecyclePhaseOf(QWindow::Visibility visibility, Qt::ApplicationState state);

// The lifecycle events that a phase change gives: hidden when the application enters the hidden
// phase, resumed when it enters the resumed phase (also from inactive).
enum class LifecycleEvent { hidden, resumed };

class LifecycleTracker {
 public:
  explicit LifecycleTracker(LifecyclePhase initial = LifecyclePhase::resumed) : _phase(initial) {}
  LifecyclePhase phase() const { return _phase; }
  std::optional<LifecycleEvent> update(LifecyclePhase phase);

 private:
  LifecyclePhase _phase;
};

// What a boundary does for its screen, in the order given.
enum class VisitCall { visit, sweep, leave, resumeHidden };

// A tab space is visited while its tab is shown and the window is not hidden. This turns the
// changes of both into calls for the screen inside the boundary. The first visit calls nothing
// but the sweep: screens start their own first load.
class VisitBoundaryState {
 public:
  bool visible() const { return _visible; }
  bool hidden() const { return _hidden; }
  bool visiting() const { return _visible && !_hidden; }

  // After the first frame.
  QList<VisitCall> started() const;
  // The boundary found (another) shell above it: the flag follows without calls.
  void dependenciesChanged(bool shown) { _visible = shown; }
  // The selected tab changed; shown is whether this boundary's tab is the shown one.
  QList<VisitCall> tabShownChanged(bool shown);
  QList<VisitCall> windowHidden();
  QList<VisitCall> windowResumed();

 private:
  bool _visible = true;
  bool _hidden = false;
};

}  // namespace lyrette
