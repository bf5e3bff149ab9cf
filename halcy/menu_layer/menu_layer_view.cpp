#include "menu_layer_view.h"

#include "menu_faces.h"

#include "halcy/controls/press.h"
#include "halcy/controls/touch_listener.h"
#include "halcy/glass/glass_flat_nodes.h"
#include "halcy/glass/glass_host.h"
#include "halcy/glass/glass_scope.h"
#include "halcy/glass/glass_tier.h"
#include "halcy/menus/menu_host.h"
#include "halcy/menus/menu_source.h"
#include "halcy/theme/theme_scope.h"

#include <QtQuick/private/qquickaccessibleattached_p.h>
#include <QtQuick/private/qquickshadereffectsource_p.h>
#include <QtQuick/private/qsgadaptationlayer_p.h>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QSGClipNode>
#include <QSGImageNode>
#include <QSGOpacityNode>
#include <QSGRectangleNode>
#include <QSGTextureProvider>
#include <QSGTransformNode>
#include <QStyleHints>

#include <algorithm>
#include <cmath>

namespace halcy {

namespace {

// Menu controllers create this motion model, and menu flights carry this layer.
const bool kMenusInstalled = (halcyUseMenuMotion(), halcyInstallMenuLayer(), true);

bool softwareScene(const QQuickWindow* window) {
  return window && window->rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
}

}  // namespace

// The render side's nodes, made once and re-driven from each snapshot.
struct HalcyMenuLayerView::Painted {
  QSGClipNode* window = nullptr;
  QSGTransformNode* content = nullptr;
  QSGOpacityNode* fade = nullptr;
  QSGClipNode* card = nullptr;
  QSGTransformNode* scroll = nullptr;
  QSGImageNode* rows = nullptr;
  QSGRectangleNode* thumb = nullptr;
  QSGTransformNode* glyph = nullptr;
  QSGOpacityNode* glyphFade = nullptr;
  QSGImageNode* glyphImage = nullptr;
  HalcyRoundedRect clipShape;
};

// A menu controller seen as the layer's host: its motion, style and commands, and its motion
// ticks driving the layer's snapshots.
class HalcyMenuLayerView::ControllerHost final : public HalcyMenuLayerHost {
 public:
  ControllerHost(HalcyMenuLayerView& view, std::shared_ptr<HalcyMenuController> controller)
      : _view(view), _controller(std::move(controller)) {
    _ticks = _controller->motionTicks().addListener([this] { _view.tick(); });
    _glows = _controller->glowTicks().addListener([this] { _view.tick(); });
  }
  ~ControllerHost() override {
    _controller->motionTicks().removeListener(_ticks);
    _controller->glowTicks().removeListener(_glows);
  }

  HalcyMenuMotion* menuMotion() override {
    return dynamic_cast<HalcyMenuMotion*>(_controller->motion());
  }
  const HalcyMenuAppearance& menuStyle() override {
    _style = _controller->menuStyle();
    return _style ? *_style : *HalcyMenuAppearance::light();
  }
  bool menuSourceFadesSurface() override { return _controller->menuSourceFadesSurface(); }
  bool menuRtl() override { return _controller->menuContent().rtl(); }
  QString menuGlyph() override {
    const QVariant glyph = _controller->menuGlyph();
    return glyph.typeId() == QMetaType::QString ? glyph.toString() : QString();
  }
  QVariant menuGlyphItem() override { return _controller->menuGlyph(); }
  QString menuLabel() override {
    const std::shared_ptr<HalcyFlight>& flight = _controller->flight();
    return flight ? flight->label().value_or(QString()) : QString();
  }
  void menuPointerDown(const Pointer& p) override {
    _controller->menuPointerDown(event(HalcyMenuPointerPhase::down, p));
  }
  void menuPointerMove(const Pointer& p) override {
    _controller->menuPointerMove(event(HalcyMenuPointerPhase::move, p));
  }
  void menuPointerUp(const Pointer& p) override {
    _controller->menuPointerUp(event(HalcyMenuPointerPhase::up, p));
  }
  void menuPointerCancel(const Pointer& p) override {
    _controller->menuPointerCancel(event(HalcyMenuPointerPhase::cancel, p));
  }
  void menuCommand(const Command& command) override {
    _controller->menuCommand([&command](HalcyMenuMotionPort& port, double t) {
      if (auto* motion = dynamic_cast<HalcyMenuMotion*>(&port)) command(*motion, t);
    });
  }
  void menuWake() override { _controller->menuWake(); }
  HalcyMenuRowsBuild* menuRowsBuild() override {
    if (!_controller->rowsKey()) _controller->rowsKey() = std::make_shared<HalcyMenuRowsBuild>();
    return _controller->rowsKey().get();
  }
  void menuContentBlur(double blur) override { _controller->contentBlur().setValue(blur); }

