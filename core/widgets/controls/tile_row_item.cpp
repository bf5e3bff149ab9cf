/*
 * Lays out and paints a list row: a leading part, a title with an optional value, a subtitle and a
 * trailing part, where four slots can hold QML views in place of painted content. Changes that
 * affect measures go through relayoutLater; relayout then sizes and places the parts and keeps the
 * results in members, from which paint draws. A change of colour alone asks for a repaint. Whether
 * the row acts depends on both its enabled flag and its action, and announce tells assistive
 * technology about changes to the name, description or state.
 */
#include "core/widgets/controls/tile_row_item.h"

#include "core/app/theme/app_theme_context.h"
#include "core/widgets/controls/anchor_place.h"
#include "core/widgets/controls/icon_font.h"
#include "core/widgets/controls/tappable_row_access.h"
#include "core/widgets/images/round_slot_image.h"
#include "core/widgets/people/person_display.h"

#include <QtQml/private/qqmldata_p.h>
#include <QtQuick/private/qquickitem_p.h>

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QQmlEngine>
#include <QScopedValueRollback>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace lyrette {

namespace {

constexpr double kGlyphSize = 20;

// A row as assistive technology reads it: a button while it acts, else a list item, selectable,
// read as checked while selected when it is one choice among a few.
class TileRowAccess final : public TappableRowAccess {
 public:
  explicit TileRowAccess(TileRowItem* row) : TappableRowAccess(row) {}

  QAccessible::Role role() const override { return tile()->accessibleRole(); }

  QString text(QAccessible::Text kind) const override {
    switch (kind) {
      case QAccessible::Name:
        return tile()->accessibleName();
      case QAccessible::Description:
        return tile()->accessibleDescription();
      default:
        return QAccessibleQuickItem::text(kind);
    }
  }

  QAccessible::State state() const override {
    QAccessible::State state = TappableRowAccess::state();
    // A row that merely lacks an action is not disabled: it reads as an enabled list item.
    state.disabled = state.disabled || !tile()->rowEnabled();
    state.selectable = true;
    state.selected = tile()->selected();
    state.checkable = tile()->checkable();
    // Guarded by checkable, so that a row which is only selected does not read as checked.
    state.checked = tile()->checkable() && tile()->accessibleChecked();
    return state;
  }

 private:
  const TileRowItem* tile() const { return static_cast<const TileRowItem*>(item()); }
};

}  // namespace

TileRowItem::TileRowItem(QQuickItem* parent)
    : TappableRowItem(parent), _theme(new AppThemeContext(this)) {
  setAntialiasing(true);
  // A ground and a few texts: cheaper drawn at each frame than kept as a picture per row.
  setPaintsInPlace(true);
  // Views inside the row (a button) take the focus within it, as in any focus scope.
  setFlag(ItemIsFocusScope);
  // Inside the row's rounded ground, clear of the rows beside it.
  setRingPlace(5, _metrics.radius - 5);
  connect(_theme, &AppThemeContext::changed, this, &TileRowItem::relayoutLater);
  installRowAccess<TileRowItem, TileRowAccess>();
  QQuickItemPrivate::get(this)->isAccessible = true;
}

TileRowItem::~TileRowItem() {
  // The views inside still report their visibility while the base item unparents them, after
  // this row's own members are gone.
  for (const Slot* slot : {&_leading, &_titleView, &_subtitleView, &_trailing}) {
    if (slot->item) disconnect(slot->item, nullptr, this, nullptr);
  }
}

void TileRowItem::setTitle(const QString& title) {
  if (title == _title) return;
  _title = title;
  Q_EMIT titleChanged();
  relayoutLater();
  // The title is read as the name only while no name is given; with one, what is read has not
  // changed.
  if (_accessibleName.isNull()) announce(QAccessible::NameChanged);
}

// The style is not compared with the old one, so each assignment signals and lays out again. If
// the font and the room come out the same, wrappedAgain still keeps the shaped lines.
void TileRowItem::setTitleStyle(const QVariant& style) {
  _titleStyle = style;
  Q_EMIT titleStyleChanged();
  relayoutLater();
}

void TileRowItem::setSubtitle(const QString& subtitle) {
  if (subtitle == _subtitle) return;
  _subtitle = subtitle;
  Q_EMIT subtitleChanged();
  relayoutLater();
  // The default description is built from the value and the subtitle, so a change to either
  // matters only while no description was given.
  if (_accessibleDescription.isNull()) announce(QAccessible::DescriptionChanged);
}

void TileRowItem::setSubtitleStyle(const QVariant& style) {
  _subtitleStyle = style;
  Q_EMIT subtitleStyleChanged();
  relayoutLater();
}

void TileRowItem::setValueText(const QString& value) {
  if (value == _value) return;
  _value = value;
  Q_EMIT valueTextChanged();
  relayoutLater();
  if (_accessibleDescription.isNull()) announce(QAccessible::DescriptionChanged);
}

