#pragma once

#include "halcy/glass/glass_frame.h"

#include <cstdint>
#include <vector>

namespace halcy {

// The zero line of a grid (inside: value below 0), traced with marching squares over the
// blocks the mask marks. Points are x, y interleaved; runs count the points of each contour.
struct HalcyTracedOutline {
  std::vector<double> points;
  std::vector<std::int32_t> runs;
};

// Uses this thread's scratch buffers; not reentrant.
HalcyTracedOutline halcyTraceOutline(const std::vector<double>& trace, int cols, int rows,
                                     int block, int maskCols, const std::vector<std::uint8_t>& mask,
                                     double left, double step, double top);

// Vertex capacity of this thread's scratch buffers (they only grow).
int halcyTracerVertexCapacity();

// Rounded boxes packed as centre x, centre y, half width, half height, corner radius.
class HalcyOutlineBoxes {
 public:
  explicit HalcyOutlineBoxes(const std::vector<HalcyRoundedRect>& rects);

  int count() const { return _count; }
  const std::vector<double>& packed() const { return _packed; }
  // Box i has a real corner: neither square nor a capsule end.
  bool turns(int i) const;
  // y lies within the corner band of box i's top or bottom edge.
  bool inOpticalCornerRows(int i, double y) const;

 private:
  int _count = 0;
  std::vector<double> _packed;
};

// Scales (list[index], list[index + 1]) to unit length; a pair shorter than 1e-9 becomes (1, 0).
void halcyNormalizeTurn(std::vector<double>& list, int index);

}  // namespace halcy
