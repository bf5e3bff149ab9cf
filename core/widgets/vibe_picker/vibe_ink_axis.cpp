/*
 * Connects the picker's ink bar to Qt Quick: mouse, touch and key events go into VibePickerLogic's
 * axis, whose callbacks come back as signals and repaint requests. A repaint marks the frame dirty
 * and polishes the item; updatePolish has the logic build and paint a frame, and updatePaintNode
 * copies it into a node, painted by QPainter on the software scene graph or made of clipped
 * geometry elsewhere. Two tickers advance the axis motion and the ink body. The logic does not
 * start them itself, so a call that may begin or end motion has to be followed by syncTickers.
 */
#include "core/widgets/vibe_picker/vibe_ink_axis.h"

#include "core/utils/async/detach.h"
#include "core/utils/haptic_feedback_helper.h"
#include "core/widgets/vibe_picker/ink_raster.h"
#include "core/widgets/vibe_picker/vibe_stops.h"
#include "halcy/controls/focus_highlight.h"
#include "halcy/glass/glass_flat_nodes.h"
#include "halcy/theme/theme_scope.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QSGClipNode>
#include <QSGFlatColorMaterial>
#include <QSGGeometryNode>
#include <QSGRenderNode>
#include <QSGRendererInterface>
#include <QSGVertexColorMaterial>
#include <QStyleHints>

#include <algorithm>
#include <cmath>

namespace lyrette {

namespace {

// Tickers count in microseconds and the logic in seconds: 16000 becomes 0.016.
constexpr double kMicros = 1e-6;

// The empty name means nothing is chosen and never reaches the token lookup.
std::optional<Vibe> vibeNamed(const QString& name) {
  if (name.isEmpty()) return std::nullopt;
  return vibeFromToken(EnumToken(name));
}

// The way back from vibeNamed: no vibe becomes an empty string, which is also how a cleared choice
// is reported.
QString nameOf(std::optional<Vibe> vibe) {
  return vibe ? enumNameText(*vibe) : QString();
}

// An item without a window counts as not software.
bool softwareScene(const QQuickWindow* window) {
  return window && window->rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
}

// What both scene graphs draw from: one paint of the bar and its mesh positions.
struct Picture {
  InkTrackFrame frame;
  // Vertex i has its x at 2 * i and its y at 2 * i + 1. The values belong to this frame only when
  // frame.mesh is set; otherwise they may be left from an earlier one.
  std::array<float, MarbledInk::kVertices * 2> mesh{};
};

// The part of an x-monotone silhouette (top points left to right, then bottom points back)
// between two columns.
QPolygonF sliceOf(const QPolygonF& silhouette, double from, double to) {
  // Points pair up from both ends: of 8 points, n is 4 and top point 1 stands over bottom point 6.
  const int n = static_cast<int>(silhouette.size()) / 2;
  const auto lerpAt = [](QPointF a, QPointF b, double x) {
    // Two points on one column would divide by zero, so the first one's height is taken.
    const double t = b.x() == a.x() ? 0 : (x - a.x()) / (b.x() - a.x());
    return QPointF(x, a.y() + (b.y() - a.y()) * t);
  };
  QPolygonF top;
  QPolygonF bottom;
  for (int i = 0; i < n; ++i) {
    const QPointF t = silhouette[i];
    const QPointF b = silhouette[silhouette.size() - 1 - i];
    if (i > 0) {
      const QPointF tp = silhouette[i - 1];
      const QPointF bp = silhouette[silhouette.size() - i];
      // The left edge is tried first, so a segment that spans the whole slice still adds its cuts
      // from left to right. The comparisons are strict: a sample lying exactly on an edge is added
      // once, by the range test below.
      for (double edge : {from, to}) {
        if (tp.x() < edge && t.x() > edge) {
          top.append(lerpAt(tp, t, edge));
          bottom.append(lerpAt(bp, b, edge));
        }
      }
    }
    if (t.x() >= from && t.x() <= to) {
      top.append(t);
      bottom.append(b);
    }
  }
  // The bottom was collected left to right; appending it backwards closes the polygon without
  // crossing itself. With no points in range the result is an empty polygon.
  for (int i = static_cast<int>(bottom.size()); i-- > 0;) top.append(bottom[i]);
  return top;
}

// The six bands: solid fills of the silhouette's slices, each a pixel wider to the right so
// that no hairline shows between them.
void paintBands(QPainter& painter, const QPolygonF& silhouette, double width) {
  const auto& ink = vibeStopColors();
  // At a width of 600 the first band runs from 0 to 101 and the last from 500 to 600, as the extra
  // pixel is cut off at the bar's end. Later bands cover the overlap of earlier ones.
  for (int i = 0; i < kVibeStops; ++i) {
    painter.setBrush(QColor::fromRgba(ink[i]));
    painter.drawPolygon(
        sliceOf(silhouette, i * width / 6, std::min((i + 1) * width / 6 + 1, width)));
  }
}

// The software scene graph draws no custom geometry: there the bar is painted with the scene's
// own painter, the same silhouette, bands, mesh and outline.
class SoftwareBarNode final : public QSGRenderNode {
 public:
  explicit SoftwareBarNode(QQuickWindow* window) : _window(window) {}

