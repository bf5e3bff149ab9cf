#include "core/app/updates/updates_scope.h"

#include "core/scopes/attached_object.h"
#include "core/scopes/dependencies_scope.h"

namespace lyrette {

UpdatesScope::UpdatesScope(QQuickItem* parent) : QQuickItem(parent) {}

void UpdatesScope::setController(UpdatesStateController* controller) {
  if (!_controller.set(controller, this, &UpdatesStateController::stateChanged,
                       &UpdatesScope::stateChanged)) {
    return;
  }
  Q_EMIT controllerChanged();
  Q_EMIT stateChanged();
}

UpdatesState UpdatesScope::stateOf(const QQuickItem* context) {
  return controllerOf(context).state();
}

UpdatesStateController& UpdatesScope::controllerOf(const QQuickItem* context) {
  auto& scope = scopeOf<UpdatesScope>(context);
  if (!scope.controller()) throwScopeError(context, QStringLiteral("UpdatesScope"));
  return *scope.controller();
}

UpdatesScopeAttached* UpdatesScope::qmlAttachedProperties(QObject* object) {
  return makeAttached<UpdatesScopeAttached>(object);
}

UpdatesScopeAttached::UpdatesScopeAttached(QQuickItem* item)
    : ScopeAttached(item, UpdatesScope::staticMetaObject, SIGNAL(stateChanged())) {}

UpdatesStateController* UpdatesScopeAttached::controller() const {
  auto* scope = this->scope<UpdatesScope>();
  return scope ? scope->controller() : nullptr;
}

UpdatesState UpdatesScopeAttached::state() const {
  auto* scope = this->scope<UpdatesScope>();
  return scope ? scope->state() : UpdatesState{};
}

}  // namespace lyrette
