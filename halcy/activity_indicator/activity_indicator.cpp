#include "halcy/activity_indicator/activity_indicator.h"

#include "halcy/theme/theme_scope.h"

#include <QPainter>
#include <QPen>

namespace halcy {

HalcyActivityIndicator::HalcyActivityIndicator(QQuickItem* parent)
    : QQuickPaintedItem(parent),
      _motion([this] { return _clock.core().rate(); }),
      _clock(this, _motion) {
  setImplicitSize(HalcyActivityIndicatorMotion::kSize, HalcyActivityIndicatorMotion::kSize);
  setAntialiasing(true);
  _phaseListener = _motion.phase().addListener([this] { repaint(); });
  // Never settled: the clock runs, one tick per step, until the item goes.
  _clock.wake();
}

HalcyActivityIndicator::~HalcyActivityIndicator() {
  _motion.phase().removeListener(_phaseListener);
}

QColor HalcyActivityIndicator::color() const {
  if (_color) return *_color;
  return HalcyActivityIndicatorAppearance::resolve(halcyThemeContextOf(this))->color();
}

void HalcyActivityIndicator::setColor(const QColor& color) {
  const std::optional<QColor> given = color.isValid() ? std::optional(color) : std::nullopt;
  if (given == _color) return;
  _color = given;
  Q_EMIT colorChanged();
  repaint();
}

void HalcyActivityIndicator::setIndicatorSize(Size size) {
  if (size == _size) return;
  _size = size;
  Q_EMIT sizeChanged();
}

QString HalcyActivityIndicator::label() const {
  return halcyLocalizationsOf(halcyThemeContextOf(this)).inProgressLabel();
}

void HalcyActivityIndicator::itemChange(ItemChange change, const ItemChangeData& data) {
  QQuickPaintedItem::itemChange(change, data);
  if (change == ItemSceneChange || change == ItemParentHasChanged) Q_EMIT labelChanged();
}

void HalcyActivityIndicator::repaint() {
  ++_repaintRequests;
  update();
}

void HalcyActivityIndicator::paint(QPainter* painter) {
  using Motion = HalcyActivityIndicatorMotion;
  ++_paints;
  painter->setRenderHint(QPainter::Antialiasing);
  const QPointF centre(width() / 2, height() / 2);
  const int p = phase();
  const QColor base = color();
  for (int i = 0; i < Motion::kSpokes; ++i) {
    QColor spoke = base;
    spoke.setAlphaF(static_cast<float>(base.alphaF() * Motion::spokeFactor(p, i)));
    painter->setPen(QPen(spoke, Motion::kStrokeWidth, Qt::SolidLine, Qt::RoundCap));
    const QPointF direction = Motion::spokeDirection(i);
    painter->drawLine(centre + direction * Motion::kInnerRadius,
                      centre + direction * Motion::kOuterRadius);
  }
}

}  // namespace halcy
