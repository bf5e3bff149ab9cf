#include "halcy/context_menu/menu_silhouette.h"

#include "halcy/context_menu/liquid_field.h"
#include "halcy/context_menu/menu_fusion.h"
#include "halcy/glass/glass_outline_tracer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace halcy {

namespace {

constexpr int kStampLimit = 1073741823;  // 2^30 - 1
// Past this many padded fine cells the grid turns coarser: two menus at opposite corners of an
// 8K screen would otherwise sample some 8 million cells (hundreds of megabytes of scratch).
// A menu beside its button on any screen stays well inside, on the finest grid.
constexpr double kCellBudget = 1 << 19;
// No screen is this many pixels across; a shape past it is nonsense, like a NaN edge.
constexpr double kMaxCoordinate = 1 << 16;
constexpr double kRootHalfPi = 1.2533141373155001;
const double kRootTwo = std::sqrt(2.0);

// Lists grow by half again beyond what is asked, and are never cleared.
template <typename T>
void growTo(std::vector<T>& list, std::size_t length, T fill = T()) {
  if (list.size() < length) list.resize(length + length / 2, fill);
}

// Kept for the life of the thread and reused by every silhouette it computes.
struct Scratch {
  std::vector<double> raw;
  std::vector<std::int32_t> rawStamp;
  std::vector<double> across;
  std::vector<std::int32_t> acrossStamp;
  std::vector<double> trace;
  std::vector<double> fields[4];  // optics values, optics depths, coarse magnitudes, turns
  std::vector<double> optics[4];  // per shape a column table and a row table of corners
  std::vector<std::uint8_t> columns;
  std::vector<double> weights;
  std::vector<std::uint8_t> marks;  // exactly one flag per block: the tracer counts rows by it
  int stamp = 1;
};

Scratch& scratch() {
  thread_local Scratch perThread;
  return perThread;
}

// One rounded rectangle's distance tables over the padded grid.
struct ShapeTables {
  double cx = 0, cy = 0, halfWidth = 0, halfHeight = 0, r = 0;
  double innerX = 0, innerY = 0;
  std::vector<double> qx;
  std::vector<double> qy;

  ShapeTables(const HalcyRoundedRect& shape, double radius) {
    halfWidth = shape.width() / 2;
    halfHeight = shape.height() / 2;
    cx = shape.left + halfWidth;
    cy = shape.top + halfHeight;
    r = std::min(radius, std::min(halfWidth, halfHeight));
    innerX = halfWidth - r;
    innerY = halfHeight - r;
  }

  double distance(int column, int row) const {
    return halcyRoundedBoxDistance(qx[column], qy[row], r);
  }
};

// Corner turns of one shape along the coarse columns and rows.
struct OpticalCorners {
  double cx, cy, halfWidth, halfHeight, r, zone;