  // Keeps its own copy of the picture, since render() runs later than the call that hands it over.
  // Marking the node dirty is what makes the scene draw it again.
  void setPicture(const Picture& picture, QColor outline, QRectF bounds, double width) {
    _picture = picture;
    _width = width;
    _outline = outline;
    _bounds = bounds;
    markDirty(QSGNode::DirtyMaterial);
  }

  void render(const RenderState* state) override {
    QPainter* painter = halcy::halcyBeginSoftwarePaint(_window, *this, state);
    if (!painter) return;
    const InkTrackFrame& frame = _picture.frame;
    // At rest, antialiased fills of the silhouette's six slices (a clip path would cost the
    // raster engine a mask per frame).
    painter->setPen(Qt::NoPen);
    // The mesh flag chooses between two full pictures of the ink: the moving marbling or the six
    // still bands, never both.
    if (frame.mesh) {
      // While the ink moves, it is drawn into a picture inside the silhouette's pixels and
      // blitted through them: painted fills of its strips, clipped, cost the raster engine
      // several times the frame.
      const QRect box = _bounds.toAlignedRect();
      // The picture is kept from frame to frame and made anew only when the pixel size of the
      // bounds changes.
      if (_ink.size() != box.size()) _ink = QImage(box.size(), QImage::Format_ARGB32_Premultiplied);
      const QRegion shown =
          paintMarbledInk(_ink, box.topLeft(), frame.shape, frame.meshHalf, _picture.mesh);
      painter->save();
      // Intersecting keeps a clip already set on the painter in force. Pixels of the picture
      // outside the returned region are not shown, so they need no clearing for the blit.
      painter->setClipRegion(shown, Qt::IntersectClip);
      painter->drawImage(box.topLeft(), _ink);
      painter->restore();
    } else {
      paintBands(*painter, frame.clip(), _width);
    }
    // A pen of width 0 is cosmetic in Qt and would still draw a one-pixel line, so a faded-out
    // outline has to be skipped.
    if (frame.outlineWidth > 0) {
      painter->setBrush(Qt::NoBrush);
      painter->setPen(QPen(_outline, frame.outlineWidth));
      painter->drawPolygon(frame.outline);
    }
    // This restore has no matching save in this method: it closes the painter state opened by
    // halcyBeginSoftwarePaint. A return added after the null check would have to restore as well.
    painter->restore();
  }

  StateFlags changedStates() const override { return {}; }
  // Promises the renderer that nothing is painted outside rect(), so the bounds given to
  // setPicture must have room for the outline's stroke.
  RenderingFlags flags() const override { return BoundedRectRendering; }
  QRectF rect() const override { return _bounds; }

