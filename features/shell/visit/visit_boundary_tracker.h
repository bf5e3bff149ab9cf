#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include "core/data/models/notification_preferences.h"
#include "features/shell/layout/shell_tab.h"
#include "features/shell/visit/visit_boundary_state.h"

namespace lyrette {

class BottomBarStateController;

// Follows the shell's selected tab and the application's lifecycle for one tab and reports
// the visits of that tab as signals; what a visit boundary view sits on.
class VisitBoundaryTracker : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool visiting READ visiting NOTIFY visitingChanged)
 public:
  explicit VisitBoundaryTracker(ShellTab tab, QObject* parent = nullptr);
  ~VisitBoundaryTracker() override;

  ShellTab tab() const { return _tab; }
  bool visiting() const { return _state.visiting(); }

  // The shell's controller above the boundary, or none outside a shell; another controller
  // moves the subscription. The flag follows without calls.
  void setBottomBar(BottomBarStateController* bottomBar);
  // After the first frame.
  void start();
  void setLifecyclePhase(LifecyclePhase phase);

 Q_SIGNALS:
  void visitingChanged();
  void visitBegan();
  void visitEnded();
  void resumedHidden();
  // The delivered notifications of these kinds are stale now.
  void sweepRequested(const QList<lyrette::NotificationKind>& kinds);

 private:
  void onTabChanged();
  void perform(const QList<VisitCall>& calls, bool visitingBefore);

  ShellTab _tab;
  VisitBoundaryState _state;
  LifecycleTracker _lifecycle;
  QPointer<BottomBarStateController> _bottomBar;
  QMetaObject::Connection _subscription;
};

}  // namespace lyrette
