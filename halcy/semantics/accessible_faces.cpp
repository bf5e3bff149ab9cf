#include "halcy/semantics/accessible_faces.h"

#include <QtQuick/private/qaccessiblequickitem_p.h>
#include <QtQuick/private/qquickitem_p.h>
#include <QQuickItem>
#include <QQuickWindow>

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

// Qt Quick's own face, read as out of view where clipping hides the item (Qt only looks at the
// window's edges).
class ClippedItemAccess final : public QAccessibleQuickItem {
 public:
  using QAccessibleQuickItem::QAccessibleQuickItem;

  QAccessible::State state() const override {
    return halcyStateInView(QAccessibleQuickItem::state(), item());
  }
};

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
      return QQuickItemPrivate::get(item)->isAccessible ? new ClippedItemAccess(item) : nullptr;
  }
  return nullptr;
}

}  // namespace

bool halcyItemInView(const QQuickItem* item) {
  const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
  if (box.isEmpty()) return true;
  const QQuickWindow* window = item->window();
  QRectF view = window ? QRectF(QPointF(0, 0), window->size()) : QRectF();
  for (const QQuickItem* at = item->parentItem(); at && !view.isEmpty(); at = at->parentItem()) {
    if (at->clip()) view &= at->mapRectToScene(QRectF(0, 0, at->width(), at->height()));
  }
  return view.intersects(box);
}

QAccessible::State halcyStateInView(QAccessible::State state, const QQuickItem* item) {
  if (!state.invisible && !halcyItemInView(item)) state.invisible = state.offscreen = true;
  return state;
}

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
