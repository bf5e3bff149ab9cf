#pragma once

#include <QtQml/qqmlregistration.h>
#include <QMetaObject>
#include <QPointer>
#include <QQuickItem>

#include "core/scopes/scope_attached.h"
#include "features/shell/layout/shell_tab.h"
#include "features/shell/visit/visit_boundary_tracker.h"

namespace lyrette {

class VisitBoundaryAttached;

// Tells the screen inside it when a visit of its tab begins and ends (the tab selected and the
// window not hidden) and when the application comes back while the tab is not selected; the
// views below read `VisitBoundary.visiting`.
class VisitBoundary : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  QML_ATTACHED(VisitBoundaryAttached)
  // The ShellTab's index.
  Q_PROPERTY(int tab READ tab WRITE setTab NOTIFY tabChanged)
  Q_PROPERTY(bool visiting READ visiting NOTIFY visitingChanged)

 public:
  explicit VisitBoundary(QQuickItem* parent = nullptr);
  ~VisitBoundary() override;

  int tab() const { return int(_tracker->tab()); }
  void setTab(int tab);
  bool visiting() const { return _tracker->visiting(); }
  VisitBoundaryTracker& tracker() { return *_tracker; }

  // Whether the nearest boundary above context reports a visit; true without one.
  static bool visitingOf(const QQuickItem* context);
  static VisitBoundaryAttached* qmlAttachedProperties(QObject* object);

 Q_SIGNALS:
  void tabChanged();
  void visitingChanged();
  void visit();
  void leave();
  void resumeHidden();

 protected:
  void componentComplete() override;
  void itemChange(ItemChange change, const ItemChangeData& data) override;

 private:
  void makeTracker(ShellTab tab);
  void follow();
  void updatePhase();

  std::unique_ptr<VisitBoundaryTracker> _tracker;
  QPointer<QQuickWindow> _window;
  QMetaObject::Connection _visibility;
  bool _started = false;
};

class VisitBoundaryAttached : public ScopeAttached {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(bool visiting READ visiting NOTIFY changed)

 public:
  explicit VisitBoundaryAttached(QObject* item);
  // True without a boundary above.
  bool visiting() const;
};

}  // namespace lyrette
