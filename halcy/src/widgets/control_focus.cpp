#include "halcy/src/widgets/control_focus.h"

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
  const double radius = std::min(ring.width(), ring.height()) / 2;
  painter->setRenderHint(QPainter::Antialiasing);
  painter->setPen(QPen(QColor::fromRgba(kColor), kWidth));
  painter->setBrush(Qt::NoBrush);
  painter->drawRoundedRect(ring, radius, radius);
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
