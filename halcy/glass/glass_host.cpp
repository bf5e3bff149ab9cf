#include "halcy/glass/glass_host.h"

#include "halcy/glass/glass_border.h"
#include "halcy/glass/glass_channel.h"
#include "halcy/glass/glass_flat_nodes.h"
#include "halcy/glass/glass_scope.h"
#include "halcy/glass/glass_tier.h"
#include "halcy/live/frame_scheduler.h"

#include <QPainter>
#include <QPainterPathStroker>
#include <QPointer>
#include <QQuickWindow>
#include <QSGClipNode>
#include <QSGGeometryNode>
#include <QSGImageNode>
#include <QSGRenderNode>
#include <QSGRendererInterface>
#include <QSGVertexColorMaterial>

namespace halcy {

namespace {

using Piece = HalcyFlatPiece;

// The software scene graph draws no custom geometry; there each piece is painted with the
// scene's own painter, the same shape with antialiasing. One node per piece, so that the scene
// repaints only around the pieces that changed.
class SoftwarePieceNode final : public QSGRenderNode {
 public:
  SoftwarePieceNode(QQuickWindow* window, Piece piece) : _window(window) {
    setPiece(std::move(piece));
  }

  void setPiece(Piece piece) {
    _piece = std::move(piece);
    _bounds = _piece.bounds().adjusted(-1, -1, 1, 1);
    markDirty(QSGNode::DirtyMaterial);
  }

  void render(const RenderState* state) override {
    QPainter* painter = halcyBeginSoftwarePaint(_window, *this, state);
    if (!painter) return;
    painter->setPen(Qt::NoPen);
    halcyPaintFlatPiece(*painter, _piece);
    painter->restore();
  }

  StateFlags changedStates() const override { return {}; }
  RenderingFlags flags() const override { return BoundedRectRendering; }
  QRectF rect() const override { return _bounds; }

