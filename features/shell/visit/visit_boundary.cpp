#include "features/shell/visit/visit_boundary.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QTimer>

#include "core/scopes/attached_object.h"
#include "core/scopes/dependencies_scope.h"
#include "features/shell/controllers/shell_scopes.h"

namespace lyrette {

VisitBoundary::VisitBoundary(QQuickItem* parent) : QQuickItem(parent) {
  makeTracker(ShellTab::library);
  connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, &VisitBoundary::updatePhase);
}

VisitBoundary::~VisitBoundary() = default;

void VisitBoundary::makeTracker(ShellTab tab) {
  _tracker = std::make_unique<VisitBoundaryTracker>(tab);
  connect(_tracker.get(), &VisitBoundaryTracker::visitingChanged, this,
          &VisitBoundary::visitingChanged);
  connect(_tracker.get(), &VisitBoundaryTracker::visitBegan, this, &VisitBoundary::visit);
  connect(_tracker.get(), &VisitBoundaryTracker::visitEnded, this, &VisitBoundary::leave);
  connect(_tracker.get(), &VisitBoundaryTracker::resumedHidden, this, &VisitBoundary::resumeHidden);
  // No push service exists on this platform yet, so a sweep has nobody to clear.
}

void VisitBoundary::setTab(int tab) {
  if (tab == this->tab() || _started) return;
  makeTracker(ShellTab(tab));
  Q_EMIT tabChanged();
}

void VisitBoundary::componentComplete() {
  QQuickItem::componentComplete();
  follow();
  // The first sweep waits for the first frame; the screen starts its own first load.
  QTimer::singleShot(0, this, [this] {
    _started = true;
    _tracker->start();
  });
}

void VisitBoundary::itemChange(ItemChange change, const ItemChangeData& data) {
  QQuickItem::itemChange(change, data);
  if (change == ItemParentHasChanged) follow();
  if (change == ItemSceneChange) {
    disconnect(_visibility);
    _window = data.window;
    if (_window) {
      _visibility =
          connect(_window, &QWindow::visibilityChanged, this, &VisitBoundary::updatePhase);
    }
    updatePhase();
  }
}

void VisitBoundary::follow() {
  _tracker->setBottomBar(BottomBarScope::maybeOf(this));
}

void VisitBoundary::updatePhase() {
  if (!_window) return;
  _tracker->setLifecyclePhase(lifecyclePhaseOf(_window->visibility(), qGuiApp->applicationState()));
}

bool VisitBoundary::visitingOf(const QQuickItem* context) {
  auto* boundary = context ? findScope<VisitBoundary>(context->parentItem()) : nullptr;
  return boundary ? boundary->visiting() : true;
}

VisitBoundaryAttached* VisitBoundary::qmlAttachedProperties(QObject* object) {
  return makeAttached<VisitBoundaryAttached>(object);
}

VisitBoundaryAttached::VisitBoundaryAttached(QObject* item)
    : ScopeAttached(qobject_cast<QQuickItem*>(item), VisitBoundary::staticMetaObject,
                    SIGNAL(visitingChanged())) {}

bool VisitBoundaryAttached::visiting() const {
  auto* boundary = scope<VisitBoundary>();
  return boundary ? boundary->visiting() : true;
}

}  // namespace lyrette