 private:
  static HalcyMenuPointerEvent event(HalcyMenuPointerPhase phase, const Pointer& p) {
    HalcyMenuPointerEvent e;
    e.phase = phase;
    e.pointer = HalcyTouchListener::kMousePointer;
    e.globalPosition = p.scenePosition;
    e.buttons = p.buttons;
    e.timestamp = p.timestamp;
    return e;
  }

  HalcyMenuLayerView& _view;
  std::shared_ptr<HalcyMenuController> _controller;
  std::shared_ptr<const HalcyMenuAppearance> _style;
  HalcyListenerId _ticks{};
  HalcyListenerId _glows{};
};

HalcyMenuLayerView::HalcyMenuLayerView(QQuickItem* parent) : QQuickItem(parent) {
  setFlag(ItemHasContents);
  setFlag(ItemIsFocusScope);
  _glass = std::make_unique<HalcyGlassHost>(this);
  setAcceptedMouseButtons(Qt::LeftButton);
  // Below the rows: the layer's own nodes draw over children with a negative z.
  _glass->setZ(-1);
  _glass->setMode(HalcyGlassMode::layer);
  // On liquid glass the menu bends what its flight draws under it (a context menu's scrim and
  // lifted preview) and the overlay's entries beneath, not only the page.
  _glass->setBeneathFrom(this);
  _glass->setFrames([this] { return glassFrame(); }, &_glassFrames);
  _look = std::make_unique<HalcyMenuLookCopy>();
  _movingShadow = new HalcyMenuMovingShadow(this);
  _movingShadow->setZ(-2);
  // The flight's content layer carries the menu's label.
  if (auto* accessible = halcyAccessibleOf(this)) accessible->setRole(QAccessible::PopupMenu);
}

HalcyMenuLayerView::~HalcyMenuLayerView() = default;

void HalcyMenuLayerView::setHost(HalcyMenuLayerHost* host) {
  _controllerHost.reset();
  _host = host;
  tick();
}

void HalcyMenuLayerView::setController(std::shared_ptr<HalcyMenuController> controller) {
  _host = nullptr;
  _controllerHost.reset();
  if (controller) _controllerHost = std::make_unique<ControllerHost>(*this, std::move(controller));
  _host = _controllerHost.get();
  // A controller's menu is as bright as the theme it is shown in.
  _followsTheme = _host != nullptr;
  tick();
}

HalcyMenuLayerHost::Pointer HalcyMenuLayerView::pointerOf(QMouseEvent* event) {
  // As the menu source hands pointer events over: scene positions, stamps in microseconds.
  _lastPointer = {event->position(), event->scenePosition(), event->buttons(),
                  static_cast<qint64>(event->timestamp()) * 1000};
  return _lastPointer;
}

void HalcyMenuLayerView::setDark(bool dark) {
  _followsTheme = false;
  if (_dark == dark) return;
  _dark = dark;
  tick();
}

void HalcyMenuLayerView::tick() {
  polish();
  update();
}

void HalcyMenuLayerView::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  QQuickItem::geometryChange(newGeometry, oldGeometry);
  _glass->setSize(newGeometry.size());
}

void HalcyMenuLayerView::itemChange(ItemChange change, const ItemChangeData& data) {
  QQuickItem::itemChange(change, data);
  // The open menu takes the keyboard as soon as it is shown.
  if (change == ItemSceneChange && data.window) forceActiveFocus(Qt::PopupFocusReason);
}

QQuickItem* HalcyMenuLayerView::look() const {
  return _look->copy();
}

QPointF HalcyMenuLayerView::contentOrigin() const {
  if (!_frame) return {};
  return _frame->blob.rect.topLeft() + _frame->at - QPointF(0, _rootScroll * _frame->scale);
}