 private:
  QQuickWindow* _window;
  Picture _picture;
  QColor _outline;
  QRectF _bounds;
  double _width = 0;
  QImage _ink;
};

// The node deletes its geometry and material, and its parent deletes the node. Both arguments must
// therefore be fresh heap objects not shared with another node, and the result must be appended to
// a parent.
QSGGeometryNode* newNode(QSGGeometry* geometry, QSGMaterial* material) {
  auto* node = new QSGGeometryNode;
  node->setFlags(QSGNode::OwnedByParent | QSGNode::OwnsGeometry | QSGNode::OwnsMaterial);
  node->setGeometry(geometry);
  node->setMaterial(material);
  return node;
}

// The silhouette as a triangle strip: it is symmetric and has one top and one bottom point per
// sample, so neighbouring pairs make its quads.
void fillClip(QSGGeometry& geometry, const InkTrackFrame& frame) {
  const InkOutline& shape = frame.shape;
  const int n = static_cast<int>(shape.xs.size());
  geometry.allocate(2 * n);
  auto* v = geometry.vertexDataAsPoint2D();
  // Points alternate top and bottom around the centre line at meshHalf: with meshHalf 20 and a
  // half height of 6, the pair lies at y 14 and 26.
  for (int i = 0; i < n; ++i) {
    const QPointF top(shape.xs[i], frame.meshHalf - shape.halves[i]);
    const QPointF bottom(shape.xs[i], frame.meshHalf + shape.halves[i]);
    v[2 * i].set(static_cast<float>(top.x()), static_cast<float>(top.y()));
    v[2 * i + 1].set(static_cast<float>(bottom.x()), static_cast<float>(bottom.y()));
  }
}

void fillBands(QSGGeometry& geometry, const InkTrackFrame& frame) {
  geometry.allocate(static_cast<int>(frame.bands.size()) * 6);
  auto* v = geometry.vertexDataAsColoredPoint2D();
  const auto& ink = vibeStopColors();
  // Each band is two triangles that share the diagonal from top right to bottom left. The colour
  // is looked up by the band's index, so there may be no more bands than stop colours.
  for (std::size_t i = 0; i < frame.bands.size(); ++i) {
    const QRectF& r = frame.bands[i];
    const QRgb c = ink[i];
    const auto put = [&](int k, QPointF p) {
      // The vertex colour material expects premultiplied colours; at alpha 255 the plain channels
      // are already that.
      v[6 * i + k].set(static_cast<float>(p.x()), static_cast<float>(p.y()), qRed(c), qGreen(c),
                       qBlue(c), 255);
    };
    put(0, r.topLeft());
    put(1, r.topRight());
    put(2, r.bottomLeft());
    put(3, r.topRight());
    put(4, r.bottomRight());
    put(5, r.bottomLeft());
  }
}

void fillMesh(QSGGeometry& geometry, const Picture& picture) {
  // Emptying the geometry takes the last marbling away, so the bands under it show again when the
  // ink comes to rest.
  if (!picture.frame.mesh) {
    geometry.allocate(0, 0);
    return;
  }
  geometry.allocate(MarbledInk::kVertices, MarbledInk::kIndices);
  auto* v = geometry.vertexDataAsColoredPoint2D();
  const auto& colors = MarbledInk::colors();
  for (int i = 0; i < MarbledInk::kVertices; ++i) {
    const QRgb c = colors[i];
    v[i].set(picture.mesh[2 * i], picture.mesh[2 * i + 1], qRed(c), qGreen(c), qBlue(c), 255);
  }
  std::copy(MarbledInk::indices().begin(), MarbledInk::indices().end(),
            geometry.indexDataAsUShort());
}

void fillOutline(QSGGeometry& geometry, const InkTrackFrame& frame) {
  const int n = frame.outlineWidth > 0 ? static_cast<int>(frame.outline.size()) : 0;
  geometry.allocate(n > 0 ? n + 1 : 0);
  auto* v = geometry.vertexDataAsPoint2D();
  // The strip is closed by repeating its first point: 4 points give the indices 0, 1, 2, 3, 0.
  // With no outline the n > 0 test keeps the body, and its modulo by zero, from running.
  for (int i = 0; i <= n && n > 0; ++i) {
    const QPointF p = frame.outline[i % n];
    v[i].set(static_cast<float>(p.x()), static_cast<float>(p.y()));
  }
}

}  // namespace

// The bar on a geometry scene graph: the silhouette clips the bands and the marbled mesh; the
// outline is a line strip whose opacity carries its fading width.
class VibeInkAxis::Nodes final : public QSGNode {
 public:
  Nodes() {
    _clip = new QSGClipNode;
    _clip->setFlags(QSGNode::OwnedByParent | QSGNode::OwnsGeometry);
    // Makes the triangle strip itself the clip; a rectangular clip would use nothing but the
    // rectangle.
    _clip->setIsRectangular(false);
    auto* clipGeometry = new QSGGeometry(QSGGeometry::defaultAttributes_Point2D(), 0);
    clipGeometry->setDrawingMode(QSGGeometry::DrawTriangleStrip);
    _clip->setGeometry(clipGeometry);
    appendChildNode(_clip);

    auto* bands = new QSGGeometry(QSGGeometry::defaultAttributes_ColoredPoint2D(), 0);
    bands->setDrawingMode(QSGGeometry::DrawTriangles);
    _bands = newNode(bands, new QSGVertexColorMaterial);
    _clip->appendChildNode(_bands);

    auto* mesh = new QSGGeometry(QSGGeometry::defaultAttributes_ColoredPoint2D(), 0, 0,
                                 QSGGeometry::UnsignedShortType);
    mesh->setDrawingMode(QSGGeometry::DrawTriangles);
    _mesh = newNode(mesh, new QSGVertexColorMaterial);
    // Appended after the bands so that the marbling is drawn over them.
    _clip->appendChildNode(_mesh);

    auto* outline = new QSGGeometry(QSGGeometry::defaultAttributes_Point2D(), 0);
    outline->setDrawingMode(QSGGeometry::DrawLineStrip);
    outline->setLineWidth(1);
    _outlineMaterial = new QSGFlatColorMaterial;
    _outline = newNode(outline, _outlineMaterial);
    // A child of the root and not of the clip node, which would cut off the half of the line
    // outside the silhouette.
    appendChildNode(_outline);
  }

