#include "features/invites/widgets/qr_grid.h"

#include <qrencode.h>

#include <cmath>
#include <memory>

namespace lyrette {

namespace {

constexpr int kQuietModules = 4;
constexpr int kEye = 7;
constexpr double kInset = (1 - 0.82) / 2;
constexpr double kRunRadius = 0.41;

void addSquare(QPainterPath& path, QPointF origin, double side, double radius) {
  path.addRoundedRect(QRectF(origin, QSizeF(side, side)), radius, radius);
}

}  // namespace

std::optional<QrSymbol> QrSymbol::encode(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  // The encoder reads a C string: a NUL would end the link early and the code would open
  // another address than the one shown. No link holds one.
  if (utf8.contains('\0')) return std::nullopt;
  // Version 0 lets the encoder pick the smallest version; it chooses the segment modes.
  std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
      QRcode_encodeString(utf8.constData(), 0, QR_ECLEVEL_H, QR_MODE_8, 1), &QRcode_free);
  if (!code || code->width <= 0) return std::nullopt;
  const int n = code->width;
  QVector<bool> dark(n * n);
  for (int i = 0; i < n * n; ++i) dark[i] = (code->data[i] & 1) != 0;
  return QrSymbol(n, std::move(dark));
}

QrGrid QrGrid::of(QrSymbol symbol, std::optional<double> discDiameter, double width) {
  QrGrid grid;
  grid._symbol = std::move(symbol);
  const int n = grid._symbol.size();
  // A square with no room (or no symbol) has no modules to draw and no hole to cut.
  if (n <= 0 || !(width > 0)) return grid;
  grid._moduleSize = width / (n + 2 * kQuietModules);
  grid._clearance = discDiameter ? clearanceFor(n, *discDiameter, grid._moduleSize) : 0;
  return grid;
}

double QrGrid::clearanceFor(int n, double discDiameter, double moduleSize) {
  if (n <= 0 || !(moduleSize > 0)) return 0;
  const double r = discDiameter / 2 / moduleSize + 1;
  const double centre = n / 2.0;
  int inside = 0;
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      if (std::hypot(j + 0.5 - centre, i + 0.5 - centre) < r) ++inside;
    }
  }
  if (inside > 0.1 * n * n || (n - 17) / 4 >= 7) return 0;
  return r;
}

double QrGrid::distance(int row, int column) const {
  const double centre = _symbol.size() / 2.0;
  return std::hypot(column + 0.5 - centre, row + 0.5 - centre);
}

bool QrGrid::inHole(int row, int column) const {
  return _clearance > 0 && distance(row, column) < _clearance;
}

bool QrGrid::inEye(int row, int column) const {
  const int n = _symbol.size();
  return (row < kEye && column < kEye) || (row < kEye && column >= n - kEye) ||
         (row >= n - kEye && column < kEye);
}

QVector<QRectF> QrGrid::runs() const {
  QVector<QRectF> rects;
  const int n = _symbol.size();
  const double m = _moduleSize;
  auto drawn = [&](int row, int column) {
    return _symbol.dark(row, column) && !inEye(row, column) && !inHole(row, column);
  };
  for (int x = 0; x < n; ++x) {
    int y = 0;
    while (y < n) {
      if (!drawn(y, x)) {
        ++y;
        continue;
      }
      const int y0 = y;
      while (y < n && drawn(y, x)) ++y;
      rects << QRectF(QPointF(x * m + kInset * m, y0 * m + kInset * m),
                      QPointF((x + 1) * m - kInset * m, y * m - kInset * m));
    }
  }
  return rects;
}

QPainterPath QrGrid::inkPath() const {
  QPainterPath path;
  path.setFillRule(Qt::OddEvenFill);
  const int n = _symbol.size();
  const double m = _moduleSize;
  if (n <= 0 || !(m > 0)) return path;
  for (const QRectF& run : runs()) path.addRoundedRect(run, kRunRadius * m, kRunRadius * m);
  for (const QPointF origin : {QPointF(0, 0), QPointF((n - kEye) * m, 0),
                               QPointF(0, (n - kEye) * m)}) {
    addSquare(path, origin, 7 * m, 0.2 * m);
    addSquare(path, origin + QPointF(m, m), 5 * m, 0.2 * m);
    addSquare(path, origin + QPointF(2 * m, 2 * m), 3 * m, 0.9 * m);
  }
  return path;
}

}  // namespace lyrette