void HalcyMenuLayerView::updatePolish() {
  HalcyMenuMotion* motion = _host ? _host->menuMotion() : nullptr;
  if (!motion) {
    _frame.reset();
    _structure.reset();
    _movingShadow->show(std::nullopt, 0, {});
    _glassFrames.bump();
    update();
    return;
  }
  const HalcyMenuAppearance& appearance = _host->menuStyle();
  if (_followsTheme) _dark = halcyBrightnessOf(halcyThemeContextOf(this)) == HalcyBrightness::dark;
  const HalcyBrightness brightness = _dark ? HalcyBrightness::dark : HalcyBrightness::light;
  // The fused outline carries optics where the painter in use shades outlines.
  _frame = std::make_shared<const HalcyMenuLayerFrame>(HalcyMenuLayerFrame::from(
      *motion, brightness, halcyGlassShadesOutlines(HalcyGlassScope::maybeOf(this))));
  _glass->setCaptureExtent(halcyMenuGlassExtent(*motion));
  _rootScroll = motion->rootScroll;
  _shadowed = motion->phase() == HalcyMenuMotion::Phase::opening && motion->still();
  // Liquid glass casts the body's own shadow in every frame; the appearance's, blurred once the
  // menu rests and drawn from a sprite while it moves, is flat glass's.
  const bool moving =
      !_shadowed && !_glass->drawsLiquid() && motion->phase() != HalcyMenuMotion::Phase::idle;
  const double surfaceOpacity =
      _host->menuSourceFadesSurface() ? 1 - _frame->shapes.glyphFade.opacity : 1.0;
  _movingShadow->show(moving ? std::optional(_frame->shapes.menuShape) : std::nullopt,
                      surfaceOpacity, halcyMenuShadow(appearance));
  _host->menuContentBlur(motion->contentBlur());
  auto key = HalcyMenuLayerStructure::from(*motion, _frame->rootHeight, &appearance,
                                           _host->menuSourceFadesSurface());
  const double dpr = window() ? window()->effectiveDevicePixelRatio() : 1.0;
  HalcyMenuRowsPicture picture{motion->root().get(), &appearance, key.highlightRow,
                               _host->menuRtl(), dpr};
  if (!_structure || !(*_structure == key)) {
    _structure = std::move(key);
    syncAccessibleRows();
  }
  // The phase flipping between opening and closing changes the key but not the picture.
  if (!(picture == _picture) || _rows.source().isNull()) {
    _picture = picture;
    HalcyMenuRowsBuild* build = _host->menuRowsBuild();
    _rows.setSource(build ? build->take(_picture) : _picture.paint());
    _shownLevel = -1;
    _layoutHeight = motion->root()->height;
    ++_rebuilds;
  }
  // The content's fade blurs the rows.
  const int level = HalcyMenuBlurLevels::levelOf(_frame->faded);
  if (level != _shownLevel) {
    _shownLevel = level;
    _shown = _rows.at(level);
    _rowsChanged = true;
  }
  syncFace(*motion, appearance, dpr);
  const QPointF origin = contentOrigin();
  const double sx = _frame->scale * _frame->stretch.x();
  const double sy = _frame->scale * _frame->stretch.y();
  const auto& targets = motion->root()->targets;
  for (std::size_t i = 0; i < _accessibleRows.size() && i < targets.size(); ++i) {
    const QRectF& r = targets[i].rect;
    _accessibleRows[i]->setPosition(origin + QPointF(r.left() * sx, r.top() * sy));
    _accessibleRows[i]->setSize({r.width() * sx, r.height() * sy});
  }
  _glassFrames.bump();
  update();
}

