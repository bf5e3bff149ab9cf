#include "features/mail/views/mail_row_item.h"

#include "core/app/locale/locale_scope.h"
#include "core/app/theme/app_theme_context.h"
#include "core/widgets/controls/icon_font.h"
#include "core/widgets/controls/tappable_row_access.h"
#include "core/widgets/glyphs/glyph_drawing.h"
#include "core/widgets/glyphs/reaction_glyph.h"
#include "core/widgets/hero/hero_tag.h"
#include "core/widgets/scroll/scroll_metrics.h"
#include "features/mail/screen/conversation_hero.h"
#include "halcy/painting/shown_painted_item.h"

#include <QtQuick/private/qaccessiblequickitem_p.h>
#include <QtQuick/private/qquickitem_p.h>
#include <QtQuick/private/qquickitemview_p.h>
#include <QtQuick/private/qquicklistview_p.h>

#include <QAccessible>
#include <QCoreApplication>

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace lyrette {

namespace {

// The 7 px news dot with its 1 px border, over the avatar's corner: a child of its own, since
// the avatar is drawn over the row's own picture.
class NewsDot final : public halcy::HalcyShownPaintedItem {
 public:
  explicit NewsDot(QQuickItem* parent) : HalcyShownPaintedItem(parent) {
    setObjectName(QStringLiteral("newDot"));
    setAntialiasing(true);
    setZ(1);
  }

  void setColors(const QColor& fill, const QColor& border) {
    if (fill == _fill && border == _border) return;
    _fill = fill;
    _border = border;
    update();
  }

  void paint(QPainter* painter) override {
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(_border, 1));
    painter->setBrush(_fill);
    painter->drawEllipse(boundingRect().adjusted(0.5, 0.5, -0.5, -0.5));
  }

 private:
  QColor _fill;
  QColor _border;
};

// The badge's pill. An antialiased rounded rect is a path rasterized on every paint, so each
// size, colour and sub-pixel offset is drawn once into a picture and then blended in whole
// pixels: the same coverage, the same blend, so the same pixels as drawing it in place.
void drawPill(QPainter& painter, const QRectF& box, const QColor& fill) {
  const double radius = box.height() / 2;
  const QTransform transform = painter.transform();
  // What follows draws with the pen and brush as they were left here.
  painter.setPen(Qt::NoPen);
  painter.setBrush(fill);
  if (transform.type() > QTransform::TxScale ||
      painter.compositionMode() != QPainter::CompositionMode_SourceOver || painter.opacity() != 1 ||
      !painter.testRenderHint(QPainter::Antialiasing)) {
    painter.drawRoundedRect(box, radius, radius);
    return;
  }
  const QRectF device = transform.mapRect(box);
  const QPoint origin(int(std::floor(device.x())), int(std::floor(device.y())));
  const QPointF offset = device.topLeft() - QPointF(origin);
  struct Pill {
    QSizeF size;
    QPointF offset;
    double scaleX, scaleY;
    QRgb fill;
    QImage picture;
  };
  // Paints run on each window's render thread.
  thread_local std::vector<Pill> pills;
  const QRgb rgba = fill.rgba();
  auto kept = std::find_if(pills.begin(), pills.end(), [&](const Pill& each) {
    return each.size == box.size() && each.offset == offset && each.scaleX == transform.m11() &&
           each.scaleY == transform.m22() && each.fill == rgba;
  });
  if (kept == pills.end()) {
    if (pills.size() >= 16) pills.erase(pills.begin());
    QImage picture(int(std::ceil(device.right())) - origin.x() + 1,
                   int(std::ceil(device.bottom())) - origin.y() + 1,
                   QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter on(&picture);
    on.setRenderHint(QPainter::Antialiasing);
    on.setTransform(transform * QTransform::fromTranslate(-origin.x(), -origin.y()));
    on.setPen(Qt::NoPen);
    on.setBrush(fill);
    on.drawRoundedRect(box, radius, radius);
    on.end();
    pills.push_back(
        {box.size(), offset, transform.m11(), transform.m22(), rgba, std::move(picture)});
    kept = pills.end() - 1;
  }
  painter.setTransform(QTransform());
  painter.drawImage(origin, kept->picture);
  painter.setTransform(transform);
}

// A row as assistive technology reads it: a button named by the title, the news as its
// description, selectable and, while active, focusable.
class MailRowAccess final : public TappableRowAccess {
 public:
  explicit MailRowAccess(MailRowItem* row) : TappableRowAccess(row) {}

  QAccessible::Role role() const override { return QAccessible::Button; }

  QString text(QAccessible::Text kind) const override {
    switch (kind) {
      case QAccessible::Name:
        return mailRow()->title();
      case QAccessible::Description:
        return mailRow()->accessibleValue();
      default:
        return QAccessibleQuickItem::text(kind);
    }
  }

  QAccessible::State state() const override {
    QAccessible::State state = TappableRowAccess::state();
    state.invisible = state.invisible || mailRow()->pooled();
    state.offscreen = state.invisible;
    state.selectable = true;
    state.selected = mailRow()->selected();
    return state;
  }

 private:
  const MailRowItem* mailRow() const { return static_cast<const MailRowItem*>(item()); }
};

// The pin mark as assistive technology reads it: the pinned label, in the language above it.
class PinLabelAccess final : public QAccessibleQuickItem {
 public:
  using QAccessibleQuickItem::QAccessibleQuickItem;

  QAccessible::Role role() const override { return QAccessible::StaticText; }

  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Name) return LocaleScope::catalogOf(item()).mailRowPinnedLabel();
    return QAccessibleQuickItem::text(kind);
  }
};