  void update(const Picture& picture, QColor outlineColor) {
    const InkTrackFrame& frame = picture.frame;
    fillClip(*_clip->geometry(), frame);
    _clip->setClipRect(frame.bounds);
    // The geometry is rewritten in place, which the scene graph does not notice until the node is
    // marked dirty. The same holds for the nodes below.
    _clip->markDirty(QSGNode::DirtyGeometry);
    fillBands(*_bands->geometry(), frame);
    _bands->markDirty(QSGNode::DirtyGeometry);
    fillMesh(*_mesh->geometry(), picture);
    _mesh->markDirty(QSGNode::DirtyGeometry);
    fillOutline(*_outline->geometry(), frame);
    QColor color = outlineColor;
    // A width of 0.4 draws the one-pixel line at 0.4 of its colour's alpha; from 1 upwards it has
    // the full alpha.
    color.setAlphaF(color.alphaF() * std::clamp(frame.outlineWidth, 0.0, 1.0));
    _outlineMaterial->setColor(color);
    _outline->markDirty(QSGNode::DirtyGeometry | QSGNode::DirtyMaterial);
  }

 private:
  // These pointers do not own: the node tree deletes the nodes, and the outline node deletes its
  // material.
  QSGClipNode* _clip;
  QSGGeometryNode* _bands;
  QSGGeometryNode* _mesh;
  QSGGeometryNode* _outline;
  QSGFlatColorMaterial* _outlineMaterial;
};

VibeInkAxis::VibeInkAxis(QQuickItem* parent)
    : QQuickItem(parent),
      _logic(std::make_unique<VibePickerLogic>(std::nullopt)),
      _motionTicker([this](halcy::HalcyMicros elapsed, halcy::HalcyMicros) {
        // After its step each ticker goes through syncTickers, which stops it once its part of the
        // logic has come to rest.
        _logic->axis().motion().tick(elapsed * kMicros);
        syncTickers();
      }),
      _bodyTicker([this](halcy::HalcyMicros elapsed, halcy::HalcyMicros) {
        _logic->body().frame(elapsed * kMicros);
        syncTickers();
      }) {
  // Without this flag Qt never calls updatePaintNode.
  setFlag(ItemHasContents);
  setFlag(ItemIsFocusScope, false);
  setActiveFocusOnTab(true);
  setAcceptedMouseButtons(Qt::LeftButton);
  setAcceptTouchEvents(true);
  setCursor(Qt::PointingHandCursor);
  if (auto* highlight = halcy::HalcyFocusHighlight::instance())
    connect(highlight, &halcy::HalcyFocusHighlight::changed, this, &VibeInkAxis::lookChanged);

  _logic->onChanged = [this](std::optional<Vibe> vibe) { Q_EMIT picked(nameOf(vibe)); };
  _logic->lightImpact = [] { detach(HapticFeedbackHelper::lightImpact()); };
  _logic->onShownChanged = [this] {
    Q_EMIT shownChanged();
    repaint();
  };
  InkAxisLogic& axis = _logic->axis();
  axis.selectionClick = [] { detach(HapticFeedbackHelper::selectionClick()); };
  axis.onRebuild = [this] { Q_EMIT shownChanged(); };
  axis.onPaint = [this] { repaint(); };
  _logic->body().onChanged = [this] { repaint(); };
  // Made with a parent already in a window: the scene change came before this class existed.
  if (QQuickWindow* w = window()) {
    _motionTicker.setDriver(halcy::HalcyFrameDriver::of(w));
    _bodyTicker.setDriver(halcy::HalcyFrameDriver::of(w));
  }
}

// When the base destructor takes the item out of its window, this class's itemChange is no longer
// reached. The drivers are let go here, while the logic used by the tick callbacks still exists.
VibeInkAxis::~VibeInkAxis() {
  _motionTicker.setDriver(nullptr);
  _bodyTicker.setDriver(nullptr);
}

QString VibeInkAxis::value() const {
  return nameOf(_logic->value());
}

void VibeInkAxis::setValue(const QString& value) {
  const std::optional<Vibe> vibe = vibeNamed(value);
  // Compares the resolved vibes, so setting the same value again starts no wave and emits no
  // signal.
  if (vibe == _logic->value()) return;
  _logic->setValue(vibe);
  // A picker made with a value starts in that shape; only later changes run the wave.
  if (!isComponentComplete()) _logic->body().finish();
  syncTickers();
  Q_EMIT valueChanged();
}

QString VibeInkAxis::shown() const {
  return nameOf(_logic->shown());
}

int VibeInkAxis::active() const {
  return _logic->axis().active().value_or(-1);
}

// The new colour reaches the logic with the next updatePolish, through setTrack.
void VibeInkAxis::setOutlineColor(const QColor& color) {
  if (color == _outlineColor) return;
  _outlineColor = color;
  repaint();
  Q_EMIT lookChanged();
}

// No repaint is needed: painting does not read the direction, which is passed on to the arrow
// keys' step.
void VibeInkAxis::setRightToLeft(bool on) {
  if (on == _rightToLeft) return;
  _rightToLeft = on;
  Q_EMIT lookChanged();
}

// A value set by the owner wins over the platform's, so an explicit false keeps the motion even
// where the platform turns animations off. resetReduceMotion goes back to following the platform.
bool VibeInkAxis::reduceMotion() const {
  return _reduceMotion.value_or(_platformReduceMotion);
}

void VibeInkAxis::setReduceMotion(bool on) {
  _reduceMotion = on;
  applyReduceMotion();
}

void VibeInkAxis::resetReduceMotion() {
  _reduceMotion.reset();
  applyReduceMotion();
}

void VibeInkAxis::applyReduceMotion() {
  // Compares the setting in force, not its source: an owner setting true where the platform
  // already says true changes nothing.
  if (reduceMotion() == _logic->reduceMotion()) return;
  _logic->setReduceMotion(reduceMotion());
  syncTickers();
  repaint();
  Q_EMIT lookChanged();
}

bool VibeInkAxis::animating() const {
  return _motionTicker.isActive() || _bodyTicker.isActive();
}

void VibeInkAxis::select(int index) {
  _logic->axis().activate(index);
  syncTickers();
}

int VibeInkAxis::legendMode(const QList<qreal>& mutedLabels, qreal quieter, qreal louder,
                            qreal widestRegular, qreal available) const {
  std::array<double, kVibeStops> labels{};
  // Missing widths count as 0 and surplus ones are dropped: with four labels given, the last two
  // stops are 0 wide.
  for (int i = 0; i < kVibeStops && i < mutedLabels.size(); ++i) labels[i] = mutedLabels[i];
  return static_cast<int>(vibeLegendModeFor(labels, quieter, louder, widestRegular, available));
}

void VibeInkAxis::componentComplete() {
  QQuickItem::componentComplete();
  // The media scope is looked up from the item's place in the tree, so this waits until the item
  // is complete. The base call has to come first, as it sets what isComponentComplete reports.
  followMediaScope();
}

void VibeInkAxis::followMediaScope() {
  // Otherwise an item moved under another scope would go on listening to its old one.
  disconnect(_mediaConnection);
  auto* media = halcy::HalcyMediaScope::maybeOf(this);
  // Without a scope above the item, the platform is taken to allow motion.
  _platformReduceMotion = media && media->disableAnimations();
  if (media) {
    _mediaConnection = connect(media, &halcy::HalcyMediaScope::changed, this, [this, media] {
      _platformReduceMotion = media->disableAnimations();
      applyReduceMotion();
    });
  }
  applyReduceMotion();
}

void VibeInkAxis::itemChange(ItemChange change, const ItemChangeData& data) {
  if (change == ItemSceneChange) {
    halcy::HalcyFrameDriver* driver =
        data.window ? halcy::HalcyFrameDriver::of(data.window) : nullptr;
    // A ticker belongs to one window's frames: in a new window it gets that window's driver, and
    // outside a window none.
    _motionTicker.setDriver(driver);
    _bodyTicker.setDriver(driver);
    syncTickers();
  }
  // A new parent can mean another media scope. Before completion the lookup is left to
  // componentComplete.
  if (change == ItemParentHasChanged && isComponentComplete()) followMediaScope();
  QQuickItem::itemChange(change, data);
}

void VibeInkAxis::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  QQuickItem::geometryChange(newGeometry, oldGeometry);
  if (newGeometry.height() != oldGeometry.height())
    _logic->setTrack(newGeometry.height(), _outlineColor);
  // Stop positions follow the width: at 600 each stop has 100, and the blob on stop 4 rests at
  // 450.
  _logic->axis().layout(newGeometry.width());
  syncTickers();
  repaint();
}

