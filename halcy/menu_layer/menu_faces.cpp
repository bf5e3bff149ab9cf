#include "menu_faces.h"

#include "halcy/glass/glass_body_shadow.h"
#include "halcy/glass/glass_host.h"
#include "halcy/glass/glass_scope.h"
#include "halcy/glass/glass_tier.h"
#include "halcy/menu_layer/menu_blur_levels.h"
#include "halcy/menus/menu_host.h"
#include "halcy/theme/theme_scope.h"

#include <QtQuick/private/qquickshadereffectsource_p.h>
#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGOpacityNode>
#include <QSGTransformNode>

#include <algorithm>
#include <cmath>

namespace halcy {

HalcyBoxShadow halcyMenuShadow(const HalcyMenuAppearance& appearance) {
  return {appearance.shadowColor, QPointF(0, 6), 24, 0};
}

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
    if (look.shadowed) s.shadows = std::vector<HalcyBoxShadow>{halcyMenuShadow(appearance)};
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
  if (const HalcyMenuMotionPort* motion = controller.motion())
    picture.layout = motion->root().get();
  picture.appearance = controller.menuStyle().get();
  picture.rtl = controller.menuContent().rtl();
  picture.devicePixelRatio = window ? window->effectiveDevicePixelRatio() : 1.0;
  return picture;
}

void HalcyMenuLookCopy::follow(QQuickItem* owner, const QVariant& glyph) {
  auto* item = qobject_cast<QQuickItem*>(glyph.value<QObject*>());
  if (item == _item && (!item || _copy)) return;
  delete _copy;
  _item = item;
  if (!item) return;
  auto* copy = new QQuickShaderEffectSource(owner);
  copy->setSourceItem(item);
  copy->setLive(true);
  copy->setSmooth(true);
  copy->setTransformOrigin(QQuickItem::Center);
  // Above the view's own drawing.
  copy->setZ(1);
  _copy = copy;
}

void HalcyMenuLookCopy::place(const QRectF& buttonRect, double scale, double opacity) {
  if (!_copy || !_item) return;
  _copy->setSize(_item->size());
  _copy->setScale(scale);
  _copy->setOpacity(std::clamp(opacity, 0.0, 1.0));
  _copy->setVisible(opacity > 0);
  _copy->setPosition(buttonRect.center() - QPointF(_item->width(), _item->height()) / 2);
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

void HalcyMenuLandingFace::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  QQuickItem::geometryChange(newGeometry, oldGeometry);
  _glass->setSize(newGeometry.size());
}

void HalcyMenuLandingFace::updatePolish() {
  auto* motion = dynamic_cast<HalcyMenuMotion*>(_controller->motion());
  _hasShapes = motion != nullptr;
  // The same outline as the menu's own layer asks of the motion: optics where the painter shades
  // outlines.
  if (motion) {
    _shapes = halcyMenuLandingShapes(
        *motion, halcyGlassShadesOutlines(HalcyGlassScope::maybeOf(this)), _outline);
  }
  _style = _controller->menuStyle();
  _dark = halcyBrightnessOf(halcyThemeContextOf(this)) == HalcyBrightness::dark;
  const QVariant glyph = _controller->menuGlyph();
  _look.follow(this, glyph);
  _look.place(_shapes.buttonRect, _shapes.buttonScale, 1);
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

// The moving shadow.

double halcyMenuShadowLevel(double radius) {
  static constexpr double kLevels[] = {8, 12, 16, 24, 32, 48, 64, 96, 128, 192};
  for (const double level : kLevels)
    if (level >= radius) return level;
  return kLevels[std::size(kLevels) - 1];
}

HalcyMenuShadowSprite halcyMenuShadowSprite(double radius, const HalcyBoxShadow& shadow,
                                            double dpr) {
  const double sigma = halcyShadowSigma(shadow.blurRadius, 1);
  HalcyMenuShadowSprite sprite;
  sprite.radius = radius;
  sprite.pad =
      std::ceil(3 * sigma + std::max(std::abs(shadow.offset.x()), std::abs(shadow.offset.y())));
  // The shape: a square of the radius with two straight pixels in the middle of each side,
  // which is what the edges stretch.
  const double side = 2 * radius + 2;
  const double total = side + 2 * sprite.pad;
  const int pixels = static_cast<int>(std::ceil(total * dpr));
  QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(dpr);
  image.fill(Qt::transparent);
  const QRectF shape(sprite.pad, sprite.pad, side, side);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(shadow.color);
    painter.drawRoundedRect(shape.translated(shadow.offset), radius, radius);
  }
  image = halcyMenuBlurred(image, sigma * dpr);
  {
    // The shadow stays out of the glass above it.
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawRoundedRect(shape, radius, radius);
  }
  sprite.image = std::move(image);
  return sprite;
}