 private:
  QQuickWindow* _window;
  Piece _piece;
  QRectF _bounds;
};

bool softwareScene(const QQuickWindow* window) {
  return window && window->rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
}

QSGGeometryNode* colouredNode(QSGGeometry* geometry) {
  auto* node = new QSGGeometryNode;
  node->setFlags(QSGNode::OwnedByParent | QSGNode::OwnsGeometry | QSGNode::OwnsMaterial);
  node->setMaterial(new QSGVertexColorMaterial);
  node->setGeometry(geometry);
  return node;
}

// The node of one piece on a geometry backend.
QSGNode* nodeOf(const Piece& piece, QQuickWindow* window) {
  if (softwareScene(window)) return new SoftwarePieceNode(window, piece);
  switch (piece.kind) {
    case Piece::Kind::fill:
      return colouredNode(halcyFilledGeometry(piece.path, piece.color));
    case Piece::Kind::spot: {
      auto* clip = new QSGClipNode;
      clip->setFlags(QSGNode::OwnedByParent | QSGNode::OwnsGeometry);
      clip->setIsRectangular(false);
      clip->setGeometry(halcyClipGeometry(piece.path));
      clip->setClipRect(piece.path.boundingRect());
      clip->appendChildNode(
          colouredNode(halcySpotGeometry(piece.center, piece.radius, piece.color)));
      return clip;
    }
    case Piece::Kind::shadow: {
      QSGImageNode* image = window->createImageNode();
      image->setOwnsTexture(true);
      image->setTexture(window->createTextureFromImage(*piece.shadow->image));
      image->setRect(piece.shadow->rect);
      image->setFiltering(QSGTexture::Linear);
      return image;
    }
  }
  return nullptr;
}

// Gives a node of the same kind the new piece in place; false when it needs a new node.
bool updated(QSGNode* node, const Piece& before, const Piece& piece, bool software) {
  if (before.kind != piece.kind) return false;
  if (software) {
    static_cast<SoftwarePieceNode*>(node)->setPiece(piece);
    return true;
  }
  switch (piece.kind) {
    case Piece::Kind::fill: {
      auto* fill = static_cast<QSGGeometryNode*>(node);
      fill->setGeometry(halcyFilledGeometry(piece.path, piece.color));
      fill->markDirty(QSGNode::DirtyGeometry);
      return true;
    }
    case Piece::Kind::spot: {
      auto* clip = static_cast<QSGClipNode*>(node);
      if (before.path != piece.path) {
        clip->setGeometry(halcyClipGeometry(piece.path));
        clip->setClipRect(piece.path.boundingRect());
        clip->markDirty(QSGNode::DirtyGeometry);
      }
      // Only the spot moves while a finger slides.
      auto* spot = static_cast<QSGGeometryNode*>(clip->firstChild());
      spot->setGeometry(halcySpotGeometry(piece.center, piece.radius, piece.color));
      spot->markDirty(QSGNode::DirtyGeometry);
      return true;
    }
    case Piece::Kind::shadow:
      return false;
  }
  return false;
}

// A body's border band: a stroke of the path, or the half of it on one side of the path.
QPainterPath bandOf(const HalcyBorderStroke& stroke) {
  QPainterPathStroker stroker;
  stroker.setWidth(std::max(stroke.width, 1.0));
  stroker.setJoinStyle(Qt::MiterJoin);
  const QPainterPath band = stroker.createStroke(*stroke.path).simplified();
  switch (stroke.clip) {
    case HalcyBorderStroke::Clip::none:
      return band;
    case HalcyBorderStroke::Clip::insidePath:
      return band.intersected(*stroke.path);
    case HalcyBorderStroke::Clip::outsidePath:
      return band.subtracted(*stroke.path);
  }
  return band;
}

}  // namespace

namespace {
HalcyGlassHost::LiquidViewFactory& liquidViewFactory() {
  static HalcyGlassHost::LiquidViewFactory factory;
  return factory;
}
}  // namespace

void HalcyGlassHost::setLiquidViewFactory(LiquidViewFactory factory) {
  liquidViewFactory() = std::move(factory);
}

struct HalcyGlassHost::Drawn {
  std::vector<Piece> pieces;
  bool operator==(const Drawn&) const = default;
};

HalcyGlassHost::HalcyGlassHost(QQuickItem* parent)
    : QQuickItem(parent), _drawn(std::make_unique<Drawn>()), _onNodes(std::make_unique<Drawn>()) {
  setFlag(ItemHasContents);
  // A parent given here was set before this class could hear of it: the scope above changes
  // the tier (flat until liquid glass has loaded) and must be followed from the start.
  if (parent) followScope();
}

HalcyGlassHost::~HalcyGlassHost() {
  // The liquid views read the channel: they go before it.
  delete _liquidView;
  if (_capabilityListener) halcyLiquidCapability().removeListener(*_capabilityListener);
}

void HalcyGlassHost::setContent(QQuickItem* content) {
  if (content == _content) return;
  if (_content && _content->parentItem() == this) _content->setParentItem(nullptr);
  _content = content;
  homeContent();
  // Liquid views built around another content are built again on the same channel.
  if (_liquidView && _builtPainter) placeLiquidView(*_builtPainter);
}

void HalcyGlassHost::homeContent() {
  if (!_content) return;
  _content->setParentItem(this);
  _content->setPosition({0, 0});
  _content->setSize(size());
}

void HalcyGlassHost::setMode(HalcyGlassMode mode) {
  if (mode == _mode) return;
  _mode = mode;
  _structure.reset();  // the next build rebuilds
  markDirty();
}

void HalcyGlassHost::setFrames(std::function<HalcyGlassFrame()> builder, HalcyListenable* frames,
                               HalcyListenable* glows) {
  _builder = std::move(builder);
  _frameBinding.bindLive(
      frames, [this] { framed(); }, false);
  _glowBinding.bindLive(
      glows, [this] { schedule(); }, false);
  // A host made inside a shown window hears of no scene change: it follows the frames now.
  _frameBinding.setAttached(window() != nullptr);
  _glowBinding.setAttached(window() != nullptr);
  // A new configuration is pushed at once when it can be; only a new structure waits.
  if (!push(false)) markDirty();
}

void HalcyGlassHost::releaseFrames() {
  _frameBinding.bindLive(nullptr, {}, false);
  _glowBinding.bindLive(nullptr, {}, false);
}

void HalcyGlassHost::itemChange(ItemChange change, const ItemChangeData& data) {
  if (change == ItemSceneChange) {
    const bool shown = data.window != nullptr;
    _frameBinding.setAttached(shown);
    _glowBinding.setAttached(shown);
    // What was built for another window is built anew.
    _structure.reset();
  }
  if (change == ItemSceneChange || change == ItemParentHasChanged) followScope();
  QQuickItem::itemChange(change, data);
}

void HalcyGlassHost::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  QQuickItem::geometryChange(newGeometry, oldGeometry);
  if (_liquidView) _liquidView->setSize(newGeometry.size());
  if (_content && _content->parentItem() == this) _content->setSize(newGeometry.size());
}

void HalcyGlassHost::followScope() {
  disconnect(_scopeConnection);
  if (HalcyGlassScope* scope = HalcyGlassScope::scopeOf(parentItem())) {
    _scopeConnection = connect(scope, &HalcyGlassScope::changed, this, [this] {
      _structure.reset();
      markDirty();
    });
  }
  followCapability();
  markDirty();
}

