#pragma once

#include <QQuickItem>

#include <memory>
#include <stdexcept>

namespace lyrette {

class Dependencies;

// A missing scope above a view: a programming error with four diagnostics (summary,
// description, the view that looked, and its ownership chain).
class ScopeError : public std::logic_error {
 public:
  ScopeError(QString summary, QString description, QString view, QString chain);
  const QStringList& diagnostics() const { return _diagnostics; }

 private:
  QStringList _diagnostics;
};

// The QML type name of an item ("WorldRoot", not "WorldRoot_QMLTYPE_3").
QString viewTypeName(const QObject* item);
QString viewTypeName(const QMetaObject* meta);

[[noreturn]] void throwScopeError(const QQuickItem* context, const QString& scope);

// The nearest ancestor item of exactly type T (the context itself included).
template <typename T>
T* findScope(const QQuickItem* context) {
  for (auto* item = const_cast<QQuickItem*>(context); item; item = item->parentItem()) {
    if (auto* scope = qobject_cast<T*>(item)) return scope;
  }
  return nullptr;
}

// The nearest scope of type T above context; the scope error names `scope` (or T) when none.
template <typename T>
T& scopeOf(const QQuickItem* context, const QString& scope = {}) {
  if (auto* found = findScope<T>(context)) return *found;
  throwScopeError(context, scope.isEmpty() ? viewTypeName(&T::staticMetaObject) : scope);
}

// The root of the application's view tree: holds the Dependencies record for every view below.
class DependencyInherited : public QQuickItem {
  Q_OBJECT

 public:
  explicit DependencyInherited(std::shared_ptr<Dependencies> dependencies,
                               QQuickItem* parent = nullptr);
  ~DependencyInherited() override;

  const std::shared_ptr<Dependencies>& dependencies() const { return _dependencies; }

  // The record of the nearest DependencyInherited above context; the scope error when none.
  static Dependencies& of(const QQuickItem* context);

 private:
  std::shared_ptr<Dependencies> _dependencies;
};

}  // namespace lyrette