void HalcyMenuLayerView::syncFace(const HalcyMenuMotion& motion,
                                  const HalcyMenuAppearance& appearance, double dpr) {
  const HalcyMenuShapes& shapes = _frame->shapes;
  // Room for the widest blur the face takes as the menu grows out of it.
  const double margin = std::ceil(3 * motion.tuning().faceBlur);
  // A source whose glyph is its own look: a live copy of the look over the button blob, scaled
  // with it (not stretched), until the copy has shown it once and its picture can blur.
  _look->follow(this, _host->menuGlyphItem());
  if (_faceCopy != _look->copy()) {
    _faceCopy = _look->copy();
    _faceIsLook = false;
    _lookPicture = QImage();
    _lookPictureTries = 0;
    _glyph = QString();
    _glyphImage = QImage();
    _face.setSource(QImage());
  }
  if (_faceCopy && !_lookPicture.isNull()) {
    _face.setSource(halcyMenuPadded(_lookPicture, margin));
    _lookPicture = QImage();
    _faceIsLook = true;
  }
  // Or the source's glyph, drawn once per glyph, ink and pixel ratio.
  const QString glyph = _faceCopy ? QString() : _host->menuGlyph();
  const double glyphSize = std::max(12.0, std::round(motion.sourceRect().height() * 0.5));
  const QColor ink = appearance.titleStyle.color.value_or(appearance.titleColor);
  if (!_faceCopy &&
      (glyph != _glyph || _glyphImage.isNull() != glyph.isEmpty() ||
       (!glyph.isEmpty() && (_glyphImage.devicePixelRatio() != dpr ||
                             _glyphImage.width() != static_cast<int>(std::ceil(glyphSize * dpr)) ||
                             _glyphInk != ink)))) {
    _glyph = glyph;
    _glyphInk = ink;
    _glyphImage = glyph.isEmpty() ? QImage() : halcyMenuGlyphImage(glyph, glyphSize, ink, dpr);
    _face.setSource(halcyMenuPadded(_glyphImage, margin));
  }
  // The face blurs and fades out ahead of the content; context menus show none.
  const double opacity = shapes.buttonShape ? shapes.glyphFade.opacity : 0.0;
  const int level = shapes.buttonShape ? HalcyMenuBlurLevels::levelOf(shapes.glyphFade) : 0;
  // The live copy shows the look while it is sharp (it follows the look as it changes).
  const bool copyShows = _faceCopy && (!_faceIsLook || level == 0);
  _look->place(shapes.buttonRect, shapes.buttonScale, copyShows ? opacity : 0.0);
  _wantsLookPicture = _faceCopy && !_faceIsLook;
  _faceStretches = !_faceCopy;
  _faceShown = !copyShows && !_face.source().isNull() && opacity > 0;
  _shownFaceLevel = _faceShown ? level : 0;
  const QImage& face = _faceShown ? _face.at(level) : QImage();
  if (face.cacheKey() != _shownFace.cacheKey()) {
    _shownFace = face;
    _faceChanged = true;
  }
}

void HalcyMenuLayerView::syncAccessibleRows() {
  for (QQuickItem* row : _accessibleRows) delete row;
  _accessibleRows.clear();
  HalcyMenuMotion* motion = _host ? _host->menuMotion() : nullptr;
  if (!motion) return;
  if (auto* accessible = halcyAccessibleOf(this)) accessible->setName(_host->menuLabel());
  const auto& targets = motion->root()->targets;
  for (std::size_t i = 0; i < targets.size(); ++i) {
    auto* row = new QQuickItem(this);
    const HalcyMenuItem* item = targets[i].entry ? targets[i].entry->asItem() : nullptr;
    if (auto* accessible = halcyAccessibleOf(row); accessible && item) {
      accessible->setRole(QAccessible::MenuItem);
      // A screen reader's Press chooses the row as Enter does.
      connect(
          accessible, &QQuickAccessibleAttached::pressAction, this,
          [this, target = static_cast<int>(i)] {
            if (!takesInput()) return;
            _host->menuCommand([target](HalcyMenuMotion& m, double now) { m.select(target, now); });
            _host->menuWake();
          });
      accessible->setName(item->title);
      accessible->setDescription(item->subtitle.value_or(QString()));
      if (item->state != HalcyMenuState::off) {
        accessible->set_checkable(true);
        accessible->set_checked(item->state == HalcyMenuState::on);
      }
      accessible->set_focused(motion->highlightRow() == static_cast<int>(i));
    }
    _accessibleRows.push_back(row);
  }
}

