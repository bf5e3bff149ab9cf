#include "core/di/scope_attached.h"

#include "core/di/ancestor_watch.h"

namespace lyrette {

ScopeAttached::ScopeAttached(QQuickItem* item, const QMetaObject& scopeType, const char* signal)
    : QObject(item), _item(item), _scopeType(scopeType), _signal(signal) {
  if (item)
    new AncestorWatch(
        item, [this] { resolve(); }, this);
  resolve();
}

void ScopeAttached::resolve() {
  QQuickItem* scope = _item;
  while (scope && !scope->metaObject()->inherits(&_scopeType)) scope = scope->parentItem();
  if (scope == _scope) return;
  disconnect(_connection);
  _scope = scope;
  if (scope) _connection = connect(scope, _signal, this, SIGNAL(changed()));
  Q_EMIT changed();
}

}  // namespace lyrette
