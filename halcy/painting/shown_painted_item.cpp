#include "halcy/painting/shown_painted_item.h"

#include <QPainter>
#include <QPointer>
#include <QQuickWindow>
#include <QSGRenderNode>
#include <QSGRendererInterface>
#include <QThread>

namespace halcy {

namespace {

// The item's picture on the software scene graph, drawn at render from what the node holds; the
// renderer hands it the world transform, the opacity and the region to draw in (the dirty part
// of its box, cut by its clips). When the scene graph syncs on the item's own thread, that
// thread is inside the render too and the item cannot change in between, so the picture is
// painted at the first render that draws it: the renderer draws no node that lies outside the
// window, and an item below it is painted once it comes into view. Synced from another thread,
// the item is painted at sync, the only time its state may be read there.
class ShownPictureNode final : public QSGRenderNode {
 public:
  explicit ShownPictureNode(QQuickWindow* window) : _window(window) {}

  void syncFrom(QQuickPaintedItem& item, bool inPlace) {
    // The box and flags are the renderer's at once: they decide whether and where it draws.
    _size = QSize(qRound(item.width()), qRound(item.height()));
    _opaque = item.opaquePainting();
    if (QThread::currentThread() == item.thread()) {
      _pending = &item;
      // Painted where it is drawn needs the item at every draw, so only on its own thread.
      _inPlace = inPlace;
    } else {
      _pending = nullptr;
      _inPlace = false;
      paintFrom(item);
    }
    if (_inPlace) _picture = QImage();
    markDirty(QSGNode::DirtyMaterial);
  }

  void render(const RenderState* state) override {
    auto* painter = static_cast<QPainter*>(
        _window->rendererInterface()->getResource(_window, QSGRendererInterface::PainterResource));
    const QRegion* clip = state->clipRegion();
    if (!painter || (clip && clip->isEmpty())) return;
    // A faded item keeps its picture: painted in place at an opacity, each of its strokes
    // would blend on its own and show through the others.
    if (_inPlace && _pending && inheritedOpacity() >= 1) {
      paintInPlace(*painter, clip, *_pending);
      return;
    }
    if (_pending && (!_inPlace || _picture.isNull())) {
      paintFrom(*_pending);
      if (!_inPlace) _pending = nullptr;
    }
    if (_picture.isNull()) return;
    // The region is in window coordinates, so it goes in before the item's transform.
    if (clip) painter->setClipRegion(*clip, Qt::ReplaceClip);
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
  // Straight into the window, clipped to the item's box as its picture would be.
  void paintInPlace(QPainter& painter, const QRegion* clip, QQuickPaintedItem& item) {
    painter.save();
    if (clip) painter.setClipRegion(*clip, Qt::ReplaceClip);
    painter.setTransform(matrix()->toTransform());
    painter.setClipRect(rect(), clip ? Qt::IntersectClip : Qt::ReplaceClip);
    painter.setRenderHints(
        QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform,
        item.antialiasing());
    if (item.fillColor().alpha() > 0) painter.fillRect(rect(), item.fillColor());
    item.paint(&painter);
    painter.restore();
  }

  void paintFrom(QQuickPaintedItem& item) {
    const QSize pixels = _size * _window->effectiveDevicePixelRatio();
    const QImage::Format format =
        _opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied;
    if (_picture.size() != pixels || _picture.format() != format) {
      _picture = QImage(pixels, format);
    }
    _picture.fill(item.fillColor());
    if (_picture.isNull()) return;
    QPainter painter(&_picture);
    if (item.antialiasing()) {
      painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                             QPainter::SmoothPixmapTransform);
    }
    painter.scale(qreal(pixels.width()) / _size.width(), qreal(pixels.height()) / _size.height());
    item.paint(&painter);
  }

  QQuickWindow* const _window;
  QImage _picture;
  QSize _size;
  bool _opaque = false;
  bool _inPlace = false;
  // The item to paint from at the next render (at every render while painted in place); it
  // outlives the node's use (the node goes with it at the next sync, before any render), the
  // guard is for an item gone without one.
  QPointer<QQuickPaintedItem> _pending;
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
  own->syncFrom(*this, _paintsInPlace);
  return own;
}

void HalcyShownPaintedItem::setPaintsInPlace(bool inPlace) {
  if (_paintsInPlace == inPlace) return;
  _paintsInPlace = inPlace;
  update();
}

void HalcyShownPaintedItem::itemChange(ItemChange change, const ItemChangeData& data) {
  QQuickPaintedItem::itemChange(change, data);
  if (change == ItemVisibleHasChanged) update();
}

}  // namespace halcy