HalcyGlassFrame HalcyMenuLayerView::glassFrame() const {
  if (!_frame || !_host) return HalcyGlassFrame();
  HalcyMenuGlassLook look;
  look.fadesSurface = _host->menuSourceFadesSurface();
  look.brightness = _dark ? HalcyBrightness::dark : HalcyBrightness::light;
  look.blur = 10;
  look.glow = _frame->glow;
  // Blurring the shadow is the dearest part of a frame, so flat glass draws it once the open
  // menu rests, not while it moves. Asked at each build: the tier may turn liquid at rest.
  look.shadowed = _shadowed && !_glass->drawsLiquid();
  return halcyMenuGlassFrame(_frame->shapes, _host->menuStyle(), look);
}

QSGNode* HalcyMenuLayerView::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
  QSGNode* root = old ? old : new QSGNode;
  if (!_frame || !window()) {
    while (QSGNode* child = root->firstChild()) {
      root->removeChildNode(child);
      delete child;
    }
    _painted.reset();
    return root;
  }
  const bool software = softwareScene(window());
  if (!_painted) {
    _painted = std::make_unique<Painted>();
    Painted& p = *_painted;
    p.window = new QSGClipNode;
    p.content = new QSGTransformNode;
    p.fade = new QSGOpacityNode;
    p.card = new QSGClipNode;
    p.card->setIsRectangular(true);
    p.scroll = new QSGTransformNode;
    p.rows = window()->createImageNode();
    p.rows->setOwnsTexture(true);
    p.rows->setFiltering(QSGTexture::Linear);
    p.thumb = window()->createRectangleNode();
    root->appendChildNode(p.window);
    p.window->appendChildNode(p.content);
    p.content->appendChildNode(p.fade);
    p.fade->appendChildNode(p.card);
    p.card->appendChildNode(p.scroll);
    p.scroll->appendChildNode(p.rows);
    p.fade->appendChildNode(p.thumb);
    p.glyph = new QSGTransformNode;
    p.glyphFade = new QSGOpacityNode;
    root->appendChildNode(p.glyph);
    p.glyph->appendChildNode(p.glyphFade);
    _rowsChanged = true;
    _faceChanged = true;
  }
  Painted& p = *_painted;
  const HalcyMenuLayerFrame& frame = *_frame;

  // The window: clipped to the menu blob (rounded where the renderer can clip a shape).
  const HalcyRoundedRect shape = frame.blob.rrect();
  p.window->setClipRect(shape.outerRect());
  if (software) {
    p.window->setIsRectangular(true);
  } else if (!(shape == p.clipShape) || p.window->isRectangular()) {
    p.window->setIsRectangular(false);
    p.window->setGeometry(halcyClipGeometry(shape.path()));
    p.window->setFlag(QSGNode::OwnsGeometry);
    p.window->markDirty(QSGNode::DirtyGeometry);
  }
  p.clipShape = shape;

  QTransform content;
  const QPointF at = frame.blob.rect.topLeft() + frame.at;
  content.translate(at.x(), at.y());
  content.scale(frame.scale * frame.stretch.x(), frame.scale * frame.stretch.y());
  p.content->setMatrix(QMatrix4x4(content));
  p.fade->setOpacity(std::clamp(frame.faded.opacity, 0.0, 1.0));

  p.card->setClipRect(QRectF(0, 0, 250, frame.rootHeight));
  if (software) {
    // The software renderer works out its nodes' clips when a node under the clip changes,
    // not when the clip itself moves.
    p.window->markDirty(QSGNode::DirtyMatrix);
  }
  QMatrix4x4 scroll;
  scroll.translate(0, -_rootScroll);
  p.scroll->setMatrix(scroll);

  if (_rowsChanged) {
    _rowsChanged = false;
    p.rows->setTexture(window()->createTextureFromImage(_shown));
  }
  p.rows->setRect(QRectF(0, 0, 250, _layoutHeight));

  // A thin thumb while the rows overflow the card.
  const bool scrolls = _structure && _structure->rootScrolls;
  if (scrolls && _layoutHeight > 0) {
    const double track = std::max(0.0, frame.rootHeight - 32);
    const double thumb = track * std::min(1.0, frame.rootHeight / _layoutHeight);
    const double range = std::max(1.0, _layoutHeight - frame.rootHeight);
    const double y = 16 + (track - thumb) * std::clamp(_rootScroll / range, 0.0, 1.0);
    p.thumb->setRect(QRectF(250 - 4 - 3, y, 3, thumb));
    p.thumb->setColor(_host ? _host->menuStyle().secondaryColor : QColor());
  } else {
    p.thumb->setRect(QRectF());
  }
  // The glyph over the button blob: stretched as the menu grows out of it, fading out ahead of
  // the content. Context menus show none.
  if (_faceChanged) {
    _faceChanged = false;
    // The picture's node lives only in the tree: one taken out would be owned by nobody.
    delete p.glyphImage;
    p.glyphImage = nullptr;
    if (!_shownFace.isNull()) {
      p.glyphImage = window()->createImageNode();
      p.glyphImage->setOwnsTexture(true);
      p.glyphImage->setFiltering(QSGTexture::Linear);
      p.glyphImage->setTexture(window()->createTextureFromImage(_shownFace));
      p.glyphFade->appendChildNode(p.glyphImage);
    }
  }
  if (_faceShown) {
    // The sharp picture's logical size: a blur may be made at a fraction of it.
    const QImage& sharp = _face.source();
    const QSizeF side = QSizeF(sharp.size()) / sharp.devicePixelRatio();
    const QPointF centre = frame.shapes.buttonRect.center();
    QTransform face;
    face.translate(centre.x(), centre.y());
    face.scale(frame.shapes.buttonScale * (_faceStretches ? frame.shapes.glyphStretch : 1.0),
               frame.shapes.buttonScale);
    p.glyph->setMatrix(QMatrix4x4(face));
    if (p.glyphImage)
      p.glyphImage->setRect(QRectF(QPointF(-side.width() / 2, -side.height() / 2), side));
    p.glyphFade->setOpacity(std::clamp(frame.shapes.glyphFade.opacity, 0.0, 1.0));
  } else {
    p.glyphFade->setOpacity(0);
  }
  takeLookPicture();
  return root;
}