// Kept apart from the value's text: this flag, not an empty text, decides whether relayout takes
// the branch with a value and whether the default description includes it.
void TileRowItem::setHasValue(bool has) {
  if (has == _hasValue) return;
  _hasValue = has;
  Q_EMIT hasValueChanged();
  relayoutLater();
}

void TileRowItem::setLeadingGlyph(const QString& name) {
  if (name == _leadingGlyph) return;
  _leadingGlyph = name;
  Q_EMIT leadingGlyphChanged();
  relayoutLater();
}

void TileRowItem::setTrailingGlyph(const QString& name) {
  if (name == _trailingGlyph) return;
  _trailingGlyph = name;
  Q_EMIT trailingGlyphChanged();
  relayoutLater();
}

void TileRowItem::setTrailingGlyphColor(const QColor& color) {
  if (color == _trailingGlyphColor) return;
  _trailingGlyphColor = color;
  Q_EMIT trailingGlyphColorChanged();
  // The colour changes no measure, so the layout stays valid.
  update();
}

void TileRowItem::setTrailingText(const QString& text) {
  if (text == _trailingText) return;
  _trailingText = text;
  Q_EMIT trailingTextChanged();
  relayoutLater();
}

// The gap counts only between a trailing text and the glyph or view after it; relayout leaves it
// out when either is absent.
void TileRowItem::setTrailingGap(double gap) {
  if (gap == _trailingGap) return;
  _trailingGap = gap;
  Q_EMIT trailingTextChanged();
  relayoutLater();
}

// Sets the glyph without a signal or a layout of its own. The dirty flag makes the next polish,
// paint or read of the shown value lay the row out with it.
void TileRowItem::startWithTrailingGlyph(const QString& name) {
  _trailingGlyph = name;
  _dirty = true;
}

void TileRowItem::setTrailingMuted(bool muted) {
  _trailingMuted = muted;
  update();
}

void TileRowItem::setTrailingGlyphSize(double size) {
  if (size == _trailingGlyphSize) return;
  _trailingGlyphSize = size;
  Q_EMIT trailingGlyphChanged();
  relayoutLater();
}

void TileRowItem::setLeading(QQmlComponent* component) {
  setSlot(_leading, component, &TileRowItem::leadingChanged);
}
void TileRowItem::setTrailing(QQmlComponent* component) {
  setSlot(_trailing, component, &TileRowItem::trailingChanged);
}
void TileRowItem::setTitleView(QQmlComponent* component) {
  setSlot(_titleView, component, &TileRowItem::titleViewChanged);
}
void TileRowItem::setSubtitleView(QQmlComponent* component) {
  setSlot(_subtitleView, component, &TileRowItem::subtitleViewChanged);
}

// Serves all four slot setters. The old view leaves the row at once but is deleted through the
// event loop, so code of its own that is still running can finish. Before completion only the
// component is noted, and componentComplete makes the view. The signal is passed as a member
// pointer, since each slot notifies through its own property.
void TileRowItem::setSlot(Slot& slot, QQmlComponent* component, void (TileRowItem::*changed)()) {
  if (component == slot.component) return;
  slot.component = component;
  if (slot.item) {
    slot.item->setParentItem(nullptr);
    slot.item->deleteLater();
    slot.item = nullptr;
  }
  if (isComponentComplete()) makeView(slot);
  Q_EMIT(this->*changed)();
  relayoutLater();
}

// Does nothing for a slot without a component or with a view already made, so it can be called
// repeatedly. The context is the one the component was declared in, else this row's, else the
// engine's root. Without a context, or when the component makes something other than an item, the
// slot keeps no view.
void TileRowItem::makeView(Slot& slot) {
  if (!slot.component || slot.item) return;
  QQmlContext* context = slot.component->creationContext();
  if (!context) context = qmlContext(this);
  if (!context && slot.component->engine()) context = slot.component->engine()->rootContext();
  if (!context) return;
  QObject* made = slot.component->beginCreate(context);
  auto* item = qobject_cast<QQuickItem*>(made);
  if (!item) {
    if (made) {
      // A creation that was begun has to be completed even though the object is then thrown away.
      slot.component->completeCreate();
      delete made;
    }
    return;
  }
  // The parents are set between beginCreate and completeCreate, so that the view's bindings on its
  // parent find this row when they are evaluated. The QObject parent makes the row the owner, the
  // item parent puts the view on screen.
  item->setParent(this);
  item->setParentItem(this);
  slot.component->completeCreate();
  slot.item = item;
  // Connected only after completion, so the view's first sizing does not cause a layout for each
  // change. Later changes of its size or visibility do, since they alter the room left for the
  // texts.
  for (auto signal :
       {&QQuickItem::implicitWidthChanged, &QQuickItem::implicitHeightChanged,
        &QQuickItem::widthChanged, &QQuickItem::heightChanged, &QQuickItem::visibleChanged}) {
    connect(item, signal, this, &TileRowItem::relayoutLater);
  }
}

