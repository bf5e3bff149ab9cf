#include "halcy/liquid/liquid_shape.h"

#include "halcy/liquid/superellipse_parameters.h"

#include <QHash>
#include <QLocale>
#include <QPainter>

#include <cmath>

namespace halcy {

namespace {

QString number(double value) {
  return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// Our own text of a double: always with a decimal point, so 8 reads "8.0".
QString decimal(double value) {
  QString text = number(value);
  if (std::isfinite(value) && !text.contains(u'.') && !text.contains(u'e')) text += u".0";
  return text;
}

QPainterPath superellipsePath(const QRectF& rect, double top, double bottom, bool pair) {
  const double a = rect.width() / 2;
  const double h = rect.height();
  const double split = pair ? roundedSuperellipseSplit(h, top, bottom) : h / 2;
  const QPointF centre(rect.center().x(), rect.top() + split);
  // The upper half is half of a shape of height 2 * split; the lower one of 2 * (h - split).
  const auto upper = roundedSuperellipseQuadrant(a, split, top);
  const auto lower = roundedSuperellipseQuadrant(a, h - split, pair ? bottom : top);
  QPainterPath path;
  // Clockwise on screen from the top middle: top-right, bottom-right, bottom-left, top-left.
  bool first = true;
  auto add = [&](QPointF p) {
    if (first) {
      path.moveTo(p);
      first = false;
    } else {
      path.lineTo(p);
    }
  };
  for (const QPointF& p : upper) add(centre + QPointF(p.x(), -p.y()));
  for (auto it = lower.rbegin(); it != lower.rend(); ++it) add(centre + QPointF(it->x(), it->y()));
  for (const QPointF& p : lower) add(centre + QPointF(-p.x(), p.y()));
  for (auto it = upper.rbegin(); it != upper.rend(); ++it)
    add(centre + QPointF(-it->x(), -it->y()));
  path.closeSubpath();
  return path;
}

}  // namespace

LiquidBorderSide LiquidBorderSide::scale(double t) const {
  LiquidBorderSide scaled = *this;
  scaled.width = std::max(0.0, width * t);
  if (t <= 0) scaled.style = Style::none;
  return scaled;
}

QString LiquidBorderSide::toString() const {
  if (style == Style::none) return QStringLiteral("BorderSide.none");
  return QStringLiteral("BorderSide(color: %1, width: %2)")
      .arg(color.name(QColor::HexArgb), decimal(width));
}

LiquidShape LiquidShape::roundedRectangle(double radius, LiquidBorderSide side) {
  return LiquidShape(Kind::roundedRectangle, radius, radius, side);
}

LiquidShape LiquidShape::oval(LiquidBorderSide side) {
  return LiquidShape(Kind::oval, 0, 0, side);
}

LiquidShape LiquidShape::roundedSuperellipse(double topRadius, double bottomRadius,
                                             LiquidBorderSide side) {
  return LiquidShape(Kind::roundedSuperellipse, topRadius, bottomRadius, side);
}

bool LiquidShape::isPair() const {
  // NaN radii are not comparable, so they make a pair too.
  return _kind == Kind::roundedSuperellipse && !(_radius == _secondRadius);
}

LiquidShape LiquidShape::scale(double t) const {
  return LiquidShape(_kind, _radius * t, _secondRadius * t, _side.scale(t));
}

LiquidShape LiquidShape::copyWith(std::optional<LiquidBorderSide> side) const {
  return LiquidShape(_kind, _radius, _secondRadius, side.value_or(_side));
}

QPainterPath LiquidShape::outerPath(const QRectF& rect) const {
  QPainterPath path;
  switch (_kind) {
    case Kind::roundedRectangle: {
      const double r = std::clamp(_radius, 0.0, std::min(rect.width(), rect.height()) / 2);
      path.addRoundedRect(rect, r, r);
      return path;
    }
    case Kind::oval:
      path.addEllipse(rect);
      return path;
    case Kind::roundedSuperellipse:
      return superellipsePath(rect, std::max(_radius, 0.0), std::max(_secondRadius, 0.0), isPair());
  }
  return path;
}

void LiquidShape::paint(QPainter& painter, const QRectF& rect) const {
  // The oval's equivalent border has no side; the others stroke theirs inside the outline.
  if (_kind == Kind::oval || _side.style == LiquidBorderSide::Style::none || _side.width <= 0) {
    return;
  }
  painter.save();
  painter.setPen(QPen(_side.color, _side.width));
  painter.setBrush(Qt::NoBrush);
  const double inset = _side.width / 2;
  painter.drawPath(outerPath(rect.adjusted(inset, inset, -inset, -inset)));
  painter.restore();
}

QString LiquidShape::keyText() const {
  switch (_kind) {
    case Kind::roundedRectangle:
      return decimal(_radius);
    case Kind::oval:
      return {};
    case Kind::roundedSuperellipse:
      return isPair() ? QStringLiteral("(%1, %2)").arg(decimal(_radius), decimal(_secondRadius))
                      : decimal(_radius);
  }
  return {};
}

QString LiquidShape::toString() const {
  QString text = QStringLiteral("LiquidShape(") + _side.toString();
  if (_kind != Kind::oval) text += QStringLiteral(", ") + keyText();
  return text + u')';
}

bool LiquidShape::operator==(const LiquidShape& other) const {
  if (this == &other) return true;
  if (_kind != other._kind || !(_side == other._side)) return false;
  switch (_kind) {
    case Kind::roundedRectangle:
      return _radius == other._radius;
    case Kind::oval:
      return true;
    case Kind::roundedSuperellipse:
      if (isPair() != other.isPair()) return false;
      return isPair() ? _radius == other._radius && _secondRadius == other._secondRadius
                      : _radius == other._radius;
  }
  return false;
}

std::size_t LiquidShape::hash() const {
  const std::size_t sideHash =
      qHashMulti(0, _side.color.rgba(), _side.width, static_cast<int>(_side.style));
  switch (_kind) {
    case Kind::oval:
      return qHashMulti(0, static_cast<int>(_kind), sideHash);
    case Kind::roundedSuperellipse:
      if (isPair()) return qHashMulti(0, static_cast<int>(_kind), sideHash, _radius, _secondRadius);
      [[fallthrough]];
    case Kind::roundedRectangle:
      return qHashMulti(0, static_cast<int>(_kind), sideHash, _radius);
  }
  return 0;
}

}  // namespace halcy
