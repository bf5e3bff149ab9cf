#include "halcy/controls/glass_button.h"

#include "halcy/controls/control_focus.h"
#include "halcy/flights/scope.h"
#include "halcy/glass/glass_body_shadow.h"
#include "halcy/glass/glass_layer.h"
#include "halcy/glass/glass_scope.h"
#include "halcy/glyphs/glyphs.h"
#include "halcy/live/live_views.h"
#include "halcy/theme/theme_scope.h"

#include <QMutex>
#include <QPainter>
#include <QPen>
#include <QQuickWindow>

#include <algorithm>
#include <deque>

namespace halcy {

namespace {

// Capsules of one size, shadow colour and scale cast the same shadow: the buttons of a page, and
// of each page opened again, share one picture rather than each blur their own. Painting may run
// on a render thread.
std::optional<HalcyFlatShadow> capsuleShadow(const QSizeF& capsule, const QColor& color,
                                             double scale) {
  struct Entry {
    QSizeF capsule;
    QRgba64 color;
    double scale;
    std::optional<HalcyFlatShadow> shadow;
  };
  static QMutex mutex;
  static std::deque<Entry> recent;  // the latest first
  constexpr size_t kKept = 16;
  const QRgba64 rgba = color.rgba64();
  {
    QMutexLocker lock(&mutex);
    for (const Entry& entry : recent)
      if (entry.capsule == capsule && entry.color == rgba && entry.scale == scale)
        return entry.shadow;
  }
  const auto path = std::make_shared<const QPainterPath>(halcyCapsuleShape(capsule).path());
  // The face is see-through: nothing of the shadow is cut away under it.
  std::optional<HalcyFlatShadow> shadow =
      halcyFlatShadow(path,
                      {HalcyBoxShadow{color,
                                      {0, HalcyCapsulePainter::kShadowDrop},
                                      halcyShadowBlurRadius(HalcyCapsulePainter::kShadowSigma),
                                      0}},
                      1, std::make_shared<const QPainterPath>(), scale, nullptr);
  QMutexLocker lock(&mutex);
  recent.push_front({capsule, rgba, scale, shadow});
  if (recent.size() > kKept) recent.pop_back();
  return shadow;
}

// The capsule's whole picture (shadow, face and hairline in its box) for one box size, colours
// and scale, as the item's own picture would hold it: the flat buttons of a page, and of each
// page opened again, draw one shared picture rather than each fill and stroke the capsule into a
// fresh one at every visit. Painting may run on a render thread.
std::shared_ptr<const QImage> capsulePicture(const QSizeF& capsule, const QSize& box,
                                             const HalcyCapsulePainter::Colors& colors,
                                             double scale) {
  struct Entry {
    QSizeF capsule;
    QSize box;
    HalcyCapsulePainter::Colors colors;
    double scale;
    std::shared_ptr<const QImage> picture;
  };
  static QMutex mutex;
  static std::deque<Entry> recent;  // the latest first
  constexpr size_t kKept = 16;
  {
    QMutexLocker lock(&mutex);
    for (const Entry& entry : recent)
      if (entry.capsule == capsule && entry.box == box && entry.colors == colors &&
          entry.scale == scale)
        return entry.picture;
  }
  const double margin = HalcyCapsulePainter::kMargin;
  const QSize pixels = box * scale;
  auto picture = std::make_shared<QImage>(pixels, QImage::Format_ARGB32_Premultiplied);
  picture->fill(Qt::transparent);
  {
    QPainter painter(picture.get());
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    painter.scale(qreal(pixels.width()) / box.width(), qreal(pixels.height()) / box.height());
    painter.translate(margin, margin);
    const HalcyRoundedRect r = halcyCapsuleShape(capsule);
    if (const auto shadow = capsuleShadow(capsule, colors.shadow, scale); shadow && shadow->image)
      painter.drawImage(shadow->rect, *shadow->image);
    painter.fillPath(r.path(), colors.face);
    painter.setPen(QPen(colors.outline, 0.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(r.inflated(-0.25).path());
  }
  QMutexLocker lock(&mutex);
  recent.push_front({capsule, box, colors, scale, picture});
  if (recent.size() > kKept) recent.pop_back();
  return picture;
}

}  // namespace

HalcyCapsulePainter::HalcyCapsulePainter(QQuickItem* parent) : HalcyShownPaintedItem(parent) {
  setAntialiasing(true);
  // Drawn from the shared picture straight into the window.
  setPaintsInPlace(true);
}

void HalcyCapsulePainter::setColors(const Colors& colors) {
  if (colors == _colors) return;
  _colors = colors;
  _picture.reset();
  update();
}

void HalcyCapsulePainter::placeAround(const QRectF& capsule) {
  const QRectF box = capsule.adjusted(-kMargin, -kMargin, kMargin, kMargin);
  if (box == QRectF(position(), size())) return;
  setPosition(box.topLeft());
  setSize(box.size());
  _picture.reset();
  update();
}

void HalcyCapsulePainter::paint(QPainter* painter) {
  ++_paints;
  const QSizeF capsule(width() - 2 * kMargin, height() - 2 * kMargin);
  if (capsule.isEmpty()) return;
  // The box as the item's own picture would have it: whole pixels.
  const QSize box(qRound(width()), qRound(height()));
  const double scale = window() ? window()->effectiveDevicePixelRatio() : 1.0;
  if (!_picture || _pictureScale != scale) {
    _picture = capsulePicture(capsule, box, _colors, scale);
    _pictureScale = scale;
  }
  // As the item's own picture is drawn: with the renderer's hints, which scale it unsmoothed.
  painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter->drawImage(QRectF(QPointF(0, 0), QSizeF(box)), *_picture);
}

HalcyControlCapsule::HalcyControlCapsule(QQuickItem* parent) : QQuickItem(parent) {}

HalcyControlCapsule::~HalcyControlCapsule() {
  // The layer listens to the owner's counters; it goes first.
  delete _layer;
}

HalcyGlassSurface HalcyControlCapsule::surface() const {
  HalcyGlassSurface surface;
  surface.kind = HalcyGlassKind::button;
  surface.shape = _config.shape ? _config.shape(size()) : halcyCapsuleShape(size());
  surface.color = _config.face;
  surface.brightness = _config.brightness;
  surface.lift = _config.lift ? _config.lift() : 0;
  surface.enabled = _config.enabled;
  surface.glass = true;
  surface.opacity = 1;
  if (_config.glow) surface.glow = _config.glow();
  return surface;
}

void HalcyControlCapsule::configure(Config config) {
  _config = std::move(config);
  if (_config.painter) {
    delete _flat;
    _flat = nullptr;
    if (!_layer) {
      _layer = new HalcyGlassLayer(this);
      _layer->setAcceptedMouseButtons(Qt::NoButton);
      _layer->setSize(size());
    }
    _layer->setBuilder([this] { return std::vector<HalcyGlassSurface>{surface()}; }, _config.frames,
                       _config.glows);
  } else {
    delete _layer;
    _layer = nullptr;
    if (!_flat) _flat = new HalcyCapsulePainter(this);
    _flat->setColors({_config.face, _config.outline, _config.shadow});
    _flat->placeAround(QRectF(QPointF(0, 0), size()));
  }
}

void HalcyControlCapsule::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  QQuickItem::geometryChange(newGeometry, oldGeometry);
  if (_layer) _layer->setSize(newGeometry.size());
  if (_flat) _flat->placeAround(QRectF(QPointF(0, 0), newGeometry.size()));
}

HalcyGlassButton::HalcyGlassButton(QQuickItem* parent)
    : HalcyControlBase(parent),
      _press(new HalcyPress(this)),
      _body(new QQuickItem(_press->content())),
      _capsule(new HalcyControlCapsule(_body)),
      _glyphs(new HalcyGlyphs(_body)),
      _ring(new HalcyFocusRing(_body)),
      _transform(new HalcyLiveTransform(this)) {
  setFlag(ItemIsFocusScope);
  _ring->setVisible(false);
  _glyphs->setSnaps(true);
  _glyphs->setAligned(false);
  connect(_glyphs, &QQuickItem::implicitWidthChanged, this, &HalcyGlassButton::relayout);
  connect(_glyphs, &QQuickItem::implicitHeightChanged, this, &HalcyGlassButton::relayout);
  // The whole button, content and focus ring included, swells and leans; at rest it is left
  // untouched.
  _transform->setAlignment(QPointF(0.5, 0.5));
  _transform->bind(&clock().frameTick(), [this](QMatrix4x4& matrix) {
    if (_motion.isAtRest()) return;
    const QPointF lean = _motion.lean();
    matrix.translate(static_cast<float>(lean.x()), static_cast<float>(lean.y()), 0);
    matrix.scale(static_cast<float>(_motion.scaleX()), static_cast<float>(_motion.scaleY()), 1);
  });
  _transform->attachTo(_body);
  relayout();
}

HalcyGlassButton::~HalcyGlassButton() {
  if (HalcyTag* tag = HalcyTag::of(this)) tag->detachFace(_capsule);
  // The capsule's glass and the transform listen to the clock's counters, which die with the
  // base before its Qt children.
  delete _press;
  delete _transform;
}

QQmlListProperty<QObject> HalcyGlassButton::content() {
  return _glyphs->content();
}

QQuickItem* HalcyGlassButton::contentItem() const {
  return _glyphs;
}

void HalcyGlassButton::setAction(const QJSValue& action) {
  _action = action;
  if (action.isCallable()) {
    setOnPressed([this] {
      QJSValue call = _action;
      call.call();
    });
  } else {
    setOnPressed(nullptr);
  }
}

void HalcyGlassButton::setOnPressed(std::function<void()> onPressed) {
  const Layout old = layoutConfig();
  _onPressed = std::move(onPressed);
  updateConfig(old);
  Q_EMIT actionChanged();
}

void HalcyGlassButton::setSemanticsLabel(const QString& label) {
  if (label == _semanticsLabel) return;
  _semanticsLabel = label;
  // Read by the build: the press's accessibility node carries it.
  markNeedsBuild();
  Q_EMIT semanticsLabelChanged();
}

void HalcyGlassButton::setPadding(double padding) {
  const Layout old = layoutConfig();
  _padding = padding;
  updateConfig(old);
}

void HalcyGlassButton::setMinimumWidth(double width) {
  const Layout old = layoutConfig();
  _minimumSize.setWidth(width);
  updateConfig(old);
}

void HalcyGlassButton::setMinimumHeight(double height) {
  const Layout old = layoutConfig();
  _minimumSize.setHeight(height);
  updateConfig(old);
}

void HalcyGlassButton::updateConfig(const Layout& old) {
  const Layout now = layoutConfig();
  if (now == old) return;
  configurationUpdated(false);
  if (now.padding != old.padding || now.minimumSize != old.minimumSize) {
    relayout();
    Q_EMIT layoutChanged();
  }
}

void HalcyGlassButton::relayout() {
  const QSizeF inner(_glyphs->implicitWidth() + 2 * _padding,
                     _glyphs->implicitHeight() + 2 * _padding);
  setImplicitSize(std::max(inner.width(), _minimumSize.width()),
                  std::max(inner.height(), _minimumSize.height()));
  placeContent();
}

void HalcyGlassButton::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  HalcyControlBase::geometryChange(newGeometry, oldGeometry);
  const QSizeF size = newGeometry.size();
  _press->setSize(size);
  _body->setSize(size);
  _capsule->setSize(size);
  _ring->placeAround(QRectF(QPointF(0, 0), size));
  placeContent();
}

void HalcyGlassButton::placeContent() {
  // The content keeps its own size, centred.
  const QSizeF own(_glyphs->implicitWidth(), _glyphs->implicitHeight());
  _glyphs->setSize(own);
  _glyphs->setPosition({(width() - own.width()) / 2, (height() - own.height()) / 2});
}

bool HalcyGlassButton::preparePress() {
  if (width() <= 0 || height() <= 0) return false;
  _motion.setSize(size());
  return true;
}

void HalcyGlassButton::onControlDown(const HalcyPointerEvent& event, double now) {
  _motion.pointerDown(event.position, now);
}

void HalcyGlassButton::onControlMove(const HalcyPointerEvent& event, double now) {
  _motion.pointerMove(event.position, now);
}

void HalcyGlassButton::onControlUp(const HalcyPointerEvent& event, double now) {
  // At the up itself; the release reaches the motion 26 ms later.
  if (_motion.pointerUp(event.position, now) && _onPressed) _onPressed();
}

void HalcyGlassButton::onControlCancel(double now) {
  _motion.pointerCancel(now);
}

void HalcyGlassButton::activate() {
  if (_onPressed) _onPressed();
}

void HalcyGlassButton::buildControl() {
  const HalcyThemeContext context = halcyThemeContextOf(this);
  const auto appearance = HalcyGlassButtonAppearance::resolve(context);
  const auto& colors = appearance->colors();
  _brightness = halcyBrightnessOf(context);
  _motion.setReducedMotion(halcyReducedMotionOf(context));
  const bool enabled = pressEnabled();

  const QColor contentColor = enabled ? colors.content : colors.disabledContent;
  const QString family = HalcyTypography::resolve({std::nullopt, kFontPixelSize, 400}, &context)
                             .fontFamily.value_or(QString());
  const bool lookChanges = contentColor != _contentColor || family != _fontFamily ||
                           _ring->isVisible() != focusHighlighted();
  _contentColor = contentColor;
  _fontFamily = family;

  // The face belongs to the nearest tag, which a flight lifts out.
  if (HalcyTag* tag = HalcyTag::of(this); tag && tag->face() != _capsule) {
    tag->attachFace(_capsule);
  }

  HalcyControlCapsule::Config capsule;
  capsule.shape = halcyCapsuleShape;
  capsule.painter = HalcyGlassScope::maybeOf(this);
  capsule.frames = &clock().frameTick();
  capsule.glows = &clock().glowTick();
  capsule.face = colors.face;
  capsule.outline = colors.outline;
  capsule.shadow = colors.shadow;
  capsule.brightness = _brightness;
  capsule.enabled = enabled;
  capsule.lift = [this] { return _motion.lift(); };
  capsule.glow = [this] { return _motion.glowAt(_brightness); };
  _capsule->configure(std::move(capsule));

  _ring->setVisible(focusHighlighted());
  if (lookChanges) Q_EMIT lookChanged();

  HalcyPress::Config press;
  press.target = this;
  press.enabled = enabled;
  press.focusable = true;
  if (enabled) press.onActivate = [this] { activate(); };
  press.onFocusHighlight = highlightControlFocus();
  press.focusSemantics = true;
  HalcyPressSemantics semantics;
  semantics.button = true;
  semantics.enabled = enabled;
  semantics.label = _semanticsLabel;
  if (enabled) semantics.onTap = [this] { activate(); };
  press.semantics = std::move(semantics);
  _press->configure(std::move(press));
}

}  // namespace halcy
