#include "halcy/semantics/accessible_faces.h"

#include <QtQuick/private/qaccessiblequickitem_p.h>
#include <QtQuick/private/qquickitem_p.h>
#include <QQuickItem>

#include <vector>

namespace halcy {

namespace {

// Never destroyed: an item going late at exit still finds them.
std::vector<QAccessible::InterfaceFactory>& factories() {
  static auto* installed = new std::vector<QAccessible::InterfaceFactory>;
  return *installed;
}

QAccessibleInterface* askFactories(const QString& className, QObject* object) {
  const auto& all = factories();
  for (auto each = all.rbegin(); each != all.rend(); ++each) {
    if (QAccessibleInterface* face = (*each)(className, object)) return face;
  }
  return nullptr;
}

QAccessibleInterface* answerChain(const QString& className, QObject* object) {
  auto* item = qobject_cast<QQuickItem*>(object);
  // Windows and plain objects: Qt walks their chain itself.
  if (!item) return askFactories(className, object);
  const QMetaObject* meta = object->metaObject();
  while (meta && className != QLatin1String(meta->className())) meta = meta->superClass();
  for (; meta; meta = meta->superClass()) {
    if (QAccessibleInterface* face = askFactories(QString::fromLatin1(meta->className()), object))
      return face;
    // Qt Quick's own answer at its item class.
    if (meta == &QQuickItem::staticMetaObject)
      return QQuickItemPrivate::get(item)->isAccessible ? new QAccessibleQuickItem(item) : nullptr;
  }
  return nullptr;
}

}  // namespace

void halcyAnswerItemsAtTheirClass() {
  static const bool installed = [] {
    QAccessible::installFactory(&answerChain);
    return true;
  }();
  Q_UNUSED(installed);
}

void halcyInstallAccessibleFactory(QAccessible::InterfaceFactory factory) {
  halcyAnswerItemsAtTheirClass();
  factories().push_back(factory);
}

}  // namespace halcy