void TileRowItem::setSelected(bool selected) {
  if (selected == _selected) return;
  _selected = selected;
  Q_EMIT selectedChanged();
  update();
  announce(QAccessible::StateChanged);
}

void TileRowItem::setAction(const QJSValue& action) {
  setScriptAction(action);
  Q_EMIT actionChanged();
  followActive();
}

void TileRowItem::setRowEnabled(bool enabled) {
  if (enabled == _enabled) return;
  _enabled = enabled;
  Q_EMIT rowEnabledChanged();
  followActive();
}

// Called when the action or the enabled flag changes. A disabled row with a function stays
// inactive, and enabling it makes it active without the action being set again. The accessible
// role depends on this too, so a real change is announced, while one function replacing another is
// not.
void TileRowItem::followActive() {
  const bool was = active();
  setActive(_enabled && scriptAction().isCallable());
  if (active() != was) announce(QAccessible::StateChanged);
}

void TileRowItem::accessiblePressAction() {
  pressByAssistant();
}

QString TileRowItem::accessibleName() const {
  return _accessibleName.isNull() ? _title : _accessibleName;
}

void TileRowItem::setAccessibleName(const QString& name) {
  // Null stands for the title and empty for a name that is empty. Since == holds between them, a
  // change from one to the other would be dropped without the second test.
  if (name == _accessibleName && name.isNull() == _accessibleName.isNull()) return;
  _accessibleName = name;
  Q_EMIT accessibleChanged();
  announce(QAccessible::NameChanged);
}

QString TileRowItem::accessibleDescription() const {
  return _accessibleDescription.isNull() ? defaultAccessibleDescription() : _accessibleDescription;
}

void TileRowItem::setAccessibleDescription(const QString& description) {
  if (description == _accessibleDescription &&
      description.isNull() == _accessibleDescription.isNull())
    return;
  _accessibleDescription = description;
  Q_EMIT accessibleChanged();
  announce(QAccessible::DescriptionChanged);
}

void TileRowItem::setCheckable(bool checkable) {
  if (checkable == _checkable) return;
  _checkable = checkable;
  Q_EMIT accessibleChanged();
  announce(QAccessible::StateChanged);
}

// Holds three states: undefined or null is stored as an invalid variant, which leaves the checked
// state to the selection, and anything else becomes on or off. Converting before the comparison
// means that 1 after true changes nothing and sends no signal.
void TileRowItem::setSwitchedOn(const QVariant& on) {
  const QVariant value = on.isValid() && !on.isNull() ? QVariant(on.toBool()) : QVariant();
  if (value == _switchedOn) return;
  _switchedOn = value;
  Q_EMIT accessibleChanged();
  announce(QAccessible::StateChanged);
}

// Silent until the component is complete, so the initial property values are not read out as
// changes, and while no assistive technology is listening.
void TileRowItem::announce(QAccessible::Event event) {
  if (!isComponentComplete() || !QAccessible::isActive()) return;
  if (event == QAccessible::StateChanged) {
    QAccessible::State changed;
    // These flags say which states may have changed, not what they are now; the listener reads the
    // values from TileRowAccess::state.
    changed.selected = changed.checked = changed.focusable = changed.disabled = true;
    QAccessibleStateChangeEvent tell(this, changed);
    QAccessible::updateAccessibility(&tell);
    return;
  }
  QAccessibleEvent tell(this, event);
  QAccessible::updateAccessibility(&tell);
}

void TileRowItem::setAvatarName(const QString& name) {
  if (name == _avatarName) return;
  _avatarName = name;
  // Dropped so that paintAvatar shapes the initial of the new name when it next needs one.
  _avatarInitial = {};
  Q_EMIT avatarChanged();
  relayoutLater();
}

void TileRowItem::setAvatarUrl(const QString& url) {
  if (url == _avatarUrl) return;
  _avatarUrl = url;
  Q_EMIT avatarChanged();
  loadAvatar();
}

void TileRowItem::setAvatarSize(int size) {
  if (size == _avatarSize) return;
  _avatarSize = size;
  // The initial's font size is derived from the avatar's size, so the shaped one no longer fits.
  _avatarInitial = {};
  Q_EMIT avatarChanged();
  loadAvatar();
  relayoutLater();
}

void TileRowItem::loadAvatar() {
  // Waits until the address and the size are both set; componentComplete then loads once.
  if (!isComponentComplete()) return;
  // The initial holds the place until the picture comes, and stays when it fails.
  _avatarPicture.set(_avatarUrl, _avatarSize);
  _avatarPicture.reload();
}

void TileRowItem::setDivided(bool divided) {
  if (divided == _divided) return;
  _divided = divided;
  Q_EMIT dividedChanged();
  relayoutLater();
}

