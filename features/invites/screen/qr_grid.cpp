#include "features/invites/screen/qr_grid.h"

#include "core/utils/system_library.h"
#include "halcy/liquid/liquid_shape.h"

#include <QPainter>
#include <QVarLengthArray>

#include <qrencode.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

namespace lyrette {

namespace {

// The encoder, opened the first time a code is made.
struct Qrencode {
#define LYRETTE_QRENCODE_CALLS(X) X(QRcode_encodeString) X(QRcode_free)
  LYRETTE_SYSTEM_LIBRARY_CALLS(LYRETTE_QRENCODE_CALLS)
#undef LYRETTE_QRENCODE_CALLS
};

constexpr int kQuietModules = 4;
constexpr int kEye = 7;
constexpr double kInset = (1 - 0.82) / 2;
constexpr double kRunRadius = 0.41;

// The eye of a module of one pixel at the origin: a 7 by 7 rounded superellipse, a 5 by 5 one
// inside it (the even-odd rule makes the two a ring) and a solid 3 by 3 one in the middle. The
// shape only scales with the module, so it is made once.
const QPainterPath& unitEye() {
  static const QPainterPath eye = [] {
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    const auto add = [&](double origin, double side, double radius) {
      path.addPath(halcy::LiquidShape::roundedSuperellipse(radius, radius)
                       .outerPath(QRectF(origin, origin, side, side)));
    };
    add(0, 7, 0.2);
    add(1, 5, 0.2);
    add(2, 3, 0.9);
    return path;
  }();
  return eye;
}

// The ink at each of 256 coverages, premultiplied.
using Shades = std::array<QRgb, 256>;
Shades shadesOf(const QColor& ink) {
  Shades shades;
  const QRgb rgb = ink.rgba();
  for (int a = 0; a < 256; ++a) {
    shades[a] = qPremultiply(qRgba(qRed(rgb), qGreen(rgb), qBlue(rgb), qAlpha(rgb) * a / 255));
  }
  return shades;
}

// How much of a pixel a capsule of radius r covers (0 to 255), by the squared distance of the
// pixel's centre from the capsule's spine: the part within half a pixel of the outline (a box
// filter of one pixel), looked up rather than taken a square root of for every pixel.
class CapsuleCoverage {
 public:
  explicit CapsuleCoverage(double r)
      : _inner(r > 0.5 ? (r - 0.5) * (r - 0.5) : 0), _outer((r + 0.5) * (r + 0.5)) {
    _step = (_outer - _inner) / (kSteps - 1);
    for (int i = 0; i < kSteps; ++i) {
      const double d = std::sqrt(_inner + i * _step);
      _table[i] = quint8(std::lround(255 * std::clamp(r + 0.5 - d, 0.0, 1.0)));
    }
  }
  int operator()(double d2) const {
    if (d2 >= _outer) return 0;
    if (d2 <= _inner) return _table[0];
    return _table[int((d2 - _inner) / _step + 0.5)];
  }

