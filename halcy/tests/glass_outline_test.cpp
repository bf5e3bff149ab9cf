// Outlines, the outline tracer and boxes, border strokes and body shadow extents.

#include "halcy/glass/glass_outline.h"
#include "halcy/glass/glass_body_shadow.h"
#include "halcy/glass/glass_border.h"
#include "halcy/glass/glass_outline_tracer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace halcy;

namespace {

// Takes the four edges rather than a position and a size, so box(2, 2, 30, 30, 0) is 28 wide and
// its right edge is at 30.
HalcyRoundedRect box(double l, double t, double r, double b, double radius) {
  return HalcyRoundedRect::fromRect(QRectF(QPointF(l, t), QPointF(r, b)), radius);
}

// A grid of +1 with the given points (row, column) at value.
std::vector<double> gridWith(int cols, int rows, std::vector<std::pair<int, int>> inside,
                             double value = -1, double outside = 1) {
  std::vector<double> grid(static_cast<std::size_t>(cols) * rows, outside);
  // Points are given as (row, column) and stored row by row: in a grid 5 wide, (2, 2) lands at
  // index 2 * 5 + 2 = 12. Later checks on traced points read the other way round, as x then y.
  for (auto [k, l] : inside) grid[static_cast<std::size_t>(k) * cols + l] = value;
  return grid;
}

// Traces the whole grid with one marked block.
HalcyTracedOutline traceAll(const std::vector<double>& grid, int cols, int rows, double left = 0,
                            double step = 1, double top = 0) {
  // A block size of max(cols, rows) makes one block cover every cell, so the one-entry mask {1}
  // switches the whole grid on and the mask plays no part in the result.
  return halcyTraceOutline(grid, cols, rows, std::max(cols, rows), 1, {1}, left, step, top);
}

// Collects the interleaved x, y values as pairs. A set ignores the start vertex and the direction
// of a loop, so checks don't depend on the tracer's walking order. Repeated points collapse, so
// its size also shows whether vertices are distinct.
std::set<std::pair<double, double>> pointSet(const HalcyTracedOutline& traced) {
  std::set<std::pair<double, double>> points;
  for (std::size_t i = 0; i + 1 < traced.points.size(); i += 2) {
    points.insert({traced.points[i], traced.points[i + 1]});
  }
  return points;
}

int countElements(const QPainterPath& path, QPainterPath::ElementType type) {
  int count = 0;
  // Adds the comparison as 0 or 1. Qt stores a cubic as one CurveToElement followed by two
  // CurveToDataElement entries, so counting CurveToElement counts each curve once.
  for (int i = 0; i < path.elementCount(); ++i) count += path.elementAt(i).type == type;
  return count;
}

// The corner radius is fixed at 10, which the expected radii in the alignment test start from.
// QRectF takes x, y, width and height here, unlike box, which takes edges.
HalcyGlassSurface bordered(HalcyGlassKind kind, QRectF rect, double opacity = 1) {
  HalcyGlassSurface surface;
  surface.kind = kind;
  surface.shape = HalcyRoundedRect::fromRect(rect, 10);
  surface.opacity = opacity;
  return surface;
}

// An align of -1 puts the stroke inside the edge, 0 centres it on the edge and 1 puts it outside.
// Values between these split the width over both sides.
HalcyBorderSide solid(QColor color, double width, double align) {
  return {color, width, HalcyBorderStyle::solid, align};
}

}  // namespace

