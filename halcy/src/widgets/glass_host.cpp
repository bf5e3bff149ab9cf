#include "halcy/src/widgets/glass_host.h"

#include "halcy/src/widgets/glass_border.h"
#include "halcy/src/widgets/glass_channel.h"
#include "halcy/src/widgets/glass_scope.h"

#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QSGFlatColorMaterial>
#include <QSGGeometryNode>
#include <QSGRenderNode>
#include <QSGRendererInterface>

namespace halcy {

namespace {

constexpr int kSegmentsPerCorner = 12;

// One flat piece: a filled rounded rectangle, or the band between two rings (a border).
struct Piece {
  HalcyRoundedRect outer;
  std::optional<HalcyRoundedRect> inner;
  QColor color;
  bool operator==(const Piece&) const = default;
};

QSGGeometry* geometryOf(const Piece& piece) {
  const std::vector<QPointF> outer = piece.outer.ring(kSegmentsPerCorner);
  const int count = static_cast<int>(outer.size());
  // Two triangles per segment of a band, one per segment of a fill.
  auto* geometry = new QSGGeometry(QSGGeometry::defaultAttributes_Point2D(),
                                   piece.inner ? 6 * count : 3 * count);
  geometry->setDrawingMode(QSGGeometry::DrawTriangles);
  QSGGeometry::Point2D* v = geometry->vertexDataAsPoint2D();
  const auto put = [&v](QPointF p) {
    (v++)->set(static_cast<float>(p.x()), static_cast<float>(p.y()));
  };
  if (piece.inner) {
    const std::vector<QPointF> inner = piece.inner->ring(kSegmentsPerCorner);
    for (int i = 0; i < count; ++i) {
      const int j = (i + 1) % count;
      put(outer[i]), put(outer[j]), put(inner[i]);
      put(inner[i]), put(outer[j]), put(inner[j]);
    }
    return geometry;
  }
  const QPointF centre = piece.outer.outerRect().center();
  for (int i = 0; i < count; ++i) put(centre), put(outer[i]), put(outer[(i + 1) % count]);
  return geometry;
}

// The software scene graph draws no custom geometry; there the pieces are painted with the
// scene's own painter, the same shapes with antialiasing.
class SoftwarePiecesNode final : public QSGRenderNode {
 public:
  explicit SoftwarePiecesNode(QQuickWindow* window) : _window(window) {}

  void setPieces(std::vector<Piece> pieces, QRectF bounds) {
    _pieces = std::move(pieces);
    _bounds = bounds;
    markDirty(QSGNode::DirtyMaterial);
  }

  void render(const RenderState* state) override {
    auto* painter = static_cast<QPainter*>(
        _window->rendererInterface()->getResource(_window, QSGRendererInterface::PainterResource));
    if (!painter) return;
    painter->save();
    painter->setTransform(matrix()->toTransform());
    painter->setOpacity(inheritedOpacity());
    if (state->clipRegion()) painter->setClipRegion(*state->clipRegion(), Qt::IntersectClip);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    for (const Piece& piece : _pieces) {
      QPainterPath path = piece.outer.path();
      if (piece.inner) path = path.subtracted(piece.inner->path());
      painter->fillPath(path, piece.color);
    }
    painter->restore();
  }

  StateFlags changedStates() const override { return {}; }
  RenderingFlags flags() const override { return BoundedRectRendering; }
  QRectF rect() const override { return _bounds; }

