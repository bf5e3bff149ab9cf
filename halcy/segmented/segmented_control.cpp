#include "halcy/segmented/segmented_control.h"

#include "halcy/controls/control_focus.h"
#include "halcy/controls/glass_button_motion.h"
#include "halcy/glass/glass_body_shadow.h"
#include "halcy/glass/glass_flat_nodes.h"
#include "halcy/glass/glass_layer.h"
#include "halcy/glass/glass_scope.h"
#include "halcy/lens/lens_surfaces.h"
#include "halcy/lens/tab_bar_layout.h"
#include "halcy/theme/theme_scope.h"

#include <QtQuick/private/qquickaccessibleattached_p.h>
#include <QtQuick/private/qquickitem_p.h>
#include <QFontMetricsF>
#include <QMetaMethod>
#include <QPainter>
#include <QPen>
#include <QQmlContext>
#include <QQuickWindow>

#include <algorithm>

namespace halcy {

namespace {

constexpr const char* kStateNames[] = {"selected", "previewed", "focused", "hovered"};

}  // namespace

void HalcySegment::setTitle(const QString& title) {
  if (title == _title) return;
  _title = title;
  Q_EMIT segmentChanged();
}

void HalcySegment::setSecondTitle(const QString& title) {
  if (title == _secondTitle) return;
  _secondTitle = title;
  Q_EMIT segmentChanged();
}

void HalcySegment::setAccessibleName(const QString& name) {
  if (name == _accessibleName) return;
  _accessibleName = name;
  Q_EMIT segmentChanged();
}

void HalcySegment::setContent(QQmlComponent* content) {
  if (content == _content) return;
  _content = content;
  Q_EMIT segmentChanged();
}

HalcySegmentTitle::HalcySegmentTitle(QQuickItem* parent) : HalcyShownPaintedItem(parent) {
  setAntialiasing(true);
}

void HalcySegmentTitle::setLook(const QString& text, const QFont& font, const QColor& color) {
  if (text == _text && font == _font && color == _color) return;
  _text = text;
  _font = font;
  _color = color;
  update();
}

void HalcySegmentTitle::paint(QPainter* painter) {
  painter->setRenderHint(QPainter::TextAntialiasing);
  painter->setFont(_font);
  painter->setPen(_color);
  const QFontMetricsF metrics(_font);
  const QString line = metrics.elidedText(_text, Qt::ElideRight, width());
  painter->drawText(QRectF(0, 0, width(), height()), Qt::AlignCenter | Qt::TextSingleLine, line);
}

HalcySegmentCell::HalcySegmentCell(QQuickItem* parent) : HalcyAccessibleNode(parent) {}

void HalcySegmentCell::hoverEnterEvent(QHoverEvent* event) {
  if (onHover) onHover(true);
  event->ignore();
}

void HalcySegmentCell::hoverLeaveEvent(QHoverEvent* event) {
  if (onHover) onHover(false);
  event->ignore();
}

HalcySegmentedPainter::HalcySegmentedPainter(HalcySegmentedControl* control) : _control(control) {
  setAntialiasing(true);
}

void HalcySegmentedPainter::paint(QPainter* painter) {
  const HalcySegmentedModel& model = _control->model();
  const HalcySegmentedControlAppearance& look = _control->appearance();
  painter->setRenderHint(QPainter::Antialiasing);
  const QSizeF box = size();
  painter->fillPath(halcyCapsuleShape(box).path(), look.trackColor);
  const HalcyLensMotion* lens = model.lens();
  if (!lens || model.shownIndex() < 0) return;
  const double lift = std::clamp(lens->lift(), 0.0, 1.0);
  const HalcyRoundedRect shape = halcyLensShape(*lens, box, model.mirrored());
  if (shape != _lensShape) {
    _lensShape = shape;
    _lensPath = std::make_shared<const QPainterPath>(shape.path());
  }
  const HalcyPathPtr& path = _lensPath;
  const double scale = window() ? window()->effectiveDevicePixelRatio() : 1.0;
  // The shadow follows the lift and the lens: drawn anew only when either moved.
  static const HalcyPathPtr noCover = std::make_shared<const QPainterPath>();
  _shadow = halcyFlatShadow(
      path,
      {HalcyBoxShadow{look.lensShadowColor, {0, 1.5}, halcyShadowBlurRadius(3 + 5 * lift), 0}}, 1,
      noCover, scale, _shadow ? &*_shadow : nullptr);
  if (_shadow && _shadow->image) painter->drawImage(_shadow->rect, *_shadow->image);
  painter->fillPath(*path, halcyMixColor(look.lensColor, look.liftedLensColor, lift));
  if (lift > 0.01) {
    QColor rim = look.lensRimColor;
    rim.setAlphaF(static_cast<float>(rim.alphaF() * lift));
    painter->setPen(QPen(rim, 0.5));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(shape.inflated(-0.25).path());
  }
}

HalcySegmentedControl::HalcySegmentedControl(QQuickItem* parent)
    : HalcyLensControl(parent),
      _disabled(new HalcyDisabled(this)),
      _press(new HalcyPress(_disabled)),
      _body(new QQuickItem(_press->content())),
      _painter(new HalcySegmentedPainter(this)),
      _content(new QQuickItem(_body)),
      _ring(new HalcyFocusRing(_body)) {
  setFlag(ItemIsFocusScope);
  _painter->setParent(_body);  // a parent item alone does not own it
  _painter->setParentItem(_body);
  _painter->stackBefore(_content);
  _ring->setVisible(false);
  _frames = clock().frameTick().addListener([this] { _painter->update(); });
  _dims = _model.dimChanges().addListener([this] { applyDim(); });
  reconfigure();
}

HalcySegmentedControl::~HalcySegmentedControl() {
  clock().frameTick().removeListener(_frames);
  _model.dimChanges().removeListener(_dims);
  delete _glass;
  delete _disabled;
}

QQmlListProperty<HalcySegment> HalcySegmentedControl::segments() {
  return _segments.property();
}

void HalcySegmentedControl::setSegments(std::vector<HalcySegment*> segments) {
  _segments.set(std::move(segments));
}

QVariant HalcySegmentedControl::selectedIndex() const {
  return _selection ? QVariant(*_selection) : QVariant();
}

void HalcySegmentedControl::setSelectedIndex(const QVariant& index) {
  bool ok = false;
  const int value = index.toInt(&ok);
  setSelection(index.isValid() && !index.isNull() && ok ? std::optional<int>(value) : std::nullopt);
}

void HalcySegmentedControl::setSelection(std::optional<int> index) {
  if (index == _selection) return;
  _selection = index;
  reconfigure();
  Q_EMIT selectedIndexChanged();
}

void HalcySegmentedControl::setSelectionInPlace(bool inPlace) {
  if (inPlace == _selectionInPlace) return;
  _selectionInPlace = inPlace;
  Q_EMIT selectionInPlaceChanged();
}

void HalcySegmentedControl::setCallbacks(std::function<void(int)> onChanged,
                                         std::function<void(int)> onSelected) {
  _onChanged = std::move(onChanged);
  _onSelected = std::move(onSelected);
  reconfigure();
}

void HalcySegmentedControl::connectNotify(const QMetaMethod& signal) {
  HalcyControlBase::connectNotify(signal);
  if (signal == QMetaMethod::fromSignal(&HalcySegmentedControl::changed) ||
      signal == QMetaMethod::fromSignal(&HalcySegmentedControl::selected)) {
    // Queued: a handler is being connected right now, and configuring may call back into it.
    QMetaObject::invokeMethod(this, &HalcySegmentedControl::reconfigure, Qt::QueuedConnection);
  }
}

void HalcySegmentedControl::disconnectNotify(const QMetaMethod& signal) {
  HalcyControlBase::disconnectNotify(signal);
  if (signal == QMetaMethod::fromSignal(&HalcySegmentedControl::changed) ||
      signal == QMetaMethod::fromSignal(&HalcySegmentedControl::selected)) {
    QMetaObject::invokeMethod(this, &HalcySegmentedControl::reconfigure, Qt::QueuedConnection);
  }
}

void HalcySegmentedControl::reconfigure() {
  const bool wasEnabled = _model.enabled();
  const bool changedHandler =
      isSignalConnected(QMetaMethod::fromSignal(&HalcySegmentedControl::changed));
  const bool selectedHandler =
      isSignalConnected(QMetaMethod::fromSignal(&HalcySegmentedControl::selected));
  HalcySegmentedModel::Config config;
  config.count = _segments.size();
  config.selectedIndex = _selection;
  config.inPlace = _selectionInPlace;
  if (_onChanged || changedHandler) {
    config.onChanged = [this](int index) {
      if (_onChanged) _onChanged(index);
      Q_EMIT changed(index);
    };
  }
  if (_onSelected || selectedHandler) {
    config.onSelected = [this](int index) {
      if (_onSelected) _onSelected(index);
      Q_EMIT selected(index);
    };
  }
  config.hasBuilders = std::any_of(_segments.items().begin(), _segments.items().end(),
                                   [](const HalcySegment* s) { return s->content() != nullptr; });
  if (_model.configure(std::move(config))) releaseControlPointer();
  configurationUpdated(false);
  if (wasEnabled != _model.enabled()) Q_EMIT pressEnabledChanged();
}

QVariant HalcySegmentedControl::buildKey() const {
  const HalcySegmentedBuildKey key = _model.buildKey();
  return QVariantList{key.lensIndex, key.noneShown, key.preview.value_or(-2), key.pressing};
}

QPointF HalcySegmentedControl::segmentCenter(int index) const {
  const std::vector<QRectF> slots = HalcySegmentedLayout::contentSlots(
      _model.width(), _model.height(), _segments.size(), _model.mirrored());
  return slots.at(static_cast<std::size_t>(index)).center();
}

void HalcySegmentedControl::onControlUpOutside(const HalcyPointerEvent&, double now) {
  _model.onControlUpOutside(now);
}

void HalcySegmentedControl::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  HalcyControlBase::geometryChange(newGeometry, oldGeometry);
  // A width given from outside lays the segments out again.
  if (newGeometry.width() != _model.width() && QQuickItemPrivate::get(this)->widthValid()) {
    markNeedsBuild();
  }
}

