#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQuickItem>

namespace lyrette {

// The common part of a feature scope's attached object: finds the nearest scope above its
// item again whenever an ancestor moves, and announces `changed` when the scope changes or the
// scope announces its own change signal. Subclasses add the properties QML reads.
class ScopeAttached : public QObject {
  Q_OBJECT

 public:
  // scopeType is the scope's class; signal its change signal as SIGNAL(...) writes it.
  ScopeAttached(QQuickItem* item, const QMetaObject& scopeType, const char* signal);

 Q_SIGNALS:
  void changed();

 protected:
  template <typename Scope>
  Scope* scope() const {
    return qobject_cast<Scope*>(_scope.data());
  }

 private:
  void resolve();

  QPointer<QQuickItem> _item;
  const QMetaObject& _scopeType;
  const char* _signal;
  QPointer<QQuickItem> _scope;
  QMetaObject::Connection _connection;
};

}  // namespace lyrette