TEST(HalcyGlassOutline, UnionDropsCoveredRectangles) {
  const auto outer = box(0, 0, 100, 100, 40);
  struct Case {
    const char* name;
    HalcyRoundedRect inner;
    bool enclosed;
  };
  // The rounded corner of the outer box has its centre at (40, 40) and radius 40. The point (2, 2)
  // is 38 * sqrt(2), about 53.7, away and so lies outside it, while (20, 20) is about 28.3 away
  // and fits. Bounds alone would wrongly accept the second case.
  for (const Case& c :
       {Case{"well inside", box(20, 20, 80, 80, 5), true},
        Case{"square corner poking out past the rounded corner", box(2, 2, 30, 30, 0), false},
        Case{"same rounded corner", box(0, 0, 100, 100, 40), true},
        Case{"wider", box(-1, 20, 50, 80, 5), false}}) {
    EXPECT_EQ(halcyRoundedRectEncloses(outer, c.inner), c.enclosed) << c.name;
  }

  const auto single = halcyGlassContainerOutline({outer});
  ASSERT_TRUE(single->boxes.has_value());
  // A container outline keeps its source rectangles in boxes beside the path, so both forms have
  // to describe the same shape.
  EXPECT_EQ(*single->boxes, std::vector{outer});
  EXPECT_EQ(single->path()->boundingRect(), QRectF(0, 0, 100, 100));
  // Equal or covered rectangles leave the first rectangle's path untouched.
  for (const auto& extra : {outer, box(20, 20, 80, 80, 5)}) {
    const auto twice = halcyGlassContainerOutline({outer, extra});
    EXPECT_EQ(*twice->path(), *single->path());
    // Covered rectangles are left out of the path, yet they stay in boxes: the list mirrors the
    // input, with no duplicates removed.
    EXPECT_EQ(twice->boxes->size(), 2u);
  }
  const auto poking = halcyGlassContainerOutline({outer, box(2, 2, 30, 30, 0)});
  // The point (3, 3) is about 52.3 from the corner centre (40, 40), so the rounded box misses it
  // and the square one supplies it. This shows that the poking rectangle really joined the union.
  EXPECT_TRUE(poking->path()->contains(QPointF(3, 3)));
  EXPECT_FALSE(single->path()->contains(QPointF(3, 3)));
}

TEST(HalcyGlassOutline, RecentUnionsAreShared) {
  const std::vector rects = {box(0, 0, 40, 20, 10), box(30, 0, 90, 20, 10)};
  const auto first = halcyGlassContainerOutline(rects);
  // Compares the shared pointers, not the shapes: an equal list of rectangles has to give back the
  // very same outline object.
  EXPECT_EQ(halcyGlassContainerOutline(rects), first);
  // Three other unions leave the first one cached. The hit on the next line makes it the most
  // recent entry, so it then takes four newer ones to push it out, as a cache of four entries
  // would behave.
  for (int i = 0; i < 3; ++i) halcyGlassContainerOutline({box(0, 0, 10 + i, 10, 2)});
  EXPECT_EQ(halcyGlassContainerOutline(rects), first);  // moved to the end again
  for (int i = 0; i < 4; ++i) halcyGlassContainerOutline({box(0, 0, 20 + i, 10, 2)});
  const auto recomputed = halcyGlassContainerOutline(rects);
  // The test still holds the old outline, so its address can't be reused and a different pointer
  // proves a fresh computation. The path check after it shows that the result is equal all the
  // same.
  EXPECT_NE(recomputed, first);
  EXPECT_EQ(*recomputed->path(), *first->path());

  // Each rectangle gets a group of its own by index, although the first two overlap between x = 30
  // and x = 40 and the third repeats the first.
  EXPECT_EQ(halcyGlassContainerGroups({rects[0], rects[1], rects[0]}),
            (std::vector<std::vector<int>>{{0}, {1}, {2}}));
  EXPECT_TRUE(halcyGlassContainerGroups({}).empty());
}

TEST(HalcyGlassOutline, ShiftByKind) {
  const QPointF by(5, -3);
  // An outline can carry its shape as merged boxes, as a plain list of boxes or as a sampled
  // field. Each form has to move together with the path, or the two would describe different
  // places.
  HalcyGlassOutline merged;
  merged.merged = std::make_shared<const HalcyMergedBoxes>(std::vector{box(0, 0, 40, 20, 10)});
  const auto mergedMoved = merged.shift(by);
  EXPECT_EQ(mergedMoved->merged->boxes().front(), box(5, -3, 45, 17, 10));
  EXPECT_EQ(mergedMoved->path()->boundingRect(), QRectF(5, -3, 40, 20));

  const auto plain = halcyGlassContainerOutline({box(0, 0, 40, 20, 10)})->shift(by);
  EXPECT_EQ(plain->boxes->front(), box(5, -3, 45, 17, 10));
  EXPECT_EQ(plain->path()->boundingRect(), QRectF(5, -3, 40, 20));

  // One closed run of four points, given as x, y pairs, forms a square of side 10. Samples are
  // added below so that the outline gets a field as well.
  HalcyGlassOutlineParts parts = HalcyGlassOutlineParts::edge({4}, {0, 0, 10, 0, 10, 10, 0, 10});
  // The grid is 2 by 2 with four floats per sample, hence 16 values. The count has to match cols
  // and rows.
  parts.samples = std::make_shared<const std::vector<float>>(std::vector<float>(16, 1.f));
  parts.cols = parts.rows = 2;
  parts.step = 10;
  // Copies the outline into an object the test can change, because the cover has to be set before
  // shift is called.
  auto fielded = std::make_shared<HalcyGlassOutline>(*halcyGlassOutlineFromParts(parts));
  fielded->cover = std::make_shared<const QPainterPath>(box(0, 0, 4, 4, 0).path());
  const auto moved = fielded->shift(by);
  EXPECT_EQ(moved->field->origin, by);
  // This is a pointer comparison. A shift moves the field's origin and reuses the sample buffer,
  // since the samples are laid out relative to that origin.
  EXPECT_EQ(moved->field->samples, fielded->field->samples);
  // The outline path and the field's own outline must remain one object after a move, just as
  // halcyGlassOutlineFromParts sets them up.
  EXPECT_EQ(moved->outlinePath, moved->field->outline);
  EXPECT_EQ(moved->path()->boundingRect(), fielded->path()->boundingRect().translated(by));
  EXPECT_EQ(moved->cover->boundingRect(), QRectF(5, -3, 4, 4));
}

