#pragma once

#include "halcy/semantics/accessible_faces.h"

#include <QtQuick/private/qquickitem_p.h>

namespace halcy {

// Answers Item's own class with a Face made from the item: asked for each class up an object's
// chain, answering there comes before Qt Quick's answer at QQuickItem. An item that is not
// accessible (pooled, say) gets no face.
template <typename Item, typename Face>
QAccessibleInterface* halcyFaceFactory(const QString& className, QObject* object) {
  if (!object || className != QLatin1String(Item::staticMetaObject.className())) return nullptr;
  auto* item = static_cast<Item*>(object);
  return QQuickItemPrivate::get(item)->isAccessible ? new Face(item) : nullptr;
}

// Installs Item's face once; call it before the first item's face is asked for (an item's face
// is made once and kept).
template <typename Item, typename Face>
void halcyInstallFace() {
  static const bool installed = [] {
    halcyInstallAccessibleFactory(&halcyFaceFactory<Item, Face>);
    return true;
  }();
  Q_UNUSED(installed);
}

}  // namespace halcy
