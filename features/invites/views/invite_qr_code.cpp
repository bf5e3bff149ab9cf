#include "features/invites/views/invite_qr_code.h"

#include "core/app/theme/app_palette.h"
#include "core/widgets/vinyl/ink_vinyl.h"
#include "halcy/liquid/liquid_shape.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace lyrette {

namespace {

std::optional<double> discDiameterFor(bool hasLetter) {
  if (!hasLetter) return std::nullopt;
  return albumArtMetricsOf(AlbumArtSize::row).side;
}

}  // namespace

InviteQrCode::InviteQrCode(QQuickItem* parent) : ThemedPaintedItem(parent) {
  setAntialiasing(true);
}

void InviteQrCode::setData(const QString& data) {
  if (data == _data) return;
  _data = data;
  _symbol = QrSymbol::encode(data);
  update();
  Q_EMIT dataChanged();
  Q_EMIT gridChanged();
}

void InviteQrCode::setHasLetter(bool hasLetter) {
  if (hasLetter == _hasLetter) return;
  _hasLetter = hasLetter;
  update();
  Q_EMIT hasLetterChanged();
  Q_EMIT gridChanged();
}

void InviteQrCode::setVibe(const QString& vibe) {
  if (vibe == _vibe) return;
  _vibe = vibe;
  if (_hasLetter) update();
  Q_EMIT vibeChanged();
}

double InviteQrCode::side() const {
  return std::min({width(), height(), maximumSide});
}

QrGrid InviteQrCode::grid() const {
  if (!_symbol) return {};
  return QrGrid::of(*_symbol, discDiameterFor(_hasLetter), side());
}

void InviteQrCode::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  ThemedPaintedItem::geometryChange(newGeometry, oldGeometry);
  if (newGeometry.size() != oldGeometry.size()) Q_EMIT gridChanged();
}

void InviteQrCode::paint(QPainter* painter) {
  const double s = side();
  if (!(s > 0)) return;
  painter->save();
  painter->translate((width() - s) / 2, (height() - s) / 2);
  draw(*painter, AppPalette::paper(scheme().dark() ? Brightness::dark : Brightness::light), _symbol,
       s, _hasLetter, _vibe);
  painter->restore();
}

QPainterPath InviteQrCode::paperOutline(const QRectF& square) {
  return halcy::LiquidShape::roundedSuperellipse(paperRadius, paperRadius).outerPath(square);
}

void InviteQrCode::draw(QPainter& painter, const AppPaper& paper,
                        const std::optional<QrSymbol>& symbol, double side, bool hasLetter,
                        const QString& vibe) {
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF square(0, 0, side, side);
  painter.setPen(paper.edge.isValid() ? QPen(paper.edge, 1) : QPen(Qt::NoPen));
  painter.setBrush(paper.ground);
  painter.drawPath(
      paperOutline(paper.edge.isValid() ? square.adjusted(0.5, 0.5, -0.5, -0.5) : square));
  if (!symbol) return;

  const QrGrid grid = QrGrid::of(*symbol, discDiameterFor(hasLetter), side);
  const double m = grid.moduleSize();
  if (!(m > 0)) return;
  // The ink as one picture in device pixels, laid on a whole device pixel so that it is
  // copied, not resampled.
  const QTransform device = painter.deviceTransform();
  const double scale = std::sqrt(std::abs(device.determinant()));
  const QPointF at = device.map(QPointF(4 * m, 4 * m));
  const QPointF pixel(std::floor(at.x()), std::floor(at.y()));
  QImage ink = grid.inkImage(paper.ink, scale, at - pixel);
  ink.setDevicePixelRatio(scale);
  painter.drawImage(device.inverted().map(pixel), ink);

  if (grid.clearance() > 0 && paper.scheme) {
    const double d = *discDiameterFor(hasLetter);
    const InkPen pen = InkPen::of(*paper.scheme);
    const QColor label = AppPalette::vibeBase(vibe);
    painter.save();
    painter.translate((side - d) / 2, (side - d) / 2);
    InkDisc::draw(
        painter, pen, QSizeF(d, d), 0,
        DiscLabel{label.isValid() ? label : pen.paper, label.isValid() ? label : pen.paper, 1});
    painter.restore();
  }
}

}  // namespace lyrette
