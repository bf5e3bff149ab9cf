#include "halcy/tab_bar/tab_row_cut.h"
#include "halcy/glass/glass_flat_nodes.h"
#include "halcy/tab_bar/layer_cut_material.h"

#include <QtQuick/private/qquickitem_p.h>
#include <QtQuick/private/qsgadaptationlayer_p.h>
#include <QtQuick/private/qsgcontext_p.h>
#include <QtQuick/private/qsgsoftwarelayer_p.h>
#include <QPainter>
#include <QQuickWindow>
#include <QSGGeometryNode>
#include <QSGRenderNode>
#include <QSGRendererInterface>
#include <QSGTextureProvider>

#include <algorithm>
#include <cmath>
#include <memory>

namespace halcy {

namespace {

// What a node needs to draw the row: the layer and the cut.
struct CutState {
  QRectF lens;
  double radius = 0;
  bool inside = false;
  QSizeF rowSize;
};

CutState cutStateOf(const HalcyRoundedRect& lens, bool inside, QSizeF rowSize) {
  const QRectF rect = lens.outerRect();
  const double radius = std::min(lens.topLeft.x, std::min(rect.width(), rect.height()) / 2);
  return {rect, std::max(radius, 0.0), inside, rowSize};
}

class LensCutMaterial final : public HalcyLayerCutMaterial {
 public:
  QSGMaterialType* type() const override {
    static QSGMaterialType type;
    return &type;
  }
  QSGMaterialShader* createShader(QSGRendererInterface::RenderMode) const override;

  CutState cut;
};

class LensCutShader final : public HalcyLayerCutShader {
 public:
  LensCutShader()
      : HalcyLayerCutShader(QStringLiteral(":/halcy/shaders/lens_cut.vert.qsb"),
                            QStringLiteral(":/halcy/shaders/lens_cut.frag.qsb")) {}

 protected:
  std::vector<float> cutValues(const QSGMaterial& material) const override {
    const CutState& cut = static_cast<const LensCutMaterial&>(material).cut;
    return {cut.inside ? 1.0f : 0.0f,
            static_cast<float>(cut.radius),
            static_cast<float>(cut.lens.left()),
            static_cast<float>(cut.lens.top()),
            static_cast<float>(cut.lens.right()),
            static_cast<float>(cut.lens.bottom()),
            static_cast<float>(cut.rowSize.width()),
            static_cast<float>(cut.rowSize.height())};
  }
};

QSGMaterialShader* LensCutMaterial::createShader(QSGRendererInterface::RenderMode) const {
  return new LensCutShader;
}

// The software layer's own pixmap. Its class is not exported, so the sanitizer's dynamic type
// check, which needs its type information, is left out of this one cast.
__attribute__((no_sanitize("vptr"))) QPixmap& softwarePixmap(QSGLayer* layer) {
  return const_cast<QPixmap&>(static_cast<QSGSoftwareLayer*>(layer)->pixmap());
}

// The layer belongs to the node, so that it dies on the scene graph's thread with it.
struct LayerOwner {
  std::unique_ptr<QSGLayer> layer;
};

// The GPU scene graphs: one quad over the row, textured with the layer and cut by the material.
class CutGeometryNode final : public QSGGeometryNode, public LayerOwner {
 public:
  CutGeometryNode() : _geometry(QSGGeometry::defaultAttributes_TexturedPoint2D(), 4) {
    setGeometry(&_geometry);
    setMaterial(&_material);
  }

  void setCut(const CutState& cut, QSGTexture* texture) {
    if (cut.rowSize != _material.cut.rowSize) {
      QSGGeometry::updateTexturedRectGeometry(&_geometry, QRectF(QPointF(0, 0), cut.rowSize),
                                              QRectF(0, 0, 1, 1));
      markDirty(DirtyGeometry);
    }
    _material.cut = cut;
    _material.texture = texture;
    markDirty(DirtyMaterial);
  }

 private:
  QSGGeometry _geometry;
  LensCutMaterial _material;
};

// The software scene graph clips only to rectangles: the layer's pixmap is painted with the
// scene's own painter through the lens path.
class CutSoftwareNode final : public QSGRenderNode, public LayerOwner {
 public:
  explicit CutSoftwareNode(QQuickWindow* window) : _window(window) {}

  void setCut(const CutState& cut) {
    _cut = cut;
    markDirty(DirtyMaterial);
  }

  void render(const RenderState* state) override {
    if (!layer) return;
    const QPixmap& pixmap = softwarePixmap(layer.get());
    if (pixmap.isNull()) return;
    QPainter* painter = halcyBeginSoftwarePaint(_window, *this, state);
    if (!painter) return;
    const QRectF box(QPointF(0, 0), _cut.rowSize);
    QPainterPath lens;
    lens.addRoundedRect(_cut.lens, _cut.radius, _cut.radius);
    QPainterPath clip;
    if (_cut.inside) {
      clip = lens;
    } else {
      clip.setFillRule(Qt::OddEvenFill);
      clip.addRect(box);
      clip.addPath(lens);
    }
    painter->setClipPath(clip, Qt::IntersectClip);
    painter->drawPixmap(box, pixmap, QRectF(pixmap.rect()));
    painter->restore();
  }