// Brings both tickers in line with what the logic wants. It may be called at any time, since a
// ticker already in the wanted state is left alone.
void VibeInkAxis::syncTickers() {
  const auto sync = [](halcy::HalcyItemTicker& ticker, bool wanted) {
    if (wanted && !ticker.isActive()) ticker.start();
    if (!wanted && ticker.isActive()) ticker.stop();
  };
  sync(_motionTicker, _logic->axis().motion().ticking());
  sync(_bodyTicker, _logic->body().ticking());
  if (animating() != _wasAnimating) {
    // Stored before the signal, so a handler that leads back here does not emit it a second time.
    // When one ticker stops as the other starts, animating() stays true and nothing is emitted.
    _wasAnimating = animating();
    Q_EMIT animatingChanged();
  }
}

// Several requests before the next frame fold into one paint, as they only set a flag and schedule
// a polish.
void VibeInkAxis::repaint() {
  _frameDirty = true;
  polish();
}

void VibeInkAxis::updatePolish() {
  // Comes before the dirty check, so that a repaint requested by the build through the callbacks
  // is drawn in this same pass.
  _logic->build();
  syncTickers();
  if (!_frameDirty) return;
  // Cleared before painting: a repaint requested during the paint sets it again and is not lost.
  _frameDirty = false;
  _logic->setTrack(height(), _outlineColor);
  _frame = _logic->paint(size());
  if (_frame.mesh) {
    _mesh = _logic->body().marbling().mesh(width(), _frame.meshHalf, _frame.meshBand);
  }
  update();
}

