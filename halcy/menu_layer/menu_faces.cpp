#include "menu_faces.h"

#include "halcy/menus/menu_host.h"
#include "halcy/src/widgets/glass_host.h"

#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTransformNode>

#include <algorithm>
#include <cmath>

namespace halcy {

HalcyGlassFrame halcyMenuGlassFrame(const HalcyMenuShapes& shapes,
                                    const HalcyMenuAppearance& appearance,
                                    const HalcyMenuGlassLook& look) {
  const double opacity = look.fadesSurface ? 1 - shapes.glyphFade.opacity : 1.0;
  const auto surface = [&](HalcyGlassKind kind, const HalcyRoundedRect& shape) {
    HalcyGlassSurface s;
    s.kind = kind;
    s.shape = shape;
    s.color = appearance.surfaceColor;
    s.blur = look.blur;
    s.tint = QColor(Qt::transparent);
    s.brightness = look.brightness;
    s.opacity = opacity;
    // The fused body's shadow, as a raised card's: soft and a little below.
    if (look.shadowed) {
      s.shadows = std::vector<HalcyBoxShadow>{{appearance.shadowColor, QPointF(0, 6), 24, 0}};
    }
    return s;
  };
  std::vector<HalcyGlassSurface> surfaces;
  if (shapes.buttonShape) surfaces.push_back(surface(HalcyGlassKind::button, *shapes.buttonShape));
  HalcyGlassSurface menu = surface(HalcyGlassKind::menu, shapes.menuShape);
  menu.glow = look.glow;
  surfaces.push_back(menu);
  return HalcyGlassFrame(std::move(surfaces), shapes.silhouette);
}

HalcyMenuRowsPicture halcyMenuRowsPictureOf(HalcyMenuController& controller,
                                            const QQuickWindow* window) {
  HalcyMenuRowsPicture picture;
  if (const HalcyMenuMotionPort* motion = controller.motion()) picture.layout = motion->root().get();
  picture.appearance = controller.menuStyle().get();
  picture.rtl = controller.menuContent().rtl();
  picture.devicePixelRatio = window ? window->effectiveDevicePixelRatio() : 1.0;
  return picture;
}

// The prebuilt rows.

HalcyMenuPrebuiltRows::HalcyMenuPrebuiltRows(std::shared_ptr<HalcyMenuController> controller,
                                             QQuickItem* parent)
    : QQuickItem(parent), _controller(std::move(controller)) {
  setEnabled(false);
  setActiveFocusOnTab(false);
  if (!_controller->rowsKey()) _controller->rowsKey() = std::make_shared<HalcyMenuRowsBuild>();
  _request = _controller->prebuildRequest().addListener([this] { build(); });
  build();
}

HalcyMenuPrebuiltRows::~HalcyMenuPrebuiltRows() {
  _controller->prebuildRequest().removeListener(_request);
}

int HalcyMenuPrebuiltRows::painted() const {
  return _controller->rowsKey() ? _controller->rowsKey()->painted : 0;
}

void HalcyMenuPrebuiltRows::itemChange(ItemChange change, const ItemChangeData& data) {
  QQuickItem::itemChange(change, data);
  // The picture's pixel ratio is the window's.
  if (change == ItemSceneChange && data.window) build();
}

void HalcyMenuPrebuiltRows::build() {
  const auto [limit, layout] = _controller->prebuildRequest().value();
  if (limit <= 0 || !layout || !window()) return;
  HalcyMenuRowsPicture picture = halcyMenuRowsPictureOf(*_controller, window());
  // The rows of the layout asked for; a newer layout is the next request's.
  if (picture.layout != layout.get()) return;
  setSize({250, layout->height});
  _controller->rowsKey()->advance(picture, limit);
}

// The landing face.

HalcyMenuLandingFace::HalcyMenuLandingFace(std::shared_ptr<HalcyMenuController> controller,
                                           QQuickItem* parent)
    : QQuickItem(parent), _controller(std::move(controller)) {
  setFlag(ItemHasContents);
  setAcceptedMouseButtons(Qt::NoButton);
  _glass = std::make_unique<HalcyGlassHost>(this);
  _glass->setZ(-1);
  _glass->setMode(HalcyGlassMode::layer);
  _glass->setFrames([this] { return glassFrame(); }, &_frames);
  _ticks = _controller->motionTicks().addListener([this] {
    polish();
    update();
  });
  polish();
}

HalcyMenuLandingFace::~HalcyMenuLandingFace() {
  _controller->motionTicks().removeListener(_ticks);
}

void HalcyMenuLandingFace::setDark(bool dark) {
  if (_dark == dark) return;
  _dark = dark;
  polish();
}

void HalcyMenuLandingFace::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  QQuickItem::geometryChange(newGeometry, oldGeometry);
  _glass->setSize(newGeometry.size());
}

void HalcyMenuLandingFace::updatePolish() {
  auto* motion = dynamic_cast<HalcyMenuMotion*>(_controller->motion());
  _hasShapes = motion != nullptr;
  if (motion) _shapes = halcyMenuLandingShapes(*motion, false, _outline);
  _style = _controller->menuStyle();
  const QVariant glyph = _controller->menuGlyph();
  const QString name = glyph.typeId() == QMetaType::QString ? glyph.toString() : QString();
  if (name != _glyph && _style) {
    _glyph = name;
    const double dpr = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const double size = std::max(12.0, std::round(_shapes.buttonRect.height() * 0.5));
    const QColor ink = _style->titleStyle.color.value_or(_style->titleColor);
    _glyphImage = name.isEmpty() ? QImage() : halcyMenuGlyphImage(name, size, ink, dpr);
    _glyphChanged = true;
  }
  _frames.bump();
  update();
}

HalcyGlassFrame HalcyMenuLandingFace::glassFrame() const {
  if (!_hasShapes || !_style) return HalcyGlassFrame();
  HalcyMenuGlassLook look;
  look.fadesSurface = true;
  look.brightness = _dark ? HalcyBrightness::dark : HalcyBrightness::light;
  return halcyMenuGlassFrame(_shapes, *_style, look);
}

QSGNode* HalcyMenuLandingFace::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
  auto* root = static_cast<QSGTransformNode*>(old);
  if (_glyphImage.isNull() || !window()) {
    delete root;
    return nullptr;
  }
  QSGImageNode* image = nullptr;
  if (!root) {
    root = new QSGTransformNode;
    image = window()->createImageNode();
    image->setOwnsTexture(true);
    image->setFiltering(QSGTexture::Linear);
    root->appendChildNode(image);
    _glyphChanged = true;
  }
  image = static_cast<QSGImageNode*>(root->firstChild());
  if (_glyphChanged) {
    _glyphChanged = false;
    image->setTexture(window()->createTextureFromImage(_glyphImage));
  }
  const double side = _glyphImage.width() / _glyphImage.devicePixelRatio();
  const QPointF centre = _shapes.buttonRect.center();
  QTransform at;
  at.translate(centre.x(), centre.y());
  at.scale(_shapes.buttonScale * _shapes.glyphStretch, _shapes.buttonScale);
  root->setMatrix(QMatrix4x4(at));
  image->setRect(QRectF(-side / 2, -side / 2, side, side));
  return root;
}

}  // namespace halcy
