/*
 * Assembles a floating tab bar from Qt Quick items around a lens model. A change to the tabs or
 * the selection reconfigures the model and requests an update; buildControl then resolves the
 * theme, syncs the model, chooses glass or flat drawing and lays out two rows of labels, one per
 * look. Between builds the clock's frame tick moves the cut in both rows with the lens and
 * refreshes the accessibility nodes when the tab under it changes. Input goes to the model, which
 * answers through changed and reselect, while selectedIndex moves only through its setter.
 */
#include "halcy/tab_bar/tab_bar.h"

#include "halcy/controls/control_focus.h"
#include "halcy/glass/backdrop_blur.h"
#include "halcy/glass/glass_flat_nodes.h"
#include "halcy/glass/glass_layer.h"
#include "halcy/glass/glass_scope.h"
#include "halcy/glass/glass_tier.h"
#include "halcy/lens/lens_surfaces.h"
#include "halcy/live/live_views.h"
#include "halcy/tab_bar/tab_row_cut.h"
#include "halcy/theme/theme_scope.h"

#include <QtQuick/private/qquickaccessibleattached_p.h>
#include <QtQuick/private/qquickitem_p.h>
#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <QQmlContext>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>
#include <limits>

namespace halcy {

namespace {

constexpr double kGlyphBox = 24;
constexpr double kGlyphGap = 2;
constexpr double kShadowDrop = 6;
constexpr double kShadowBlur = 20;

QColor withAlphaTimes(QColor color, double factor) {
  color.setAlphaF(static_cast<float>(color.alphaF() * std::clamp(factor, 0.0, 1.0)));
  return color;
}

}  // namespace

void HalcyTabItem::setLabel(const QString& label) {
  // An equal value stops here, because itemChanged makes the whole bar reconfigure.
  if (label == _label) return;
  _label = label;
  Q_EMIT itemChanged();
}

void HalcyTabItem::setIcon(QQmlComponent* icon) {
  if (icon == _icon) return;
  _icon = icon;
  Q_EMIT itemChanged();
}

void HalcyTabItem::setActiveIcon(QQmlComponent* icon) {
  if (icon == _activeIcon) return;
  _activeIcon = icon;
  Q_EMIT itemChanged();
}

void HalcyTabItem::setAccessibilityValue(const QString& value) {
  if (value == _accessibilityValue) return;
  _accessibilityValue = value;
  Q_EMIT itemChanged();
}

HalcyTabBarChrome::HalcyTabBarChrome(QQuickItem* parent)
    : HalcyShownPaintedItem(parent), _blur(new HalcyBackdropBlur(this)) {
  setAntialiasing(true);
  _blur->setRadius(HalcyTabBarMetrics::kCornerRadius);
  _blur->setSigma(kBlurSigma);
  // The item is larger than the bar by the margin on each side, so the blur starts at the margin;
  // placeAround later changes only its size.
  _blur->setPosition({kMargin, kMargin});
}

void HalcyTabBarChrome::setColors(QColor fill, QColor shadow) {
  _blur->setColor(fill);
  if (shadow == _shadow) return;
  _shadow = shadow;
  _shadowImage = {};
  update();
}

void HalcyTabBarChrome::placeAround(const QRectF& bar) {
  // The margin leaves room for the shadow, which a painted item could not draw outside its own
  // box. A 300 by 60 bar at 0, 0 gives a box at -28, -28 of 356 by 116.
  const QRectF box = bar.adjusted(-kMargin, -kMargin, kMargin, kMargin);
  if (box == QRectF(position(), size())) return;
  setPosition(box.topLeft());
  setSize(box.size());
  _blur->setSize(bar.size());
  _shadowImage = {};
  update();
}

void HalcyTabBarChrome::paint(QPainter* painter) {
  const QSizeF bar(width() - 2 * kMargin, height() - 2 * kMargin);
  // The margins come off again, so before placeAround has run the size is negative here and
  // nothing is drawn.
  if (bar.isEmpty()) return;
  painter->setRenderHint(QPainter::Antialiasing);
  painter->translate(kMargin, kMargin);
  const QPainterPath capsule =
      HalcyRoundedRect::fromRect(QRectF(QPointF(0, 0), bar), HalcyTabBarMetrics::kCornerRadius)
          .path();
  const double scale = window() ? window()->effectiveDevicePixelRatio() : 1.0;
  // The blurred shadow is drawn once per size and colour; the bar only repaints on those.
  std::optional<HalcyFlatShadow> shadow =
      halcyFlatShadow(std::make_shared<const QPainterPath>(capsule),
                      {HalcyBoxShadow{_shadow, {0, kShadowDrop}, kShadowBlur, 0}}, 1,
                      std::make_shared<const QPainterPath>(), scale, nullptr);
  if (shadow && shadow->image) painter->drawImage(shadow->rect, *shadow->image);
}

HalcyTabLabel::HalcyTabLabel(QQuickItem* parent)
    : QQuickItem(parent), _box(new QQuickItem(this)), _title(new HalcySegmentTitle(this)) {
  _box->setSize({kGlyphBox, kGlyphBox});
}

void HalcyTabLabel::setLook(HalcyTabItem* item, bool selected, const QColor& color,
                            const QFont& font, const QColor& textColor) {
  // The accent look builds the active icon when there is one.
  QQmlComponent* component = selected && item->activeIcon() ? item->activeIcon() : item->icon();
  // A glyph is built in its tab's context, so another tab with the same component gets its own.
  if (component != _builtFrom || item != _builtFor) {
    // The old glyph goes first, so a missing component or a failed build leaves none. Component
    // and tab are recorded before the build, so a failed one is not tried again until either
    // changes.
    delete _glyph;
    _glyph = nullptr;
    _builtFrom = component;
    _builtFor = item;
    if (component) _glyph = buildGlyph(component, item, selected, color);
  }
  // Applied on every call, so a kept glyph follows a theme change. Without the check, setProperty
  // would add a dynamic property to a glyph that declares no colour.
  if (_glyph && _glyph->metaObject()->indexOfProperty("color") >= 0) {
    _glyph->setProperty("color", color);
  }
  _title->setLook(item->label(), font, textColor);
  _title->setHeight(QFontMetricsF(font).height());
  place();
}

QQuickItem* HalcyTabLabel::buildGlyph(QQmlComponent* component, HalcyTabItem* item, bool selected,
                                      const QColor& color) {
  // Where the component was declared, so that it sees the ids around it; else the tab's or the
  // bar's context.
  QQmlContext* context = component->creationContext();
  if (!context) context = qmlContext(item);
  for (QQuickItem* up = parentItem(); !context && up; up = up->parentItem()) {
    context = qmlContext(up);
  }
  if (!context) {
    qWarning("HalcyTabItem: no QML context to build the glyph of \"%s\" in",
             qPrintable(item->label()));
    return nullptr;
  }
  // Creation is split in two so that the initial values, required ones included, are in place
  // before completeCreate finishes the bindings.
  QObject* object = component->beginCreate(context);
  if (!object) {
    qWarning("HalcyTabItem: %s", qPrintable(component->errorString()));
    return nullptr;
  }
  // Only the properties the glyph declares; required ones among them are then set.
  QVariantMap initial;
  const auto offer = [&](const char* name, const QVariant& value) {
    if (object->metaObject()->indexOfProperty(name) >= 0) {
      initial.insert(QString::fromLatin1(name), value);
    }
  };
  offer("color", color);
  if (selected) {
    offer("selected", true);
    offer("minimized", false);
  }
  component->setInitialProperties(object, initial);
  component->completeCreate();
  auto* glyph = qobject_cast<QQuickItem*>(object);
  // A component whose root is not an item cannot be shown; the object has no parent yet, so it is
  // deleted by hand.
  if (!glyph) {
    delete object;
    return nullptr;
  }
  // The first call gives the box ownership, the second puts the glyph in its visual tree; one does
  // not imply the other.
  glyph->setParent(_box);
  glyph->setParentItem(_box);
  // A glyph may get its size after it is built, so each change centres it again.
  connect(glyph, &QQuickItem::widthChanged, this, &HalcyTabLabel::place);
  connect(glyph, &QQuickItem::heightChanged, this, &HalcyTabLabel::place);
  return glyph;
}

void HalcyTabLabel::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  QQuickItem::geometryChange(newGeometry, oldGeometry);
  if (newGeometry.size() != oldGeometry.size()) place();
}

