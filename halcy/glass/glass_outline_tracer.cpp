#include "halcy/glass/glass_outline_tracer.h"

#include <algorithm>
#include <cmath>

namespace halcy {

namespace {

constexpr int kGenerationLimit = 1073741823;  // 2^30 - 1

// Per-thread scratch lists shared by all traces on a thread; they only grow.
struct TracerBuffers {
  std::vector<std::int32_t> stamp;
  std::vector<std::int32_t> slot;
  int generation = 0;
  std::vector<double> xs = std::vector<double>(256);
  std::vector<double> ys = std::vector<double>(256);
  std::vector<std::int32_t> links = std::vector<std::int32_t>(512);
  std::vector<std::uint8_t> seen = std::vector<std::uint8_t>(256);

  // A fresh stamp; edges stamped by earlier traces never carry it, so nothing is cleared.
  int claim(int edgeCount) {
    if (static_cast<int>(stamp.size()) < edgeCount) {
      stamp.assign(edgeCount + edgeCount / 2, 0);
      slot.assign(edgeCount + edgeCount / 2, 0);
      generation = 0;
    }
    ++generation;
    if (generation >= kGenerationLimit) {
      std::fill(stamp.begin(), stamp.end(), 0);
      generation = 1;
    }
    return generation;
  }

  void grow() {
    const std::size_t capacity = xs.size() * 2;
    xs.resize(capacity);
    ys.resize(capacity);
    seen.resize(capacity);
    links.resize(capacity * 2);
  }
};

TracerBuffers& buffers() {
  thread_local TracerBuffers perThread;
  return perThread;
}

// First side × 4 + second side per case (sides: 0 top, 1 right, 2 bottom, 3 left).
constexpr int kSegments[16] = {0, 14, 9, 13, 1, 0, 2, 12, 12, 2, 0, 1, 13, 9, 14, 0};
// Saddle pairs: entries 0..1 give left–bottom and top–right, 2..3 left–top and bottom–right.
constexpr int kSaddles[4] = {14, 1, 12, 9};

class OutlineTracer {
 public:
  OutlineTracer(const std::vector<double>& trace, int cols, int rows, double left, double step,
                double top)
      : _trace(trace), _cols(cols), _rows(rows), _left(left), _step(step), _top(top) {
    const int edgeCount = rows * (cols - 1) + (rows - 1) * cols;
    _stamp = _buffers.claim(std::max(edgeCount, 0));
  }

  void cell(int k, int l) {
    const double tl = value(k, l);
    const double tr = value(k, l + 1);
    const double br = value(k + 1, l + 1);
    const double bl = value(k + 1, l);
    const int code = (tl < 0 ? 8 : 0) + (tr < 0 ? 4 : 0) + (br < 0 ? 2 : 0) + (bl < 0 ? 1 : 0);
    if (code == 0 || code == 15) return;
    if (code == 5 || code == 10) {
      const bool centreInside = tl + tr + br + bl < 0;
      const int first = (code == 5) == centreInside ? 2 : 0;
      segment(k, l, kSaddles[first]);
      segment(k, l, kSaddles[first + 1]);
      return;
    }
    segment(k, l, kSegments[code]);
  }

  HalcyTracedOutline stitch() {
    HalcyTracedOutline result;
    result.points.reserve(static_cast<std::size_t>(_vertices) * 2);
    for (int start = 0; start < _vertices; ++start) {
      if (_buffers.seen[start]) continue;
      const std::size_t walkStart = result.points.size();
      int count = 0;
      for (int at = start; at >= 0;) {
        _buffers.seen[at] = 1;
        result.points.push_back(_buffers.xs[at]);
        result.points.push_back(_buffers.ys[at]);
        ++count;
        const int first = _buffers.links[2 * at];
        const int second = _buffers.links[2 * at + 1];
        if (first >= 0 && !_buffers.seen[first]) {
          at = first;
        } else if (second >= 0 && !_buffers.seen[second]) {
          at = second;
        } else {
          at = -1;
        }
      }
      if (count >= 3) {
        result.runs.push_back(count);
      } else {
        result.points.resize(walkStart);
      }
    }
    return result;
  }

 private:
  double value(int k, int l) const { return _trace[static_cast<std::size_t>(k) * _cols + l]; }

  void segment(int k, int l, int sides) {
    const int a = vertexOn(k, l, sides / 4);
    const int b = vertexOn(k, l, sides % 4);
    link(a, b);
    link(b, a);
  }

  void link(int from, int to) {
    std::int32_t& first = _buffers.links[2 * from];
    if (first == -1) {
      first = to;
    } else {
      _buffers.links[2 * from + 1] = to;
    }
  }

