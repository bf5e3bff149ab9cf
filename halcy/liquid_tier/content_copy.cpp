#include "halcy/liquid_tier/content_copy.h"

#include "halcy/tab_bar/layer_cut_material.h"

#include <QtQuick/private/qquickitem_p.h>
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
    return {static_cast<float>(material.radius),       0.0f,
            static_cast<float>(material.lens.left()),  static_cast<float>(material.lens.top()),
            static_cast<float>(material.lens.right()), static_cast<float>(material.lens.bottom())};
  }
};

QSGMaterialShader* LensCopyMaterial::createShader(QSGRendererInterface::RenderMode) const {
  return new LensCopyShader;
}

// The copy's one node: a quad per band and slot over the content's capture.
class CopyNode final : public QSGGeometryNode {
 public:
  CopyNode() : _geometry(QSGGeometry::defaultAttributes_TexturedPoint2D(), 0) {
    _geometry.setDrawingMode(QSGGeometry::DrawTriangles);
    setGeometry(&_geometry);
    setMaterial(&_material);
  }

  void setQuads(const std::vector<HalcyCopyQuad>& quads, QSizeF content, QSGTexture* texture,
                const QRectF& lens, double radius) {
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
    _material.texture = texture;
    _material.lens = lens;
    _material.radius = radius;
    markDirty(DirtyMaterial);
  }

 private:
  QSGGeometry _geometry;
  LensCopyMaterial _material;
};

}  // namespace

HalcyGlassContentCopy::HalcyGlassContentCopy(
    GlassContentSnapshot* snapshot,
    std::shared_ptr<HalcyValueListenable<HalcyGlassCopyFrame>> frame, QQuickItem* parent)
    : QQuickItem(parent), _snapshot(snapshot), _source(std::move(frame)) {
  setFlag(ItemHasContents);
  // A copy is a picture: it takes no pointer events and has nothing to tell assistive tools.
  setAcceptedMouseButtons(Qt::NoButton);
  setActiveFocusOnTab(false);
  // New glyph records, size or holder change what the copy draws.
  if (_snapshot) connect(_snapshot, &GlassContentSnapshot::changed, this, &QQuickItem::update);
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
}

void HalcyGlassContentCopy::itemChange(ItemChange change, const ItemChangeData& data) {
  if (change == ItemSceneChange) _binding.setAttached(data.window != nullptr);
  QQuickItem::itemChange(change, data);
}

void HalcyGlassContentCopy::followTexture(QSGTextureProvider* provider) {
  if (provider == _followed) return;
  if (_followed) disconnect(_followed, nullptr, this, nullptr);
  _followed = provider;
  // A new render of the capture comes from the scene graph's thread: the copy's node holds the
  // same texture, but a frame must follow for it to show.
  if (provider)
    connect(provider, &QSGTextureProvider::textureChanged, this, &QQuickItem::update,
            Qt::QueuedConnection);
}

QSGNode* HalcyGlassContentCopy::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
  QQuickWindow* scene = window();
  const bool software =
      scene && scene->rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
  QSGTextureProvider* provider = _snapshot ? _snapshot->textureProvider() : nullptr;
  followTexture(provider);
  QSGTexture* texture = provider ? provider->texture() : nullptr;
  const QSizeF content = _snapshot ? _snapshot->size() : QSizeF();
  if (!texture || !scene || software || content.isEmpty() || width() <= 0 || height() <= 0) {
    delete old;
    return nullptr;
  }
  auto* node = static_cast<CopyNode*>(old);
  if (!node) node = new CopyNode;
  const double dpr = scene->effectiveDevicePixelRatio();
  const QRectF lens = _frame.surface.bounds();
  const QMatrix4x4 screen(QQuickItemPrivate::get(this)->itemToWindowTransform());
  const double screenScale = HalcyGlyphScale::of(screen);
  const HalcyGlyphMagnification drawn =
      halcyGlyphMagnification(_frame, _snapshot->aligned(), *_glyphs, screenScale, dpr);
  _drawnMagnification = drawn.magnification;
  HalcyCopySlotScale slotScale;
  if (halcyAlignedDrawingApplies(drawn.aligned, screen)) {
    // Aligned glyphs land on the tracker's grid, their origin on a whole device pixel.
    slotScale = [this, &screen, dpr](const QRectF& slot,
                                     const HalcyCopyBand& band) -> std::optional<QTransform> {
      const GlassGlyphRecord* record = halcyAlignedGlyphIn(_snapshot->glyphs(), slot);
      if (!record) return std::nullopt;
      return halcyAlignedSlotTransform(slot, *record, screen, band.anchor, _frame.magnification,
                                       _frame.grow, band.scaleX, band.scaleY, dpr, *_glyphs);
    };
  }
  const std::vector<HalcyCopyQuad> quads =
      lens.isEmpty() ? std::vector<HalcyCopyQuad>{}
                     : halcyContentCopyQuads(_frame, content, _drawnMagnification, slotScale);
  const double radius =
      std::clamp(_frame.surface.shape.topLeft.x, 0.0, std::min(lens.width(), lens.height()) / 2);
  node->setQuads(quads, content, texture, lens, radius);
  return node;
}

}  // namespace halcy