// With a threaded render loop this runs on the render thread while the GUI thread waits. It reads
// the frame and mesh prepared by updatePolish and does not run the logic.
QSGNode* VibeInkAxis::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
  // No silhouette, nothing to draw: Qt expects the old node to be deleted here when null is
  // returned.
  if (_frame.shape.xs.empty()) {
    delete old;
    return nullptr;
  }
  // Counts the pictures handed to the scene graph, so a count that stands still shows that the bar
  // is at rest.
  ++_paints;
  Picture picture{_frame, _mesh};
  if (softwareScene(window())) {
    // The cast relies on the old node having been made by this same branch, as a window keeps its
    // graphics API while its nodes live.
    auto* node = old ? static_cast<SoftwareBarNode*>(old) : new SoftwareBarNode(window());
    // Half of the outline's stroke lies outside its polygon; the extra pixel on each side gives it
    // room within the promised rect.
    const QRectF bounds = _frame.bounds.adjusted(-1, -1, 1, 1);
    node->setPicture(picture, _outlineColor, bounds, width());
    return node;
  }
  auto* nodes = old ? static_cast<Nodes*>(old) : new Nodes;
  nodes->update(picture, _outlineColor);
  return nodes;
}

// The nearest Flickable above decides, even if a further one could scroll. It is found by class
// name because Qt keeps that class in its private headers.
bool VibeInkAxis::yieldsToScroll() const {
  for (QQuickItem* item = parentItem(); item; item = item->parentItem()) {
    if (item->inherits("QQuickFlickable")) return item->property("interactive").toBool();
  }
  return false;
}

