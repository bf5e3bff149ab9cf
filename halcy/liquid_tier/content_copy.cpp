#include "halcy/liquid_tier/content_copy.h"

#include "halcy/src/widgets/glass_flat_nodes.h"

#include <QtQuick/private/qquickitem_p.h>
#include <QtQuick/private/qsgadaptationlayer_p.h>
#include <QtQuick/private/qsgcontext_p.h>
#include <QQuickWindow>
#include <QSGClipNode>
#include <QSGImageNode>
#include <QSGRendererInterface>
#include <QSGTransformNode>
#include <QTimer>

#include <cmath>

namespace halcy {

namespace {

// The root of the copy's nodes: it owns the content's layer, whose texture every slot draws.
struct CopyRoot final : QSGNode {
  std::unique_ptr<QSGLayer> layer;
};

QSGClipNode* clipTo(const QPainterPath& path) {
  auto* clip = new QSGClipNode;
  clip->setFlags(QSGNode::OwnedByParent | QSGNode::OwnsGeometry);
  clip->setIsRectangular(false);
  clip->setGeometry(halcyClipGeometry(path));
  clip->setClipRect(path.boundingRect());
  return clip;
}

QSGTransformNode* scaled(const QTransform& transform) {
  auto* node = new QSGTransformNode;
  node->setFlag(QSGNode::OwnedByParent);
  node->setMatrix(QMatrix4x4(transform));
  return node;
}

QPainterPath rectPath(const QRectF& rect) {
  QPainterPath path;
  path.addRect(rect);
  return path;
}

}  // namespace

HalcyGlassContentCopy::HalcyGlassContentCopy(
    QQuickItem* content, std::shared_ptr<HalcyValueListenable<HalcyGlassCopyFrame>> frame,
    QQuickItem* parent)
    : QQuickItem(parent), _content(content), _source(std::move(frame)) {
  setFlag(ItemHasContents);
  // A copy is a picture: it takes no pointer events and has nothing to tell assistive tools.
  setAcceptedMouseButtons(Qt::NoButton);
  setActiveFocusOnTab(false);
  if (_content) QQuickItemPrivate::get(_content)->refFromEffectItem(false);
  // The tracker repaints the copy one frame after the scale stops changing.
  _glyphs = std::make_unique<HalcyGlyphTracker>(
      [this] { update(); },
      [this](std::function<void()> callback) { QTimer::singleShot(0, this, std::move(callback)); });
  HalcyListenable* live = _source && !_source->isFixed() ? _source.get() : nullptr;
  _binding.bindLive(live, [this] {
    if (!_source) return;
    _frame = _source->value();
    update();
  });
}

HalcyGlassContentCopy::~HalcyGlassContentCopy() {
  _glyphs->reset();
  if (_content) QQuickItemPrivate::get(_content)->derefFromEffectItem(false);
}

void HalcyGlassContentCopy::itemChange(ItemChange change, const ItemChangeData& data) {
  if (change == ItemSceneChange) _binding.setAttached(data.window != nullptr);
  QQuickItem::itemChange(change, data);
}

QSGNode* HalcyGlassContentCopy::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
  QQuickWindow* scene = window();
  const bool software =
      scene && scene->rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
  if (!_content || !scene || software || width() <= 0 || height() <= 0) {
    delete old;
    return nullptr;
  }
  auto* root = static_cast<CopyRoot*>(old);
  if (!root) {
    root = new CopyRoot;
    QQuickItemPrivate* d = QQuickItemPrivate::get(this);
    root->layer.reset(d->sceneGraphContext()->createLayer(d->sceneGraphRenderContext()));
    connect(root->layer.get(), &QSGLayer::updateRequested, this, &QQuickItem::update);
    root->layer->setLive(true);
    root->layer->setRecursive(false);
    root->layer->setHasMipmaps(false);
  }
  const double dpr = scene->effectiveDevicePixelRatio();
  QSGLayer* layer = root->layer.get();
  layer->setItem(QQuickItemPrivate::get(_content)->itemNode());
  layer->setRect(QRectF(QPointF(0, 0), size()));
  layer->setSize(QSize(static_cast<int>(std::ceil(width() * dpr)),
                       static_cast<int>(std::ceil(height() * dpr))));
  layer->setDevicePixelRatio(dpr);
  layer->setMirrorHorizontal(false);
  layer->setMirrorVertical(true);
  layer->updateTexture();

  while (QSGNode* child = root->firstChild()) {
    root->removeChildNode(child);
    delete child;
  }
  const QRectF lensRect = _frame.surface.bounds();
  if (lensRect.isEmpty()) return root;
  const QPainterPath lens = _frame.surface.shape.path();
  const double screenScale = mapRectToScene(QRectF(0, 0, 1, 1)).width();
  _drawnMagnification =
      halcyGlyphMagnification(_frame, false, *_glyphs, screenScale, dpr).magnification;
  QSGClipNode* lensClip = clipTo(lens);
  root->appendChildNode(lensClip);
  const std::vector<QRectF> slots = halcyContentCopySlots(_frame, size());
  for (const HalcyCopyBand& band : halcyContentCopyBands(_frame)) {
    QSGClipNode* bandClip = clipTo(rectPath(band.clip));
    lensClip->appendChildNode(bandClip);
    QSGTransformNode* bandScale =
        scaled(halcyScaleAbout(band.anchor, band.scaleX, band.scaleY));
    bandClip->appendChildNode(bandScale);
    for (const QRectF& slot : slots) {
      // The lens again and the slot, both in the band's scaled coordinates.
      QSGClipNode* slotClip = clipTo(lens.intersected(rectPath(slot)));
      bandScale->appendChildNode(slotClip);
      QSGTransformNode* magnified =
          scaled(halcyScaleAbout(slot.center(), _drawnMagnification, _drawnMagnification));
      slotClip->appendChildNode(magnified);
      QSGImageNode* picture = scene->createImageNode();
      picture->setFlag(QSGNode::OwnedByParent);
      picture->setTexture(layer);
      picture->setOwnsTexture(false);
      picture->setRect(QRectF(QPointF(0, 0), size()));
      picture->setFiltering(QSGTexture::Linear);
      magnified->appendChildNode(picture);
    }
  }
  return root;
}

}  // namespace halcy
