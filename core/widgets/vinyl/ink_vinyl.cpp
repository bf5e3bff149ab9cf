#include "core/widgets/vinyl/ink_vinyl.h"

#include "core/app/theme/app_palette.h"
#include "core/data/models/vibe.h"
#include "core/widgets/clock_tween.h"
#include "core/widgets/glyphs/vibe_glyph.h"
#include "halcy/theme/theme_scope.h"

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

constexpr std::int64_t kRevealMicros = 300'000;

}  // namespace

QColor labelMarksOn(const QColor& label) {
  return AppPalette::relativeLuminance(label) > 0.179 ? QColor(0x09, 0x09, 0x0B)
                                                      : QColor(0xFA, 0xFA, 0xFA);
}

void LabelReveal::settle(const QColor& color) {
  _previous = color;
  _current = color;
  _progress = 1;
  _running = false;
}

bool LabelReveal::setColor(const QColor& color, bool animationsDisabled) {
  if (color == _current) return _running;
  _previous = _current;
  _current = color;
  _progress = animationsDisabled ? 1 : 0;
  _running = !animationsDisabled;
  return _running;
}

bool LabelReveal::advance(std::int64_t elapsedMicros) {
  if (!_running) return false;
  _progress = std::clamp(static_cast<double>(elapsedMicros) / kRevealMicros, 0.0, 1.0);
  if (_progress >= 1) _running = false;
  return _running;
}

DiscLabel LabelReveal::label() const {
  return {_current, _previous, easeOutCubic(_progress)};
}

InkDisc::InkDisc(QQuickItem* parent)
    : ThemedPaintedItem(parent),
      _reveal(InkPen::of(scheme()).paper),
      _ticker([this](halcy::HalcyMicros elapsed, halcy::HalcyMicros) {
        if (!_reveal.advance(elapsed)) _ticker.stop();
        repaintIf(true);
      }) {}

void InkDisc::setAngle(qreal angle) {
  if (angle == _angle) return;
  _angle = angle;
  Q_EMIT angleChanged();
  repaintIf(true);
}

void InkDisc::setDiscSize(qreal size) {
  if (size == _size) return;
  _size = size;
  setImplicitSize(size, size);
  Q_EMIT sizeChanged();
}

void InkDisc::setVibe(const QString& vibe) {
  if (vibe == _vibe) return;
  _vibe = vibe;
  Q_EMIT vibeChanged();
  followLabel();
}

QColor InkDisc::labelColor() const {
  if (const auto vibe = vibeFromToken(_vibe)) return vibeBaseColor(*vibe);
  return InkPen::of(scheme()).paper;  // a record without a vibe has a blank label
}

void InkDisc::schemeChanged() {
  followLabel();
  repaintIf(true);
}

void InkDisc::componentComplete() {
  ThemedPaintedItem::componentComplete();
  // The first colour shows at once; only later changes spread.
  _reveal.settle(labelColor());
  repaintIf(true);
}

void InkDisc::itemChange(ItemChange change, const ItemChangeData& data) {
  if (change == ItemSceneChange) _ticker.setDriver(halcy::HalcyFrameDriver::of(data.window));
  ThemedPaintedItem::itemChange(change, data);
}

bool InkDisc::animationsDisabled() const {
  const auto* media = halcy::HalcyMediaScope::maybeOf(this);
  return media && media->disableAnimations();
}

void InkDisc::followLabel() {
  if (!isComponentComplete()) {
    _reveal.settle(labelColor());
    return;
  }
  const QColor next = labelColor();
  if (next == _reveal.label().color) return;
  if (_reveal.setColor(next, animationsDisabled())) {
    _ticker.stop();
    _ticker.start();
  } else {
    _ticker.stop();
  }
  repaintIf(true);
}

void InkDisc::paint(QPainter* painter) {
  draw(*painter, InkPen::of(scheme()), size(), _angle, _reveal.label());
}

void InkDisc::draw(QPainter& painter, const InkPen& pen, QSizeF box, qreal angle,
                   const std::optional<DiscLabel>& label) {
  painter.setRenderHint(QPainter::Antialiasing);
  const QPointF c(box.width() / 2, box.height() / 2);
  const double r = std::min(box.width(), box.height()) / 2;
  if (r <= 0) return;
  const DiscLabel shown = label.value_or(DiscLabel{pen.paper, pen.paper, 1});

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
  fillCircle(painter, c, 0.5 * r, shown.leaving);
  if (shown.progress > 0) fillCircle(painter, c, 0.5 * r * shown.progress, shown.color);
  // The print follows the new colour even while it is still spreading.
  painter.setPen(strokeOf(labelMarksOn(shown.color), 1.4));
  painter.drawLine(c + r * QPointF(-0.22, -0.23), c + r * QPointF(0.20, -0.23));
  painter.drawLine(c + r * QPointF(-0.22, -0.12), c + r * QPointF(0.06, -0.12));
  painter.restore();

  fillCircle(painter, c, 0.06 * r, pen.paper);
}

AlbumArtSizedItem::AlbumArtSizedItem(QQuickItem* parent) : ThemedPaintedItem(parent) {
  const double side = albumArtMetricsOf(_art).side;
  setImplicitSize(side, side);
}

void AlbumArtSizedItem::setArtIndex(int art) {
  const auto next = static_cast<AlbumArtSize>(std::clamp(art, 0, 3));
  if (next == _art) return;
  _art = next;
  const double side = albumArtMetricsOf(_art).side;
  setImplicitSize(side, side);
  Q_EMIT artChanged();
  repaintIf(true);
}

InkSleeve::InkSleeve(QQuickItem* parent) : AlbumArtSizedItem(parent) {}

QColor InkSleeve::sleeveColorOf(const AppColorScheme& scheme) {
  return scheme.surfaceContainerHigh.isValid() ? scheme.surfaceContainerHigh : scheme.surface;
}

void InkSleeve::paint(QPainter* painter) {
  const AppColorScheme& colors = scheme();
  draw(*painter, InkPen::of(colors), sleeveColorOf(colors), art(), size());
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

SleevedRecord::SleevedRecord(QQuickItem* parent) : AlbumArtSizedItem(parent) {}

void SleevedRecord::paint(QPainter* painter) {
  draw(*painter, scheme(), art(), size());
}

void SleevedRecord::draw(QPainter& painter, const AppColorScheme& scheme, AlbumArtSize art,
                         QSizeF box) {
  const InkPen pen = InkPen::of(scheme);
  // The disc is 4 smaller than the sleeve's side, centred, so it never shows past its edge.
  const double side = std::min(box.width(), box.height());
  const double disc = std::max(side - 4, 0.0);
  painter.save();
  painter.translate((box.width() - disc) / 2, (box.height() - disc) / 2);
  InkDisc::draw(painter, pen, {disc, disc}, 0);
  painter.restore();
  InkSleeve::draw(painter, pen, InkSleeve::sleeveColorOf(scheme), art, box);
}

}  // namespace lyrette