void TileRowItem::setGroundEnds(int ends) {
  if (ends == _groundEnds) return;
  _groundEnds = ends;
  Q_EMIT groundEndsChanged();
  update();
}

// Lays out first when something changed, so that the answer fits the present value and width and
// not those of the last layout.
QString TileRowItem::shownValue() {
  if (_dirty) relayout();
  return _valueShown;
}

bool TileRowItem::valueStacked() {
  if (_dirty) relayout();
  return _valueStacked;
}

void TileRowItem::componentComplete() {
  HalcyShownPaintedItem::componentComplete();
  // The views come before the first layout, which has to measure them.
  for (Slot* slot : {&_leading, &_titleView, &_subtitleView, &_trailing}) makeView(*slot);
  loadAvatar();
  relayoutLater();
}

void TileRowItem::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  TappableRowItem::geometryChange(newGeometry, oldGeometry);
  // A move alone leaves the layout valid, because the parts are placed relative to the row.
  if (newGeometry.size() != oldGeometry.size()) relayoutLater();
}

void TileRowItem::itemChange(ItemChange change, const ItemChangeData& data) {
  TappableRowItem::itemChange(change, data);
  // A mirrored layout comes with the parent. A row taken out of its tree (the tree may be going
  // away, the application with it) lays out once it is placed again.
  if (change == ItemParentHasChanged) {
    if (data.item)
      relayoutLater();
    else
      _dirty = true;
  }
  // A new screen density is a new slot in pixels.
  if (change == ItemDevicePixelRatioHasChanged || change == ItemSceneChange) loadAvatar();
}

// A completed row is normally measured before this returns, whatever the name says. During a
// layout, though, setting a view's width can signal back here; polish then puts off a second pass,
// since running relayout inside itself would overwrite members that are half filled.
void TileRowItem::relayoutLater() {
  _dirty = true;
  if (!isComponentComplete()) return;
  // Going with its page (a loader hides what it drops on its way out): its views' bindings
  // would read ids of a page that is gone.
  if (QQmlData::wasDeleted(this)) return;
  // Measured at once, as a text measures itself: the blocks around a row take its height when
  // it is made, not a frame later (a block growing from nothing would animate).
  if (_laying)
    polish();
  else
    relayout();
}

void TileRowItem::updatePolish() {
  HalcyShownPaintedItem::updatePolish();
  // A paint or a read of the shown value may have done the layout since polish was asked for; the
  // flag is then clear and nothing is repeated.
  if (_dirty) relayout();
}

// Takes only a variant that holds exactly an AppTextStyle; an unset one or another type gives the
// fallback and is not converted.
AppTextStyle TileRowItem::styleOr(const QVariant& given, const AppTextStyle& fallback) const {
  if (given.metaType() == QMetaType::fromType<AppTextStyle>()) return given.value<AppTextStyle>();
  return fallback;
}

// Negative room counts as none. An empty text still gets the height of its font, so a row keeps
// its height while the title is empty, but nothing is shaped: the layout stays null, and code that
// reads its lines has to check for that.
TileRowItem::Laid TileRowItem::wrapped(const QString& text, const QFont& font, double width) {
  Laid laid;
  laid.width = std::max(0.0, width);
  if (text.isEmpty()) {
    laid.height = QFontMetricsF(font).height();
    return laid;
  }
  laid.shaped = shapeText(text, font, wrapping(text, laid.width));
  laid.height = laid.shaped.height;
  return laid;
}

TextShaping TileRowItem::wrapping(const QString& text, double width) {
  // Aligned as a text is by default: to the start of its own writing direction.
  return {.wrap = QTextOption::WrapAtWordBoundaryOrAnywhere,
          .width = width,
          .direction = text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight,
          .leading = true};
}

TileRowItem::Laid TileRowItem::wrappedAgain(const Laid& previous, const QString& text,
                                            const QFont& font, double width) {
  // A row is measured again when its height or place changes: the same text in the same room
  // keeps its shaped lines.
  if (previous.shaped.layout &&
      previous.shaped.sameAs(text, font, wrapping(text, std::max(0.0, width)))) {
    Laid kept = previous;
    // The kept copy still carries its place from the last pass. relayout adds the block's position
    // to the title's, so without this reset the text would move further with each layout.
    kept.at = QPointF();
    return kept;
  }
  return wrapped(text, font, width);
}

// Cuts the text before shaping it, then shapes it in practically endless room so that the cut text
// cannot wrap. The width reported is the given room, not that of the text, which is what the
// placing of lines and neighbours relies on.
TileRowItem::Laid TileRowItem::elided(const QString& text, const QFont& font, double width) {
  const QFontMetricsF metrics(font);
  const QString shown =
      naturalWidth(text, font) <= width ? text : metrics.elidedText(text, Qt::ElideRight, width);
  Laid laid = wrapped(shown, font, 1e6);
  laid.width = std::max(0.0, width);
  if (laid.shaped.layout && text.isRightToLeft()) {
    // One line at its room's end.
    QTextLine line = laid.shaped.layout->lineAt(0);
    line.setPosition(QPointF(laid.width - line.naturalTextWidth(), 0));
  }
  return laid;
}