void installMailRowAccess() {
  installRowAccess<MailRowItem, MailRowAccess>();
  installRowAccess<MailRowPinLabel, PinLabelAccess>();
}

}  // namespace

void MailRowItem::Ink::take(const AppTextStyle& style) {
  font = style.font();
  metrics = QFontMetricsF(font);
  color = style.color;
}

void MailRowItem::fit(ShapedText& shaped, const Ink& ink, double width) {
  if (width <= 0) {
    shaped = {};
    return;
  }
  if (shaped.advance <= width) return;
  shaped =
      shapeText(ink.metrics.elidedText(shaped.text, Qt::ElideRight, width), ink.font, kOneLine);
}

MailRowPinLabel::MailRowPinLabel(QQuickItem* parent) : QQuickItem(parent) {
  setObjectName(QStringLiteral("pinMark"));
  installMailRowAccess();
  QQuickItemPrivate::get(this)->isAccessible = true;
}

MailRowItem::MailRowItem(QQuickItem* parent)
    : TappableRowItem(parent), _theme(new AppThemeContext(this)) {
  installMailRowAccess();
  setAntialiasing(true);
  // A few shaped texts and a pill: painting them at each draw costs less than a picture
  // per row to clear, keep and blend.
  setPaintsInPlace(true);
  connect(_theme, &AppThemeContext::changed, this, &MailRowItem::followTheme);
  followTheme();
}

MailRowItem::~MailRowItem() = default;

std::shared_ptr<const MailRowItem::Style> MailRowItem::styleOf(const AppThemeContext& context) {
  struct Kept {
    std::weak_ptr<const AppTheme> theme;
    double textScale;
    double tapZone;
    std::shared_ptr<const Style> style;
  };
  // Rows are made on the GUI thread; a few themes live at once (dark, light, the gallery's).
  static std::vector<Kept> kept;
  const std::shared_ptr<const AppTheme>& theme = context.theme();
  const double textScale = context.textScale();
  const double tapZone = context.tapZone();
  std::erase_if(kept, [](const Kept& each) { return each.theme.expired(); });
  for (const Kept& each : kept) {
    if (each.theme.lock() == theme && each.textScale == textScale && each.tapZone == tapZone) {
      return each.style;
    }
  }
  auto style = std::make_shared<Style>();
  style->colors = context.colors();
  style->ink = context.ink();
  style->selectedGround = context.selected(style->colors.surface);
  const AppTextTheme plain = context.textTheme();
  const AppTextTheme muted = context.textMuted();
  style->titlePlain.take(plain.bodyLarge);
  style->titleEmphasized.take(plain.titleSmall);
  style->linePlain.take(muted.bodyMedium);
  style->lineEmphasized.take(plain.bodyMedium);
  style->timeInk.take(muted.labelSmall);
  style->badgeInk.take(plain.labelSmall);
  // Emphasized lines read in the surface's own ink.
  style->titleEmphasized.color = style->colors.onSurface;
  style->lineEmphasized.color = style->colors.onSurface;
  style->pinFont = iconFont(kMailRowPinSize);
  style->height = std::max(72.0, tapZone + 16);
  kept.push_back({theme, textScale, tapZone, style});
  return style;
}