  explicit OpticalCorners(const HalcyRoundedRect& shape) {
    halfWidth = shape.width() / 2;
    halfHeight = shape.height() / 2;
    cx = shape.left + halfWidth;
    cy = shape.top + halfHeight;
    const double shorter = std::min(halfWidth, halfHeight);
    r = std::min(shape.topLeft.x, shorter);
    zone = std::min(1.5 * r, shorter);
  }
};

// The rotation from the enlarged zone's corner direction to the true corner's, per quadrant.
void turnOf(const OpticalCorners& c, const double* column, const double* row, double& tx,
            double& ty) {
  const double dx = column[0], fx = column[1], gxRaw = column[2];
  const double dy = row[0], fy = row[1], gyRaw = row[2];
  tx = 1;
  ty = 0;
  if (!(c.zone > c.r && fx > 0 && fy > 0)) return;
  double gx = gxRaw, gy = gyRaw;
  if (gx > 0 && gy > 0) {
    const double length = std::hypot(gx, gy);
    gx /= length;
    gy /= length;
  } else if (gx > gy) {
    gx = 1;
    gy = 0;
  } else {
    gx = 0;
    gy = 1;
  }
  const double l = std::hypot(fx, fy);
  const double sign = (dx < 0) == (dy < 0) ? 1 : -1;
  tx = gx * fx / l + gy * fy / l;
  ty = (gx * fy / l - gy * fx / l) * sign;
}

class Silhouette {
 public:
  Silhouette(const HalcyRoundedRect& a, const HalcyRoundedRect& b, bool optics, double radius)
      : _a(a, a.topLeft.x),
        _b(b, b.topLeft.x),
        _shapeA(a),
        _shapeB(b),
        _optics(optics),
        _radius(radius) {
    _s = HalcyMenuFusion::stepOf(radius);
    _n = HalcyMenuFusion::reachOf(radius);
    sizeGrid(a, b);
    // Coarser by the excess until the grid fits the budget; the kernel keeps its reach in
    // pixels. A few rounds at most: each one lands within rounding of the budget.
    while (static_cast<double>(_paddedCols) * _paddedRows > kCellBudget) {
      _s *= std::sqrt(static_cast<double>(_paddedCols) * _paddedRows / kCellBudget) * 1.01;
      _n = static_cast<int>(std::ceil(3 * radius / _s - 1e-9));
      sizeGrid(a, b);
    }
    const double left = _left;
    const double top = _top;

    std::vector<double>& weights = _scratch.weights;
    weights.assign(2 * _n + 1, 0);
    double sum = 0;
    for (int t = -_n; t <= _n; ++t) {
      const double x = t * _s / radius;
      weights[t + _n] = std::exp(-0.5 * x * x);
      sum += weights[t + _n];
    }
    double variance = 0;
    for (int t = -_n; t <= _n; ++t) {
      weights[t + _n] /= sum;
      variance += weights[t + _n] * (t * _s) * (t * _s);
    }
    _sigma = std::sqrt(variance);

    _h = 1.26 * radius;
    _o = 1.5 * _s + _h;
    _v = std::max(_o, optics ? 24.0 : std::min(_h + 2 * kRootTwo * _s, 24.0));
    _u = 2 * kRootTwo * _s;

    for (ShapeTables* shape : {&_a, &_b}) {
      shape->qx.resize(_paddedCols);
      shape->qy.resize(_paddedRows);
      for (int c = 0; c < _paddedCols; ++c) {
        const double x = left - _pad + c * _s;
        shape->qx[c] = std::abs(x - shape->cx) - shape->innerX;
      }
      for (int row = 0; row < _paddedRows; ++row) {
        const double y = top - _pad + row * _s;
        shape->qy[row] = std::abs(y - shape->cy) - shape->innerY;
      }
    }
  }

  // The grid quantities of step _s and reach _n.
  void sizeGrid(const HalcyRoundedRect& a, const HalcyRoundedRect& b) {
    _stride = _s >= 4 ? 1 : 2;
    _left = std::min(a.left, b.left) - 2 * _s;
    _top = std::min(a.top, b.top) - 2 * _s;
    const double right = std::max(a.right, b.right) + 2 * _s;
    const double bottom = std::max(a.bottom, b.bottom) + 2 * _s;
    _cols = 2 * (static_cast<int>(std::ceil((right - _left) / _s)) / 2) + 3;
    _rows = 2 * (static_cast<int>(std::ceil((bottom - _top) / _s)) / 2) + 3;
    _coarseCols = (_cols - 1) / _stride + 1;
    _coarseRows = (_rows - 1) / _stride + 1;
    _blockCols = (_cols - 1) / 2;
    _blockRows = (_rows - 1) / 2;
    _pad = _n * _s;
    _paddedCols = _cols + 2 * _n;
    _paddedRows = _rows + 2 * _n;
  }