 private:
  static constexpr int kSteps = 1024;
  double _inner;
  double _outer;
  double _step = 1;
  std::array<quint8, kSteps> _table{};
};

// Covers one capsule around the vertical segment from (x, top) to (x, bottom), in device
// pixels. The rows between the ends are alike, so one of them serves all.
void coverCapsule(QImage& image, double x, double top, double bottom, double r,
                  const CapsuleCoverage& coverage, const Shades& shades) {
  const int x0 = std::max(0, int(std::floor(x - r - 0.5)));
  const int x1 = std::min(image.width() - 1, int(std::ceil(x + r + 0.5)));
  const int y0 = std::max(0, int(std::floor(top - r - 0.5)));
  const int y1 = std::min(image.height() - 1, int(std::ceil(bottom + r + 0.5)));
  if (x1 < x0 || y1 < y0) return;
  QVarLengthArray<double, 64> dx2(x1 - x0 + 1);
  QVarLengthArray<int, 64> body(x1 - x0 + 1);
  for (int px = x0; px <= x1; ++px) {
    const double dx = px + 0.5 - x;
    dx2[px - x0] = dx * dx;
    body[px - x0] = coverage(dx * dx);
  }
  uchar* bits = image.bits();
  const qsizetype stride = image.bytesPerLine();
  for (int py = y0; py <= y1; ++py) {
    auto* line = reinterpret_cast<QRgb*>(bits + py * stride);
    const double cy = py + 0.5;
    const bool inBody = cy >= top && cy <= bottom;
    const double dy = cy < top ? top - cy : cy - bottom;
    for (int px = x0; px <= x1; ++px) {
      const int a = inBody ? body[px - x0] : coverage(dx2[px - x0] + dy * dy);
      if (a > qAlpha(line[px])) line[px] = shades[a];
    }
  }
}

}  // namespace

std::optional<QrSymbol> QrSymbol::encode(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  // The encoder reads a C string: a NUL would end the link early and the code would open
  // another address than the one shown. No link holds one.
  if (utf8.contains('\0')) return std::nullopt;
  const Qrencode* encoder = systemLibraryCalls<Qrencode>(LYRETTE_QRENCODE_SONAME);
  if (!encoder) return std::nullopt;
  // Version 0 lets the encoder pick the smallest version; it chooses the segment modes.
  std::unique_ptr<QRcode, decltype(encoder->QRcode_free)> code(
      encoder->QRcode_encodeString(utf8.constData(), 0, QR_ECLEVEL_H, QR_MODE_8, 1),
      encoder->QRcode_free);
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
      const double dx = j + 0.5 - centre;
      const double dy = i + 0.5 - centre;
      if (dx * dx + dy * dy < r * r) ++inside;
    }
  }
  if (inside > 0.1 * n * n || (n - 17) / 4 >= 7) return 0;
  return r;
}

double QrGrid::distance(int row, int column) const {
  const double centre = _symbol.size() / 2.0;
  // A plain root: hypot's care for overflow costs a tenth of a drawing here.
  const double dx = column + 0.5 - centre;
  const double dy = row + 0.5 - centre;
  return std::sqrt(dx * dx + dy * dy);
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

QPainterPath QrGrid::eyesPath() const {
  QPainterPath path;
  path.setFillRule(Qt::OddEvenFill);
  const int n = _symbol.size();
  const double m = _moduleSize;
  if (n <= 0 || !(m > 0)) return path;
  for (const QPointF& origin : eyeOrigins()) {
    path.addPath(QTransform(m, 0, 0, m, origin.x(), origin.y()).map(unitEye()));
  }
  return path;
}

QList<QPointF> QrGrid::eyeOrigins() const {
  const double far = (_symbol.size() - kEye) * _moduleSize;
  return {QPointF(0, 0), QPointF(far, 0), QPointF(0, far)};
}

QPainterPath QrGrid::inkPath() const {
  QPainterPath path;
  path.setFillRule(Qt::OddEvenFill);
  const double m = _moduleSize;
  if (_symbol.size() <= 0 || !(m > 0)) return path;
  for (const QRectF& run : runs()) path.addRoundedRect(run, kRunRadius * m, kRunRadius * m);
  path.addPath(eyesPath());
  return path;
}

QImage QrGrid::inkImage(const QColor& ink, double scale, QPointF offset) const {
  const int n = _symbol.size();
  const double m = _moduleSize;
  if (n <= 0 || !(m > 0) || !(scale > 0)) return {};
  const int side = int(std::ceil(n * m * scale + std::max(offset.x(), offset.y()))) + 1;
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  const Shades shades = shadesOf(ink);
  const double r = kRunRadius * m * scale;
  const CapsuleCoverage coverage(r);
  for (const QRectF& run : runs()) {
    const double x = run.center().x() * scale + offset.x();
    coverCapsule(image, x, run.top() * scale + offset.y() + r,
                 run.bottom() * scale + offset.y() - r, r, coverage, shades);
  }
  // One fill per eye: the raster engine slows down sharply with a path that spans the grid.
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(ink);
  for (const QPointF& origin : eyeOrigins()) {
    painter.setTransform(QTransform(m * scale, 0, 0, m * scale, origin.x() * scale + offset.x(),
                                    origin.y() * scale + offset.y()));
    painter.drawPath(unitEye());
  }
  return image;
}

}  // namespace lyrette