 private:
  QQuickWindow* _window;
  std::vector<Piece> _pieces;
  QRectF _bounds;
};

bool softwareScene(const QQuickWindow* window) {
  return window && window->rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
}

}  // namespace

struct HalcyGlassHost::Drawn {
  std::vector<Piece> pieces;
  bool operator==(const Drawn&) const = default;
};

HalcyGlassHost::HalcyGlassHost(QQuickItem* parent)
    : QQuickItem(parent), _drawn(std::make_unique<Drawn>()), _onNodes(std::make_unique<Drawn>()) {
  setFlag(ItemHasContents);
}

HalcyGlassHost::~HalcyGlassHost() = default;

void HalcyGlassHost::setMode(HalcyGlassMode mode) {
  if (mode == _mode) return;
  _mode = mode;
  _structure.reset();  // the next frame rebuilds
  sync();
}

void HalcyGlassHost::setFrames(std::function<HalcyGlassFrame()> builder, HalcyListenable* frames) {
  _builder = std::move(builder);
  _frames = frames;
  _binding.bindLive(frames, [this] { sync(); });
}

void HalcyGlassHost::itemChange(ItemChange change, const ItemChangeData& data) {
  if (change == ItemSceneChange) {
    _binding.setAttached(data.window != nullptr);
  }
  if (change == ItemSceneChange || change == ItemParentHasChanged) followScope();
  QQuickItem::itemChange(change, data);
}

void HalcyGlassHost::followScope() {
  disconnect(_scopeConnection);
  if (HalcyGlassScope* scope = HalcyGlassScope::scopeOf(parentItem())) {
    _scopeConnection = connect(scope, &HalcyGlassScope::changed, this, [this] { sync(); });
  }
  sync();
}

void HalcyGlassHost::sync() {
  if (!_builder) return;
  auto frame = std::make_shared<const HalcyGlassFrame>(_builder());
  const GlassBuiltInPainter* scoped = HalcyGlassScope::maybeOf(parentItem());
  // Without a scope above, glass is drawn flat and without borders.
  const GlassBuiltInPainter painter =
      scoped ? *scoped : GlassBuiltInPainter().copyWith(HalcyGlassTier::flat);
  HalcyStructureKey key = painter.structureOf(_mode, *frame, false);
  if (_channel && _builtPainter == painter && _structure == key) {
    _channel->push(frame);
  } else {
    if (_channel) {
      _channel->reseed(frame);
    } else {
      _channel = std::make_unique<HalcyGlassChannel>(frame);
    }
    _builtPainter = painter;
    _structure = std::move(key);
    ++_rebuilds;
  }
  Drawn next;
  collect(next);
  if (next == *_drawn) return;
  *_drawn = std::move(next);
  _drawnChanged = true;
  ++_repaints;
  update();
}

void HalcyGlassHost::collect(Drawn& drawn) const {
  const HalcyGlassFrame& frame = *_channel->frame();
  const HalcyGlassTier tier = _builtPainter->effectiveTier();
  const auto fill = [&drawn](const HalcyGlassSurface& surface, const HalcyRoundedRect& shape) {
    drawn.pieces.push_back({shape, std::nullopt, halcyWithOpacity(surface.color, surface.opacity)});
  };
  switch (_mode) {
    case HalcyGlassMode::surface:
    case HalcyGlassMode::fill: {
      if (frame.surfaces().empty()) break;
      const HalcyGlassSurface& surface = frame.surfaces().front();
      if (GlassBuiltInPainter::visible(surface)) fill(surface, surface.localShape());
      break;
    }
    case HalcyGlassMode::layer: {
      const HalcyGlassLayerParts& parts = frame.partsFor(HalcyGlassTier::flat);
      for (const auto* list : {&parts.fills, &parts.surfaces, &parts.floating}) {
        for (const HalcyGlassSurface& surface : *list) fill(surface, surface.shape);
      }
      break;
    }
    case HalcyGlassMode::body:
      // Fused bodies are drawn by a later step.
      break;
  }
  for (const HalcyBorderStroke& stroke :
       halcySurfaceBorderStrokes(frame, _mode, tier, _builtPainter->bordersFor(tier))) {
    if (!stroke.shape) continue;  // body borders come with the fused bodies
    // A width-0 side is a hairline: one pixel.
    const double half = std::max(stroke.width, 1.0) / 2;
    drawn.pieces.push_back(
        {stroke.shape->inflated(half), stroke.shape->inflated(-half), stroke.color});
  }
}

QSGNode* HalcyGlassHost::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
  QSGNode* root = old ? old : new QSGNode;
  if (!_drawnChanged) return root;
  _drawnChanged = false;
  const auto& pieces = _drawn->pieces;
  if (softwareScene(window())) {
    if (root->childCount() == 0) root->appendChildNode(new SoftwarePiecesNode(window()));
    QRectF bounds;
    for (const Piece& piece : pieces) bounds |= piece.outer.outerRect();
    static_cast<SoftwarePiecesNode*>(root->firstChild())->setPieces(pieces, bounds);
    return root;
  }
  if (root->childCount() != static_cast<int>(pieces.size())) {
    root->removeAllChildNodes();
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      auto* node = new QSGGeometryNode;
      node->setFlags(QSGNode::OwnedByParent | QSGNode::OwnsGeometry | QSGNode::OwnsMaterial);
      node->setMaterial(new QSGFlatColorMaterial);
      root->appendChildNode(node);
    }
    _onNodes->pieces.clear();
  }
  const std::vector<Piece>& before = _onNodes->pieces;
  int i = 0;
  for (QSGNode* child = root->firstChild(); child; child = child->nextSibling(), ++i) {
    // Only pieces whose value changed touch their node.
    const bool fresh = i >= static_cast<int>(before.size());
    if (!fresh && before[i] == pieces[i]) continue;
    auto* node = static_cast<QSGGeometryNode*>(child);
    if (fresh || before[i].outer != pieces[i].outer || before[i].inner != pieces[i].inner) {
      node->setGeometry(geometryOf(pieces[i]));
      node->markDirty(QSGNode::DirtyGeometry);
    }
    auto* material = static_cast<QSGFlatColorMaterial*>(node->material());
    if (material->color() != pieces[i].color) {
      material->setColor(pieces[i].color);
      node->markDirty(QSGNode::DirtyMaterial);
    }
  }
  _onNodes->pieces = pieces;
  return root;
}

}  // namespace halcy