  HalcyGlassOutlineParts run() {
    beginGeneration();
    if (_stride == 1) {
      for (int row = 0; row < _paddedRows; ++row) {
        for (int c = 0; c < _paddedCols; ++c) storeRaw(c, row, rawAt(c, row));
      }
    }
    if (_optics) setUpOptics();

    const std::size_t coarseCount = static_cast<std::size_t>(_coarseCols) * _coarseRows;
    for (std::vector<double>& field : _scratch.fields) growTo(field, coarseCount * 2);
    growTo(_scratch.trace, static_cast<std::size_t>(_cols) * _rows);
    double* magnitudes = _scratch.fields[2].data();
    double* trace = _scratch.trace.data();

    for (int j = 0; j < _coarseRows; ++j) {
      std::uint8_t rowFlags = 0;
      if (_optics) rowFlags = opticsRowFlags(j);
      for (int k = 0; k < _coarseCols; ++k) {
        const int i = _stride * k;
        const int fineRow = _stride * j;
        const double f = _a.distance(i + _n, fineRow + _n);
        const double g = _b.distance(i + _n, fineRow + _n);
        const double h = std::min(f, g);
        if (_stride == 2) storeRaw(i + _n, fineRow + _n, h);
        const bool near = h <= _o && h >= -_v;
        const double value = near ? smoothed(i, fineRow, f, g) : h;
        const std::size_t at = static_cast<std::size_t>(j) * _coarseCols + k;
        magnitudes[at] = near ? std::abs(value) : std::abs(h) - _h;
        trace[static_cast<std::size_t>(fineRow) * _cols + i] = value;
        if (_optics) storeOptics(at, k, rowFlags, value, f, g);
      }
    }

    std::vector<std::uint8_t>& marks = _scratch.marks;
    marks.assign(static_cast<std::size_t>(_blockCols) * _blockRows, 0);
    const auto magnitude = [&](int fineCol, int fineRow) {
      return magnitudes[static_cast<std::size_t>(fineRow / _stride) * _coarseCols +
                        fineCol / _stride];
    };
    for (int j = 0; j < _blockRows; ++j) {
      for (int k = 0; k < _blockCols; ++k) {
        const int c0 = 2 * k, r0 = 2 * j;
        // A magnitude that is not a number compares false and never marks.
        marks[static_cast<std::size_t>(j) * _blockCols + k] =
            magnitude(c0, r0) <= _u || magnitude(c0 + 2, r0) <= _u || magnitude(c0, r0 + 2) <= _u ||
            magnitude(c0 + 2, r0 + 2) <= _u;
      }
    }

    if (_stride == 2) fillMarkedBlocks();

    if (!_optics) {
      return halcyGlassOutlineEdgeParts(2, _blockCols, _cols, marks, _rows, _scratch.trace, _left,
                                        _s, _top);
    }
    return halcyGlassOutlinePartsFromFields(2, _blockCols, _cols, _scratch.fields[0],
                                            _scratch.fields[1], marks, _left, _s, _top, _rows,
                                            _stride, _scratch.trace, _scratch.fields[3]);
  }

 private:
  void beginGeneration() {
    const std::size_t rawCount = static_cast<std::size_t>(_paddedCols) * _paddedRows;
    const std::size_t acrossCount = static_cast<std::size_t>(_cols) * _paddedRows;
    growTo(_scratch.raw, rawCount);
    growTo(_scratch.across, acrossCount);
    // New stamps carry the generation now ending, so they read as stale.
    growTo(_scratch.rawStamp, rawCount, _scratch.stamp);
    growTo(_scratch.acrossStamp, acrossCount, _scratch.stamp);
    ++_scratch.stamp;
    if (_scratch.stamp >= kStampLimit) {
      _scratch.stamp = 1;
      std::fill(_scratch.rawStamp.begin(), _scratch.rawStamp.end(), 0);
      std::fill(_scratch.acrossStamp.begin(), _scratch.acrossStamp.end(), 0);
    }
    _stamp = _scratch.stamp;
  }