void HalcyTabLabel::place() {
  // With a 14 high title the column is 24 + 2 + 14 = 40; in a 60 high slot it starts at 10 and the
  // title at 36. A glyph larger than its box gets a negative offset and stays centred.
  const double column = kGlyphBox + kGlyphGap + _title->height();
  const double top = (height() - column) / 2;
  _box->setPosition({(width() - kGlyphBox) / 2, top});
  if (_glyph) {
    _glyph->setPosition({(kGlyphBox - _glyph->width()) / 2, (kGlyphBox - _glyph->height()) / 2});
  }
  _title->setPosition({0, top + kGlyphBox + kGlyphGap});
  _title->setWidth(width());
}

HalcyTabBarFace::HalcyTabBarFace(HalcyTabBar* bar) : _bar(bar) {
  setAntialiasing(true);
}

void HalcyTabBarFace::paint(QPainter* painter) {
  ++_paints;
  const HalcyLensMotion* lens = _bar->model().lens();
  if (!lens || _bar->tabs().empty() || _bar->glassDrawn()) return;
  painter->setRenderHint(QPainter::Antialiasing);
  const HalcyTabBarAppearance& look = _bar->appearance();
  // The flat lens: the resting fill fades out as the lifted fill and its rim fade in.
  const double lift = std::clamp(lens->lift(), 0.0, 1.0);
  const HalcyRoundedRect shape = _bar->lensShape();
  // At a lift of 0.25 the resting fill keeps 75% of its alpha and the lifted one has 25%.
  painter->fillPath(shape.path(), withAlphaTimes(look.lensColor, 1 - lift));
  if (lift > 0.01) {
    painter->fillPath(shape.path(), withAlphaTimes(look.liftedLensColor, lift));
    painter->setPen(QPen(withAlphaTimes(look.lensRimColor, lift), 0.75));
    painter->setBrush(Qt::NoBrush);
    // The 0.75 wide line reaches 0.375 to each side; pulling the path in by 0.4 keeps it inside
    // the fill's edge.
    painter->drawPath(shape.inflated(-0.4).path());
  }
}