TEST(HalcyGlassOutline, FromParts) {
  const auto edgeOnly =
      halcyGlassOutlineFromParts(HalcyGlassOutlineParts::edge({4}, {0, 0, 10, 0, 10, 10, 0, 10}));
  // Parts made from an edge alone have no samples, so no field is built and callers have to expect
  // null here.
  EXPECT_EQ(edgeOnly->field, nullptr);
  EXPECT_EQ(edgeOnly->path()->fillRule(), Qt::OddEvenFill);

  const std::vector<double> values = {0, 1, 2, 3, 4, 5};  // 3 × 2 coarse samples
  // One pair per coarse sample, the cosine and sine of a turn: (1, 0) leaves the gradient alone
  // and (0, 1), given to the second sample, turns it by a quarter.
  const std::vector<double> turns = {1, 0, 0, 1, 1, 0, 1, 0, 1, 0, 1, 0};
  const std::vector<double> extra = {7, 7, 7, 7, 7, 7};
  // Trace grid 5 × 3 with stride 2: coarse 3 columns, 2 rows, spacing 4.
  const auto trace = gridWith(5, 3, {{1, 2}});
  // The trace grid starts at (10, 20) with spacing 2. Taking every second point gives (5 - 1) / 2
  // + 1 = 3 columns, (3 - 1) / 2 + 1 = 2 rows and a spacing of 2 * 2 = 4.
  const auto parts =
      halcyGlassOutlinePartsFromFields(4, 1, 5, values, extra, {1}, 10, 2, 20, 3, 2, trace, turns);
  EXPECT_EQ(parts.cols, 3);
  EXPECT_EQ(parts.rows, 2);
  EXPECT_EQ(parts.step, 4);
  EXPECT_EQ(parts.originX, 10);
  EXPECT_EQ(parts.originY, 20);
  // Six coarse samples hold four floats each. Within a sample, offsets 1 and 2 are the turned
  // gradient and offset 3 is the value from extra.
  ASSERT_EQ(parts.samples->size(), 24u);
  // Sample (0, 0): one-sided gx = 1/4, gy = 3/4, no turn.
  EXPECT_FLOAT_EQ((*parts.samples)[1], 0.25f);
  EXPECT_FLOAT_EQ((*parts.samples)[2], 0.75f);
  EXPECT_FLOAT_EQ((*parts.samples)[3], 7.f);
  // Sample (0, 1): central gx = (2 - 0) / 8, turned a quarter: (-gy, gx).
  EXPECT_FLOAT_EQ((*parts.samples)[5], -0.75f);
  // Before the turn this sample has gx = (2 - 0) / 8 = 0.25 and gy = (4 - 1) / 4 = 0.75. Its
  // floats start at index 4, so the gradient sits at 5 and 6.
  EXPECT_FLOAT_EQ((*parts.samples)[6], 0.25f);
  // The lone inside point of the trace grid gives one loop with a crossing on each of its four
  // sides.
  EXPECT_EQ(parts.edgeRuns, std::vector<std::int32_t>{4});

  const auto outline = halcyGlassOutlineFromParts(parts);
  ASSERT_NE(outline->field, nullptr);
  EXPECT_EQ(outline->field->outline, outline->outlinePath);
  EXPECT_EQ(outline->field->origin, QPointF(10, 20));
}

