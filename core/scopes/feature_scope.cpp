#include "core/scopes/feature_scope.h"

#include "core/scopes/ancestor_watch.h"
#include "core/scopes/dependencies_scope.h"
#include "core/utils/controllers/state_controller.h"

namespace lyrette {

void FeatureScope::componentComplete() {
  QQuickItem::componentComplete();
  _tryBuild();
  // A view made before its tree is placed under the record (the app view's home) builds once
  // an ancestor arrives there.
  if (!_built) {
    new AncestorWatch(
        this, [this] { _tryBuild(); }, this);
  }
}

void FeatureScope::itemChange(ItemChange change, const ItemChangeData& data) {
  QQuickItem::itemChange(change, data);
  if (change == ItemParentHasChanged) _tryBuild();
}

void FeatureScope::adopt(StateControllerBase& controller) {
  connect(&controller, &StateControllerBase::stateChanged, this, &FeatureScope::stateChanged);
  Q_EMIT controllerChanged();
  Q_EMIT stateChanged();
}

void FeatureScope::_tryBuild() {
  if (_built || !isComponentComplete()) return;
  auto* root = findScope<DependencyInherited>(this);
  if (!root || !root->dependencies()) return;
  _built = true;
  build(*root->dependencies());
}

}  // namespace lyrette