double TileRowItem::naturalWidth(const QString& text, const QFont& font) {
  return shapeText(text, font, kOneLine).widest;
}

// Measures the leading and trailing parts, gives the width left over to the title and subtitle,
// derives the implicit height, and only then places everything, as each part is centred on the
// tallest. Texts of the last pass are moved out of their members before being replaced, so that
// wrappedAgain can reuse their lines and a text that is gone leaves nothing behind.
void TileRowItem::relayout() {
  // Cleared at the start, so that a change reported while views are being sized marks the row
  // again and is not lost at the end.
  _dirty = false;
  const QScopedValueRollback laying(_laying, true);
  const AppTextTheme plain = _theme->textTheme();
  const AppTextTheme muted = _theme->textMuted();
  const AppTextStyle titleStyle = styleOr(_titleStyle, plain.bodyLarge);
  const AppTextStyle subtitleStyle = styleOr(_subtitleStyle, subtitleTextStyle());
  const AppTextStyle valueStyle = muted.bodyMedium;
  const AppTextStyle trailingStyle = trailingTextStyle();
  const double kInset = _metrics.inset;
  const double kSpacing = _metrics.spacing;
  _mirrored = QQuickItemPrivate::get(this)->effectiveLayoutMirror;
  // A row made before its group gives it a width takes its height from its fonts' lines: shaped
  // into no room, each letter would take a line of its own, and shaped on one line, it would be
  // shaped again a moment later.
  const bool provisional = width() <= 0;
  // Gives a height without shaping anything, so such a row has no text to draw yet. Once a width
  // arrives, geometryChange brings the real layout.
  const auto oneLine = [](const QString& text, const QFont& font) {
    const QFontMetricsF metrics(font);
    Laid laid;
    laid.width = 1e6;
    // As a shaped line is high, its leading included.
    laid.height =
        text.isEmpty()
            ? metrics.height()
            : std::ceil(metrics.ascent() + metrics.descent() + std::max(0.0, metrics.leading()));
    return laid;
  };
  const auto wrap = [&](const Laid& before, const QString& text, const QFont& font, double room) {
    return provisional ? oneLine(text, font) : wrappedAgain(before, text, font, room);
  };
  const auto cut = [&](const QString& text, const QFont& font, double room) {
    return provisional ? oneLine(text, font) : elided(text, font, room);
  };

  // A width of -1 marks a part as absent, so that it takes neither room nor spacing. A component
  // wins over a glyph in the same place, and its view counts as absent while it is hidden or was
  // not made.
  const auto sizeOf = [](const Slot& slot, const QString& glyph, double size) {
    if (slot.component)
      return slot.item && slot.item->isVisible() ? slot.item->size() : QSizeF(-1, -1);
    return glyph.isEmpty() ? QSizeF(-1, -1) : QSizeF(size, size);
  };
  const QSizeF lead = _leading.component ? sizeOf(_leading, QString(), 0) : leadingPaintedSize();
  // The trailing text and the glyph (or the view in its place), side by side and each centred
  // on the row.
  const QSizeF trailPart = sizeOf(_trailing, _trailingGlyph, _trailingGlyphSize);
  QSizeF trail = trailPart;
  const Laid trailingBefore = std::exchange(_trailingLaid, {});
  if (!_trailingText.isEmpty()) {
    _trailingLaid = wrap(trailingBefore, _trailingText, trailingStyle.font(), 1e6);
    // The text was shaped in room of 1e6, so its width is replaced by that of its line; otherwise
    // it would leave nothing for the title.
    _trailingLaid.width = provisional
                              ? QFontMetricsF(trailingStyle.font()).horizontalAdvance(_trailingText)
                              : _trailingLaid.shaped.layout->lineAt(0).naturalTextWidth();
    _trailingLaid.color = trailingStyle.color;
    const bool glyph = trail.width() >= 0;
    // A text 40 wide with a gap of 6 and a glyph of 20 makes a trailing part 66 wide; without the
    // glyph the gap goes too, and it is 40.
    trail = QSizeF(_trailingLaid.width + (glyph ? _trailingGap + trail.width() : 0),
                   std::max(_trailingLaid.height, glyph ? trail.height() : 0.0));
  }
  const bool hasLead = lead.width() >= 0;
  const bool hasTrail = trail.width() >= 0;
  const double w = width();
  // In a row 300 wide with an inset of 12, a spacing of 12, a leading part of 20 and no trailing
  // one, 300 - 24 - 32 = 244 is left. A row too narrow for its parts leaves 0, not a negative
  // room.
  const double room = std::max(0.0, w - 2 * kInset - (hasLead ? lead.width() + kSpacing : 0) -
                                        (hasTrail ? trail.width() + kSpacing : 0));
  // Without a width the texts count as having endless room, so a value is not stacked below its
  // title only because the row has no size yet.
  const double textsWidth = provisional ? 1e6 : room;

  // The title block: a view, the title with its value, or the title alone.
  double titleHeight = 0;
  const Laid titleBefore = std::exchange(_titleText, {});
  _valueLaid = {};
  _valueShown.clear();
  _valueStacked = false;
  if (_titleView.item) {
    // The width goes in before the height is read, since a view that wraps its text finds its
    // height from its width.
    _titleView.item->setWidth(room);
    titleHeight = _titleView.item->height();
  } else if (_hasValue) {
    const double titleWidth = provisional ? 0 : naturalWidth(_title, titleStyle.font());
    // Measured as a text's advance, as the value's room always was.
    const double valueWidth = std::ceil(QFontMetricsF(valueStyle.font()).horizontalAdvance(_value));
    // In a room of 200 with a spacing of 12, a title of 120 and a value of 60 need 192 and share a
    // line. A value of 80 would need 212, so it goes below the title, where both may use the full
    // room.
    const bool stacked = titleWidth + kSpacing + valueWidth > textsWidth;
    _valueStacked = stacked;
    if (stacked) {
      _titleText = wrap(titleBefore, _title, titleStyle.font(), textsWidth);
      _valueLaid = cut(_value, valueStyle.font(), std::min(valueWidth, textsWidth));
      _valueLaid.at = QPointF(0, _titleText.height + 4);
      titleHeight = _titleText.height + 4 + _valueLaid.height;
    } else {
      _titleText = wrap(titleBefore, _title, titleStyle.font(), std::min(titleWidth, textsWidth));
      const double room = std::min(valueWidth, textsWidth - _titleText.width - kSpacing);
      _valueLaid = cut(_value, valueStyle.font(), room);
      titleHeight = std::max(_titleText.height, _valueLaid.height);
      // Title and value are each centred on the taller of the two. These places are still relative
      // to the texts' block.
      _titleText.at = QPointF(0, centredIn(titleHeight, _titleText.height));
      _valueLaid.at =
          QPointF(textsWidth - _valueLaid.width, centredIn(titleHeight, _valueLaid.height));
    }
    _valueLaid.color = valueStyle.color;
    // Holds the value as drawn, with its ellipsis if it was cut. It stays empty while the row has
    // no width, as nothing was shaped then.
    if (_valueLaid.shaped.layout && _valueLaid.height > 0) _valueShown = _valueLaid.shaped.text;
  } else {
    // With the oneLine metric a long title is cut and the row keeps its height; otherwise it wraps
    // and the row grows.
    _titleText = _metrics.oneLine ? cut(_title, titleStyle.font(), textsWidth)
                                  : wrap(titleBefore, _title, titleStyle.font(), textsWidth);
    titleHeight = _titleText.height;
  }
  _titleText.color = titleStyle.color;

  double subtitleHeight = 0;
  const bool hasSubtitle = _subtitleView.component || !_subtitle.isEmpty();
  const Laid subtitleBefore = std::exchange(_subtitleText, {});
  if (_subtitleView.item) {
    _subtitleView.item->setWidth(room);
    subtitleHeight = _subtitleView.item->height();
  } else if (!_subtitle.isEmpty()) {
    _subtitleText = _metrics.oneLine
                        ? cut(_subtitle, subtitleStyle.font(), textsWidth)
                        : wrap(subtitleBefore, _subtitle, subtitleStyle.font(), textsWidth);
    _subtitleText.color = subtitleStyle.color;
    subtitleHeight = _subtitleText.height;
  }
  // A title 24 high and a subtitle 20 high make a block of 46, with 2 between them.
  const double textsHeight = titleHeight + (hasSubtitle ? 2 + subtitleHeight : 0);
  const double rowHeight =
      std::max({hasLead ? lead.height() : 0.0, textsHeight, hasTrail ? trail.height() : 0.0});
  const double divider = _divided ? 1 : 0;
  // The metrics' own minimum replaces the one from the tap zone when it is above 0. With a tap
  // zone of 48 and no such minimum the floor is 56: content 30 high asks for 46 and gets 56,
  // content 46 high gets 62. The divider's 1 comes on top of either.
  setImplicitHeight(divider + std::max(_metrics.minimumHeight > 0 ? _metrics.minimumHeight
                                                                  : _theme->tapZone() + 8,
                                       rowHeight + 16));

  // A row in order (mirrored, from the end): leading, texts, trailing.
  const double rowTop = divider + centredIn(height() - divider, rowHeight);
  // Mirrors a span and not a point, so the part's own width is needed: in a row 300 wide, a part
  // 20 wide that starts at 12 lands at 300 - 12 - 20 = 268.
  const auto xOf = [&](double start, double span) { return _mirrored ? w - start - span : start; };
  const double leadX = kInset;
  const double textsX = kInset + (hasLead ? lead.width() + kSpacing : 0);
  // Counted from the room given to the texts, not from their drawn width, so the trailing part
  // keeps to the row's end beside a short title.
  const double trailX = textsX + textsWidth + kSpacing;
  const auto centreY = [&](double h) { return rowTop + centredIn(rowHeight, h); };
  // An absent part has a width of -1, which is raised to 0 to keep it out of the mirroring.
  const QPointF leadAt(xOf(leadX, std::max(0.0, lead.width())), centreY(lead.height()));
  const QPointF trailAt(xOf(trailX, std::max(0.0, trail.width())), centreY(trail.height()));
  if (_leading.item) _leading.item->setPosition(leadAt);
  _leadingGlyphAt = leadAt;
  _trailingGlyphAt = trailAt;
  if (_trailingLaid.shaped.layout) {
    // In a row's order: the text first, the glyph after it (mirrored, the other way round).
    const double glyphSpan = trailPart.width() < 0 ? 0 : _trailingGap + trailPart.width();
    const double textX = _mirrored ? trailAt.x() + glyphSpan : trailAt.x();
    _trailingLaid.at =
        QPointF(textX, trailAt.y() + centredIn(trail.height(), _trailingLaid.height));
    _trailingGlyphAt =
        QPointF(_mirrored ? trailAt.x() : trailAt.x() + _trailingLaid.width + _trailingGap,
                trailAt.y() + centredIn(trail.height(), trailPart.height()));
  }
  // Set after the trailing text has moved the glyph's place, since the view stands where the glyph
  // would.
  if (_trailing.item) _trailing.item->setPosition(_trailingGlyphAt);

  const QPointF textsAt(xOf(textsX, textsWidth), centreY(textsHeight));
  if (_titleView.item) _titleView.item->setPosition(textsAt);
  // Title and value already hold their offsets within the block, so the block's position is added
  // to them. The subtitle has no such offset and is simply assigned its place below.
  _titleText.at += textsAt;
  _valueLaid.at += textsAt;
  const QPointF subtitleAt = textsAt + QPointF(0, titleHeight + 2);
  if (_subtitleView.item) _subtitleView.item->setPosition(subtitleAt);
  _subtitleText.at = subtitleAt;
  Q_EMIT laidOut();
  update();
}