void VibeInkAxis::mousePressEvent(QMouseEvent* event) {
  // Only the primary button alone; a touch already tracked keeps the strip.
  if (event->buttons() != Qt::LeftButton ||
      !_logic->axis().down({kMousePointer, event->position(), event->buttons(),
                            InkAxisLogic::Device::mouse, std::nullopt, false})) {
    // Ignoring the press passes it on to the items below. A second button pressed while the left
    // one is held also ends here, as buttons() then holds both.
    event->ignore();
    return;
  }
  // The app's scroll views scroll by wheel: a mouse press is never given up to one.
  setKeepMouseGrab(true);
  syncTickers();
  event->accept();
}

void VibeInkAxis::mouseMoveEvent(QMouseEvent* event) {
  if (!_logic->axis().move(kMousePointer, event->position())) return event->ignore();
  syncTickers();
}

void VibeInkAxis::mouseReleaseEvent(QMouseEvent* event) {
  // Dropped before asking the logic, so the grab flag does not outlive a release that the logic
  // was not tracking.
  setKeepMouseGrab(false);
  if (!_logic->axis().up(kMousePointer)) return event->ignore();
  syncTickers();
}

// Losing the grab cancels the press instead of ending it like a release, so no stop is chosen by
// it.
void VibeInkAxis::mouseUngrabEvent() {
  setKeepMouseGrab(false);
  if (_logic->axis().cancel(kMousePointer)) syncTickers();
}

