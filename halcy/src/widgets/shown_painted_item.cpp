#include "halcy/src/widgets/shown_painted_item.h"

#include <QPainter>
#include <QQuickWindow>
#include <QSGRenderNode>
#include <QSGRendererInterface>

namespace halcy {

namespace {

// The item's picture on the software scene graph. It is painted at sync, from the item's state
// then, and drawn at render from what the node holds; the renderer hands it the world transform,
// the opacity and the region to draw in (the dirty part of its box, cut by its clips).
class ShownPictureNode final : public QSGRenderNode {
 public:
  explicit ShownPictureNode(QQuickWindow* window) : _window(window) {}

  void paintFrom(QQuickPaintedItem& item) {
    const QSize size(qRound(item.width()), qRound(item.height()));
    const QSize pixels = size * _window->effectiveDevicePixelRatio();
    const bool opaque = item.opaquePainting();
    const QImage::Format format = opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied;
    if (_picture.size() != pixels || _picture.format() != format) {
      _picture = QImage(pixels, format);
    }
    _size = size;
    _opaque = opaque;
    _picture.fill(item.fillColor());
    if (!_picture.isNull()) {
      QPainter painter(&_picture);
      if (item.antialiasing()) {
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                               QPainter::SmoothPixmapTransform);
      }
      painter.scale(qreal(pixels.width()) / size.width(), qreal(pixels.height()) / size.height());
      item.paint(&painter);
    }
    // The renderer takes the new box and flags and draws the picture again.
    markDirty(QSGNode::DirtyMaterial);
  }

  void render(const RenderState* state) override {
    auto* painter = static_cast<QPainter*>(_window->rendererInterface()->getResource(
        _window, QSGRendererInterface::PainterResource));
    if (!painter || _picture.isNull()) return;
    // The region is in window coordinates, so it goes in before the item's transform.
    if (const QRegion* clip = state->clipRegion()) {
      if (clip->isEmpty()) return;
      painter->setClipRegion(*clip, Qt::ReplaceClip);
    }
    const QTransform transform = matrix()->toTransform();
    painter->setTransform(transform);
    painter->setOpacity(inheritedOpacity());
    if (_opaque && inheritedOpacity() >= 1 && !transform.isRotating()) {
      painter->setCompositionMode(QPainter::CompositionMode_Source);
    }
    // Drawn with the renderer's hints, as Qt's painter node draws its pixmap.
    painter->drawImage(rect(), _picture);
  }

  RenderingFlags flags() const override {
    return _opaque ? (BoundedRectRendering | OpaqueRendering) : BoundedRectRendering;
  }

  QRectF rect() const override { return QRectF(QPointF(0, 0), QSizeF(_size)); }

 private:
  QQuickWindow* const _window;
  QImage _picture;
  QSize _size;
  bool _opaque = false;
};

}  // namespace

bool HalcyShownPaintedItem::paintsOwnPicture() const {
  // Qt's own node for what only it knows: a fixed texture size, or contents scaled apart.
  return window()->rendererInterface()->graphicsApi() == QSGRendererInterface::Software &&
         textureSize().isEmpty() && contentsScale() == 1 && contentsSize().isEmpty();
}

QSGNode* HalcyShownPaintedItem::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data) {
  // As the base class does for an empty item; nothing asks these items for a texture.
  if (!isVisible() || width() <= 0 || height() <= 0) {
    delete oldNode;
    return nullptr;
  }
  auto* own = dynamic_cast<ShownPictureNode*>(oldNode);
  if (!paintsOwnPicture()) {
    if (own) {
      delete own;
      oldNode = nullptr;
    }
    return QQuickPaintedItem::updatePaintNode(oldNode, data);
  }
  if (!own) {
    delete oldNode;
    own = new ShownPictureNode(window());
  }
  own->paintFrom(*this);
  return own;
}

void HalcyShownPaintedItem::itemChange(ItemChange change, const ItemChangeData& data) {
  QQuickPaintedItem::itemChange(change, data);
  if (change == ItemVisibleHasChanged) update();
}

}  // namespace halcy