void TileRowItem::paintText(QPainter* painter, const Laid& text) const {
  text.shaped.draw(*painter, text.color, text.at);
}

void TileRowItem::paintGlyph(QPainter* painter, const QString& name, double size,
                             const QColor& color, QPointF at) const {
  if (name.isEmpty()) return;
  // A glyph's ligature, shaped once for all rows, centred in its square.
  const ShapedText glyph = ShapedTextCache::shared().shaped(
      name, iconFont(size), {.width = size, .maxLines = 1, .alignment = Qt::AlignHCenter});
  glyph.draw(*painter, color, at + QPointF(0, (size - glyph.height) / 2));
}

bool TileRowItem::showsAvatar() const {
  return !_avatarName.isEmpty() || !_avatarUrl.isEmpty();
}

void TileRowItem::paintAvatar(QPainter* painter, QPointF at) const {
  // As the kit's avatar draws it: the disc, the initial on it, the picture over both once it
  // came.
  const AppColorScheme colors = _theme->colors();
  const QRectF disc(at, QSizeF(_avatarSize, _avatarSize));
  painter->setPen(Qt::NoPen);
  painter->setBrush(colors.surfaceContainerHighestColor());
  painter->drawEllipse(disc);
  // The picture covers the initial completely, so the initial is neither shaped nor drawn once
  // there is one.
  if (!_avatarPicture.picture().isNull()) {
    paintRoundPicture(painter, _avatarPicture.picture(), disc, _avatarSize / 2.0);
    return;
  }
  // Shaped when first needed and kept for later paints; the setters of the name and the size clear
  // it.
  if (!_avatarInitial.layout) {
    QFont font = _theme->textTheme().titleMedium.font();
    font.setWeight(QFont::DemiBold);
    // An avatar of 40 gives int(14.4), so 14 pixels. The floor of 1 is there because Qt refuses a
    // pixel size of 0.
    font.setPixelSize(std::max(1, int(_avatarSize * 0.36)));
    _avatarInitial = shapeText(PersonDisplay::initialOf(_avatarName), font, kOneLine);
  }
  _avatarInitial.draw(*painter, colors.onSurfaceVariantColor(),
                      disc.topLeft() + QPointF(centredIn(_avatarSize, _avatarInitial.widest),
                                               centredIn(_avatarSize, _avatarInitial.height)));
}

