#include "core/widgets/panes/view_states.h"

#include "core/app/dependencies.h"
#include "core/scopes/ancestor_watch.h"
#include "core/scopes/attached_object.h"
#include "core/scopes/dependencies_scope.h"

namespace lyrette {

StoredViewState::StoredViewState(QQuickItem* parent) : QQuickItem(parent) {
  new AncestorWatch(
      this, [this] { resolve(); }, this);
}

void StoredViewState::componentComplete() {
  QQuickItem::componentComplete();
  resolve();
  if (!_built) {
    _built = true;
    build(nullptr);
  }
}

void StoredViewState::resolve() {
  if (_bound || !isComponentComplete()) return;
  auto* record = findScope<DependencyInherited>(this);
  if (!record) return;
  const Dependencies& dependencies = *record->dependencies();
  _bound = _built = true;
  build(dependencies.localStorage.isSet() ? dependencies.localStorage.get() : nullptr);
}

void SidebarShellState::build(std::shared_ptr<PreferenceStore> store) {
  auto* old = _model.data();
  _model = new SidebarModel(std::move(store), Clock::system(), this);
  _model->load();
  Q_EMIT modelChanged();
  delete old;
}

void MasterDetailState::build(std::shared_ptr<PreferenceStore> store) {
  auto* old = _model.data();
  _model = new MasterDetailSplit(_widthKey, std::move(store), Clock::system(), this);
  _model->load();
  Q_EMIT modelChanged();
  delete old;
}

HoldToConfirmState::HoldToConfirmState(QObject* parent)
    : HoldToConfirmModel(Clock::system(), parent) {}

KeyHintsScope::KeyHintsScope(QQuickItem* parent) : QQuickItem(parent), _hints(new KeyHints(this)) {}

KeyHints* KeyHintsScope::maybeOf(const QQuickItem* context) {
  auto* scope = findScope<KeyHintsScope>(context);
  return scope ? scope->hints() : nullptr;
}

KeyHintsScopeAttached* KeyHintsScope::qmlAttachedProperties(QObject* object) {
  return makeAttached<KeyHintsScopeAttached>(object);
}

KeyHintsScopeAttached::KeyHintsScopeAttached(QQuickItem* item) : QObject(item), _item(item) {
  if (item)
    new AncestorWatch(
        item, [this] { resolve(); }, this);
  resolve();
}

void KeyHintsScopeAttached::resolve() {
  KeyHints* found = _item ? KeyHintsScope::maybeOf(_item) : nullptr;
  if (found == _hints) return;
  _hints = found;
  Q_EMIT hintsChanged();
}

}  // namespace lyrette
