#include "halcy/controls/control_focus.h"

#include <QPainter>
#include <QPen>

#include <algorithm>

namespace halcy {

HalcyFocusRing::HalcyFocusRing(QQuickItem* parent) : HalcyShownPaintedItem(parent) {
  setAntialiasing(true);
}

QRectF HalcyFocusRing::ringRect(QSizeF size) {
  return QRectF(QPointF(0, 0), size).adjusted(-kGap, -kGap, kGap, kGap);
}

void HalcyFocusRing::placeAround(const QRectF& control) {
  setPosition(control.topLeft() - QPointF(kMargin, kMargin));
  setSize(control.size().grownBy({kMargin, kMargin, kMargin, kMargin}));
  update();
}

void HalcyFocusRing::paint(QPainter* painter) {
  const QSizeF control = size().shrunkBy({kMargin, kMargin, kMargin, kMargin});
  const QRectF ring = ringRect(control).translated(kMargin, kMargin);
  const double pill = std::min(ring.width(), ring.height()) / 2;
  painter->setRenderHint(QPainter::Antialiasing);
  painter->setPen(
      QPen(QColor::fromRgba(kColor), kWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  painter->setBrush(Qt::NoBrush);
  if (_cornerRadius == 0) {
    painter->drawRect(ring);
  } else {
    const double radius = _cornerRadius < 0 ? pill : std::min(pill, _cornerRadius + kGap);
    painter->drawRoundedRect(ring, radius, radius);
  }
}

void HalcyFocusRing::setCornerRadius(double radius) {
  if (radius == _cornerRadius) return;
  _cornerRadius = radius;
  update();
  Q_EMIT cornerRadiusChanged();
}

HalcyDisabled::HalcyDisabled(QQuickItem* parent) : QQuickItem(parent) {}

void HalcyDisabled::setActive(bool active) {
  if (active == _active) return;
  _active = active;
  apply();
  Q_EMIT changed();
}

void HalcyDisabled::setDimmedOpacity(double opacity) {
  if (opacity == _dimmed) return;
  _dimmed = opacity;
  apply();
  Q_EMIT changed();
}

void HalcyDisabled::apply() {
  setOpacity(_active ? 1.0 : _dimmed);
}

}  // namespace halcy