  double rawAt(int column, int row) const {
    return std::min(_a.distance(column, row), _b.distance(column, row));
  }

  void storeRaw(int column, int row, double value) {
    const std::size_t at = static_cast<std::size_t>(row) * _paddedCols + column;
    _scratch.raw[at] = value;
    _scratch.rawStamp[at] = _stamp;
  }

  double raw(int column, int row) {
    const std::size_t at = static_cast<std::size_t>(row) * _paddedCols + column;
    if (_scratch.rawStamp[at] == _stamp) return _scratch.raw[at];
    const double value = rawAt(column, row);
    _scratch.raw[at] = value;
    _scratch.rawStamp[at] = _stamp;
    return value;
  }

  // The separable Gaussian blur of the raw union, centred on fine sample (i, j).
  double blurred(int i, int j) {
    const double* weights = _scratch.weights.data();
    const int taps = 2 * _n + 1;
    double sum = 0;
    for (int t = 0; t < taps; ++t) {
      const int row = j + t;
      const std::size_t at = static_cast<std::size_t>(row) * _cols + i;
      double value;
      if (_scratch.acrossStamp[at] == _stamp) {
        value = _scratch.across[at];
      } else {
        // With stride 1 every raw value is there already; else fill the row's run first, so
        // that the sum runs over plain memory in the same order.
        if (_stride != 1) {
          for (int c = 0; c < taps; ++c) raw(i + c, row);
        }
        const double* raws = _scratch.raw.data() + static_cast<std::size_t>(row) * _paddedCols + i;
        value = 0;
        for (int c = 0; c < taps; ++c) value += weights[c] * raws[c];
        _scratch.across[at] = value;
        _scratch.acrossStamp[at] = _stamp;
      }
      sum += weights[t] * value;
    }
    return sum;
  }

  // The blurred value where both shapes matter; where one dominates, its straight edge or its
  // round corner answered without the blur.
  double smoothed(int i, int j, double da, double db) {
    const double m = std::min(da, db);
    if (std::abs(da - db) < 2 * kRootTwo * _pad) return blurred(i, j);
    const ShapeTables& shape = da < db ? _a : _b;
    const double qx = shape.qx[i + _n];
    const double qy = shape.qy[j + _n];
    const double ix = shape.innerX;
    const double iy = shape.innerY;
    if (qx + _pad <= 0 && qy - qx >= 2 * _pad && iy + qy >= _pad) return m;
    if (qy + _pad <= 0 && qx - qy >= 2 * _pad && ix + qx >= _pad) return m;
    if ((ix <= 0 || qx >= _pad) && (iy <= 0 || qy >= _pad)) {
      return halcyRiceMean(std::hypot(qx, qy), _sigma) - shape.r;
    }
    return blurred(i, j);
  }

  void fillMarkedBlocks() {
    const std::vector<std::uint8_t>& marks = _scratch.marks;
    const auto marked = [&](int k, int j) {
      return k >= 0 && j >= 0 && marks[static_cast<std::size_t>(j) * _blockCols + k] != 0;
    };
    double* trace = _scratch.trace.data();
    for (int j = 0; j < _blockRows; ++j) {
      for (int k = 0; k < _blockCols; ++k) {
        if (!marked(k, j)) continue;
        // Neighbours above and to the left already filled the shared row and column.
        const int firstRow = marked(k, j - 1) ? 2 * j + 1 : 2 * j;
        const int firstCol = marked(k - 1, j) ? 2 * k + 1 : 2 * k;
        for (int row = firstRow; row <= 2 * j + 2; ++row) {
          for (int col = firstCol; col <= 2 * k + 2; ++col) {
            if (row % 2 == 0 && col % 2 == 0) continue;
            const double da = _a.distance(col + _n, row + _n);
            const double db = _b.distance(col + _n, row + _n);
            const double h = std::min(da, db);
            storeRaw(col + _n, row + _n, h);
            trace[static_cast<std::size_t>(row) * _cols + col] =
                std::abs(h) <= _o ? smoothed(col, row, da, db) : h;
          }
        }
      }
    }
  }

