#include "core/widgets/music/music_card_box.h"

#include <QQuickWindow>
#include <QSGRenderNode>
#include <QSGRendererInterface>

namespace lyrette {

namespace {

class BoxNode final : public QSGRenderNode {
 public:
  void setSize(const QSizeF& size) {
    if (size == _size) return;
    _size = size;
    markDirty(QSGNode::DirtyGeometry);
  }

  void render(const RenderState*) override {}
  RenderingFlags flags() const override { return BoundedRectRendering; }
  QRectF rect() const override { return QRectF(QPointF(0, 0), _size); }

 private:
  QSizeF _size;
};

}  // namespace

MusicCardBox::MusicCardBox(QQuickItem* parent) : QQuickItem(parent) {
  setFlag(ItemHasContents);
}

QSGNode* MusicCardBox::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*) {
  const bool software =
      window()->rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
  if (!software || !isVisible() || width() <= 0 || height() <= 0) {
    delete oldNode;
    return nullptr;
  }
  auto* node = static_cast<BoxNode*>(oldNode);
  if (!node) node = new BoxNode;
  node->setSize(size());
  return node;
}

void MusicCardBox::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  QQuickItem::geometryChange(newGeometry, oldGeometry);
  if (newGeometry.size() != oldGeometry.size()) update();
}

}  // namespace lyrette
