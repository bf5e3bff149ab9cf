#include "core/di/feature_scope.h"

#include "core/di/dependencies_scope.h"

namespace lyrette {

void FeatureScope::componentComplete() {
  QQuickItem::componentComplete();
  _tryBuild();
}

void FeatureScope::itemChange(ItemChange change, const ItemChangeData& data) {
  QQuickItem::itemChange(change, data);
  if (change == ItemParentHasChanged) _tryBuild();
}

void FeatureScope::_tryBuild() {
  if (_built || !isComponentComplete()) return;
  auto* root = findScope<DependencyInherited>(this);
  if (!root || !root->dependencies()) return;
  _built = true;
  build(*root->dependencies());
}

}  // namespace lyrette