void HalcyMenuLayerView::takeLookPicture() {
  // The live copy's layer holds the look once the copy has been drawn; its picture is read
  // back once per look, and the next polish blurs it.
  QQuickItem* copy = _look->copy();
  if (!_wantsLookPicture || !copy || !copy->isVisible() || !_lookPicture.isNull()) return;
  QSGTextureProvider* provider = copy->textureProvider();
  auto* layer = provider ? qobject_cast<QSGLayer*>(provider->texture()) : nullptr;
  if (!layer) return;
  QImage picture = layer->toImage();
  if (picture.isNull() || picture.size().isEmpty()) {
    // Not drawn yet: the next frame draws it.
    if (++_lookPictureTries < 10)
      QMetaObject::invokeMethod(
          this, [this] { tick(); }, Qt::QueuedConnection);
    return;
  }
  // The copy's layer holds the look mirrored as the copy asks, for the copy to mirror back.
  const auto mirroring = static_cast<QQuickShaderEffectSource*>(copy)->textureMirroring();
  picture = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                .mirrored(mirroring & QQuickShaderEffectSource::MirrorHorizontally,
                          mirroring & QQuickShaderEffectSource::MirrorVertically);
  picture.setDevicePixelRatio(window()->effectiveDevicePixelRatio());
  _lookPicture = std::move(picture);
  _wantsLookPicture = false;
  QMetaObject::invokeMethod(
      this, [this] { tick(); }, Qt::QueuedConnection);
}

HalcyMenuMotion* HalcyMenuLayerView::motion() const {
  return _host ? _host->menuMotion() : nullptr;
}

bool HalcyMenuLayerView::takesInput() const {
  HalcyMenuMotion* motion = _host ? _host->menuMotion() : nullptr;
  return motion && motion->phase() == HalcyMenuMotion::Phase::opening;
}

void HalcyMenuLayerView::mousePressEvent(QMouseEvent* event) {
  // A closing menu takes no input.
  if (!takesInput()) {
    event->ignore();
    return;
  }
  forceActiveFocus(Qt::MouseFocusReason);
  _pressed = true;
  _drag.release();
  if (_structure && _structure->rootScrolls)
    _drag.press(event->position().y(), motion()->rootScroll);
  _host->menuPointerDown(pointerOf(event));
  event->accept();
}

void HalcyMenuLayerView::mouseMoveEvent(QMouseEvent* event) {
  if (!_host) return;
  _host->menuPointerMove(pointerOf(event));
  dragScroll(event->position().y());
}