  int vertexOn(int k, int l, int side) {
    // Grid point (row, column) of each end, and the edge's number shared with the neighbour.
    int k0 = k, l0 = l, k1 = k, l1 = l;
    int edge = 0;
    const int horizontalEdges = _rows * (_cols - 1);
    switch (side) {
      case 0:  // top
        l1 = l + 1;
        edge = k * (_cols - 1) + l;
        break;
      case 1:  // right
        l0 = l1 = l + 1;
        k1 = k + 1;
        edge = horizontalEdges + k * _cols + l + 1;
        break;
      case 2:  // bottom
        k0 = k1 = k + 1;
        l1 = l + 1;
        edge = (k + 1) * (_cols - 1) + l;
        break;
      default:  // left
        k1 = k + 1;
        edge = horizontalEdges + k * _cols + l;
        break;
    }
    if (_buffers.stamp[edge] == _stamp) return _buffers.slot[edge];
    const int vertex = _vertices++;
    if (vertex >= static_cast<int>(_buffers.xs.size())) _buffers.grow();
    _buffers.stamp[edge] = _stamp;
    _buffers.slot[edge] = vertex;
    const double a = value(k0, l0);
    const double b = value(k1, l1);
    double t = std::abs(a - b) >= 1e-6 ? a / (a - b) : 0.5;
    t = std::clamp(t, 0.0, 1.0);
    const double x0 = _left + l0 * _step;
    const double y0 = _top + k0 * _step;
    const double x1 = _left + l1 * _step;
    const double y1 = _top + k1 * _step;
    _buffers.xs[vertex] = x0 + (x1 - x0) * t;
    _buffers.ys[vertex] = y0 + (y1 - y0) * t;
    _buffers.links[2 * vertex] = -1;
    _buffers.links[2 * vertex + 1] = -1;
    _buffers.seen[vertex] = 0;
    return vertex;
  }

  TracerBuffers& _buffers = buffers();
  const std::vector<double>& _trace;
  int _cols;
  int _rows;
  double _left;
  double _step;
  double _top;
  int _stamp = 0;
  int _vertices = 0;
};

}  // namespace

HalcyTracedOutline halcyTraceOutline(const std::vector<double>& trace, int cols, int rows,
                                     int block, int maskCols, const std::vector<std::uint8_t>& mask,
                                     double left, double step, double top) {
  OutlineTracer tracer(trace, cols, rows, left, step, top);
  if (cols < 2 || rows < 2 || maskCols <= 0 || block <= 0) return tracer.stitch();
  const int maskRows = static_cast<int>(mask.size()) / maskCols;
  for (int i = 0; i < maskRows; ++i) {
    for (int j = 0; j < maskCols; ++j) {
      if (mask[static_cast<std::size_t>(i) * maskCols + j] == 0) continue;
      const int rowEnd = std::min(block * i + block, rows - 1);
      const int colEnd = std::min(block * j + block, cols - 1);
      for (int k = block * i; k < rowEnd; ++k) {
        for (int l = block * j; l < colEnd; ++l) tracer.cell(k, l);
      }
    }
  }
  return tracer.stitch();
}

int halcyTracerVertexCapacity() {
  return static_cast<int>(buffers().xs.size());
}

HalcyOutlineBoxes::HalcyOutlineBoxes(const std::vector<HalcyRoundedRect>& rects)
    : _count(static_cast<int>(rects.size())) {
  _packed.reserve(rects.size() * 5);
  for (const HalcyRoundedRect& rect : rects) {
    const double halfWidth = rect.width() / 2;
    const double halfHeight = rect.height() / 2;
    _packed.insert(_packed.end(), {rect.left + halfWidth, rect.top + halfHeight, halfWidth,
                                   halfHeight, std::min({rect.topLeft.x, halfWidth, halfHeight})});
  }
}

bool HalcyOutlineBoxes::turns(int i) const {
  const double* box = &_packed[static_cast<std::size_t>(i) * 5];
  return box[4] > 0 && box[4] < std::min(box[2], box[3]);
}

bool HalcyOutlineBoxes::inOpticalCornerRows(int i, double y) const {
  const double* box = &_packed[static_cast<std::size_t>(i) * 5];
  const double band = std::min(1.5 * box[4], std::min(box[2], box[3]));
  return std::abs(y - box[1]) > box[3] - band;
}

void halcyNormalizeTurn(std::vector<double>& list, int index) {
  double& x = list[index];
  double& y = list[index + 1];
  const double length = std::hypot(x, y);
  if (length < 1e-9) {
    x = 1;
    y = 0;
    return;
  }
  x /= length;
  y /= length;
}

}  // namespace halcy