  void setUpOptics() {
    _turnsA = _boxes.turns(0);
    _turnsB = _boxes.turns(1);
    _depthA = std::min(_shapeA.width(), _shapeA.height()) / 2;
    _depthB = std::min(_shapeB.width(), _shapeB.height()) / 2;
    _blend = std::max(_radius, _s);
    growTo(_scratch.columns, static_cast<std::size_t>(_coarseCols));
    const double spacing = _stride * _s;
    const OpticalCorners* corners[2] = {&_cornersA, &_cornersB};
    for (int shape = 0; shape < 2; ++shape) {
      const OpticalCorners& c = *corners[shape];
      std::vector<double>& columns = _scratch.optics[2 * shape];
      std::vector<double>& rows = _scratch.optics[2 * shape + 1];
      growTo(columns, static_cast<std::size_t>(_coarseCols) * 3);
      growTo(rows, static_cast<std::size_t>(_coarseRows) * 3);
      for (int k = 0; k < _coarseCols; ++k) {
        const double dx = _left + spacing * k - c.cx;
        columns[3 * k] = dx;
        columns[3 * k + 1] = std::abs(dx) - c.halfWidth + c.zone;
        columns[3 * k + 2] = std::abs(dx) - c.halfWidth + c.r;
      }
      for (int j = 0; j < _coarseRows; ++j) {
        const double dy = _top + spacing * j - c.cy;
        rows[3 * j] = dy;
        rows[3 * j + 1] = std::abs(dy) - c.halfHeight + c.zone;
        rows[3 * j + 2] = std::abs(dy) - c.halfHeight + c.r;
      }
    }
    for (int k = 0; k < _coarseCols; ++k) {
      std::uint8_t flags = 0;
      if (_turnsA && std::abs(_scratch.optics[0][3 * k]) > _cornersA.halfWidth - _cornersA.zone)
        flags |= 1;
      if (_turnsB && std::abs(_scratch.optics[2][3 * k]) > _cornersB.halfWidth - _cornersB.zone)
        flags |= 2;
      _scratch.columns[k] = flags;
    }
  }

  std::uint8_t opticsRowFlags(int j) const {
    const double y = _top + _stride * _s * j;
    std::uint8_t flags = 0;
    if (_turnsA && _boxes.inOpticalCornerRows(0, y)) flags |= 1;
    if (_turnsB && _boxes.inOpticalCornerRows(1, y)) flags |= 2;
    return flags;
  }

  void storeOptics(std::size_t at, int k, std::uint8_t rowFlags, double value, double f, double g) {
    _scratch.fields[0][at] = value;
    const double m = std::clamp((g - f) / (2 * _blend) + 0.5, 0.0, 1.0);
    _scratch.fields[1][at] = _depthB + (_depthA - _depthB) * m;
    const std::uint8_t applies = rowFlags & _scratch.columns[k];
    const int j = static_cast<int>(at / _coarseCols);
    double ax = 1, ay = 0, bx = 1, by = 0;
    if (applies & 1)
      turnOf(_cornersA, &_scratch.optics[0][3 * k], &_scratch.optics[1][3 * j], ax, ay);
    if (applies & 2)
      turnOf(_cornersB, &_scratch.optics[2][3 * k], &_scratch.optics[3][3 * j], bx, by);
    std::vector<double>& turns = _scratch.fields[3];
    if (applies != 0 && m < 1) {
      turns[2 * at] = bx + (ax - bx) * m;
      turns[2 * at + 1] = by + (ay - by) * m;
      halcyNormalizeTurn(turns, static_cast<int>(2 * at));
    } else {
      turns[2 * at] = ax;
      turns[2 * at + 1] = ay;
    }
  }