// Members are initialised in the order the class declares them, and later ones use earlier ones:
// the body needs the press's content, and the cuts need their rows and the shared parent. Keep
// that order when adding one.
HalcyTabBar::HalcyTabBar(QQuickItem* parent)
    : HalcyLensControl(parent),
      _press(new HalcyPress(this)),
      _body(new QQuickItem(_press->content())),
      _chrome(new HalcyTabBarChrome(_body)),
      _face(new HalcyTabBarFace(this)),
      _plainRow(new QQuickItem(_body)),
      _accentRow(new QQuickItem(_body)),
      _rows(new QQuickItem(_body)),
      _plainCut(new HalcyTabRowCut(_plainRow, false, _rows)),
      _accentCut(new HalcyTabRowCut(_accentRow, true, _rows)),
      _ring(new HalcyFocusRing(_body)),
      _transform(new HalcyLiveTransform(this)) {
  setFlag(ItemIsFocusScope);
  _face->setParent(_body);  // a parent item alone does not own it
  _face->setParentItem(_body);
  // Puts the lens beneath the labels; stackBefore works only between items with the same parent,
  // so it follows setParentItem.
  _face->stackBefore(_plainRow);
  // The accent glyphs take no pointer input and no focus: the bar's press gets every tap.
  _accentRow->setEnabled(false);
  _ring->setVisible(false);
  // The bar squeezes about its centre and drifts after the finger; at rest it is untouched.
  _transform->setAlignment(QPointF(0.5, 0.5));
  // Without a lens, or with its flex at the default, the matrix is left as it is. The model's
  // drift is unmirrored, so a drift of 3 becomes -3 in a mirrored bar.
  _transform->bind(&clock().frameTick(), [this](QMatrix4x4& matrix) {
    const HalcyLensMotion* lens = _model.lens();
    if (!lens) return;
    const HalcyFlexValues chrome = lens->chrome();
    if (chrome == HalcyFlexValues{}) return;
    const double driftX = _model.mirrored() ? -chrome.driftX : chrome.driftX;
    matrix.translate(static_cast<float>(driftX), static_cast<float>(chrome.driftY), 0);
    matrix.scale(static_cast<float>(chrome.scaleX), static_cast<float>(chrome.scaleY), 1);
  });
  _transform->attachTo(_body);
  _frames = clock().frameTick().addListener([this] {
    if (_face->isVisible()) _face->update();
    followLens();
    // Compared on each tick. The accessibility nodes are updated before the signal, so a handler
    // finds them already in step with the new index.
    const int shown = lensIndex();
    if (shown != _lastLensIndex) {
      _lastLensIndex = shown;
      updateSemantics();
      Q_EMIT lensIndexChanged();
    }
  });
  configureModel();
  layoutBar();
}

