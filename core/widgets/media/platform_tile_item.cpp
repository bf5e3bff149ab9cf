#include "core/widgets/media/platform_tile_item.h"

#include "core/app/theme/app_theme_context.h"

namespace lyrette {

PlatformTileItem::PlatformTileItem(QQuickItem* parent) : TileRowItem(parent) {
  setMetrics({.inset = 12, .spacing = 12, .minimumHeight = 56, .radius = 12, .oneLine = true});
  connect(&_logo, &PlatformLogoPicture::changed, this, [this] {
    Q_EMIT logoChanged();
    update();
  });
}

void PlatformTileItem::setPlatform(const QVariant& platform) {
  _platform = platform;
  Q_EMIT platformChanged();
}

void PlatformTileItem::setPlatformId(const QString& id) {
  if (id == _platformId) return;
  _platformId = id;
  Q_EMIT logoChanged();
  update();
}

void PlatformTileItem::setLogoUrl(const QString& url) {
  if (url == _logoUrl) return;
  _logoUrl = url;
  _logo.setUrl(url);
}

void PlatformTileItem::setChecked(bool checked) {
  if (checked == _checked) return;
  _checked = checked;
  setTrailingGlyph(checked ? QStringLiteral("check") : QString());
  Q_EMIT checkedChanged();
  if (isComponentComplete() && QAccessible::isActive()) {
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
  }
}

QAccessible::Role PlatformTileItem::accessibleRole() const {
  return checkable() ? QAccessible::RadioButton : QAccessible::Button;
}

void PlatformTileItem::accessibleToggleAction() {
  activate();
}

void PlatformTileItem::componentComplete() {
  TileRowItem::componentComplete();
  _logo.start();
}

void PlatformTileItem::itemChange(ItemChange change, const ItemChangeData& data) {
  TileRowItem::itemChange(change, data);
  // A new screen density is a new slot in pixels.
  if (change == ItemDevicePixelRatioHasChanged || change == ItemSceneChange) _logo.reload();
}

QSizeF PlatformTileItem::leadingPaintedSize() const {
  return QSizeF(PlatformLogoPicture::kSide, PlatformLogoPicture::kSide);
}

void PlatformTileItem::paintLeading(QPainter* painter, QPointF at) const {
  _logo.paint(painter, at, _platformId, theme());
}

QColor PlatformTileItem::attentionGround() const {
  // The plain ink of a tap target: the tiles stand on a sheet, not in a tile group.
  if (!active()) return Qt::transparent;
  const AppInk ink = theme().ink();
  if (pressed()) return ink.second;
  return hovered() || focusShown() ? ink.first : QColor(Qt::transparent);
}

AppTextStyle PlatformTileItem::trailingTextStyle() const {
  return theme().textMuted().labelMedium;
}

QColor PlatformTileItem::trailingGlyphInk() const {
  return theme().colors().primary;
}

AppTextStyle PlatformTileItem::subtitleTextStyle() const {
  return theme().textMuted().bodySmall;
}

QString PlatformTileItem::defaultAccessibleDescription() const {
  QStringList parts;
  for (const QString& part : {subtitle(), trailingText()})
    if (!part.isEmpty()) parts << part;
  return parts.join(QStringLiteral(", "));
}

}  // namespace lyrette