void MailRowItem::followTheme() {
  std::shared_ptr<const Style> next = styleOf(*_theme);
  if (next == _style) return;
  _style = std::move(next);
  setImplicitHeight(_style->height);
  relayoutLater();
}

void MailRowItem::setRow(const QVariant& row) {
  _row = row;
  Q_EMIT rowChanged();
  refresh();
}

void MailRowItem::setTime(const QString& time) {
  if (time == _time) return;
  _time = time;
  Q_EMIT rowChanged();
  refresh();
}

void MailRowItem::componentComplete() {
  HalcyShownPaintedItem::componentComplete();
  findAvatar();
  placeAvatar();
  feedAvatar();
  followPool();
  followAccessible();
}

void MailRowItem::placeAvatar() {
  // Placed from here rather than bound: two bindings a row, for every row a list builds.
  if (_avatar) _avatar->setPosition(_avatarBox.topLeft());
}

void MailRowItem::followPool() {
  // A list view's delegate is put aside whole: the row hears it from the nearest delegate it
  // lies in rather than through a binding per row.
  for (QQuickItem* item = parentItem(); item; item = item->parentItem()) {
    auto* view = qobject_cast<QQuickItemViewAttached*>(
        qmlAttachedPropertiesObject<QQuickListView>(item, false));
    if (!view) continue;
    connect(view, &QQuickItemViewAttached::pooled, this, [this] { setPooled(true); });
    connect(view, &QQuickItemViewAttached::reused, this, [this] { setPooled(false); });
    return;
  }
}

void MailRowItem::findAvatar() {
  if (_avatar) return;
  for (QQuickItem* child : childItems()) {
    if (child->objectName() == QLatin1String("rowAvatar")) _avatar = child;
  }
  if (!_avatar) return;
  const QMetaObject* avatar = _avatar->metaObject();
  _avatarName = avatar->indexOfProperty("name");
  _avatarImage = avatar->indexOfProperty("image");
  _avatarGlyph = avatar->indexOfProperty("glyph");
}

void MailRowItem::feedAvatar() {
  // Written from here rather than bound: three bindings a row, each read again on every change
  // of the face. A row being built feeds its avatar before the avatar completes, as bindings
  // would, so that its initial is laid out once.
  findAvatar();
  if (!_avatar) return;
  const auto write = [this](int index, const QString& value) {
    if (index >= 0) _avatar->metaObject()->property(index).write(_avatar, value);
  };
  write(_avatarName, _face.isSelf ? QString() : _face.title);
  write(_avatarImage, _face.isSelf ? QString() : _face.avatarUrl);
  write(_avatarGlyph, _face.isSelf ? QStringLiteral("bookmark") : QString());
}