// A negative value means no ground. Otherwise bit 1 rounds the top and bit 2 the bottom, so 3
// rounds both. With 1 alone the path runs 16 past the bottom edge, where the clip cuts its lower
// corners away and leaves a straight end.
void TileRowItem::paintGround(QPainter* painter, const QColor& color) const {
  if (_groundEnds < 0) return;
  // The group's box, cut so that only its first and last rows round off.
  constexpr double kRadius = 16;
  const QRectF box = boundingRect();
  QPainterPath path;
  path.addRoundedRect(
      box.adjusted(0, _groundEnds & 1 ? 0 : -kRadius, 0, _groundEnds & 2 ? 0 : kRadius), kRadius,
      kRadius);
  painter->save();
  painter->setClipRect(box);
  painter->fillPath(path, color);
  painter->restore();
}

// Prefers the avatar to the glyph, as paintLeading does. The two have to choose alike, or the part
// would be painted in room measured for the other.
QSizeF TileRowItem::leadingPaintedSize() const {
  if (showsAvatar()) return QSizeF(_avatarSize, _avatarSize);
  return _leadingGlyph.isEmpty() ? QSizeF(-1, -1) : QSizeF(kGlyphSize, kGlyphSize);
}

void TileRowItem::paintLeading(QPainter* painter, QPointF at) const {
  if (showsAvatar())
    paintAvatar(painter, at);
  else
    paintGlyph(painter, _leadingGlyph, kGlyphSize, _theme->colors().onSurface, at);
}

