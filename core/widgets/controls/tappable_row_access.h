#pragma once

#include "core/widgets/controls/tappable_row_item.h"
#include "halcy/semantics/item_faces.h"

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

// A row's face, installed once for its class.
template <typename Row, typename Access>
void installRowAccess() {
  halcy::halcyInstallFace<Row, Access>();
}

}  // namespace lyrette