void HalcyGlassHost::followCapability() {
  LiquidCapability& capability = halcyLiquidCapability();
  if (_capabilityListener || capability.value()) return;
  // Once liquid glass can run, the effective tier may change: build once more and stop.
  _capabilityListener = capability.addListener([this] {
    LiquidCapability& liquid = halcyLiquidCapability();
    if (!liquid.value()) return;
    liquid.removeListener(*_capabilityListener);
    _capabilityListener.reset();
    markDirty();
  });
}

void HalcyGlassHost::framed() {
  _framed = true;
  schedule();
}

void HalcyGlassHost::schedule() {
  if (_scheduled || _dirty) return;
  HalcyFrameScheduler& scheduler = HalcyFrameScheduler::instance();
  switch (scheduler.phase()) {
    case HalcyFramePhase::ticking:
      // Every notification of this tick ends in one sync after the tickers.
      _scheduled = true;
      scheduler.queueMicrotask([host = QPointer<HalcyGlassHost>(this)] {
        if (host) host->syncNow();
      });
      break;
    case HalcyFramePhase::midFrame:
      syncNow();
      break;
    case HalcyFramePhase::idle:
      markDirty();
      break;
  }
}

void HalcyGlassHost::syncNow() {
  _scheduled = false;
  const bool glowsOnly = !_framed;
  _framed = false;
  if (_dirty) return;
  if (!push(glowsOnly)) markDirty();
}

void HalcyGlassHost::markDirty() {
  _dirty = true;
  polish();
}

void HalcyGlassHost::updatePolish() {
  build();
}

bool HalcyGlassHost::drawsLiquid() const {
  return window() && liquidViewFactory() &&
         currentPainter().effectiveTier() == HalcyGlassTier::liquid;
}

void HalcyGlassHost::setCaptureExtent(const QRectF& extent) {
  if (extent == _captureExtent) return;
  _captureExtent = extent;
  Q_EMIT captureExtentChanged();
}

GlassBuiltInPainter HalcyGlassHost::currentPainter() const {
  const GlassBuiltInPainter* scoped = HalcyGlassScope::maybeOf(parentItem());
  // Without a scope above, glass is drawn flat and without borders.
  return scoped ? *scoped : GlassBuiltInPainter().copyWith(HalcyGlassTier::flat);
}

bool HalcyGlassHost::push(bool glowsOnly) {
  if (!_builder || !_channel || !_builtPainter || !_structure) return false;
  const GlassBuiltInPainter painter = currentPainter();
  if (painter != *_builtPainter) return false;
  // The newest frame is built before the key test, so a push always carries it.
  auto frame = std::make_shared<const HalcyGlassFrame>(_builder());
  if (painter.structureOf(_mode, *frame, false) != *_structure) return false;
  if (glowsOnly) {
    _channel->pushGlows(std::move(frame));
  } else {
    _channel->push(std::move(frame));
  }
  redraw();
  return true;
}

void HalcyGlassHost::build() {
  _dirty = false;
  _framed = false;
  if (!_builder) return;
  if (push(false)) return;
  auto frame = std::make_shared<const HalcyGlassFrame>(_builder());
  const GlassBuiltInPainter painter = currentPainter();
  HalcyStructureKey key = painter.structureOf(_mode, *frame, false);
  if (_channel) {
    _channel->reseed(frame);
  } else {
    _channel = std::make_unique<HalcyGlassChannel>(frame);
  }
  _builtPainter = painter;
  _structure = std::move(key);
  ++_rebuilds;
  placeLiquidView(painter);
  redraw();
}

void HalcyGlassHost::placeLiquidView(const GlassBuiltInPainter& painter) {
  delete _liquidView;
  _liquidView = nullptr;
  // The views took the content into their stack: it is placed above the flat glass again.
  homeContent();
  if (!window() || painter.effectiveTier() != HalcyGlassTier::liquid || !liquidViewFactory()) {
    return;
  }
  _liquidView = liquidViewFactory()(*this, painter);
  if (!_liquidView) return;
  _liquidView->setParentItem(this);
  // Under the host's own nodes, which keep the borders on top of the glass.
  _liquidView->setZ(-1);
  _liquidView->setSize(size());
}