  StateFlags changedStates() const override { return {}; }
  RenderingFlags flags() const override { return BoundedRectRendering; }
  QRectF rect() const override { return QRectF(QPointF(0, 0), _cut.rowSize); }

 private:
  QQuickWindow* _window;
  CutState _cut;
};

}  // namespace

HalcyTabRowCut::HalcyTabRowCut(QQuickItem* row, bool inside, QQuickItem* parent)
    : QQuickItem(parent), _row(row), _inside(inside) {
  setFlag(ItemHasContents);
  // The row is drawn only through its layer; it still lays out and stays in the item tree.
  QQuickItemPrivate::get(row)->refFromEffectItem(true);
}

HalcyTabRowCut::~HalcyTabRowCut() {
  if (_row) QQuickItemPrivate::get(_row)->derefFromEffectItem(true);
}

void HalcyTabRowCut::setLens(const HalcyRoundedRect& lens) {
  if (lens == _lens) return;
  _lens = lens;
  update();
}

void HalcyTabRowCut::setPicture(QQuickItem* picture) {
  if (picture == _picture) return;
  _picture = picture;
  update();
}

void HalcyTabRowCut::setApart(bool apart, double scale) {
  if (apart == _apart && (apart || scale == _scale)) {
    // Not apart: the row is drawn again with every frame of the bar.
    if (!apart) {
      _forceRender = true;
      update();
    }
    return;
  }
  _apart = apart;
  _scale = apart ? 1.0 : scale;
  _forceRender = true;
  update();
}

void HalcyTabRowCut::itemChange(ItemChange change, const ItemChangeData& data) {
  QQuickItem::itemChange(change, data);
  // A screen of another pixel density: the row's picture is rendered again at its resolution.
  if (change == ItemDevicePixelRatioHasChanged) {
    _forceRender = true;
    update();
  }
}

QSGNode* HalcyTabRowCut::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
  QQuickWindow* scene = window();
  if (!_row || !scene || width() <= 0 || height() <= 0) {
    delete old;
    return nullptr;
  }
  const bool software = scene->rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
  const CutState cut = cutStateOf(_lens, _inside, size());
  if (QSGTextureProvider* shared = !software && _picture ? _picture->textureProvider() : nullptr) {
    // Another item renders the row already: a second layer over it would only render it twice.
    auto* node = static_cast<CutGeometryNode*>(old);
    if (!node || node->layer) {
      delete old;
      node = new CutGeometryNode;
    }
    if (!shared->texture()) {
      delete node;
      return nullptr;
    }
    node->setCut(cut, shared->texture());
    return node;
  }
  if (old && !software && !static_cast<CutGeometryNode*>(old)->layer) {
    delete old;
    old = nullptr;
  }
  LayerOwner* owner = nullptr;
  QSGNode* node = old;
  if (!node) {
    if (software) {
      auto* cut = new CutSoftwareNode(scene);
      owner = cut;
      node = cut;
    } else {
      auto* cut = new CutGeometryNode;
      owner = cut;
      node = cut;
    }
    QQuickItemPrivate* d = QQuickItemPrivate::get(this);
    owner->layer.reset(d->sceneGraphContext()->createLayer(d->sceneGraphRenderContext()));
    // A change below the row asks for a new frame, which renders the layer again.
    connect(owner->layer.get(), &QSGLayer::updateRequested, this, &QQuickItem::update);
    owner->layer->setLive(true);
    owner->layer->setRecursive(false);
    owner->layer->setHasMipmaps(false);
  } else if (software) {
    owner = static_cast<CutSoftwareNode*>(node);
  } else {
    owner = static_cast<CutGeometryNode*>(node);
  }

  QSGLayer* layer = owner->layer.get();
  const QSizeF rowSize = size();
  const double ratio = scene->effectiveDevicePixelRatio() * _scale;
  layer->setItem(QQuickItemPrivate::get(_row)->itemNode());
  layer->setRect(QRectF(QPointF(0, 0), rowSize));
  const QSize pixels(static_cast<int>(std::ceil(rowSize.width() * ratio)),
                     static_cast<int>(std::ceil(rowSize.height() * ratio)));
  layer->setSize(pixels);
  if (software) {
    // The software layer would make itself an opaque pixmap, whose cleared ground is black;
    // it keeps one of the right size, so it is given a transparent one.
    QPixmap& pixmap = softwarePixmap(layer);
    if (pixmap.size() != pixels || !pixmap.hasAlphaChannel()) {
      pixmap = QPixmap(pixels);
      pixmap.fill(Qt::transparent);
      pixmap.setDevicePixelRatio(ratio);
      layer->markDirtyTexture();
    }
  }
  layer->setDevicePixelRatio(ratio);
  layer->setMirrorHorizontal(false);
  // The GPU layers put the first row of the picture where texture coordinates start only when
  // mirrored, as for a shader effect's source.
  layer->setMirrorVertical(!software);
  if (_forceRender) layer->markDirtyTexture();
  _forceRender = false;
  if (layer->updateTexture()) ++_renders;

  if (software) {
    static_cast<CutSoftwareNode*>(node)->setCut(cut);
  } else {
    static_cast<CutGeometryNode*>(node)->setCut(cut, layer);
  }
  return node;
}

}  // namespace halcy
