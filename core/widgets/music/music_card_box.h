#pragma once

#include <QtQml/qqmlregistration.h>
#include <QQuickItem>

namespace lyrette {

// The card's whole box as one rectangle for the software renderer, which draws nothing. That
// renderer keeps what it must repaint as a region of rectangles and goes over it for every item
// it draws; a card's loose texts and pictures of all widths make that region many rectangles a
// card, while cards whose boxes lie in it whole stack into one, and each step over it stays
// cheap. The GPU scene graphs keep no such region: there the item has no node.
class MusicCardBox : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT

 public:
  explicit MusicCardBox(QQuickItem* parent = nullptr);

 protected:
  QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data) override;
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
};

}  // namespace lyrette
