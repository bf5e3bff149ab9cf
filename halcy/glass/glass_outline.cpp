/*
 * Makes the outlines of glass shapes, either as the union of rounded rects or from sampled fields
 * with a traced edge. Unions go through halcyGlassContainerOutline, which keeps the latest few per
 * thread. Sampled shapes take two steps: halcyGlassOutlinePartsFromFields packs samples and traced
 * edge into plain lists, then halcyGlassOutlineFromParts smooths the edge into a path and attaches
 * the field. The shift methods return moved copies and leave their source as it was.
 */
#include "halcy/glass/glass_outline.h"

#include "halcy/glass/glass_outline_tracer.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace halcy {

namespace {

constexpr std::size_t kRecentUnions = 4;

struct RecentUnion {
  std::vector<HalcyRoundedRect> rects;
  HalcyGlassOutlinePtr outline;
};

// Most recent last; one list per thread, like the tracer's buffers.
std::vector<RecentUnion>& recentUnions() {
  thread_local std::vector<RecentUnion> perThread;
  return perThread;
}

// Leaves out a rect that lies within another before uniting, since it adds nothing to the shape.
// Needs at least one rect, as the first kept path starts the union.
QPainterPath unionPath(const std::vector<HalcyRoundedRect>& rects) {
  std::vector<const HalcyRoundedRect*> kept;
  for (std::size_t i = 0; i < rects.size(); ++i) {
    bool covered = false;
    for (std::size_t j = 0; j < rects.size() && !covered; ++j) {
      if (i == j || !halcyRoundedRectEncloses(rects[j], rects[i])) continue;
      // Of two that enclose each other, the first stays.
      covered = j < i || !halcyRoundedRectEncloses(rects[i], rects[j]);
    }
    if (!covered) kept.push_back(&rects[i]);
  }
  QPainterPath running = kept.front()->path();
  for (std::size_t i = 1; i < kept.size(); ++i) running = running.united(kept[i]->path());
  return running;
}

int sign(double value) {
  return value >= 0 ? 1 : -1;
}

}  // namespace

// The copy shares its samples with the source: they hold no positions, so moving origin and the
// outline is enough.
GlassField GlassField::shift(QPointF offset) const {
  GlassField moved = *this;
  moved.origin += offset;
  if (outline) moved.outline = std::make_shared<const QPainterPath>(outline->translated(offset));
  return moved;
}

// United on the first call and kept for later ones.
const HalcyPathPtr& HalcyMergedBoxes::edge() const {
  if (!_edge) _edge = halcyGlassContainerOutline(_boxes, false)->path();
  return _edge;
}

HalcyGlassOutlinePtr HalcyGlassOutline::shift(QPointF offset) const {
  auto moved = std::make_shared<HalcyGlassOutline>();
  if (merged) {
    std::vector<HalcyRoundedRect> boxesMoved;
    for (const HalcyRoundedRect& box : merged->boxes()) boxesMoved.push_back(box.shifted(offset));
    moved->merged = std::make_shared<const HalcyMergedBoxes>(std::move(boxesMoved));
    return moved;
  }
  if (boxes) {
    moved->outlinePath = std::make_shared<const QPainterPath>(outlinePath->translated(offset));
    moved->boxes.emplace();
    for (const HalcyRoundedRect& box : *boxes) moved->boxes->push_back(box.shifted(offset));
    return moved;
  }
  if (field) {
    auto fieldMoved = std::make_shared<const GlassField>(field->shift(offset));
    // The field has already moved its outline, so that path is shared here rather than translated
    // a second time.
    moved->outlinePath = fieldMoved->outline;
    moved->field = std::move(fieldMoved);
  }
  if (!moved->outlinePath && outlinePath) {
    moved->outlinePath = std::make_shared<const QPainterPath>(outlinePath->translated(offset));
  }
  if (cover) moved->cover = std::make_shared<const QPainterPath>(cover->translated(offset));
  return moved;
}

HalcyGlassOutlineParts HalcyGlassOutlineParts::edge(std::vector<std::int32_t> edgeRuns,
                                                    std::vector<double> edgePoints) {
  // One shared empty list for every outline without samples.
  static const auto noSamples = std::make_shared<const std::vector<float>>();
  HalcyGlassOutlineParts parts;
  parts.samples = noSamples;
  parts.edgePoints = std::move(edgePoints);
  parts.edgeRuns = std::move(edgeRuns);
  return parts;
}