void MailRowItem::followAccessible() {
  // Written from C++ rather than bound in QML, and read through the row's own face: a list
  // builds many rows, and an accessible attachment announces itself and each change.
  // A row with nothing to name (the self row while a search hides it) is no node at all.
  QQuickItemPrivate::get(this)->isAccessible = !_pooled && !_face.title.isEmpty();
  if (!isComponentComplete() || !QAccessible::isActive()) return;
  const Heard now{_face.title, _face.accessibleValue, _face.selected, active()};
  if (now.name != _heard.name) {
    QAccessibleEvent event(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
  }
  if (now.description != _heard.description) {
    QAccessibleEvent event(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&event);
  }
  if (now.selected != _heard.selected || now.focusable != _heard.focusable) {
    QAccessible::State changed;
    changed.selected = now.selected != _heard.selected;
    changed.focusable = now.focusable != _heard.focusable;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
  }
  _heard = now;
}

void MailRowItem::activeHasChanged() {
  followAccessible();
}

void MailRowItem::refresh() {
  MailRowFace next;
  if (_row.metaType() == QMetaType::fromType<MailRow>()) {
    next = mailRowFaceOf(_row.value<MailRow>(), _time);
  } else {
    next = mailRowFaceOf(_row.toMap());
    if (next.time.isEmpty()) next.time = _time;
  }
  followHero();
  if (next != _face) {
    _face = std::move(next);
    followAccessible();
    feedAvatar();
    Q_EMIT faceChanged();
    relayoutLater();
  }
}

void MailRowItem::relayoutLater() {
  // Measuring waits for the frame: a row being built or reused gets its row, time and size one
  // after the other.
  _layoutDirty = true;
  polish();
}

void MailRowItem::updatePolish() {
  layout();
}

const MailRowLayout& MailRowItem::layout() {
  if (!_layoutDirty) return _layout;
  _layoutDirty = false;
  const MailRowLayout next = layoutMailRow(_face, size(), measures());
  const bool boxesChanged = next.pin != _layout.pin;
  _layout = next;
  fit(_shownTitle, titleInk(), _layout.title.width());
  fit(_shownSubtitle, lineInk(), _layout.subtitle.width());
  // The same few glyphs and counts recur on every row: shaped once for all of them.
  ShapedTextCache& shared = ShapedTextCache::shared();
  _shownPin = _face.pinned ? shared.shaped(QStringLiteral("push_pin"), _style->pinFont, kOneLine)
                           : ShapedText{};
  _shownGlyph =
      _face.eventGlyph.isEmpty() || _face.eventReaction
          ? ShapedText{}
          : shared.shaped(_face.eventGlyph, iconFont(_layout.eventGlyph.width()), kOneLine);
  if (_face.newDot && !_dot) {
    _dot = new NewsDot(this);
  } else if (!_face.newDot && _dot) {
    delete std::exchange(_dot, nullptr);
  }
  if (_dot) {
    _dot->setPosition(_layout.newDot.topLeft());
    _dot->setSize(_layout.newDot.size());
    static_cast<NewsDot*>(_dot)->setColors(_style->colors.primary, _style->colors.surface);
  }
  followPinMark();
  if (boxesChanged) Q_EMIT this->boxesChanged();
  repaint();
  return _layout;
}

MailRowMeasures MailRowItem::measures() {
  MailRowMeasures m;
  const Ink& title = titleInk();
  const Ink& line = lineInk();
  // The texts are shaped here once; eliding and painting use what is measured.
  _shownTitle = shapeText(_face.title, title.font, kOneLine);
  _shownSubtitle = shapeText(_face.subtitle, line.font, kOneLine);
  _shownTime = shapeText(_face.time, _style->timeInk.font, kOneLine);
  _shownBadge = _face.badgeCount > 0 ? ShapedTextCache::shared().shaped(
                                           badgeLabel(), _style->badgeInk.font, kOneLine)
                                     : ShapedText{};
  m.titleWidth = std::ceil(_shownTitle.advance);
  m.titleHeight = std::ceil(title.metrics.height());
  m.titleAscent = title.metrics.ascent();
  m.subtitleHeight = std::ceil(line.metrics.height());
  m.timeWidth = std::ceil(_shownTime.advance);
  m.timeAscent = _style->timeInk.metrics.ascent();
  m.eventGlyphSize = line.font.pixelSize() > 0 ? line.font.pixelSize() : 14;
  m.badgeTextWidth = std::ceil(_shownBadge.advance);
  m.badgeTextHeight = std::ceil(_style->badgeInk.metrics.height());
  return m;
}

QString MailRowItem::shownTitle() {
  layout();
  return _shownTitle.text;
}

QString MailRowItem::shownSubtitle() {
  layout();
  return _shownSubtitle.text;
}

QString MailRowItem::badgeLabel() const {
  // Only a count past 99 needs the catalogue.
  const QString overflow =
      _face.badgeCount > 99 ? LocaleScope::catalogOf(this).commonCountOverflow() : QString();
  return SmallControls::badgeText(_face.badgeCount, overflow);
}

QColor MailRowItem::ground() const {
  return _face.selected ? _style->selectedGround : _style->colors.surface;
}

void MailRowItem::repaint() {
  ++_repaints;
  update();
}

void MailRowItem::paint(QPainter* painter) {
  painter->setRenderHint(QPainter::Antialiasing);
  painter->setRenderHint(QPainter::TextAntialiasing);
  const QRectF box = boundingRect();

  if (active()) {
    const QColor ink = pressed()                     ? _style->ink.second
                       : (hovered() || focusShown()) ? _style->ink.first
                                                     : QColor();
    if (ink.isValid() && ink.alpha() > 0) painter->fillRect(box, ink);
  }
  const QColor ground = this->ground();
  if (_face.selected) {
    painter->setPen(Qt::NoPen);
    painter->setBrush(ground);
    painter->drawRoundedRect(box, 16, 16);
  }

  // The texts come shaped from the layout; an icon sits centred in its box.
  const auto centred = [](const ShapedText& shaped, const QRectF& box) {
    return QPointF(box.x() + (box.width() - shaped.advance) / 2,
                   box.y() + (box.height() - shaped.height) / 2);
  };
  _shownTitle.draw(*painter, titleInk().color, _layout.title.topLeft());
  _shownPin.draw(*painter, _style->colors.onSurfaceVariantColor(), centred(_shownPin, _layout.pin));
  _shownTime.draw(*painter, _style->timeInk.color,
                  _layout.timeBaseline - QPointF(0, _shownTime.ascent));
  const QColor glyphInk =
      _face.eventAccent ? _style->colors.primary : _style->colors.onSurfaceVariantColor();
  if (_face.eventReaction)
    paintGlyph(*painter, reactionGlyph(*_face.eventReaction, ReactionPose{}), _layout.eventGlyph,
               glyphInk);
  else
    _shownGlyph.draw(*painter, glyphInk, centred(_shownGlyph, _layout.eventGlyph));
  _shownSubtitle.draw(*painter, lineInk().color, _layout.subtitle.topLeft());

  if (_face.badgeShown()) {
    const QColor fill = _theme->wash(_style->colors.primary, ground);
    const QColor ink = _theme->readableText(_style->badgeInk.color, fill);
    const QRectF badge = _layout.badge;
    drawPill(*painter, badge, fill);
    if (_face.badgeReaction) {
      const QRectF glyph(badge.center() - QPointF(6, 6), QSizeF(12, 12));
      paintGlyph(*painter, reactionGlyph(*_face.badgeReaction, ReactionPose{}), glyph, ink);
    } else {
      _shownBadge.draw(*painter, ink, centred(_shownBadge, badge));
    }
  }
}

QVariant MailRowItem::accessiblePressAction() {
  pressByAssistant();
  return {};
}

void MailRowItem::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  TappableRowItem::geometryChange(newGeometry, oldGeometry);
  if (newGeometry.size() != oldGeometry.size()) {
    const QRectF avatar = mailRowAvatarBox(size());
    if (avatar != _avatarBox) {
      _avatarBox = avatar;
      placeAvatar();
      Q_EMIT boxesChanged();
    }
    relayoutLater();
  }
}