QColor TileRowItem::attentionGround() const {
  // The tile group's attention: the selection wash over the group's ground, the higher
  // container while hovered, pressed or focused (the plain ink would vanish on the group).
  const AppColorScheme colors = _theme->colors();
  // Tested before hover and press, and without asking whether the row is active, so a selected row
  // without an action shows its selection too.
  if (_selected) return _theme->selected(colors.surfaceContainerColor());
  if (active() && (pressed() || hovered() || focusShown())) return colors.surfaceContainerHigh;
  return Qt::transparent;
}

QColor TileRowItem::trailingGlyphInk() const {
  // An invalid colour counts as none given, and the muted flag then chooses between the two theme
  // colours.
  if (_trailingGlyphColor.isValid()) return _trailingGlyphColor;
  return _trailingMuted ? _theme->textMuted().bodyMedium.color : _theme->colors().onSurface;
}

AppTextStyle TileRowItem::subtitleTextStyle() const {
  return _theme->textMuted().bodyMedium;
}

// A value "On" with a subtitle "Daily" reads as "On, Daily", and without a subtitle as "On".
QString TileRowItem::defaultAccessibleDescription() const {
  if (!_hasValue) return _subtitle;
  return _subtitle.isEmpty() ? _value : _value + QStringLiteral(", ") + _subtitle;
}

AppTextStyle TileRowItem::trailingTextStyle() const {
  return _theme->textMuted().bodyMedium;
}

QAccessible::Role TileRowItem::accessibleRole() const {
  return active() ? QAccessible::Button : QAccessible::ListItem;
}

// A given on or off state wins over the selection, so a selected row that is switched off reads as
// unchecked.
bool TileRowItem::accessibleChecked() const {
  return _switchedOn.isValid() ? _switchedOn.toBool() : _selected;
}

void TileRowItem::setMetrics(const Metrics& metrics) {
  _metrics = metrics;
  // The ring lies 5 inside the ground, so its radius is 5 smaller to keep the two curves parallel:
  // a ground radius of 16 gives 11.
  setRingPlace(5, metrics.radius - 5);
  relayoutLater();
}

void TileRowItem::paint(QPainter* painter) {
  // Catches changes that only set the flag, so that nothing is drawn from places that are out of
  // date.
  if (_dirty) relayout();
  const AppColorScheme colors = _theme->colors();
  painter->setRenderHint(QPainter::Antialiasing);
  paintGround(painter, colors.surfaceContainerColor());
  // The divider takes the top unit of the row, and the highlight starts below it.
  const QRectF box = boundingRect().adjusted(0, _divided ? 1 : 0, 0, 0);
  if (_divided) painter->fillRect(QRectF(0, 0, width(), 1), colors.outlineVariant);
  const QColor ground = attentionGround();
  if (ground.alpha() > 0) {
    painter->setPen(Qt::NoPen);
    painter->setBrush(ground);
    painter->drawRoundedRect(box, _metrics.radius, _metrics.radius);
  }
  // The component decides here and not its view: a slot that was given one paints nothing in its
  // place, even while the view is hidden or was not made.
  if (!_leading.component) paintLeading(painter, _leadingGlyphAt);
  if (!_titleView.component) {
    paintText(painter, _titleText);
    paintText(painter, _valueLaid);
  }
  if (!_subtitleView.component) paintText(painter, _subtitleText);
  // Drawn whether or not a trailing view exists, since the text stands beside the view and is not
  // replaced by it.
  paintText(painter, _trailingLaid);
  if (!_trailing.component) {
    paintGlyph(painter, _trailingGlyph, _trailingGlyphSize, trailingGlyphInk(), _trailingGlyphAt);
  }
}

}  // namespace lyrette
