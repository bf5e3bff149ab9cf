#include "core/widgets/vibe_picker/ink_raster.h"

#include "core/widgets/vibe_picker/vibe_stops.h"

#include <algorithm>
#include <cwchar>
#include <vector>

namespace lyrette {

namespace {

constexpr int kPerRow = MarbledInk::kPerRow;
constexpr int kMeshRows = MarbledInk::kRows;
constexpr int kStrips = kVibeStops + MarbledInk::kSeams;

// Columns next to one another that cover the same rows.
struct Run {
  int from;
  int to;
  int first;
  int last;
};

// One band or seam of a pixel row, in x order: band 0, seam 0, band 1, … band 5.
struct Strip {
  double left;
  double right;
  int seam;  // -1 for a band
  int index;
};

struct Premultiplied {
  double a = 0;
  double r = 0;
  double g = 0;
  double b = 0;

  void over(QRgb colour, double coverage) {
    const double keep = 1 - coverage;
    a = coverage + a * keep;
    r = qRed(colour) / 255.0 * coverage + r * keep;
    g = qGreen(colour) / 255.0 * coverage + g * keep;
    b = qBlue(colour) / 255.0 * coverage + b * keep;
  }

  QRgb pixel() const {
    const auto byte = [](double v) { return std::clamp(static_cast<int>(v * 255 + 0.5), 0, 255); };
    return qRgba(byte(r), byte(g), byte(b), byte(a));
  }
};

QRgb mix(QRgb from, QRgb to, double t) {
  const auto channel = [t](int a, int b) { return static_cast<int>(a + (b - a) * t + 0.5); };
  return qRgb(channel(qRed(from), qRed(to)), channel(qGreen(from), qGreen(to)),
              channel(qBlue(from), qBlue(to)));
}

int floorOf(double v) {
  const int i = static_cast<int>(v);
  return i - (i > v);
}

int ceilOf(double v) {
  const int i = static_cast<int>(v);
  return i + (i < v);
}

// The runs of columns with the rows whose pixel centres lie inside the silhouette.
std::vector<Run> runsOf(const InkOutline& silhouette, double half, int from, int to, int top,
                        int bottom) {
  std::vector<Run> runs;
  const auto n = static_cast<qsizetype>(silhouette.xs.size());
  if (n < 2 || silhouette.halves.size() != silhouette.xs.size()) return runs;
  const double* xs = silhouette.xs.data();
  const double* halves = silhouette.halves.data();
  // The columns whose centres lie between the first and last samples.
  from = std::max(from, ceilOf(xs[0] - 0.5));
  to = std::min(to, floorOf(xs[n - 1] - 0.5) + 1);
  runs.reserve(static_cast<std::size_t>(std::max(to - from, 0)));
  Run run{from, from, 1, 0};
  const auto add = [&](int c0, int c1, double edge) {
    // The rows whose centres lie strictly between the two edges.
    const int first = std::max(top, floorOf(edge - 0.5) + 1);
    const int last = std::min(bottom, ceilOf(2 * half - edge - 0.5) - 1);
    if (run.to == c0 && run.first == first && run.last == last) {
      run.to = c1;
      return;
    }
    if (run.first <= run.last && run.to > run.from) runs.push_back(run);
    run = {c0, c1, first, last};
  };
  for (qsizetype i = 0; i + 1 < n && from < to; ++i) {
    // A level stretch (most of a lying band) covers the same rows in every column.
    const double level = halves[i];
    qsizetype j = i + 1;
    while (j + 1 < n && halves[j + 1] == level && halves[j] == level) ++j;
    // The columns whose centres lie in this stretch (the last one holds its end too).
    const int c0 = std::max(from, ceilOf(xs[i] - 0.5));
    const int c1 = std::min(to, j + 1 < n ? ceilOf(xs[j] - 0.5) : floorOf(xs[j] - 0.5) + 1);
    if (c0 < c1) {
      if (halves[j] == halves[i]) {
        add(c0, c1, half - halves[i]);
      } else {
        const double slope = (halves[j] - halves[i]) / (xs[j] - xs[i]);
        for (int c = c0; c < c1; ++c) add(c, c + 1, half - (halves[i] + slope * (c + 0.5 - xs[i])));
      }
    }
    i = j - 1;
  }
  if (run.first <= run.last && run.to > run.from) runs.push_back(run);
  return runs;
}

// A run of pixels of one colour (the C library's wide fill is the vectorised 32-bit fill).
void fillPixels(QRgb* from, QRgb* to, QRgb colour) {
  static_assert(sizeof(wchar_t) == sizeof(QRgb));
  if (to > from) {
    std::wmemset(reinterpret_cast<wchar_t*>(from), static_cast<wchar_t>(colour),
                 static_cast<std::size_t>(to - from));
  }
}

}  // namespace

QRegion paintMarbledInk(QImage& image, QPoint origin, const InkOutline& silhouette, double half,
                        const std::array<float, MarbledInk::kVertices * 2>& mesh) {
  QRegion region;
  if (image.isNull() || image.format() != QImage::Format_ARGB32_Premultiplied) return region;
  const std::vector<Run> runs = runsOf(silhouette, half, origin.x(), origin.x() + image.width(),
                                       origin.y(), origin.y() + image.height() - 1);
  if (runs.empty()) return region;
  int top = runs.front().first;
  int bottom = runs.front().last;
  for (const Run& run : runs) {
    top = std::min(top, run.first);
    bottom = std::max(bottom, run.last);
  }

  const auto& ink = vibeStopColors();
  const auto x = [&](int v) { return static_cast<double>(mesh[2 * v]); };
  const auto y = [&](int v) { return static_cast<double>(mesh[2 * v + 1]); };
  // Each seam's gradient runs across its mean soft width; a seam with none is not drawn.
  std::array<double, MarbledInk::kSeams> gradientFrom{};
  std::array<double, MarbledInk::kSeams> gradientTo{};
  for (int s = 0; s < MarbledInk::kSeams; ++s) {
    for (int j = 0; j < kMeshRows; ++j) {
      gradientFrom[s] += x(12 + 2 * s + kPerRow * j);
      gradientTo[s] += x(13 + 2 * s + kPerRow * j);
    }
    gradientFrom[s] /= kMeshRows;
    gradientTo[s] /= kMeshRows;
  }
  const auto seamDrawn = [&](int s) { return gradientTo[s] - gradientFrom[s] >= 0.01; };
  const auto seamMix = [&](int s, double at) {
    const double t =
        std::clamp((at - gradientFrom[s]) / (gradientTo[s] - gradientFrom[s]), 0.0, 1.0);
    return mix(ink[s], ink[s + 1], t);
  };
  // A seam's gradient runs across x alone: its colours at the columns it spans, mixed once a
  // frame rather than once a pixel. The first column's centre lies at or before the gradient's
  // start and the last one's at or after its end, so the columns beyond take their colours.
  constexpr int kRamp = 16;
  std::array<int, MarbledInk::kSeams> rampFrom{};
  std::array<int, MarbledInk::kSeams> rampSize{};
  std::array<std::array<QRgb, kRamp>, MarbledInk::kSeams> ramps{};
  for (int s = 0; s < MarbledInk::kSeams; ++s) {
    if (!seamDrawn(s)) continue;
    rampFrom[s] = floorOf(gradientFrom[s] - 0.5);
    rampSize[s] = ceilOf(gradientTo[s] - 0.5) - rampFrom[s] + 1;
    for (int i = 0; i < std::min(rampSize[s], kRamp); ++i)
      ramps[s][i] = seamMix(s, rampFrom[s] + i + 0.5);
  }
  const auto seamColour = [&](int s, int column) {
    const int i = std::clamp(column - rampFrom[s], 0, rampSize[s] - 1);
    return i < kRamp ? ramps[s][i] : seamMix(s, column + 0.5);
  };

  // The spans of each row, in one list, from one pass over the runs: a row's span stays open
  // while neighbouring runs cover it, so only the rows where an edge moves are touched.
  using Span = std::pair<int, int>;
  struct Closed {
    int row;
    Span span;
  };
  const int rows = bottom - top + 1;
  std::vector<int> openFrom(static_cast<std::size_t>(rows));
  std::vector<Closed> closed;
  const auto closeRows = [&](int a, int b, int at) {
    for (int py = a; py <= b; ++py) closed.push_back({py, {openFrom[py - top], at}});
  };
  const auto openRows = [&](int a, int b, int at) {
    for (int py = a; py <= b; ++py) openFrom[py - top] = at;
  };
  int openFirst = 1;
  int openLast = 0;
  int openTo = 0;
  for (const Run& run : runs) {
    if (openFirst <= openLast && run.from != openTo) {
      closeRows(openFirst, openLast, openTo);
      openLast = openFirst - 1;
    }
    if (openFirst > openLast) {
      openRows(run.first, run.last, run.from);
    } else {
      closeRows(openFirst, std::min(openLast, run.first - 1), run.from);
      closeRows(std::max(openFirst, run.last + 1), openLast, run.from);
      openRows(run.first, std::min(run.last, openFirst - 1), run.from);
      openRows(std::max(run.first, openLast + 1), run.last, run.from);
    }
    openFirst = run.first;
    openLast = run.last;
    openTo = run.to;
  }
  closeRows(openFirst, openLast, openTo);
  // Spans close left to right, so each row's come in x order.
  std::vector<std::size_t> rowStart(static_cast<std::size_t>(rows) + 1, 0);
  for (const Closed& c : closed) ++rowStart[static_cast<std::size_t>(c.row - top) + 1];
  for (std::size_t k = 0; k + 1 < rowStart.size(); ++k) rowStart[k + 1] += rowStart[k];
  std::vector<Span> spans(closed.size());
  std::vector<std::size_t> placeAt(rowStart.begin(), rowStart.end() - 1);
  for (const Closed& c : closed) spans[placeAt[static_cast<std::size_t>(c.row - top)]++] = c.span;

  std::vector<QRect> rects;
  std::size_t bandStart = 0;
  std::array<double, kPerRow> row{};
  std::array<Strip, kStrips> strips{};
  // The mesh's rows lie top to bottom, so the row above each pixel row's centre only moves down.
  int j = 0;
  uchar* const bits = image.bits();
  const qsizetype stride = image.bytesPerLine();
  for (int py = top; py <= bottom; ++py) {
    const auto k = static_cast<std::size_t>(py - top);
    const Span* first = spans.data() + rowStart[k];
    const Span* last = spans.data() + rowStart[k + 1];
    if (first == last) continue;
    // The region in bands of rows that cover the same columns.
    const bool same =
        !rects.empty() && rects.back().bottom() == py - 1 &&
        std::equal(first, last, spans.data() + rowStart[k - 1], spans.data() + rowStart[k]);
    if (same) {
      for (std::size_t r = bandStart; r < rects.size(); ++r) rects[r].setBottom(py);
    } else {
      bandStart = rects.size();
      for (const Span* span = first; span < last; ++span) {
        rects.emplace_back(span->first, py, span->second - span->first, 1);
      }
    }

    // The mesh's vertices at this row's centre: its rows joined by lines, the first and last
    // held to the box's edges.
    const double centre = py + 0.5;
    while (j + 1 < kMeshRows && y(kPerRow * (j + 1)) <= centre) ++j;
    const double y0 = y(kPerRow * j);
    const double t =
        j + 1 < kMeshRows && centre > y0 ? (centre - y0) / (y(kPerRow * (j + 1)) - y0) : 0;
    const int next = std::min(j + 1, kMeshRows - 1);
    for (int v = 0; v < kPerRow; ++v) {
      const double a = x(v + kPerRow * j);
      row[v] = a + (x(v + kPerRow * next) - a) * t;
    }
    for (int k = 0, n = 0; k < kVibeStops; ++k) {
      strips[n++] = {row[2 * k], row[2 * k + 1], -1, k};
      if (k < MarbledInk::kSeams) strips[n++] = {row[12 + 2 * k], row[13 + 2 * k], k, k};
    }

    QRgb* line = reinterpret_cast<QRgb*>(bits + (py - origin.y()) * stride) - origin.x();
    for (const Span* span = first; span < last; ++span) {
      const auto [from, to] = *span;
      int st = 0;
      for (int px = from; px < to;) {
        while (st + 1 < kStrips && strips[st].right <= px) ++st;
        const Strip& strip = strips[st];
        // A pixel wholly inside one strip takes its colour.
        if (strip.left <= px && strip.right >= px + 1) {
          const int end = std::min(to, floorOf(strip.right));
          if (strip.seam < 0) {
            fillPixels(line + px, line + end, ink[strip.index]);
          } else if (seamDrawn(strip.seam)) {
            for (int q = px; q < end; ++q) line[q] = seamColour(strip.seam, q);
          } else {
            fillPixels(line + px, line + end, 0);
          }
          px = end;
          continue;
        }
        // An edge: the strips that share the pixel, by how much of it each covers, the bands
        // first and the seams over them, as a painter fills them one after another.
        Premultiplied colour;
        int end = st;
        while (end < kStrips && strips[end].left < px + 1) ++end;
        // Strips alternate in x order, bands at even places and seams at odd ones.
        for (int pass = 0; pass < 2; ++pass) {
          for (int k = st + ((st + pass) & 1); k < end; k += 2) {
            const Strip& s = strips[k];
            const double coverage = std::min(s.right, px + 1.0) - std::max(s.left, double(px));
            if (coverage <= 0) continue;
            if (s.seam < 0) {
              colour.over(ink[s.index], coverage);
            } else if (seamDrawn(s.seam)) {
              colour.over(seamColour(s.seam, px), coverage);
            }
          }
        }
        line[px] = colour.pixel();
        ++px;
      }
    }
  }
  region.setRects(rects.data(), static_cast<int>(rects.size()));
  return region;
}

}  // namespace lyrette
