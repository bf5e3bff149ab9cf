#include "core/widgets/media/platform_logo.h"

#include "core/app/theme/app_palette.h"
#include "core/app/theme/app_theme_context.h"
#include "core/app/theme/motion_context.h"
#include "core/widgets/controls/icon_font.h"
#include "core/widgets/images/round_slot_image.h"
#include "core/widgets/text/shaped_text.h"

#include <QEasingCurve>
#include <QPainter>

namespace lyrette {

namespace {

// The picture and its placeholder glyph in the logo's middle.
constexpr double kPicture = 20.48;
constexpr double kPictureRadius = 4;

}  // namespace

PlatformLogoPicture::PlatformLogoPicture(QQuickItem* owner)
    : QObject(owner), _owner(owner), _picture(owner, [this](bool arrived) { follow(arrived); }) {
  _fade.setStartValue(0.0);
  _fade.setEndValue(1.0);
  _fade.setDuration(150);
  _fade.setCurrentTime(_fade.duration());
  connect(&_fade, &QVariantAnimation::valueChanged, this, &PlatformLogoPicture::changed);
}

void PlatformLogoPicture::setUrl(const QString& url) {
  if (url == _url) return;
  _url = url;
  reload();
}

void PlatformLogoPicture::start() {
  _started = true;
  reload();
}

void PlatformLogoPicture::reload() {
  if (!_started) return;
  // A failure keeps the placeholder.
  _picture.set(_url, kPicture);
  _picture.reload();
}

void PlatformLogoPicture::follow(bool arrived) {
  _fade.stop();
  if (arrived && shown() && !MotionContext::reducedAt(_owner))
    _fade.start();
  else
    _fade.setCurrentTime(_fade.duration());
  Q_EMIT changed();
}

void PlatformLogoPicture::paint(QPainter* painter, QPointF at, const QString& platformId,
                                const AppThemeContext& theme) const {
  const AppColorScheme colors = theme.colors();
  const QColor brand = PlatformBrandColors::of(platformId);
  const QColor lowest =
      colors.surfaceContainerLowest.alpha() > 0 ? colors.surfaceContainerLowest : colors.surface;
  const QColor ground = AppPalette::tint(brand, lowest);
  const QRectF disc(at, QSizeF(kSide, kSide));
  painter->setRenderHint(QPainter::Antialiasing);
  painter->setPen(QPen(AppPalette::wash(brand, ground), 1));
  painter->setBrush(ground);
  painter->drawEllipse(disc.adjusted(0.5, 0.5, -0.5, -0.5));
  const QRectF slot(disc.center() - QPointF(kPicture / 2, kPicture / 2),
                    QSizeF(kPicture, kPicture));
  const double progress = _fade.currentValue().toDouble();
  const double shownPart =
      shown() ? QEasingCurve(QEasingCurve::OutCubic).valueForProgress(progress) : 0;
  const double placeholderPart =
      shown() ? 1 - QEasingCurve(QEasingCurve::InCubic).valueForProgress(progress) : 1;
  const double opacity = painter->opacity();
  if (placeholderPart > 0) {
    painter->setOpacity(opacity * placeholderPart);
    const ShapedText glyph = ShapedTextCache::shared().shaped(
        QStringLiteral("music_note"), iconFont(kPicture),
        {.width = kPicture, .maxLines = 1, .alignment = Qt::AlignHCenter});
    glyph.draw(*painter, theme.ink().third,
               slot.topLeft() + QPointF(0, (kPicture - glyph.height) / 2));
  }
  if (shownPart > 0) {
    painter->setOpacity(opacity * shownPart);
    paintRoundPicture(painter, _picture.picture(), slot, kPictureRadius, true);
  }
  painter->setOpacity(opacity);
}

PlatformLogoItem::PlatformLogoItem(QQuickItem* parent)
    : HalcyShownPaintedItem(parent), _theme(new AppThemeContext(this)) {
  setAntialiasing(true);
  setImplicitSize(PlatformLogoPicture::kSide, PlatformLogoPicture::kSide);
  connect(_theme, &AppThemeContext::changed, this, [this] { update(); });
  connect(&_picture, &PlatformLogoPicture::changed, this, [this] {
    Q_EMIT pictureChanged();
    update();
  });
}

void PlatformLogoItem::setPlatform(const QVariant& platform) {
  _platform = platform;
  const QVariantMap fields = platform.toMap();
  _id = fields.value(QStringLiteral("id")).toString();
  _picture.setUrl(fields.value(QStringLiteral("logoUrl")).toString());
  Q_EMIT platformChanged();
  update();
}

void PlatformLogoItem::componentComplete() {
  HalcyShownPaintedItem::componentComplete();
  _picture.start();
}

void PlatformLogoItem::itemChange(ItemChange change, const ItemChangeData& data) {
  HalcyShownPaintedItem::itemChange(change, data);
  // A new screen density is a new slot in pixels.
  if (change == ItemDevicePixelRatioHasChanged || change == ItemSceneChange) _picture.reload();
}

void PlatformLogoItem::paint(QPainter* painter) {
  _picture.paint(painter, QPointF(0, 0), _id, *_theme);
}

}  // namespace lyrette