void MailRowItem::setPooled(bool pooled) {
  if (pooled == _pooled) return;
  _pooled = pooled;
  followAccessible();
  followHero();
  Q_EMIT pooledChanged();
}

void MailRowItem::setHeroTagged(bool tagged) {
  if (tagged == _heroTagged) return;
  _heroTagged = tagged;
  followHero();
  Q_EMIT heroTaggedChanged();
}

void MailRowItem::followHero() {
  // Made in C++ with the row rather than declared beside it: a list builds many rows.
  const MailRow* row = _row.metaType() == QMetaType::fromType<MailRow>()
                           ? static_cast<const MailRow*>(_row.constData())
                           : nullptr;
  if (!_heroTagged || !row || row->id.isEmpty()) {
    delete std::exchange(_hero, nullptr);
    return;
  }
  if (!_hero) {
    _hero = new HeroTag(this);
    _hero->setSurfaceNamed(this, QStringLiteral("rowAvatar"));
  }
  _hero->setTag(conversationHeroTag(row->id));
  _hero->setActive(!row->departing && !_pooled);
}

void MailRowItem::followPinMark() {
  if (!_face.pinned) {
    delete std::exchange(_pinMark, nullptr);
    return;
  }
  if (!_pinMark) _pinMark = new MailRowPinLabel(this);
  _pinMark->setPosition(_layout.pin.topLeft());
  _pinMark->setSize(_layout.pin.size());
  // Its name is read when asked: a new language gives the rows new faces.
  if (QAccessible::isActive()) {
    QAccessibleEvent event(_pinMark, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
  }
}

// Installed before any window exists: an item's accessible face is made once and kept.
Q_COREAPP_STARTUP_FUNCTION(installMailRowAccess)

}  // namespace lyrette
