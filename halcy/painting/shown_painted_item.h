#pragma once

#include <QtQml/qqmlregistration.h>
#include <QQuickPaintedItem>

namespace halcy {

// A painted item that keeps no picture while it is hidden. Qt Quick paints a hidden painted item
// all the same (its node only sits under a zero opacity), which every row of a long list or a
// faded-out control would otherwise pay for; shown again, it paints once more.
//
// On the software scene graph it keeps its picture in a node of its own: Qt's painter node hands
// its pixmap to a texture, so that every paint first copies the whole picture and clears it
// twice. This node paints into an image it alone holds (kept while the size stays, cleared once
// a paint) and draws it with the renderer's painter. Items that set a texture size, a contents
// size or a contents scale, and the GPU scene graphs, keep Qt's own node.
//
// An item cheap enough to paint at every draw can be painted in place instead: straight into
// the window each time the renderer draws it, with no picture to clear, keep and blend (what
// a text item costs the renderer). That holds while the scene graph syncs on the item's own
// thread and the item is fully opaque; otherwise it keeps its picture.
class HalcyShownPaintedItem : public QQuickPaintedItem {
  Q_OBJECT
  QML_ANONYMOUS

 public:
  using QQuickPaintedItem::QQuickPaintedItem;

  QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data) override;

 protected:
  void itemChange(ItemChange change, const ItemChangeData& data) override;
  void setPaintsInPlace(bool inPlace);

 private:
  bool paintsOwnPicture() const;

  bool _paintsInPlace = false;
};

}  // namespace halcy
