#include "round_slot_image.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace lyrette {

RoundSlotImage::RoundSlotImage(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
  setFillColor(Qt::transparent);
}

void RoundSlotImage::setUrl(const QString& url) {
  if (_url == url) return;
  _url = url;
  Q_EMIT urlChanged();
  reload();
}

void RoundSlotImage::setSide(double side) {
  if (qFuzzyCompare(_side, side)) return;
  _side = side;
  Q_EMIT sideChanged();
  reload();
}

void RoundSlotImage::setRadius(double radius) {
  if (qFuzzyCompare(_radius, radius)) return;
  _radius = radius;
  Q_EMIT radiusChanged();
  update();
}

void RoundSlotImage::setContain(bool contain) {
  if (_contain == contain) return;
  _contain = contain;
  Q_EMIT radiusChanged();
  update();
}

void RoundSlotImage::componentComplete() {
  QQuickPaintedItem::componentComplete();
  reload();
}

void RoundSlotImage::itemChange(ItemChange change, const ItemChangeData& data) {
  QQuickPaintedItem::itemChange(change, data);
  // A new screen density is a new slot in pixels.
  if (change == ItemDevicePixelRatioHasChanged || change == ItemSceneChange) reload();
}

void RoundSlotImage::reload() {
  if (!isComponentComplete()) return;
  _picture.set(_url, _side);
  _picture.reload();
}

void paintRoundPicture(QPainter* painter, const QImage& picture, const QRectF& box, double radius,
                       bool contain) {
  if (picture.isNull() || box.width() <= 0 || box.height() <= 0) return;
  // Cover the box (the shorter side fills it, the rest is cut evenly), or fit inside it.
  const double sx = box.width() / picture.width(), sy = box.height() / picture.height();
  const double scale = contain ? std::min(sx, sy) : std::max(sx, sy);
  QTransform placement;
  placement.translate(box.x() + (box.width() - picture.width() * scale) / 2,
                      box.y() + (box.height() - picture.height() * scale) / 2);
  placement.scale(scale, scale);
  QBrush brush(picture);
  brush.setTransform(placement);
  painter->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
  painter->setPen(Qt::NoPen);
  painter->setBrush(brush);
  const QRectF shown = placement.mapRect(QRectF(picture.rect())).intersected(box);
  const double r = std::min({radius, shown.width() / 2, shown.height() / 2});
  painter->drawRoundedRect(shown, r, r);
}

void RoundSlotImage::paint(QPainter* painter) {
  paintRoundPicture(painter, _picture.picture(), boundingRect(), _radius, _contain);
}

}  // namespace lyrette