// Tests that the inner rect's four corner circles lie within the outer rect: the signed distance
// from each centre to the outer edge, negative inside, must be at most -innerRadius. With an outer
// rect of 100 by 40, radius 20, and a centred inner one of 60 by 20, radius 10, each centre gives
// -20, which passes -10. Touching edges count as enclosed. Only topLeft.x is read as the radius,
// so even, circular corners are assumed.
bool halcyRoundedRectEncloses(const HalcyRoundedRect& outer, const HalcyRoundedRect& inner) {
  const double innerRadius = std::min(inner.topLeft.x, std::min(inner.width(), inner.height()) / 2);
  const double a = outer.width() / 2;
  const double b = outer.height() / 2;
  const double outerRadius = std::min(outer.topLeft.x, std::min(a, b));
  const double outerCx = outer.left + a;
  const double outerCy = outer.top + b;
  const double innerCx = inner.left + inner.width() / 2;
  const double innerCy = inner.top + inner.height() / 2;
  for (const auto& [sx, sy] : {std::pair{-1, -1}, {1, -1}, {-1, 1}, {1, 1}}) {
    const double cx = innerCx + sx * (inner.width() / 2 - innerRadius);
    const double cy = innerCy + sy * (inner.height() / 2 - innerRadius);
    const double qx = std::abs(cx - outerCx) - a + outerRadius;
    const double qy = std::abs(cy - outerCy) - b + outerRadius;
    const double distance = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) +
                            std::min(std::max(qx, qy), 0.0) - outerRadius;
    if (distance > -innerRadius) return false;
  }
  return true;
}

// Equal lists, in the same order, get the same outline object while it stays in the cache. rects
// must not be empty, since unionPath reads the first one.
HalcyGlassOutlinePtr halcyGlassContainerOutline(const std::vector<HalcyRoundedRect>& rects,
                                                bool /*withField: no effect on a plain union*/) {
  std::vector<RecentUnion>& cache = recentUnions();
  for (auto entry = cache.begin(); entry != cache.end(); ++entry) {
    if (entry->rects != rects) continue;
    HalcyGlassOutlinePtr outline = entry->outline;
    // A hit moves to the back, which keeps the least recently used entry in front. The outline is
    // copied out first because erase invalidates entry.
    if (std::next(entry) != cache.end()) {
      RecentUnion hit = std::move(*entry);
      cache.erase(entry);
      cache.push_back(std::move(hit));
    }
    return outline;
  }
  auto outline = std::make_shared<HalcyGlassOutline>();
  outline->outlinePath = std::make_shared<const QPainterPath>(unionPath(rects));
  outline->boxes = rects;
  cache.push_back({rects, outline});
  if (cache.size() > kRecentUnions) cache.erase(cache.begin());
  return outline;
}

// Puts each rect in a group of its own, by index: three rects give the groups 0, 1 and 2.
std::vector<std::vector<int>> halcyGlassContainerGroups(
    const std::vector<HalcyRoundedRect>& rects) {
  std::vector<std::vector<int>> groups;
  for (std::size_t i = 0; i < rects.size(); ++i) groups.push_back({static_cast<int>(i)});
  return groups;
}

// Each traced point is the control of a curve between the midpoints on either side of it, so
// neighbouring curves meet without a corner. The points (0,0), (10,0), (10,10), (0,10) start at
// (0,5), bend round (0,0) to (5,0), and so on back to (0,5). runs holds the point count of each
// closed contour, at least 1; points holds x and y in turn.
QPainterPath halcyGlassEdgePath(const std::vector<double>& points,
                                const std::vector<std::int32_t>& runs) {
  QPainterPath path;
  // A contour within another one cuts a hole, whichever way it winds.
  path.setFillRule(Qt::OddEvenFill);
  std::size_t offset = 0;
  for (const std::int32_t count : runs) {
    const auto point = [&](int j) {
      const std::size_t at = offset + 2 * static_cast<std::size_t>((j + count) % count);
      return QPointF(points[at], points[at + 1]);
    };
    const auto mid = [](QPointF a, QPointF b) { return (a + b) / 2; };
    QPointF current = mid(point(count - 1), point(0));
    path.moveTo(current);
    // The start of a pending straight run.
    bool running = false;
    QPointF runStart;
    const auto flush = [&] {
      if (running) path.lineTo(current);
      running = false;
    };
    for (int j = 0; j < count; ++j) {
      const QPointF control = point(j);
      const QPointF next = mid(control, point(j + 1));
      const auto monotonic = [](double a, double b, double c) {
        return (a >= b && b >= c) || (a <= b && b <= c);
      };
      const bool horizontal = current.y() == control.y() && control.y() == next.y() &&
                              monotonic(current.x(), control.x(), next.x());
      const bool vertical = current.x() == control.x() && control.x() == next.x() &&
                            monotonic(current.y(), control.y(), next.y());
      // A curve whose three points share an axis line is straight. Such pieces gather into one
      // line until the line or the direction changes, which draws the pending one and starts anew.
      if (horizontal || vertical) {
        const bool extends =
            running &&
            (horizontal ? runStart.y() == current.y() &&
                              sign(current.x() - runStart.x()) == sign(next.x() - current.x())
                        : runStart.x() == current.x() &&
                              sign(current.y() - runStart.y()) == sign(next.y() - current.y()));
        if (!extends) {
          flush();
          runStart = current;
          running = true;
        }
      } else {
        // The pending line goes first, since quadTo starts from where the path stands.
        flush();
        path.quadTo(control, next);
      }
      current = next;
    }
    flush();
    path.closeSubpath();
    offset += 2 * static_cast<std::size_t>(count);
  }
  return path;
}

