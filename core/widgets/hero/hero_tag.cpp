#include "core/widgets/hero/hero_tag.h"

namespace lyrette {

namespace {

QQuickItem* descendantNamed(QQuickItem* root, const QString& name) {
  if (!root) return nullptr;
  const QList<QQuickItem*> children = root->childItems();
  for (QQuickItem* child : children) {
    if (child->objectName() == name) return child;
  }
  for (QQuickItem* child : children) {
    if (QQuickItem* found = descendantNamed(child, name)) return found;
  }
  return nullptr;
}

void collect(const QQuickItem* item, std::vector<HeroTag*>& tags) {
  for (QQuickItem* child : item->childItems()) {
    if (!child->isVisible()) continue;
    if (auto* tag = qobject_cast<HeroTag*>(child)) {
      QQuickItem* surface = tag->surface();
      if (tag->isActive() && !tag->tag().isEmpty() && surface && surface->isVisible())
        tags.push_back(tag);
    }
    collect(child, tags);
  }
}

}  // namespace

HeroTag::HeroTag(QQuickItem* parent) : QQuickItem(parent) {
  setAcceptedMouseButtons(Qt::NoButton);
}

void HeroTag::setTag(const QString& tag) {
  if (tag == _tag) return;
  _tag = tag;
  Q_EMIT tagChanged();
}

void HeroTag::setTarget(QQuickItem* target) {
  if (target == _target) return;
  _target = target;
  Q_EMIT targetChanged();
}

void HeroTag::setSurfaceNamed(QQuickItem* scope, const QString& name) {
  if (scope == _scope && name == _targetName) return;
  _scope = scope;
  _targetName = name;
  Q_EMIT targetChanged();
}

void HeroTag::setActive(bool active) {
  if (active == _active) return;
  _active = active;
  Q_EMIT activeChanged();
}

QQuickItem* HeroTag::surface() const {
  if (_target) return _target;
  QQuickItem* scope = _scope ? _scope.data() : parentItem();
  if (_targetName.isEmpty()) return scope;
  return descendantNamed(scope, _targetName);
}

std::vector<HeroTag*> HeroTag::tagsUnder(const QQuickItem* root) {
  std::vector<HeroTag*> tags;
  if (root && root->isVisible()) collect(root, tags);
  return tags;
}

}  // namespace lyrette