void HalcySegmentedControl::applyDim() {
  const HalcySegmentDim dim = _model.dim().value();
  for (std::size_t i = 0; i < _cells.size(); ++i) {
    // An opacity node over the title: nothing is repainted while it fades.
    _cells[i]->setOpacity(dim.index == static_cast<int>(i) ? dim.opacity : 1.0);
  }
}

void HalcySegmentedControl::buildControl() {
  const HalcyThemeContext context = halcyThemeContextOf(this);
  _appearance = HalcySegmentedControlAppearance::resolve(context);
  _brightness = halcyBrightnessOf(context);
  _model.setMirrored(QQuickItemPrivate::get(this)->effectiveLayoutMirror);
  // No platform text scale reaches the theme here; the clamp still bounds what one would be.
  _textScale = halcyClampedTextScale(1.0, HalcySegmentedLayout::kMaximumTextScale);

  const double height = _appearance->height;
  QStringList titles;
  for (const HalcySegment* segment : _segments.items()) titles << segment->title();
  const std::vector<double>& widths = _widths.of(
      titles, {_appearance->titleStyle, _appearance->selectedTitleStyle}, _textScale, &context);
  const std::optional<double> available =
      QQuickItemPrivate::get(this)->widthValid() ? std::optional<double>(width()) : std::nullopt;
  const double w = HalcySegmentedLayout::width(available, widths, height);
  _model.sync(w, height);
  setImplicitSize(w, height);
  const QSizeF box(w, height);
  _disabled->setSize(box);
  _press->setSize(box);
  _body->setSize(box);
  _painter->setSize(box);
  _content->setSize(box);
  _ring->placeAround(QRectF(QPointF(0, 0), box));

  const bool enabled = _model.enabled();
  const bool any = !_segments.empty();
  _disabled->setActive(enabled);
  if (any) _model.lens()->setReducedMotion(halcyReducedMotionOf(context));

  const GlassBuiltInPainter* painter = HalcyGlassScope::maybeOf(this);
  _painter->setVisible(!painter);
  if (painter) {
    if (!_glass) {
      _glass = new HalcyGlassLayer(_body);
      _glass->setAcceptedMouseButtons(Qt::NoButton);
      _glass->stackBefore(_painter);
    }
    _glass->setSize(box);
    _glass->setBuilder(
        [this] {
          return halcySegmentedSurfaces(*_appearance, _brightness, *_model.lens(),
                                        QSizeF(_model.width(), _model.height()), _model.mirrored(),
                                        _model.enabled(), _model.shownIndex() >= 0);
        },
        &clock().frameTick(), nullptr,
        HalcySegmentedLayout::contentSlots(w, height, _segments.size(), _model.mirrored()));
    // The titles are the glass's content, so a lifted liquid lens can show them through it.
    _glass->setContent(_content);
  } else {
    delete _glass;
    _glass = nullptr;
    _content->setParentItem(_body);
    _content->setPosition({0, 0});
    _content->setSize(box);
    _content->stackBefore(_ring);
  }
  _painter->update();
  buildCells(context);
  _ring->setVisible(any && focusHighlighted());

  HalcyPress::Config press;
  press.target = this;
  press.enabled = enabled && any;
  press.focusable = enabled && any;
  if (enabled && any) {
    press.onActivate = [this] { _model.activate(); };
    press.onStep = [this](int direction) { _model.step(direction); };
  }
  press.onFocusHighlight = highlightControlFocus();
  press.axis = HalcyAxis::horizontal;
  HalcyPressSemantics semantics;
  semantics.enabled = enabled;
  press.semantics = std::move(semantics);
  _press->configure(std::move(press));
  // The keyboard's stop is the group of segments, named as the control is.
  if (QQuickAccessibleAttached* own = halcyAccessibleOf(this)) {
    connect(own, &QQuickAccessibleAttached::nameChanged, this,
            &HalcySegmentedControl::markNeedsBuild, Qt::UniqueConnection);
    if (auto* accessible = halcyAccessibleOf(_press)) {
      accessible->setRole(QAccessible::Grouping);
      accessible->setName(own->name());
    }
  }
}