TEST(HalcyGlassOutline, TracedRectangleGivesStraightSidesAndCurvedCorners) {
  std::vector<std::pair<int, int>> inside;
  for (int k = 2; k <= 5; ++k) {
    for (int l = 2; l <= 5; ++l) inside.push_back({k, l});
  }
  const auto traced = traceAll(gridWith(8, 8, inside), 8, 8);
  // The inside block is 4 by 4 points. Each side crosses the grid lines four times, which makes 4
  // * 4 = 16 vertices in a single loop.
  ASSERT_EQ(traced.runs, std::vector<std::int32_t>{16});
  const QPainterPath path = halcyGlassEdgePath(traced.points, traced.runs);
  // One line per side; each corner is two quadratic curves (stored as cubics).
  EXPECT_EQ(countElements(path, QPainterPath::LineToElement), 4);
  EXPECT_EQ(countElements(path, QPainterPath::CurveToElement), 8);
  QPointF previous = path.elementAt(0);
  for (int i = 1; i < path.elementCount(); ++i) {
    const QPainterPath::Element element = path.elementAt(i);
    if (element.isLineTo()) {
      EXPECT_TRUE(element.x == previous.x() || element.y == previous.y()) << i;
    }
    // The loop also steps over the data elements of curves, so at a line element previous holds
    // the end point of whatever came before. An element converts to its QPointF position.
    previous = element;
  }
  // Between -1 and +1 the crossing lies halfway, so the edges run at 1.5 and 5.5 around the points
  // 2 to 5.
  EXPECT_EQ(path.boundingRect(), QRectF(1.5, 1.5, 4, 4));
}

TEST(HalcyOutlineTracer, ContoursOfSimpleGrids) {
  // A grid that is inside everywhere has no sign change and gives no contour. The border of the
  // grid does not count as an edge.
  EXPECT_TRUE(traceAll(gridWith(5, 5, {}, -1, -1), 5, 5).points.empty());
  EXPECT_TRUE(traceAll(gridWith(5, 5, {}), 5, 5).runs.empty());
  EXPECT_TRUE(traceAll(gridWith(5, 5, {{2, 2}}, 0), 5, 5).runs.empty());  // 0 is outside

  // One inside point: a crossing between -1 and 3 lies a quarter of the way from it.
  const auto one = traceAll(gridWith(5, 5, {{2, 2}}, -1, 3), 5, 5, 10, 4, 20);
  EXPECT_EQ(one.runs, std::vector<std::int32_t>{4});
  // Grid point (2, 2) maps to x = 10 + 2 * 4 = 18 and y = 20 + 2 * 4 = 28. A quarter of the step
  // of 4 is 1, so the crossings sit one unit away on each side.
  EXPECT_EQ(pointSet(one),
            (std::set<std::pair<double, double>>{{17, 28}, {19, 28}, {18, 27}, {18, 29}}));

  // Values closer than 1e-6 cross at the midpoint.
  const auto close = traceAll(gridWith(5, 5, {{2, 2}}, -1e-7, 5e-8), 5, 5);
  // Plain interpolation would put the crossing 1e-7 / 1.5e-7, or two thirds, of the way out, at
  // 1.33 instead of 1.5. The midpoint rule avoids dividing by a tiny difference.
  EXPECT_EQ(pointSet(close),
            (std::set<std::pair<double, double>>{{1.5, 2}, {2, 1.5}, {2.5, 2}, {2, 2.5}}));
}

TEST(HalcyOutlineTracer, SaddlesFollowTheCentre) {
  // Two inside points touch diagonally through one cell, and the mean of its corners decides
  // whether they join. With -1 the mean is (-1 - 1 + 1 + 1) / 4 = 0, which counts as outside, so
  // two loops of 4 remain. With -3 it is -1 and one loop of 8 runs through.
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> inside;
    double value;
    std::vector<std::int32_t> runs;
  };
  // Case 10 (top-left and bottom-right inside) and case 5 (top-right and bottom-left).
  for (const Case& c : {Case{"10, centre outside", {{1, 1}, {2, 2}}, -1, {4, 4}},
                        Case{"10, centre inside", {{1, 1}, {2, 2}}, -3, {8}},
                        Case{"5, centre outside", {{1, 2}, {2, 1}}, -1, {4, 4}},
                        Case{"5, centre inside", {{1, 2}, {2, 1}}, -3, {8}}}) {
    EXPECT_EQ(traceAll(gridWith(4, 4, c.inside, c.value), 4, 4).runs, c.runs) << c.name;
  }
}

