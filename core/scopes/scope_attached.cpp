#include "core/scopes/scope_attached.h"

#include "core/scopes/ancestor_watch.h"

#include <QMetaMethod>

namespace lyrette {

ScopeAttached::ScopeAttached(QQuickItem* item, const QMetaObject& scopeType,
                             std::initializer_list<const char*> signals)
    : QObject(item), _item(item), _scopeType(scopeType), _signals(signals) {
  if (item)
    new AncestorWatch(
        item, [this] { resolve(); }, this);
  resolve();
}

void ScopeAttached::resolve() {
  QQuickItem* scope = _item;
  while (scope && !scope->metaObject()->inherits(&_scopeType)) scope = scope->parentItem();
  if (scope == _scope) return;
  for (const auto& connection : _connections) disconnect(connection);
  _connections.clear();
  _scope = scope;
  if (scope)
    for (const char* signal : _signals)
      _connections.push_back(connect(scope, signal, this, SLOT(forward())));
  // Construction also lands here, before the subclass exists: only `changed` is known then,
  // and nothing listens yet.
  Q_EMIT changed();
  for (const char* signal : _signals) {
    const int own = metaObject()->indexOfSignal(signal + 1);
    if (own >= 0) metaObject()->method(own).invoke(this, Qt::DirectConnection);
  }
}

// A scope signal goes to the attached object's signal of the same name when it declares one
// (views that follow one property are not told of the others), else to `changed`.
void ScopeAttached::forward() {
  const QMetaMethod signal = sender()->metaObject()->method(senderSignalIndex());
  const int own = metaObject()->indexOfSignal(signal.methodSignature().constData());
  if (own >= 0)
    metaObject()->method(own).invoke(this, Qt::DirectConnection);
  else
    Q_EMIT changed();
}

}  // namespace lyrette