HalcyGlassOutlineParts halcyGlassOutlineEdgeParts(int block, int maskCols, int cols,
                                                  const std::vector<std::uint8_t>& mask, int rows,
                                                  const std::vector<double>& trace, double left,
                                                  double step, double top) {
  HalcyTracedOutline traced =
      halcyTraceOutline(trace, cols, rows, block, maskCols, mask, left, step, top);
  return HalcyGlassOutlineParts::edge(std::move(traced.runs), std::move(traced.points));
}

// values, extra and turns lie on a coarse grid with one point for every stride steps of the fine
// one, while the edge is traced on the fine grid: 65 cols at stride 4 give 64 / 4 + 1 = 17 coarse
// ones.
HalcyGlassOutlineParts halcyGlassOutlinePartsFromFields(
    int block, int maskCols, int cols, const std::vector<double>& values,
    const std::vector<double>& extra, const std::vector<std::uint8_t>& mask, double left,
    double step, double top, int rows, int stride, const std::vector<double>& trace,
    const std::vector<double>& turns) {
  const int coarseCols = (cols - 1) / stride + 1;
  const int coarseRows = (rows - 1) / stride + 1;
  const double spacing = stride * step;
  const auto value = [&](int i, int j) {
    return values[static_cast<std::size_t>(i) * coarseCols + j];
  };
  auto samples = std::make_shared<std::vector<float>>();
  samples->reserve(static_cast<std::size_t>(coarseCols) * coarseRows * 4);
  for (int i = 0; i < coarseRows; ++i) {
    for (int j = 0; j < coarseCols; ++j) {
      const std::size_t k = static_cast<std::size_t>(i) * coarseCols + j;
      // Clamping the neighbours makes the slope one-sided at a border, where the difference spans
      // one spacing instead of two. The coarse grid needs at least two columns and two rows, or
      // the divisor is 0.
      const int jl = std::max(j - 1, 0);
      const int jr = std::min(j + 1, coarseCols - 1);
      const int il = std::max(i - 1, 0);
      const int ir = std::min(i + 1, coarseRows - 1);
      const double gx = (value(i, jr) - value(i, jl)) / ((jr - jl) * spacing);
      const double gy = (value(ir, j) - value(il, j)) / ((ir - il) * spacing);
      // Used as the cosine and sine of a rotation of the slope: c = 0 and s = 1 turn (1, 0) into
      // (0, 1).
      const double c = turns[2 * k];
      const double s = turns[2 * k + 1];
      samples->insert(samples->end(),
                      {static_cast<float>(value(i, j)), static_cast<float>(gx * c - gy * s),
                       static_cast<float>(gx * s + gy * c), static_cast<float>(extra[k])});
    }
  }
  HalcyGlassOutlineParts parts =
      halcyGlassOutlineEdgeParts(block, maskCols, cols, mask, rows, trace, left, step, top);
  parts.samples = std::move(samples);
  parts.cols = coarseCols;
  parts.rows = coarseRows;
  parts.originX = left;
  parts.originY = top;
  // The spacing of the samples, not of the traced grid: stride 4 at step 0.5 gives 2.
  parts.step = spacing;
  return parts;
}

HalcyGlassOutlinePtr halcyGlassOutlineFromParts(const HalcyGlassOutlineParts& parts) {
  auto outline = std::make_shared<HalcyGlassOutline>();
  outline->outlinePath =
      std::make_shared<const QPainterPath>(halcyGlassEdgePath(parts.edgePoints, parts.edgeRuns));
  // Without samples the outline is a path alone; with them, field and outline hold the same path.
  if (parts.samples && !parts.samples->empty()) {
    auto field = std::make_shared<GlassField>();
    field->samples = parts.samples;
    field->cols = parts.cols;
    field->rows = parts.rows;
    field->origin = QPointF(parts.originX, parts.originY);
    field->step = parts.step;
    field->outline = outline->outlinePath;
    outline->field = std::move(field);
  }
  return outline;
}

}  // namespace halcy