TEST(HalcyOutlineTracer, MaskCutsContours) {
  const auto grid = gridWith(5, 5, {{2, 2}});
  // Block size 1: 4 × 4 blocks, one per cell. Cells (1, 1) and (1, 2) see the upper half.
  std::vector<std::uint8_t> mask(16, 0);
  // With four blocks per row, cell (1, 1) is index 1 * 4 + 1 = 5 and cell (1, 2) is index 6.
  mask[5] = mask[6] = 1;
  const auto piece = halcyTraceOutline(grid, 5, 5, 1, 4, mask, 0, 1, 0);
  // Those two cells contain the left, upper and right crossings of the loop but not the lower one,
  // so the run is an open piece of three points.
  EXPECT_EQ(piece.runs, std::vector<std::int32_t>{3});
  // It starts at the first vertex made: the bottom crossing of cell (1, 1).
  EXPECT_EQ(piece.points[0], 1.5);
  EXPECT_EQ(piece.points[1], 2);
  // With a single cell left the piece would have two points. Such a short run is dropped instead
  // of being returned.
  mask[6] = 0;
  EXPECT_TRUE(halcyTraceOutline(grid, 5, 5, 1, 4, mask, 0, 1, 0).points.empty());
}

TEST(HalcyOutlineTracer, BuffersGrowAndKeepVertices) {
  std::vector<std::pair<int, int>> inside;
  for (int k = 0; k < 12; ++k) {
    // The inside points sit on odd rows and columns, with an outside point between neighbours, so
    // no two loops touch: 12 * 12 = 144 loops of 4 vertices, 576 in all.
    for (int l = 0; l < 12; ++l) inside.push_back({2 * k + 1, 2 * l + 1});
  }
  const auto traced = traceAll(gridWith(25, 25, inside), 25, 25);
  EXPECT_EQ(traced.runs, std::vector<std::int32_t>(144, 4));
  EXPECT_EQ(pointSet(traced).size(), 576u);
  // A lower bound, because the buffers outlive a single trace and an earlier one may already have
  // enlarged them.
  EXPECT_GE(halcyTracerVertexCapacity(), 1024);
  // A later trace on the same buffers starts clean.
  EXPECT_EQ(traceAll(gridWith(5, 5, {{2, 2}}), 5, 5).runs, std::vector<std::int32_t>{4});
}

TEST(HalcyOutlineBoxes, PackedCorners) {
  const HalcyOutlineBoxes boxes(
      {box(0, 0, 40, 20, 6), box(0, 0, 40, 20, 10), box(0, 0, 40, 20, 0), box(0, 0, 40, 20, 30)});
  // Each box packs into five numbers: its centre, its half size and its radius. For this box the
  // centre and the half size are both (20, 10).
  EXPECT_EQ(boxes.count(), 4);
  EXPECT_EQ(std::vector<double>(boxes.packed().begin(), boxes.packed().begin() + 5),
            (std::vector<double>{20, 10, 20, 10, 6}));
  // Index 19 is 3 * 5 + 4, the radius of the fourth box: 30 is cut to the half height of 10.
  EXPECT_EQ(boxes.packed()[19], 10);  // radius limited to the smaller half side
  // A corner counts as turning when its radius lies between zero and the smaller half side, both
  // excluded.
  EXPECT_TRUE(boxes.turns(0));
  EXPECT_FALSE(boxes.turns(1));  // capsule end
  EXPECT_FALSE(boxes.turns(2));  // square corner
  // Band min(9, 10) = 9: rows within 9 of the top or bottom edge.
  EXPECT_TRUE(boxes.inOpticalCornerRows(0, 0.5));
  EXPECT_TRUE(boxes.inOpticalCornerRows(0, 19.5));
  EXPECT_FALSE(boxes.inOpticalCornerRows(0, 10));

  std::vector<double> turns = {3, 4, 0, 0};
  halcyNormalizeTurn(turns, 0);
  halcyNormalizeTurn(turns, 2);
  EXPECT_DOUBLE_EQ(turns[0], 0.6);
  EXPECT_DOUBLE_EQ(turns[1], 0.8);
  // A zero vector has no direction to keep, so it becomes (1, 0), which is no turn, and a division
  // by zero is avoided.
  EXPECT_EQ(turns[2], 1);
  EXPECT_EQ(turns[3], 0);
}

