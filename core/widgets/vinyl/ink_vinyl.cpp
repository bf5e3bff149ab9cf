#include "core/widgets/vinyl/ink_vinyl.h"

#include "core/app/theme/app_palette.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace lyrette {

AlbumArtMetrics albumArtMetricsOf(AlbumArtSize size) {
  switch (size) {
    case AlbumArtSize::inline_:
      return {24, 8};
    case AlbumArtSize::compact:
      return {40, 12};
    case AlbumArtSize::row:
      return {56, 16};
    case AlbumArtSize::hero:
      return {80, 16};
  }
  return {56, 16};
}

InkPen InkPen::of(const AppColorScheme& scheme) {
  const bool dark = scheme.dark();
  return {scheme.onSurface, scheme.outlineVariant, scheme.surface, dark,
          dark ? scheme.surfaceContainerHigh : scheme.onSurface};
}

namespace {

QPen strokeOf(const QColor& color, double width) {
  return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void fillCircle(QPainter& painter, QPointF centre, double radius, const QColor& color) {
  painter.setPen(Qt::NoPen);
  painter.setBrush(color);
  painter.drawEllipse(centre, radius, radius);
}

void strokeCircle(QPainter& painter, QPointF centre, double radius, const QPen& pen) {
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  painter.drawEllipse(centre, radius, radius);
}

constexpr double degreesPerRadian = 180.0 / std::numbers::pi;

}  // namespace

InkDisc::InkDisc(QQuickItem* parent) : ThemedPaintedItem(parent) {}

void InkDisc::setAngle(qreal angle) {
  if (angle == _angle) return;
  _angle = angle;
  Q_EMIT angleChanged();
  repaintIf(true);
}

void InkDisc::paint(QPainter* painter) {
  draw(*painter, InkPen::of(scheme()), size(), _angle);
}

void InkDisc::draw(QPainter& painter, const InkPen& pen, QSizeF box, qreal angle) {
  painter.setRenderHint(QPainter::Antialiasing);
  const QPointF c(box.width() / 2, box.height() / 2);
  const double r = std::min(box.width(), box.height()) / 2;
  const QColor label = pen.paper;  // a record without a vibe has a blank label

  fillCircle(painter, c, r, pen.vinyl);
  for (const double groove : {0.62, 0.74, 0.86}) {
    strokeCircle(painter, c, groove * r, strokeOf(pen.dark ? pen.rim : pen.paper, 0.8));
  }

  painter.save();
  painter.translate(c);
  painter.rotate(angle * degreesPerRadian);
  painter.translate(-c);
  // The sheen: from -1.9 rad clockwise over 0.85 rad; QPainter counts degrees the other way.
  const double sheen = 0.8 * r;
  QPainterPath arc;
  const QRectF sheenBox(c.x() - sheen, c.y() - sheen, 2 * sheen, 2 * sheen);
  arc.arcMoveTo(sheenBox, 1.9 * degreesPerRadian);
  arc.arcTo(sheenBox, 1.9 * degreesPerRadian, -0.85 * degreesPerRadian);
  painter.setPen(strokeOf(pen.dark ? pen.ink : pen.paper, 1.4));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(arc);
  strokeCircle(painter, c, r, strokeOf(pen.dark ? pen.rim : pen.ink, 2.4));
  fillCircle(painter, c, 0.5 * r, label);
  const QColor print = AppPalette::relativeLuminance(label) > 0.179 ? QColor(0x09, 0x09, 0x0B)
                                                                    : QColor(0xFA, 0xFA, 0xFA);
  painter.setPen(strokeOf(print, 1.4));
  painter.drawLine(c + r * QPointF(-0.22, -0.23), c + r * QPointF(0.20, -0.23));
  painter.drawLine(c + r * QPointF(-0.22, -0.12), c + r * QPointF(0.06, -0.12));
  painter.restore();

  fillCircle(painter, c, 0.06 * r, pen.paper);
}

InkSleeve::InkSleeve(QQuickItem* parent) : ThemedPaintedItem(parent) {}

void InkSleeve::setArtIndex(int art) {
  const auto next = static_cast<AlbumArtSize>(std::clamp(art, 0, 3));
  if (next == _art) return;
  _art = next;
  Q_EMIT artChanged();
  repaintIf(true);
}

void InkSleeve::paint(QPainter* painter) {
  const AppColorScheme& colors = scheme();
  draw(*painter, InkPen::of(colors), colors.surfaceContainerHigh, _art, size());
}

void InkSleeve::draw(QPainter& painter, const InkPen& pen, QColor sleeve, AlbumArtSize art,
                     QSizeF box) {
  painter.setRenderHint(QPainter::Antialiasing);
  const double s = std::min(box.width(), box.height());
  const QPointF c(box.width() / 2, box.height() / 2);
  const double radius = albumArtMetricsOf(art).radius;
  QPainterPath body;
  body.setFillRule(Qt::OddEvenFill);
  body.addRoundedRect(QRectF(QPointF(0, 0), box), radius, radius);
  body.addEllipse(c, 0.38 * s, 0.38 * s);
  painter.setPen(Qt::NoPen);
  painter.setBrush(sleeve);
  painter.drawPath(body);
  strokeCircle(painter, c, 0.38 * s, strokeOf(pen.rim, 0.8));
}

}  // namespace lyrette
