#pragma once

#include <QtQml/qqmlregistration.h>
#include <QQuickPaintedItem>

namespace halcy {

// A painted item that keeps no picture while it is hidden. Qt Quick paints a hidden painted item
// all the same (its node only sits under a zero opacity), which every row of a long list or a
// faded-out control would otherwise pay for; shown again, it paints once more.
class HalcyShownPaintedItem : public QQuickPaintedItem {
  Q_OBJECT
  QML_ANONYMOUS

 public:
  using QQuickPaintedItem::QQuickPaintedItem;

  QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data) override;

 protected:
  void itemChange(ItemChange change, const ItemChangeData& data) override;
};

}  // namespace halcy