TEST(HalcySurfaceBorders, WhichSurfacesGetAStroke) {
  const QColor white(255, 255, 255, 200);
  struct Case {
    const char* name;
    HalcyGlassSurface surface;
    HalcyBorderSide side;
    int strokes;
    int alpha;
  };
  for (const Case& c : {
           Case{"opacity 0", bordered(HalcyGlassKind::button, {0, 0, 50, 30}, 0),
                solid(white, 1, -1), 0, 0},
           Case{"empty bounds", bordered(HalcyGlassKind::button, {0, 0, 0, 30}),
                solid(white, 1, -1), 0, 0},
           Case{"style none", bordered(HalcyGlassKind::button, {0, 0, 50, 30}),
                HalcyBorderSide{white, 1, HalcyBorderStyle::none, -1}, 0, 0},
           Case{"transparent", bordered(HalcyGlassKind::button, {0, 0, 50, 30}),
                solid(Qt::transparent, 1, -1), 0, 0},
           Case{"half opacity", bordered(HalcyGlassKind::button, {0, 0, 50, 30}, 0.5),
                solid(white, 1, -1), 1, 100},
           Case{"opacity above 1", bordered(HalcyGlassKind::button, {0, 0, 50, 30}, 1.7),
                solid(white, 1, -1), 1, 200},
       }) {
    // copyWith replaces the side of the button kind, which every surface in this table uses, so
    // each case is decided by its own side and surface.
    const auto borders = HalcySurfaceBorders().copyWith({{HalcyGlassKind::button, c.side}});
    const auto strokes = halcySurfaceBorderStrokes(
        HalcyGlassFrame({c.surface}), HalcyGlassMode::surface, HalcyGlassTier::flat, borders);
    ASSERT_EQ(static_cast<int>(strokes.size()), c.strokes) << c.name;
    // The guard matters because front() on an empty list is undefined. Alpha is 200 times the
    // opacity, with the opacity limited to 1, so 1.7 still gives 200.
    if (c.strokes) {
      EXPECT_NEAR(strokes.front().color.alpha(), c.alpha, 1) << c.name;
    }
  }
}

TEST(HalcySurfaceBorders, SingleSurfaceAlignment) {
  HalcyGlassSurface surface = bordered(HalcyGlassKind::bar, {10, 20, 50, 30});
  struct Case {
    double width, align;
    QRectF rect;
    double radius;
  };
  // The stroke's centre line moves out by align * width / 2 and the radius follows it. Width 4
  // with align 1 moves it 2 out: x goes from 10 to 8, the width from 50 to 54 and the radius from
  // 10 to 12.
  for (const Case& c : {Case{2, -1, {11, 21, 48, 28}, 9}, Case{2, 0, {10, 20, 50, 30}, 10},
                        Case{4, 1, {8, 18, 54, 34}, 12}, Case{0, -1, {10, 20, 50, 30}, 10}}) {
    const auto borders =
        HalcySurfaceBorders().copyWith({{HalcyGlassKind::bar, solid(Qt::black, c.width, c.align)}});
    // Surface mode draws in local coordinates; layer mode in the host's.
    const auto local = halcySurfaceBorderStrokes(
        HalcyGlassFrame({surface}), HalcyGlassMode::surface, HalcyGlassTier::flat, borders);
    const auto host = halcySurfaceBorderStrokes(HalcyGlassFrame({surface}), HalcyGlassMode::layer,
                                                HalcyGlassTier::flat, borders);
    ASSERT_EQ(local.size(), 1u);
    ASSERT_EQ(host.size(), 1u);
    EXPECT_EQ(host.front().shape->outerRect(), c.rect) << c.align;
    EXPECT_EQ(local.front().shape->outerRect(), c.rect.translated(-10, -20)) << c.align;
    EXPECT_EQ(host.front().shape->topLeft.x, c.radius);
    EXPECT_EQ(host.front().width, c.width);  // width 0 stays a hairline stroke
  }
}