  Scratch& _scratch = scratch();
  ShapeTables _a;
  ShapeTables _b;
  HalcyRoundedRect _shapeA;
  HalcyRoundedRect _shapeB;
  OpticalCorners _cornersA{_shapeA};
  OpticalCorners _cornersB{_shapeB};
  bool _optics;
  double _radius;
  double _s = 0;
  int _stride = 1;
  double _left = 0, _top = 0;
  int _cols = 0, _rows = 0, _coarseCols = 0, _coarseRows = 0, _blockCols = 0, _blockRows = 0;
  int _n = 0;
  double _pad = 0;
  int _paddedCols = 0, _paddedRows = 0;
  double _sigma = 0, _h = 0, _o = 0, _v = 0, _u = 0;
  int _stamp = 0;
  bool _turnsA = false, _turnsB = false;
  HalcyOutlineBoxes _boxes{{_shapeA, _shapeB}};
  double _depthA = 0, _depthB = 0, _blend = 1;
};

}  // namespace

bool halcyMenuSilhouetteFits(const HalcyRoundedRect& a, const HalcyRoundedRect& b, double radius) {
  // Also false for NaN, which fails every comparison.
  const auto onScreen = [](double value) { return std::abs(value) <= kMaxCoordinate; };
  const auto sound = [&onScreen](const HalcyRoundedRect& shape) {
    return onScreen(shape.left) && onScreen(shape.top) && onScreen(shape.right) &&
           onScreen(shape.bottom) && onScreen(shape.topLeft.x) && shape.width() >= 0 &&
           shape.height() >= 0 && shape.topLeft.x >= 0;
  };
  return onScreen(radius) && radius >= 1 && sound(a) && sound(b);
}

HalcyGlassOutlineParts halcyMenuSilhouetteParts(const HalcyRoundedRect& a,
                                                const HalcyRoundedRect& b, bool optics,
                                                double radius) {
  if (!halcyMenuSilhouetteFits(a, b, radius)) return {};
  return Silhouette(a, b, optics, radius).run();
}

double halcyRiceMean(double nu, double sigma) {
  const double a = nu * nu / (4 * sigma * sigma);
  if (a >= 3.75) {
    const double t = 3.75 / a;
    // Abramowitz and Stegun 9.8.2 and 9.8.4: sqrt(a) e^-a I0(a) and sqrt(a) e^-a I1(a).
    const double p0 =
        0.39894228 +
        t * (0.01328592 +
             t * (0.00225319 +
                  t * (-0.00157565 +
                       t * (0.00916281 +
                            t * (-0.02057706 +
                                 t * (0.02635537 + t * (-0.01647633 + t * 0.00392377)))))));
    const double p1 =
        0.39894228 +
        t * (-0.03988024 +
             t * (-0.00362018 +
                  t * (0.00163801 +
                       t * (-0.01031555 +
                            t * (0.02282967 +
                                 t * (-0.02895312 + t * (0.01787654 - t * 0.00420059)))))));
    return sigma * kRootHalfPi * ((1 + 2 * a) * p0 + 2 * a * p1) / std::sqrt(a);
  }
  const double t = (a / 3.75) * (a / 3.75);
  // Abramowitz and Stegun 9.8.1 and 9.8.3: I0(a) and I1(a) / a.
  const double i0 =
      1 +
      t * (3.5156229 +
           t * (3.0899424 + t * (1.2067492 + t * (0.2659732 + t * (0.0360768 + t * 0.0045813)))));
  const double i1 =
      a *
      (0.5 + t * (0.87890594 +
                  t * (0.51498869 +
                       t * (0.15084934 + t * (0.02658733 + t * (0.00301532 + t * 0.00032411))))));
  return sigma * kRootHalfPi * std::exp(-a) * ((1 + 2 * a) * i0 + 2 * a * i1);
}

int halcyMenuFusionStamp() {
  return scratch().stamp;
}

void halcyMenuFusionSetStamp(int stamp) {
  scratch().stamp = stamp;
}

}  // namespace halcy
