#pragma once

#include "core/widgets/controls/tappable_row_item.h"
#include "halcy/semantics/accessible_faces.h"

#include <QtQuick/private/qaccessiblequickitem_p.h>
#include <QtQuick/private/qquickitem_p.h>

#include <QAccessible>

namespace lyrette {

// A painted row as assistive technology reads it, for rows that describe themselves from C++
// (Qt Quick reads Accessible.* only from QML, and an attached object per row costs a list dear):
// showing only while some of it is in view, focusable while active. The press action comes from
// the row's accessiblePressAction; each row names its role and texts.
class TappableRowAccess : public QAccessibleQuickItem {
 public:
  explicit TappableRowAccess(TappableRowItem* row) : QAccessibleQuickItem(row) {}

  QAccessible::State state() const override;

 protected:
  const TappableRowItem* row() const { return static_cast<const TappableRowItem*>(item()); }
};

// Asked for each class up the object's chain: answering at the row's own class comes before Qt
// Quick's answer at QQuickItem. A row that is not accessible (pooled, say) gets no face.
template <typename Row, typename Access>
QAccessibleInterface* rowAccessFactory(const QString& className, QObject* object) {
  if (!object || className != QLatin1String(Row::staticMetaObject.className())) return nullptr;
  auto* row = static_cast<Row*>(object);
  return QQuickItemPrivate::get(row)->isAccessible ? new Access(row) : nullptr;
}

template <typename Row, typename Access>
void installRowAccess() {
  static const bool installed = [] {
    halcy::halcyInstallAccessibleFactory(&rowAccessFactory<Row, Access>);
    return true;
  }();
  Q_UNUSED(installed);
}

}  // namespace lyrette