TEST(HalcySurfaceBorders, BodyBands) {
  const auto outline = halcyGlassContainerOutline({box(0, 0, 60, 30, 10)});
  using Clip = HalcyBorderStroke::Clip;
  struct Case {
    double align;
    std::vector<std::pair<Clip, double>> strokes;
  };
  // A band on one side is drawn as a stroke of twice its width, clipped so that half of it shows.
  // With width 4 and align 0.5 the inner band is 4 * 0.5 / 2 = 1 and the outer 4 * 1.5 / 2 = 3,
  // giving strokes of 2 and 6. Centred borders need no clip.
  for (const Case& c :
       {Case{-1, {{Clip::insidePath, 8}}}, Case{1, {{Clip::outsidePath, 8}}},
        Case{0, {{Clip::none, 4}}}, Case{0.5, {{Clip::insidePath, 2}, {Clip::outsidePath, 6}}}}) {
    const auto borders =
        HalcySurfaceBorders().copyWith({{HalcyGlassKind::menu, solid(Qt::black, 4, c.align)}});
    const auto strokes = halcySurfaceBorderStrokes(
        HalcyGlassFrame({bordered(HalcyGlassKind::menu, {0, 0, 60, 30})}, outline),
        HalcyGlassMode::body, HalcyGlassTier::flat, borders);
    ASSERT_EQ(strokes.size(), c.strokes.size()) << c.align;
    for (std::size_t i = 0; i < strokes.size(); ++i) {
      EXPECT_EQ(strokes[i].clip, c.strokes[i].first) << c.align;
      EXPECT_EQ(strokes[i].width, c.strokes[i].second) << c.align;
      EXPECT_EQ(strokes[i].path, outline->path());
      if (strokes[i].clip == Clip::outsidePath) {
        // The bounds grow by the full border width plus one, 4 + 1 = 5, on each side. They do so
        // for the 0.5 case too, where the outer band is just 3 wide.
        EXPECT_EQ(strokes[i].outerBounds, QRectF(-5, -5, 70, 40));
      }
    }
  }
}

TEST(HalcySurfaceBorders, BodySideFromFirstVisibleOpacityFromFirst) {
  const auto outline = halcyGlassContainerOutline({box(0, 0, 90, 30, 10)});
  const auto borders = HalcySurfaceBorders().copyWith(
      {{HalcyGlassKind::button, solid(QColor(255, 0, 0, 200), 2, 0)}});
  // The track comes first but has no border of its own, so the body takes its side from the
  // button. The opacity still comes from the track: 200 * 0.5 = 100.
  HalcyGlassSurface track = bordered(HalcyGlassKind::track, {0, 0, 30, 30}, 0.5);
  HalcyGlassSurface button = bordered(HalcyGlassKind::button, {30, 0, 30, 30}, 1);
  const auto strokes =
      halcySurfaceBorderStrokes(HalcyGlassFrame({track, button}, outline), HalcyGlassMode::body,
                                HalcyGlassTier::flat, borders);
  ASSERT_EQ(strokes.size(), 1u);
  EXPECT_EQ(strokes.front().color.red(), 255);
  EXPECT_NEAR(strokes.front().color.alpha(), 100, 1);

  track.opacity = 0;
  // A first surface with opacity 0 hides the whole body's border, even though the button is fully
  // opaque.
  EXPECT_TRUE(halcySurfaceBorderStrokes(HalcyGlassFrame({track, button}, outline),
                                        HalcyGlassMode::body, HalcyGlassTier::flat, borders)
                  .empty());
}

TEST(HalcySurfaceBorders, LayerPaintsBodiesLast) {
  const auto outline = halcyGlassContainerOutline({box(0, 0, 60, 30, 10)});
  const auto borders =
      HalcySurfaceBorders().copyWith({{HalcyGlassKind::button, solid(Qt::black, 1, 0)},
                                      {HalcyGlassKind::lens, solid(Qt::red, 1, 0)},
                                      {HalcyGlassKind::track, solid(Qt::blue, 1, 0)}});
  HalcyGlassSurface fill = bordered(HalcyGlassKind::track, {0, 0, 60, 30});
  // Clearing glass makes the track a fill; otherwise it would join the button in the body. The
  // frame below lists the fill last, to show that paint order comes from the split and not from
  // the input order.
  fill.glass = false;
  HalcyGlassSurface lens = bordered(HalcyGlassKind::lens, {0, 0, 30, 30});
  const auto strokes = halcySurfaceBorderStrokes(
      HalcyGlassFrame({lens, bordered(HalcyGlassKind::button, {0, 0, 60, 30}), fill}, outline),
      HalcyGlassMode::layer, HalcyGlassTier::flat, borders);
  ASSERT_EQ(strokes.size(), 3u);
  EXPECT_EQ(strokes[0].color, QColor(Qt::blue));  // fills first
  EXPECT_EQ(strokes[1].color, QColor(Qt::red));   // then floating surfaces
  EXPECT_EQ(strokes[2].path, outline->path());    // bodies last
}

