#include "halcy/src/widgets/shown_painted_item.h"

namespace halcy {

QSGNode* HalcyShownPaintedItem::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data) {
  // As the base class does for an empty item; nothing asks these items for a texture.
  if (!isVisible()) {
    delete oldNode;
    return nullptr;
  }
  return QQuickPaintedItem::updatePaintNode(oldNode, data);
}

void HalcyShownPaintedItem::itemChange(ItemChange change, const ItemChangeData& data) {
  QQuickPaintedItem::itemChange(change, data);
  if (change == ItemVisibleHasChanged) update();
}

}  // namespace halcy
