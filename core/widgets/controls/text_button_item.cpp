/*
 * Paints a labelled button and reports it to assistive technology without an attached QML object.
 * A new label, a theme change and completion lead to relayout, which shapes the text once and sets
 * the implicit size; paint then draws that kept text in the colours of the variant and the current
 * ink. Whether the button acts follows from its action, while taps and keys arrive through the
 * base class.
 */
#include "core/widgets/controls/text_button_item.h"

#include "core/app/theme/app_theme_context.h"
#include "core/widgets/controls/anchor_place.h"
#include "core/widgets/controls/tappable_row_access.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace lyrette {

namespace {

constexpr double kRadius = 8;
constexpr double kSidePadding = 16;

class TextButtonAccess final : public TappableRowAccess {
 public:
  explicit TextButtonAccess(TextButtonItem* button) : TappableRowAccess(button) {}

  QAccessible::Role role() const override { return QAccessible::Button; }

  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Name) return button()->accessibleName();
    return QAccessibleQuickItem::text(kind);
  }

  QAccessible::State state() const override {
    QAccessible::State state = TappableRowAccess::state();
    // The base looks only at the item's enabled flag; a button without a callable action has to
    // read as disabled too.
    state.disabled = state.disabled || !button()->active();
    return state;
  }

 private:
  const TextButtonItem* button() const { return static_cast<const TextButtonItem*>(item()); }
};

}  // namespace

TextButtonItem::TextButtonItem(QQuickItem* parent)
    : TappableRowItem(parent), _theme(new AppThemeContext(this)) {
  setAntialiasing(true);
  setPaintsInPlace(true);
  // The ring hugs the button's rounded ground, outside it.
  setRingPlace(0, kRadius);
  connect(_theme, &AppThemeContext::changed, this, &TextButtonItem::relayout);
  installRowAccess<TextButtonItem, TextButtonAccess>();
  // Puts the item into the accessibility tree, which Qt Quick otherwise does when QML attaches
  // Accessible to it.
  QQuickItemPrivate::get(this)->isAccessible = true;
}

void TextButtonItem::setLabel(const QString& label) {
  if (label == _label) return;
  _label = label;
  Q_EMIT labelChanged();
  relayout();
}

void TextButtonItem::setVariant(const QString& variant) {
  if (variant == _variant) return;
  _variant = variant;
  Q_EMIT variantChanged();
  update();
}

void TextButtonItem::setAction(const QJSValue& action) {
  setScriptAction(action);
  Q_EMIT actionChanged();
  // Null, undefined or any other value that is no function leaves the button dimmed and without
  // taps or keys.
  setActive(action.isCallable());
}

void TextButtonItem::setAccessibleName(const QString& name) {
  // A null name means the label is read, while an empty one is a name of its own. QString compares
  // the two as equal, so their nullness is compared as well.
  if (name == _accessibleName && name.isNull() == _accessibleName.isNull()) return;
  _accessibleName = name;
  Q_EMIT accessibleNameChanged();
  if (isComponentComplete() && QAccessible::isActive()) {
    QAccessibleEvent event(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
  }
}

void TextButtonItem::accessiblePressAction() {
  pressByAssistant();
}

void TextButtonItem::componentComplete() {
  TappableRowItem::componentComplete();
  relayout();
}

bool TextButtonItem::filled() const {
  return _variant == QLatin1String("primary") || _variant == QLatin1String("destructive");
}

void TextButtonItem::relayout() {
  // Setters may run before the component is complete; componentComplete does the first shaping.
  if (!isComponentComplete()) return;
  _shaped = shapeText(_label, _theme->textTheme().labelLarge.font(), kOneLine);
  // Rounded up so that the label is not short of a fraction: 50.3 wide gives 51 + 2 * 16 = 83.
  setImplicitWidth(std::ceil(_shaped.widest) + 2 * kSidePadding);
  // A tap zone of 48 gives a height of 40; a zone of 44 or less ends at the floor of 36.
  setImplicitHeight(std::max(36.0, _theme->tapZone() - 8));
  update();
}

void TextButtonItem::paint(QPainter* painter) {
  const AppColorScheme colors = _theme->colors();
  const AppInk ink = _theme->ink();
  const bool destructive = _variant == QLatin1String("destructive");
  const QColor onFill = destructive ? colors.onError : colors.onPrimary;
  const bool lit = active() && (hovered() || focusShown());
  const bool held = active() && pressed();
  painter->setRenderHint(QPainter::Antialiasing);
  // Dimmed without an action, as a disabled control reads.
  painter->setOpacity(active() ? 1 : 0.5);
  const QRectF box = boundingRect();
  if (filled()) {
    painter->setPen(Qt::NoPen);
    painter->setBrush(destructive ? colors.error : colors.primary);
    painter->drawRoundedRect(box, kRadius, kRadius);
  }
  // The highlight: the theme's ink on an outline or ghost button; on a filled one a light wash
  // of its content's colour, since the opaque ink would hide the fill.
  QColor highlight = Qt::transparent;
  if (filled() && (held || lit)) {
    highlight = onFill;
    // A press wins over hover and focus when both hold.
    highlight.setAlphaF(held ? 0.16 : 0.08);
  } else if (!filled()) {
    highlight = held ? ink.second : lit ? ink.first : QColor(Qt::transparent);
  }
  const bool outline = _variant == QLatin1String("outline");
  // The pen is 1 wide and centred on its path, so half a unit inward keeps the whole stroke inside
  // the box.
  const double edge = outline ? 0.5 : 0;
  painter->setPen(outline ? QPen(colors.outlineVariant, 1) : QPen(Qt::NoPen));
  painter->setBrush(highlight);
  if (outline || highlight.alpha() > 0)
    painter->drawRoundedRect(box.adjusted(edge, edge, -edge, -edge), kRadius, kRadius);
  const QColor text = filled() ? onFill : colors.onSurface;
  _shaped.draw(
      *painter, text,
      QPointF(centredIn(box.width(), _shaped.widest), centredIn(box.height(), _shaped.height)));
}

}  // namespace lyrette