void HalcyGlassHost::redraw() {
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
  const double scale = window() ? window()->effectiveDevicePixelRatio() : 1.0;
  auto& pieces = drawn.pieces;
  const auto glowOver = [&pieces](const HalcyGlassSurface& surface, const QPainterPath& shape) {
    if (surface.glow) halcyAddGlowPieces(pieces, shape, *surface.glow);
  };
  const auto fill = [&](const HalcyGlassSurface& surface, const HalcyRoundedRect& shape) {
    const QPainterPath path = shape.path();
    pieces.push_back({Piece::Kind::fill, path, halcyWithOpacity(surface.color, surface.opacity)});
    glowOver(surface, path);
  };
  const auto body = [&](const std::vector<HalcyGlassSurface>& surfaces,
                        const HalcyGlassOutline& outline) {
    if (surfaces.empty()) return;
    const HalcyGlassSurface& first = surfaces.front();
    if (first.shadows) {
      // The previous picture stays while its key holds: shadows are blurred only on change.
      const HalcyFlatShadow* before = nullptr;
      const std::size_t at = pieces.size();
      if (at < _drawn->pieces.size() && _drawn->pieces[at].kind == Piece::Kind::shadow) {
        before = &*_drawn->pieces[at].shadow;
      }
      if (auto shadow = halcyFlatShadow(outline.path(), *first.shadows, first.opacity,
                                        outline.cover, scale, before)) {
        Piece piece{Piece::Kind::shadow};
        piece.shadow = std::move(shadow);
        pieces.push_back(std::move(piece));
      }
    }
    pieces.push_back(
        {Piece::Kind::fill, *outline.path(), halcyWithOpacity(first.color, first.opacity)});
    const auto lit = std::find_if(surfaces.begin(), surfaces.end(), [](const auto& surface) {
      return surface.glow && (surface.glow->opacity > 0 || surface.glow->spot > 0);
    });
    if (lit != surfaces.end()) glowOver(*lit, *outline.path());
  };
  // Liquid views draw the surfaces; only the borders stay here.
  if (!_liquidView) switch (_mode) {
      case HalcyGlassMode::surface:
      case HalcyGlassMode::fill: {
        if (frame.surfaces().empty()) break;
        const HalcyGlassSurface& surface = frame.surfaces().front();
        if (GlassBuiltInPainter::visible(surface)) fill(surface, surface.localShape());
        break;
      }
      case HalcyGlassMode::layer: {
        const HalcyGlassLayerParts& parts = frame.partsFor(HalcyGlassTier::flat);
        for (const HalcyGlassSurface& surface : parts.fills) fill(surface, surface.shape);
        for (const HalcyGlassSurface& surface : parts.surfaces) fill(surface, surface.shape);
        for (const auto& part : parts.bodies) body(part.surfaces, *part.outline);
        for (const HalcyGlassSurface& surface : parts.floating) fill(surface, surface.shape);
        break;
      }
      case HalcyGlassMode::body:
        if (frame.outline()) body(frame.surfaces(), *frame.outline());
        break;
    }
  for (const HalcyBorderStroke& stroke :
       halcySurfaceBorderStrokes(frame, _mode, tier, _builtPainter->bordersFor(tier))) {
    QPainterPath band;
    if (stroke.shape) {
      // A width-0 side is a hairline: one pixel.
      const double half = std::max(stroke.width, 1.0) / 2;
      // The ring between the two outlines, by the even-odd rule: no path operation needed.
      band = stroke.shape->inflated(half).path();
      band.addPath(stroke.shape->inflated(-half).path());
      band.setFillRule(Qt::OddEvenFill);
    } else if (stroke.path) {
      band = bandOf(stroke);
    }
    pieces.push_back({Piece::Kind::fill, band, stroke.color});
  }
}

QSGNode* HalcyGlassHost::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
  QSGNode* root = old ? old : new QSGNode;
  if (!_drawnChanged) return root;
  _drawnChanged = false;
  const auto& pieces = _drawn->pieces;
  const bool software = softwareScene(window());
  const std::vector<Piece>& before = _onNodes->pieces;
  std::vector<QSGNode*> nodes;
  for (QSGNode* child = root->firstChild(); child; child = child->nextSibling()) {
    nodes.push_back(child);
  }
  // Only pieces whose value changed get new nodes; the others keep theirs.
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const bool held = i < before.size() && i < nodes.size();
    if (held && before[i] == pieces[i]) continue;
    if (held && updated(nodes[i], before[i], pieces[i], software)) continue;
    QSGNode* node = nodeOf(pieces[i], window());
    node->setFlag(QSGNode::OwnedByParent);
    if (i < nodes.size()) {
      root->insertChildNodeAfter(node, nodes[i]);
      root->removeChildNode(nodes[i]);
      delete nodes[i];
      nodes[i] = node;
    } else {
      root->appendChildNode(node);
      nodes.push_back(node);
    }
  }
  for (std::size_t i = pieces.size(); i < nodes.size(); ++i) {
    root->removeChildNode(nodes[i]);
    delete nodes[i];
  }
  _onNodes->pieces = pieces;
  return root;
}

}  // namespace halcy
