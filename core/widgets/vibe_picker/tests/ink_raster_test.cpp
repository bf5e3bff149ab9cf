// The marbled ink drawn straight into a picture, against the same strips filled by a painter.

#include "core/widgets/vibe_picker/ink_raster.h"
#include "core/widgets/vibe_picker/ink_body_wave.h"
#include "core/widgets/vibe_picker/ink_track.h"
#include "core/widgets/vibe_picker/vibe_stops.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>

using namespace lyrette;

namespace {

constexpr double kBarHeight = 48;

// Each band one antialiased polygon down the mesh's rows, each drawn seam one whose colour
// runs across its mean soft width, the first and last rows held to the box's edges.
QImage painted(const std::array<float, MarbledInk::kVertices * 2>& mesh, QRect box) {
  QImage image(box.size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.translate(-box.topLeft());
  painter.setPen(Qt::NoPen);
  constexpr int perRow = MarbledInk::kPerRow;
  constexpr int rows = MarbledInk::kRows;
  const auto at = [&](int v) { return QPointF(mesh[2 * v], mesh[2 * v + 1]); };
  const auto strip = [&](int left, int right) {
    QPolygonF polygon{{at(left).x(), double(box.top())}};
    for (int j = 0; j < rows; ++j) polygon.append(at(left + perRow * j));
    polygon.append({at(left + perRow * (rows - 1)).x(), double(box.bottom() + 1)});
    polygon.append({at(right + perRow * (rows - 1)).x(), double(box.bottom() + 1)});
    for (int j = rows; j-- > 0;) polygon.append(at(right + perRow * j));
    polygon.append({at(right).x(), double(box.top())});
    return polygon;
  };
  const auto& ink = vibeStopColors();
  for (int k = 0; k < kVibeStops; ++k) {
    painter.setBrush(QColor::fromRgba(ink[k]));
    painter.drawPolygon(strip(2 * k, 2 * k + 1));
  }
  for (int s = 0; s < MarbledInk::kSeams; ++s) {
    const int left = 12 + 2 * s;
    double x0 = 0;
    double x1 = 0;
    for (int j = 0; j < rows; ++j) {
      x0 += at(left + perRow * j).x() / rows;
      x1 += at(left + 1 + perRow * j).x() / rows;
    }
    if (x1 - x0 < 0.01) continue;
    QLinearGradient gradient(x0, 0, x1, 0);
    gradient.setColorAt(0, QColor::fromRgba(ink[s]));
    gradient.setColorAt(1, QColor::fromRgba(ink[s + 1]));
    painter.setBrush(gradient);
    painter.drawPolygon(strip(left, left + 1));
  }
  return image;
}

int channelGap(QRgb a, QRgb b) {
  return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                   std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
}

}  // namespace

// A lying bar with the pill lifted at rest (hard seams, one at a fractional column) and while
// the blob is carried fast through it (dragged, wobbling seams with soft gradients).
TEST(MarbledInkRaster, DrawsThePainterStripsInsideTheSilhouette) {
  for (const bool carried : {false, true}) {
    SCOPED_TRACE(carried ? "carried" : "at rest");
    const double width = 603;  // seams at fractional columns
    InkBodyWave body(true);
    VibeInkTrack track(body, kBarHeight, Qt::gray);
    QRectF pill(250, -2, 92, kBarHeight + 4);
    InkTrackFrame frame = track.paint({width, kBarHeight}, pill);
    MarbledInk& ink = body.marbling();
    if (carried) {
      ink.pressed = true;
      ink.stir();
      for (int i = 0; i <= 20; ++i) {
        pill.moveLeft(250 + 9 * i);
        frame = track.paint({width, kBarHeight}, pill);
        ink.carried(pill.center().x(), i / 60.0);
        ink.tick(1 / 60.0);
      }
      ASSERT_FALSE(ink.idle());
    }
    const auto& mesh = ink.mesh(width, frame.meshHalf, frame.meshBand);
    const QRect box = frame.bounds.adjusted(-1, -1, 1, 1).toAlignedRect();
    QImage drawn(box.size(), QImage::Format_ARGB32_Premultiplied);
    drawn.fill(qRgba(1, 2, 3, 4));
    const QRegion region = paintMarbledInk(drawn, box.topLeft(), frame.shape, frame.meshHalf, mesh);
    const QPolygonF silhouette = frame.clip();
    const QImage reference = painted(mesh, box);

    int inside = 0;
    int edges = 0;
    for (int y = box.top(); y <= box.bottom(); ++y) {
      for (int x = box.left(); x <= box.right(); ++x) {
        const bool shown = region.contains(QPoint(x, y));
        ASSERT_EQ(shown, silhouette.containsPoint({x + 0.5, y + 0.5}, Qt::OddEvenFill))
            << x << "," << y << ": the region is the pixels whose centres are inside";
        if (!shown) continue;
        ++inside;
        const QRgb got = drawn.pixel(x - box.left(), y - box.top());
        const QRgb want = reference.pixel(x - box.left(), y - box.top());
        // Inside a strip the colours agree. Where strips share a pixel, a painter covers a
        // steeply slanting seam by its area and the picture by the pixel's centre line (the
        // painter leaves some ground showing between the strips there): at most a quarter.
        const int gap = channelGap(got, want);
        if (gap > 2) ++edges;
        ASSERT_LE(gap, 64) << x << "," << y;
      }
    }
    EXPECT_GT(inside, 600 * 8);
    // Straight seams agree everywhere; dragged ones only at a few edge pixels.
    if (carried) {
      EXPECT_LT(edges, inside / 20);
    } else {
      EXPECT_EQ(edges, 0);
    }
  }
}