void VibeInkAxis::touchEvent(QTouchEvent* event) {
  InkAxisLogic& axis = _logic->axis();
  // The platform's drag distance is how far a finger may wander before it counts as a drag; a
  // value of 0 or less is passed on as no value.
  const double slop = QGuiApplication::styleHints()->startDragDistance();
  bool handled = false;
  for (const QEventPoint& point : event->points()) {
    switch (point.state()) {
      case QEventPoint::Pressed: {
        // Asked anew at each press, since the view's interactive property can change between
        // touches.
        const bool scroll = yieldsToScroll();
        if (axis.down({point.id(), point.position(), Qt::LeftButton, InkAxisLogic::Device::touch,
                       slop > 0 ? std::optional<double>(slop) : std::nullopt, scroll})) {
          // Outside a scroll view nothing may take a horizontal drag away; inside one, only
          // after the first decisive move was sideways.
          setKeepTouchGrab(!scroll);
          handled = true;
        }
        break;
      }
      case QEventPoint::Updated:
        if (axis.move(point.id(), point.position())) {
          handled = true;
          // Once the drag has proved sideways the scroll view may not take it, even if the finger
          // later moves down.
          if (axis.axis() == InkAxisLogic::Axis::horizontal) setKeepTouchGrab(true);
          // The logic has let go of the finger during this move, so the scroll view is free to
          // take it.
          if (!axis.tracked()) setKeepTouchGrab(false);
        }
        break;
      case QEventPoint::Released:
        if (axis.up(point.id())) {
          handled = true;
          setKeepTouchGrab(false);
        }
        break;
      default:
        break;
    }
  }
  if (event->type() == QEvent::TouchCancel) dropPointer();
  syncTickers();
  // One point that the logic follows is enough to accept the whole event; if it follows none, the
  // touch is left to other items.
  event->setAccepted(handled);
}

void VibeInkAxis::touchUngrabEvent() {
  dropPointer();
}

void VibeInkAxis::dropPointer() {
  // A stolen pointer sends nothing more here: the press ends as cancelled.
  setKeepTouchGrab(false);
  // A mouse press is tracked in the same place, and losing a touch must not end it. With nothing
  // tracked, only the grab flag is cleared.
  if (const std::optional<int> pointer = _logic->axis().tracked();
      pointer && *pointer != kMousePointer) {
    _logic->axis().cancel(*pointer);
    syncTickers();
  }
}

void VibeInkAxis::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  // Arrow keys can carry the keypad modifier, so that one is let through; with Ctrl, Shift or
  // another modifier the key is left to others.
  if ((key != Qt::Key_Left && key != Qt::Key_Right) || event->modifiers() & ~Qt::KeypadModifier) {
    event->ignore();
    return;
  }
  _logic->axis().step(key == Qt::Key_Right ? 1 : -1, _rightToLeft);
  syncTickers();
  // Handled at the ends too.
  event->accept();
}

void VibeInkAxis::focusInEvent(QFocusEvent* event) {
  QQuickItem::focusInEvent(event);
  // The focus ring depends on focus, so its readers are told to look again.
  Q_EMIT lookChanged();
}

void VibeInkAxis::focusOutEvent(QFocusEvent* event) {
  QQuickItem::focusOutEvent(event);
  Q_EMIT lookChanged();
}

// Having focus is not enough: after a touch the ring stays hidden until the keyboard is used.
bool VibeInkAxis::focusRing() const {
  return halcy::HalcyFocusHighlight::shows(this);
}

}  // namespace lyrette