void HalcySegmentedControl::buildCells(const HalcyThemeContext& context) {
  const int count = _segments.size();
  while (static_cast<int>(_cells.size()) > count) {
    delete _cells.back();
    _cells.pop_back();
  }
  while (static_cast<int>(_cells.size()) < count) {
    auto* cell = new HalcySegmentCell(_content);
    const int index = static_cast<int>(_cells.size());
    cell->onHover = [this, index](bool inside) {
      if (inside) {
        _model.setHover(index);
      } else if (_model.hoverIndex() == index) {
        _model.setHover(std::nullopt);
      }
    };
    _cells.push_back(cell);
  }
  const std::vector<QRectF> slots =
      HalcySegmentedLayout::contentSlots(_model.width(), _model.height(), count, _model.mirrored());
  const int shown = _model.shownIndex();
  const bool enabled = _model.enabled();
  for (int i = 0; i < count; ++i) {
    HalcySegment* segment = _segments.items()[static_cast<std::size_t>(i)];
    HalcySegmentCell* cell = _cells[static_cast<std::size_t>(i)];
    cell->setPosition(slots[static_cast<std::size_t>(i)].topLeft());
    cell->setSize(slots[static_cast<std::size_t>(i)].size());
    cell->setObjectName(QStringLiteral("segment%1").arg(i));
    const bool selected = i == shown;
    if (QQmlComponent* component = segment->content()) {
      delete cell->title;
      cell->title = nullptr;
      cell->setAcceptHoverEvents(true);
      const QVariantList state{selected, _model.previewIndex() == i, focusHighlighted() && selected,
                               _model.hoverIndex() == i};
      if (!cell->built || cell->builtFrom != component) {
        delete cell->built;
        QVariantMap initial;
        for (std::size_t k = 0; k < std::size(kStateNames); ++k) {
          initial.insert(QString::fromLatin1(kStateNames[k]), state[static_cast<qsizetype>(k)]);
        }
        QQmlContext* qml = qmlContext(segment) ? qmlContext(segment) : qmlContext(this);
        cell->built =
            qobject_cast<QQuickItem*>(component->createWithInitialProperties(initial, qml));
        cell->builtFrom = component;
        if (cell->built) {
          cell->built->setParent(cell);
          cell->built->setParentItem(cell);
        }
      } else {
        for (std::size_t k = 0; k < std::size(kStateNames); ++k) {
          cell->built->setProperty(kStateNames[k], state[static_cast<qsizetype>(k)]);
        }
      }
      if (cell->built) {
        cell->built->setPosition({(cell->width() - cell->built->width()) / 2,
                                  (cell->height() - cell->built->height()) / 2});
      }
    } else {
      delete cell->built;
      cell->built = nullptr;
      cell->builtFrom = nullptr;
      cell->setAcceptHoverEvents(false);
      if (!cell->title) cell->title = new HalcySegmentTitle(cell);
      const HalcyTextStyle style = HalcyTypography::resolve(
          selected ? _appearance->selectedTitleStyle : _appearance->titleStyle, &context);
      cell->title->setSize(cell->size());
      cell->title->setLook(segment->title(), halcyFontOf(style, _textScale),
                           style.color.value_or(QColor(Qt::black)));
    }
    QQuickAccessibleAttached* accessible = halcyAccessibleOf(cell);
    if (!accessible) continue;
    accessible->setRole(QAccessible::RadioButton);
    accessible->setName(segment->accessibleName().isEmpty() ? segment->title()
                                                            : segment->accessibleName());
    static_cast<QObject*>(accessible)->setProperty("checkable", true);
    static_cast<QObject*>(accessible)->setProperty("checked", selected);
    cell->onAccessiblePress = nullptr;
    if (enabled) cell->onAccessiblePress = [this, i] { _model.choose(i); };
  }
  applyDim();
}

}  // namespace halcy