HalcyTabBar::~HalcyTabBar() {
  clock().frameTick().removeListener(_frames);
  // The glass and the transform listen to the clock's counters, which die with the base before
  // its Qt children.
  delete _glass;
  // The cuts let go of their rows before the rows go.
  delete _plainCut;
  delete _accentCut;
  delete _press;
  delete _transform;
}

QQmlListProperty<HalcyTabItem> HalcyTabBar::items() {
  return _items.property();
}

void HalcyTabBar::setTabs(std::vector<HalcyTabItem*> tabs) {
  _items.set(std::move(tabs));
}

void HalcyTabBar::setSelectedIndex(int index) {
  if (index == _selectedIndex) return;
  _selectedIndex = index;
  configureModel();
  configurationUpdated(false);
  Q_EMIT selectedIndexChanged();
}

int HalcyTabBar::lensIndex() const {
  // Without a lens this is -1, the same value _lastLensIndex starts with, so no change is
  // signalled until a lens appears.
  return _model.lens() ? _model.lens()->selectedIndex() : -1;
}

QQuickItem* HalcyTabBar::backdrop() const {
  return _chrome->blur()->backdrop();
}

void HalcyTabBar::setBackdrop(QQuickItem* backdrop) {
  // The blur also reports a backdrop that goes away.
  connect(_chrome->blur(), &HalcyBackdropBlur::backdropChanged, this, &HalcyTabBar::backdropChanged,
          Qt::UniqueConnection);
  // Connected beforehand so that this change is forwarded too; the unique connection keeps
  // repeated calls from forwarding it twice.
  _chrome->blur()->setBackdrop(backdrop);
}

void HalcyTabBar::takeFocus() {
  _press->forceActiveFocus(Qt::TabFocusReason);
}

void HalcyTabBar::setAccessibleName(const QString& name) {
  if (name == _accessibleName) return;
  _accessibleName = name;
  if (auto* accessible = halcyAccessibleOf(_press)) accessible->setName(name);
  Q_EMIT accessibleNameChanged();
}

void HalcyTabBar::itemsUpdated() {
  configureModel();
  configurationUpdated(false);
}

void HalcyTabBar::configureModel() {
  HalcyTabBarModel::Config config;
  config.count = _items.size();
  config.selectedIndex = _selectedIndex;
  config.onChanged = [this](int index) { Q_EMIT changed(index); };
  config.onReselect = [this](int index) { Q_EMIT reselect(index); };
  _model.configure(std::move(config));
}

double HalcyTabBar::pressSlop() const {
  // Every release is a release: the lens settles where the finger lets go.
  return std::numeric_limits<double>::infinity();
}

HalcyRoundedRect HalcyTabBar::lensShape() const {
  // Dereferences the lens, so the caller must know the model has one, as the face's paint checks
  // first.
  return halcyLensShape(*_model.lens(), HalcyTabBarMetrics::chromeSize(_model.geometry()),
                        _model.mirrored());
}

QPointF HalcyTabBar::tabCenter(int index) const {
  const HalcyTabBarGeometry& geometry = _model.geometry();
  const double x = HalcyTabBarMetrics::slotCenter(geometry, index);
  // In a 300 wide mirrored bar, a slot centre at 50 moves to 250.
  return {_model.mirrored() ? geometry.barWidth - x : x, HalcyTabBarMetrics::kHeight / 2};
}

void HalcyTabBar::layoutBar() {
  const QSizeF bar = _model.size();
  setImplicitSize(bar.width(), bar.height());
  const QSizeF chrome = HalcyTabBarMetrics::chromeSize(_model.geometry());
  _press->setSize(chrome);
  _body->setSize(chrome);
  _face->setSize(chrome);
  if (_glass) _glass->setSize(chrome);
  _rows->setSize(chrome);
  _chrome->placeAround(QRectF(QPointF(0, 0), chrome));
  _ring->placeAround(QRectF(QPointF(0, 0), chrome));
}