TEST(HalcyBodyShadow, Extents) {
  const QRectF body(0, 0, 100, 50);
  const HalcyBoxShadow card{QColor(0, 0, 0, 200), QPointF(0, 8), 28, 0};
  // A strength of 0 or an empty shadow list gives no plan at all, so callers have to test the
  // result before using it.
  EXPECT_FALSE(halcyBodyShadowPlan(body, {card}, 0, std::nullopt));
  EXPECT_FALSE(halcyBodyShadowPlan(body, {}, 1, std::nullopt));

  EXPECT_NEAR(halcyShadowSigma(16, 0.5), 8 * 0.57735 + 0.5, 1e-12);
  // Zero blur skips the added 0.5, which keeps a sharp shadow sharp.
  EXPECT_EQ(halcyShadowSigma(0, 1), 0);
  EXPECT_NEAR(halcyShadowSigma(halcyShadowBlurRadius(6), 1), 6, 1e-12);

  // The third argument scales both blur and alpha: 28 * 0.5 = 14 goes into the sigma and 200 * 0.5
  // = 100 into the colour. The offset is not scaled.
  const auto half = halcyBodyShadowPlan(body, {card}, 0.5, std::nullopt);
  ASSERT_TRUE(half);
  ASSERT_EQ(half->passes.size(), 1u);
  const double sigma = 14 * 0.57735 + 0.5;
  EXPECT_NEAR(half->passes.front().sigma, sigma, 1e-12);
  EXPECT_NEAR(half->passes.front().color.alpha(), 100, 1);
  EXPECT_EQ(half->passes.front().offset, QPointF(0, 8));
  // The sigma is about 8.58, so the reach is about 26.75. The body moved down by 8 and grown by
  // that reach gives the clip.
  const double reach = 3 * sigma + 1;
  EXPECT_NEAR(half->clipRect.left(), -reach, 1e-9);
  EXPECT_NEAR(half->clipRect.top(), 8 - reach, 1e-9);
  EXPECT_NEAR(half->clipRect.bottom(), 58 + reach, 1e-9);

  // Spread only widens the clip; a cover joins it; a sharp shadow has no blur.
  const HalcyBoxShadow sharp{Qt::black, QPointF(), 0, 5};
  const auto covered = halcyBodyShadowPlan(body, {sharp}, 1, QRectF(-20, 0, 10, 10));
  ASSERT_TRUE(covered);
  EXPECT_EQ(covered->passes.front().sigma, 0);
  // The body grows by spread 5 plus 1, to (-6, -6) and (106, 56). The cover grows by 1, so its
  // left edge is -21. Together they span 106 + 21 = 127 by 56 + 6 = 62.
  EXPECT_EQ(covered->clipRect, QRectF(-21, -6, 127, 62));
}

TEST(HalcySurfaceBorders, FramesThatDoNotFitTheirModeDrawNothing) {
  const auto borders =
      HalcySurfaceBorders().copyWith({{HalcyGlassKind::button, solid(Qt::black, 1, 0)}});
  // Surface mode needs a surface in the frame and body mode needs an outline. Without them the
  // result is an empty list, not an error.
  EXPECT_TRUE(halcySurfaceBorderStrokes(HalcyGlassFrame(), HalcyGlassMode::surface,
                                        HalcyGlassTier::flat, borders)
                  .empty());
  EXPECT_TRUE(
      halcySurfaceBorderStrokes(HalcyGlassFrame({bordered(HalcyGlassKind::button, {0, 0, 30, 30})}),
                                HalcyGlassMode::body, HalcyGlassTier::flat, borders)
          .empty());
}
