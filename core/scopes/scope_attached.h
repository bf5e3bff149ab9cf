#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQuickItem>

#include <initializer_list>
#include <vector>

// The two properties QML reads of a scope's attached object, `controller` and `state`, both
// following the scope (`changed`), and their getters, which the subclass defines. Write the
// types fully qualified: moc reads them as they stand.
#define LYRETTE_SCOPE_ATTACHED_PROPERTIES(Controller, State)        \
  Q_PROPERTY(Controller* controller READ controller NOTIFY changed) \
  Q_PROPERTY(State state READ state NOTIFY changed)                 \
                                                                    \
 public:                                                            \
  Controller* controller() const;                                   \
  State state() const;                                              \
                                                                    \
 private:

namespace lyrette {

// The common part of a feature scope's attached object: finds the nearest scope above its
// item again whenever an ancestor moves, and announces `changed` when the scope changes or the
// scope announces its own change signal. Subclasses add the properties QML reads.
class ScopeAttached : public QObject {
  Q_OBJECT

 public:
  // scopeType is the scope's class; signals its change signals as SIGNAL(...) writes them.
  ScopeAttached(QQuickItem* item, const QMetaObject& scopeType,
                std::initializer_list<const char*> signals);
  ScopeAttached(QQuickItem* item, const QMetaObject& scopeType, const char* signal)
      : ScopeAttached(item, scopeType, {signal}) {}

 Q_SIGNALS:
  void changed();

 protected:
  // Null outside a scope and while the scope is being destroyed (no downcast of a dying object).
  QQuickItem* item() const { return _item; }

  template <typename Scope>
  Scope* scope() const {
    return qobject_cast<Scope*>(_scope.data());
  }

 private Q_SLOTS:
  void forward();

 private:
  void resolve();

  QPointer<QQuickItem> _item;
  const QMetaObject& _scopeType;
  std::vector<const char*> _signals;
  QPointer<QQuickItem> _scope;
  std::vector<QMetaObject::Connection> _connections;
};

}  // namespace lyrette