void HalcyTabBar::buildControl() {
  const HalcyThemeContext context = halcyThemeContextOf(this);
  _appearance = HalcyTabBarAppearance::resolve(context);
  _brightness = halcyBrightnessOf(context);
  // Set before the layout starts, because placing the tabs, rows and lens reads the mirroring from
  // the model.
  _model.setMirrored(QQuickItemPrivate::get(this)->effectiveLayoutMirror);
  // No platform text scale reaches the theme here; the clamp still bounds what one would be.
  _textScale = halcyClampedTextScale(1.0, HalcyTabBarMetrics::kMaximumTextScale);

  QStringList labels;
  for (const HalcyTabItem* item : _items.items()) labels << item->label();
  // Measured in both label styles, so that the widest width passed to sync covers the selected
  // look too.
  const std::vector<double>& widths = _widths.of(
      labels, {_appearance->labelStyle, _appearance->selectedLabelStyle}, _textScale, &context);
  const double widest = widths.empty() ? 0 : *std::max_element(widths.begin(), widths.end());
  // Geometry and lens are read by everything that follows, so the sync has to come before the
  // layout.
  _model.sync(widest);
  layoutBar();

  const bool hasItems = !_items.empty();
  _chrome->setVisible(hasItems);
  if (hasItems) _model.lens()->setReducedMotion(halcyReducedMotionOf(context));

  // No tabs also means no glass: a null painter takes the flat branch, which deletes an existing
  // layer.
  _painter = hasItems ? HalcyGlassScope::maybeOf(this) : nullptr;
  if (_painter) {
    _chrome->setVisible(false);
    if (!_glass) {
      _glass = new HalcyGlassLayer(_body);
      _glass->setAcceptedMouseButtons(Qt::NoButton);
      _glass->stackBefore(_face);
      _glass->setSize(_body->size());
    }
    std::vector<QRectF> slots;
    for (int i = 0; i < _items.size(); ++i) {
      const double slot = _model.geometry().slotWidth;
      // One full-height rectangle per tab about its mirrored centre: a slot of 80 centred on 120
      // spans 80 to 160.
      slots.emplace_back(tabCenter(i).x() - slot / 2, 0, slot, HalcyTabBarMetrics::kHeight);
    }
    _glass->setBuilder(
        [this] {
          // Reads the members each time it is called, not when it is set, so it follows the moving
          // lens without a new builder.
          return halcyTabBarSurfaces(*_appearance, _brightness, *_model.lens(),
                                     _model.geometry().barWidth, _model.mirrored(), !_items.empty(),
                                     _model.glowAt(_brightness, clock().now()));
        },
        &clock().frameTick(), &clock().glowTick(), std::move(slots));
    // The labels are the glass's content, so a lifted liquid lens can show them magnified.
    _glass->setContent(_rows);
  } else {
    // Deleting a null pointer does nothing, so this also serves a bar that was already flat. The
    // rows may have been the glass's content until now, so parent, position, size and stacking
    // under the ring are all set again.
    delete _glass;
    _glass = nullptr;
    _rows->setParentItem(_body);
    _rows->setPosition({0, 0});
    _rows->setSize(_body->size());
    _rows->stackBefore(_ring);
    _chrome->setColors(_appearance->barColor, _appearance->shadowColor);
  }
  _face->setVisible(hasItems && !_glass);
  _face->update();
  buildRows(context);
  _ring->setVisible(hasItems && focusHighlighted());

  HalcyPress::Config press;
  press.target = this;
  press.enabled = hasItems;
  press.focusable = hasItems;
  // Without tabs the callbacks stay unset, so an activation cannot pass on the -1 that lensIndex
  // gives for a missing lens.
  if (hasItems) {
    // Activation chooses the tab under the lens, which can differ from selectedIndex during a
    // move.
    press.onActivate = [this] { _model.choose(lensIndex()); };
    press.onStep = [this](int direction) { _model.step(direction); };
  }
  press.onFocusHighlight = highlightControlFocus();
  press.axis = HalcyAxis::horizontal;
  press.defersInScroll = true;
  HalcyPressSemantics semantics;
  semantics.enabled = hasItems;
  press.semantics = std::move(semantics);
  _press->configure(std::move(press));
  if (auto* accessible = halcyAccessibleOf(_press)) {
    accessible->setRole(QAccessible::PageTabList);
    accessible->setName(_accessibleName);
  }
  updateSemantics();
}

HalcyTabLabel* HalcyTabBar::tabLabel(int index, bool accent) const {
  const auto& labels = accent ? _accentLabels : _plainLabels;
  // An index outside the labels makes at throw; a negative one becomes a huge unsigned value and
  // throws as well. The labels exist only after a build.
  return labels.at(static_cast<std::size_t>(index));
}

