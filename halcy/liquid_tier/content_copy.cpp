#include "halcy/liquid_tier/content_copy.h"

#include "halcy/src/widgets/layer_cut_material.h"


#include <QtQuick/private/qquickitem_p.h>
#include <QtQuick/private/qsgadaptationlayer_p.h>
#include <QtQuick/private/qsgcontext_p.h>
#include <QQuickWindow>
#include <QSGGeometryNode>
#include <QSGRendererInterface>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace halcy {

namespace {

// The lens in the copy's coordinates: every slot's quad is cut along it in the fragment stage.
class LensCopyMaterial final : public HalcyLayerCutMaterial {
 public:
  QSGMaterialType* type() const override {
    static QSGMaterialType type;
    return &type;
  }
  QSGMaterialShader* createShader(QSGRendererInterface::RenderMode) const override;

  QRectF lens;
  double radius = 0;
};

class LensCopyShader final : public HalcyLayerCutShader {
 public:
  LensCopyShader()
      : HalcyLayerCutShader(QStringLiteral(":/halcy/shaders/lens_copy.vert.qsb"),
                            QStringLiteral(":/halcy/shaders/lens_copy.frag.qsb")) {}

 protected:
  std::vector<float> cutValues(const QSGMaterial& current) const override {
    const auto& material = static_cast<const LensCopyMaterial&>(current);
    return {static_cast<float>(material.radius),
            0.0f,
            static_cast<float>(material.lens.left()),
            static_cast<float>(material.lens.top()),
            static_cast<float>(material.lens.right()),
            static_cast<float>(material.lens.bottom())};
  }
};

QSGMaterialShader* LensCopyMaterial::createShader(QSGRendererInterface::RenderMode) const {
  return new LensCopyShader;
}

// The copy's one node: a quad per band and slot over the content's layer, which it owns so
// that the layer dies on the scene graph's thread with it.
class CopyNode final : public QSGGeometryNode {
 public:
  CopyNode() : _geometry(QSGGeometry::defaultAttributes_TexturedPoint2D(), 0) {
    _geometry.setDrawingMode(QSGGeometry::DrawTriangles);
    setGeometry(&_geometry);
    setMaterial(&_material);
  }

  void setQuads(const std::vector<HalcyCopyQuad>& quads, QSizeF content, const QRectF& lens,
                double radius) {
    _geometry.allocate(static_cast<int>(quads.size() * 6));
    QSGGeometry::TexturedPoint2D* vertex = _geometry.vertexDataAsTexturedPoint2D();
    const auto put = [&](QPointF at, QPointF from) {
      vertex->set(static_cast<float>(at.x()), static_cast<float>(at.y()),
                  static_cast<float>(from.x() / content.width()),
                  static_cast<float>(from.y() / content.height()));
      ++vertex;
    };
    for (const HalcyCopyQuad& quad : quads) {
      const QRectF& r = quad.rect;
      const QPointF corners[] = {r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()};
      for (int k : {0, 1, 2, 0, 2, 3}) put(corners[k], quad.toContent.map(corners[k]));
    }
    markDirty(DirtyGeometry);
    _material.texture = layer.get();
    _material.lens = lens;
    _material.radius = radius;
    markDirty(DirtyMaterial);
  }

  std::unique_ptr<QSGLayer> layer;

 private:
  QSGGeometry _geometry;
  LensCopyMaterial _material;
};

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
  auto* node = static_cast<CopyNode*>(old);
  if (!node) {
    node = new CopyNode;
    QQuickItemPrivate* d = QQuickItemPrivate::get(this);
    node->layer.reset(d->sceneGraphContext()->createLayer(d->sceneGraphRenderContext()));
    connect(node->layer.get(), &QSGLayer::updateRequested, this, &QQuickItem::update);
    node->layer->setLive(true);
    node->layer->setRecursive(false);
    node->layer->setHasMipmaps(false);
    node->layer->setFiltering(QSGTexture::Linear);
  }
  const double dpr = scene->effectiveDevicePixelRatio();
  QSGLayer* layer = node->layer.get();
  layer->setItem(QQuickItemPrivate::get(_content)->itemNode());
  layer->setRect(QRectF(QPointF(0, 0), size()));
  layer->setSize(QSize(static_cast<int>(std::ceil(width() * dpr)),
                       static_cast<int>(std::ceil(height() * dpr))));
  layer->setDevicePixelRatio(dpr);
  layer->setMirrorHorizontal(false);
  // Mirrored, the first row of the picture is where texture coordinates start.
  layer->setMirrorVertical(true);
  layer->updateTexture();

  const QRectF lens = _frame.surface.bounds();
  const double screenScale = mapRectToScene(QRectF(0, 0, 1, 1)).width();
  _drawnMagnification =
      halcyGlyphMagnification(_frame, false, *_glyphs, screenScale, dpr).magnification;
  const std::vector<HalcyCopyQuad> quads =
      lens.isEmpty() ? std::vector<HalcyCopyQuad>{}
                     : halcyContentCopyQuads(_frame, size(), _drawnMagnification);
  const double radius =
      std::clamp(_frame.surface.shape.topLeft.x, 0.0, std::min(lens.width(), lens.height()) / 2);
  node->setQuads(quads, size(), lens, radius);
  return node;
}

}  // namespace halcy
