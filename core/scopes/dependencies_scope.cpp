#include "core/scopes/dependencies_scope.h"

#include <QRegularExpression>

namespace lyrette {

QString viewTypeName(const QMetaObject* meta) {
  static const QRegularExpression qmlSuffix(QStringLiteral("_QML(TYPE)?_\\d+\\z"));
  QString name = QString::fromLatin1(meta->className());
  name.remove(qmlSuffix);
  const auto separator = name.lastIndexOf(QLatin1String("::"));
  return separator >= 0 ? name.mid(separator + 2) : name;
}

QString viewTypeName(const QObject* item) {
  return item ? viewTypeName(item->metaObject()) : QString();
}

ScopeError::ScopeError(QString summary, QString description, QString view, QString chain)
    : std::logic_error(
          QStringList{summary, description, view, chain}.join(QLatin1Char('\n')).toStdString()),
      _diagnostics{summary, description, view, chain} {}

void throwScopeError(const QQuickItem* context, const QString& scope) {
  const QString type = viewTypeName(context);
  QStringList chain;
  for (auto* item = context; item; item = item->parentItem()) chain.append(viewTypeName(item));
  throw ScopeError(
      QStringLiteral("No %1 widget ancestor found.").arg(scope),
      QStringLiteral("%1 widgets require a %2 widget ancestor.").arg(type, scope),
      QStringLiteral("The specific widget that could not find a %1 ancestor was:\n  %2")
          .arg(scope, type),
      QStringLiteral("The ownership chain for the affected widget is: \"%1\"")
          .arg(chain.join(QStringLiteral(" ← "))));
}

DependencyInherited::DependencyInherited(std::shared_ptr<Dependencies> dependencies,
                                         QQuickItem* parent)
    : QQuickItem(parent), _dependencies(std::move(dependencies)) {}

DependencyInherited::~DependencyInherited() = default;

Dependencies& DependencyInherited::of(const QQuickItem* context) {
  return *scopeOf<DependencyInherited>(context, QStringLiteral("DependencyInherited"))
              .dependencies();
}

}  // namespace lyrette