void HalcyTabBar::buildRows(const HalcyThemeContext& context) {
  const HalcyTabBarGeometry& geometry = _model.geometry();
  const double margin = HalcyTabBarMetrics::kMargin;
  const QSizeF content(std::max(geometry.barWidth - 2 * margin, 0.0), HalcyTabBarMetrics::kHeight);
  const int count = _items.size();
  for (bool accent : {false, true}) {
    QQuickItem* row = accent ? _accentRow : _plainRow;
    HalcyTabRowCut* cut = accent ? _accentCut : _plainCut;
    auto& labels = accent ? _accentLabels : _plainLabels;
    row->setPosition({margin, 0});
    row->setSize(count > 0 ? content : QSizeF());
    cut->setPosition({margin, 0});
    cut->setSize(row->size());
    cut->setVisible(count > 0);
    // Surplus labels go from the end and the others are reused, so their built glyphs survive a
    // rebuild.
    while (static_cast<int>(labels.size()) > count) {
      delete labels.back();
      labels.pop_back();
    }
    while (static_cast<int>(labels.size()) < count) labels.push_back(new HalcyTabLabel(row));

    const HalcyTextStyle style = HalcyTypography::resolve(
        accent ? _appearance->selectedLabelStyle : _appearance->labelStyle, &context);
    const QColor colour = accent ? _appearance->accentColor : _appearance->labelColor;
    const QFont font = halcyFontOf(style, _textScale);
    for (int i = 0; i < count; ++i) {
      // With four mirrored tabs, tab 0 takes place 3; at a slot width of 80 it starts at 240. The
      // label's list index stays 0, so lookups by index are unaffected.
      const int place = _model.mirrored() ? count - 1 - i : i;
      HalcyTabLabel* label = labels[static_cast<std::size_t>(i)];
      label->setPosition({place * geometry.slotWidth, 0});
      label->setSize({geometry.slotWidth, HalcyTabBarMetrics::kHeight});
      label->setLook(_items.items()[static_cast<std::size_t>(i)], accent, colour, font,
                     style.color.value_or(colour));
    }
  }
  followLens();
}

void HalcyTabBar::followLens() {
  const HalcyLensMotion* lens = _model.lens();
  if (!lens || _items.empty()) return;
  const HalcyRoundedRect cut =
      HalcyTabBarMetrics::lensCut(*lens, _plainRow->size(), _model.mirrored());
  // Both cuts get the same outline, so the plain labels end exactly where the accent ones begin.
  _plainCut->setLens(cut);
  _accentCut->setLens(cut);
  const HalcyFlexValues chrome = lens->chrome();
  const bool apart =
      HalcyTabBarMetrics::rowsApart(chrome, halcyGlassKeepsContentLive(_painter), lens->lift());
  // The larger axis counts, and at least 1: 1.05 by 0.98 gives 1.05, while 0.97 by 0.96 gives 1.
  const double scale = std::max({chrome.scaleX, chrome.scaleY, 1.0});
  _plainCut->setApart(apart, scale);
  _accentCut->setApart(apart, scale);
}

void HalcyTabBar::updateSemantics() {
  // One accessibility node per tab, over its slot, announcing its label, value and selection.
  const int count = _items.size();
  while (static_cast<int>(_tabNodes.size()) > count) {
    delete _tabNodes.back();
    _tabNodes.pop_back();
  }
  while (static_cast<int>(_tabNodes.size()) < count) {
    auto* node = new QQuickItem(_body);
    node->setAcceptedMouseButtons(Qt::NoButton);
    _tabNodes.push_back(node);
  }
  const int shown = lensIndex();
  for (int i = 0; i < count; ++i) {
    QQuickItem* node = _tabNodes[static_cast<std::size_t>(i)];
    const QPointF centre = tabCenter(i);
    const double slot = _model.geometry().slotWidth;
    node->setPosition({centre.x() - slot / 2, 0});
    node->setSize({slot, HalcyTabBarMetrics::kHeight});
    node->setObjectName(QStringLiteral("tab%1").arg(i));
    QQuickAccessibleAttached* accessible = halcyAccessibleOf(node);
    if (!accessible) continue;
    accessible->setRole(QAccessible::PageTab);
    accessible->setName(_items.items()[static_cast<std::size_t>(i)]->label());
    accessible->setDescription(_items.items()[static_cast<std::size_t>(i)]->accessibilityValue());
    static_cast<QObject*>(accessible)->setProperty("selectable", true);
    static_cast<QObject*>(accessible)->setProperty("selected", i == shown);
    // This method runs again on each build and lens change; without the disconnect, every run
    // would add a connection and one press would choose the tab several times.
    disconnect(accessible, &QQuickAccessibleAttached::pressAction, this, nullptr);
    connect(accessible, &QQuickAccessibleAttached::pressAction, this,
            [this, i] { _model.choose(i); });
  }
}

}  // namespace halcy