std::vector<HalcyMenuShadowPiece> halcyMenuShadowPieces(const QRectF& shape,
                                                        const HalcyMenuShadowSprite& sprite) {
  if (sprite.image.isNull() || shape.isEmpty()) return {};
  const double dpr = sprite.image.devicePixelRatio();
  const double corner = sprite.radius + sprite.pad;
  const double total = sprite.image.width() / dpr;
  const QRectF outer = shape.adjusted(-sprite.pad, -sprite.pad, sprite.pad, sprite.pad);
  // Corners as large as the sprite's, or as half the outer box where that is smaller.
  const double cx = std::min(corner, outer.width() / 2);
  const double cy = std::min(corner, outer.height() / 2);
  // The sprite's columns and rows: corner, the straight middle, corner (logical units).
  const double xs[] = {0, corner, total - corner, total};
  const double tx[] = {outer.left(), outer.left() + cx, outer.right() - cx, outer.right()};
  const double ty[] = {outer.top(), outer.top() + cy, outer.bottom() - cy, outer.bottom()};
  std::vector<HalcyMenuShadowPiece> pieces;
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      // The middle lies inside the shape, where the sprite is clear.
      if (row == 1 && col == 1) continue;
      const QRectF target(QPointF(tx[col], ty[row]), QPointF(tx[col + 1], ty[row + 1]));
      if (target.width() <= 0 || target.height() <= 0) continue;
      const QRectF source(QPointF(xs[col] * dpr, xs[row] * dpr),
                          QPointF(xs[col + 1] * dpr, xs[row + 1] * dpr));
      pieces.push_back({target, source});
    }
  }
  return pieces;
}

HalcyMenuMovingShadow::HalcyMenuMovingShadow(QQuickItem* parent) : QQuickItem(parent) {
  setFlag(ItemHasContents);
  setAcceptedMouseButtons(Qt::NoButton);
}

HalcyMenuMovingShadow::~HalcyMenuMovingShadow() = default;

void HalcyMenuMovingShadow::show(const std::optional<HalcyRoundedRect>& shape, double opacity,
                                 const HalcyBoxShadow& shadow) {
  if (!shape && !_shape) return;
  _shape = shape;
  _opacity = std::clamp(opacity, 0.0, 1.0);
  if (shape) {
    const double dpr = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const double fits = std::min(shape->width(), shape->height()) / 2;
    const double level = halcyMenuShadowLevel(std::min(shape->topLeft.x, fits));
    if (!(shadow == _shadow) ||
        (!_sprites.empty() && _sprites.begin()->second.image.devicePixelRatio() != dpr)) {
      _sprites.clear();
    }
    _shadow = shadow;
    if (_sprite.image.isNull() || level != _sprite.radius || _sprites.empty()) {
      auto found = _sprites.find(level);
      if (found == _sprites.end())
        found = _sprites.emplace(level, halcyMenuShadowSprite(level, shadow, dpr)).first;
      _sprite = found->second;
      _spriteChanged = true;
    }
  }
  update();
}

QSGNode* HalcyMenuMovingShadow::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
  auto* root = static_cast<QSGOpacityNode*>(old);
  if (!_shape || _opacity <= 0 || !window()) {
    delete root;
    return nullptr;
  }
  if (!root) {
    root = new QSGOpacityNode;
    _spriteChanged = true;
  }
  if (_spriteChanged) {
    _spriteChanged = false;
    while (QSGNode* child = root->firstChild()) {
      root->removeChildNode(child);
      delete child;
    }
    // One texture for the eight pieces, owned by the first.
    QSGTexture* texture = window()->createTextureFromImage(_sprite.image);
    for (int i = 0; i < 8; ++i) {
      QSGImageNode* piece = window()->createImageNode();
      piece->setTexture(texture);
      piece->setOwnsTexture(i == 0);
      piece->setFiltering(QSGTexture::Linear);
      root->appendChildNode(piece);
    }
  }
  root->setOpacity(_opacity);
  const std::vector<HalcyMenuShadowPiece> pieces =
      halcyMenuShadowPieces(_shape->outerRect(), _sprite);
  int i = 0;
  for (QSGNode* child = root->firstChild(); child; child = child->nextSibling(), ++i) {
    auto* piece = static_cast<QSGImageNode*>(child);
    if (i < static_cast<int>(pieces.size())) {
      piece->setRect(pieces[static_cast<std::size_t>(i)].target);
      piece->setSourceRect(pieces[static_cast<std::size_t>(i)].source);
    } else {
      piece->setRect(QRectF());
    }
  }
  return root;
}

}  // namespace halcy