void HalcyMenuLayerView::dragScroll(double y) {
  HalcyMenuMotion* m = motion();
  if (!m || !takesInput()) return;
  const double range = std::max(0.0, m->root()->height - m->rootHeight());
  const auto scroll = _drag.move(y, range, QGuiApplication::styleHints()->startDragDistance());
  if (!scroll || *scroll == m->rootScroll) return;
  m->rootScroll = *scroll;
  // The entries moved under the finger: releasing it chooses nothing.
  _host->menuCommand([](HalcyMenuMotion& menu, double now) { menu.pointerScrolled(now); });
  _host->menuWake();
  tick();
}

void HalcyMenuLayerView::mouseReleaseEvent(QMouseEvent* event) {
  if (!_host) return;
  _drag.release();
  _pressed = false;
  _host->menuPointerUp(pointerOf(event));
}

void HalcyMenuLayerView::mouseUngrabEvent() {
  _drag.release();
  // The grab also ends after a release; only a press still under way is cancelled. A lost grab
  // has no event of its own: it happens where and when the pointer last was.
  if (_host && _pressed) _host->menuPointerCancel(_lastPointer);
  _pressed = false;
}

void HalcyMenuLayerView::wheelEvent(QWheelEvent* event) {
  HalcyMenuMotion* motion = _host ? _host->menuMotion() : nullptr;
  if (!takesInput() || !_structure || !_structure->rootScrolls) {
    event->ignore();
    return;
  }
  const double range = std::max(0.0, motion->root()->height - motion->rootHeight());
  const double delta =
      event->pixelDelta().isNull() ? event->angleDelta().y() / 120.0 * 42 : event->pixelDelta().y();
  motion->rootScroll = std::clamp(motion->rootScroll - delta, 0.0, range);
  tick();
}

void HalcyMenuLayerView::keyPressEvent(QKeyEvent* event) {
  HalcyMenuMotion* motion = _host ? _host->menuMotion() : nullptr;
  if (!takesInput()) {
    event->ignore();
    return;
  }
  const std::optional<int> current =
      motion->highlightCard() == 0 ? motion->highlightRow() : std::nullopt;
  const HalcyMenuKeyAction action =
      halcyMenuKeyAction(*motion->root(), current, event->key(), _host->menuRtl());
  using Kind = HalcyMenuKeyAction::Kind;
  switch (action.kind) {
    case Kind::highlight:
      _host->menuCommand(
          [target = action.target](HalcyMenuMotion& m, double now) { m.highlight(target, now); });
      _host->menuWake();
      event->accept();
      return;
    case Kind::select:
      _host->menuCommand(
          [target = action.target](HalcyMenuMotion& m, double now) { m.select(target, now); });
      _host->menuWake();
      event->accept();
      return;
    case Kind::back: {
      bool handled = false;
      _host->menuCommand([&handled](HalcyMenuMotion& m, double now) { handled = m.back(now); });
      if (handled) {
        _host->menuWake();
        event->accept();
      } else {
        event->ignore();
      }
      return;
    }
    case Kind::ignore:
      event->ignore();
      return;
  }
}

void halcyInstallMenuLayer() {
  HalcyMenuViews views = HalcyMenuViews::current();
  views.layer = [](HalcyMenuController& controller, HalcyFlightHandle*, QQuickItem* parent) {
    auto* layer = new HalcyMenuLayerView(parent);
    // The layer covers the overlay the flight flies in, so its coordinates are the overlay's.
    const auto fill = [layer, parent] { layer->setSize(parent->size()); };
    fill();
    QObject::connect(parent, &QQuickItem::widthChanged, layer, fill);
    QObject::connect(parent, &QQuickItem::heightChanged, layer, fill);
    layer->setController(controller.shared_from_this());
    return layer;
  };
  views.prebuiltRows = [](HalcyMenuController& controller, QQuickItem* parent) -> QQuickItem* {
    if (!controller.motion()) return nullptr;
    return new HalcyMenuPrebuiltRows(controller.shared_from_this(), parent);
  };
  views.landingFace = [](HalcyMenuController& controller, QQuickItem* parent) -> QQuickItem* {
    if (!controller.motion()) return nullptr;
    return new HalcyMenuLandingFace(controller.shared_from_this(), parent);
  };
  HalcyMenuViews::install(std::move(views));
}

}  // namespace halcy
