#pragma once

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <QVector>

#include <optional>

namespace lyrette {

// An encoded QR symbol: n modules per side, row by row, true for dark.
class QrSymbol {
 public:
  QrSymbol() = default;
  QrSymbol(int n, QVector<bool> dark) : _n(n), _dark(std::move(dark)) {}

  // The text at error-correction level H in the smallest version that holds it; none when
  // no version does, the text holds a NUL, or the encoder fails otherwise.
  static std::optional<QrSymbol> encode(const QString& text);

  int size() const { return _n; }
  int version() const { return (_n - 17) / 4; }
  bool dark(int row, int column) const { return _dark.at(row * _n + column); }

  bool operator==(const QrSymbol&) const = default;

 private:
  int _n = 0;
  QVector<bool> _dark;
};

// The geometry of one drawing of a symbol: its module size and the radius of the hole cut for
// a letter's disc, in modules from the grid's centre (0: no hole).
class QrGrid {
 public:
  // For a square of inner width `width` with a quiet zone of 4 modules on each side.
  static QrGrid of(QrSymbol symbol, std::optional<double> discDiameter, double width);
  // The hole's radius for a disc of that diameter, or 0 when the hole would take more than a
  // tenth of the modules or the symbol is version 7 or larger.
  static double clearanceFor(int n, double discDiameter, double moduleSize);

  const QrSymbol& symbol() const { return _symbol; }
  double moduleSize() const { return _moduleSize; }
  double clearance() const { return _clearance; }

  double distance(int row, int column) const;
  bool inHole(int row, int column) const;
  bool inEye(int row, int column) const;

  // The dark modules outside the eyes and the hole, each column's vertical runs merged, as
  // the rectangles (before rounding) the painter draws.
  QVector<QRectF> runs() const;
  // The three eyes as one even-odd path: each a ring of two rounded superellipses around a
  // third, solid one.
  QPainterPath eyesPath() const;
  // The whole code as one even-odd path: the runs as capsules and the three eyes.
  QPainterPath inkPath() const;
  // The same ink as one picture in `ink`, at `scale` device pixels a logical pixel, the grid's
  // origin `offset` device pixels into it. The runs' capsules are covered analytically: the
  // raster engine's path fill costs far more for hundreds of small shapes.
  QImage inkImage(const QColor& ink, double scale, QPointF offset) const;

 private:
  QList<QPointF> eyeOrigins() const;

  QrSymbol _symbol;
  double _moduleSize = 0;
  double _clearance = 0;
};

}  // namespace lyrette
