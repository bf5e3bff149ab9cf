#include "halcy/painting/gaussian_blur.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace halcy;

namespace {

// The exact Gaussian of one byte channel of an image, nothing beyond its edges, straight from
// its definition.
std::vector<double> exactBlur(const QImage& image, int channels, int channel, double sigma) {
  const int radius = int(std::ceil(3 * sigma));
  std::vector<double> kernel(2 * radius + 1);
  double total = 0;
  for (int i = -radius; i <= radius; ++i)
    total += kernel[i + radius] = std::exp(-i * i / (2 * sigma * sigma));
  for (double& k : kernel) k /= total;
  const int w = image.width(), h = image.height();
  const auto at = [&](int x, int y) { return image.constScanLine(y)[x * channels + channel]; };
  std::vector<double> rows(std::size_t(w) * h), out(rows.size());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int k = -radius; k <= radius; ++k)
        if (x + k >= 0 && x + k < w) rows[y * w + x] += at(x + k, y) * kernel[k + radius];
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int k = -radius; k <= radius; ++k)
        if (y + k >= 0 && y + k < h) out[y * w + x] += rows[(y + k) * w + x] * kernel[k + radius];
  return out;
}

}  // namespace

// The one blur of shadows and menus stays within a few levels of the exact Gaussian at every
// size they use, on a mask and on a premultiplied picture alike: it keeps the coverage, lets
// nothing through where the shape is far away, and leaves no colour above its alpha.
TEST(HalcyGaussianBlur, FollowsTheGaussianAtEverySigma) {
  for (const QImage::Format format :
       {QImage::Format_Grayscale8, QImage::Format_Alpha8, QImage::Format_ARGB32_Premultiplied}) {
    const bool mask = format != QImage::Format_ARGB32_Premultiplied;
    const int channels = mask ? 1 : 4;
    for (const double sigma : {0.6, 1.5, 2.9, 3.0, 4.5, 8.0, 20.0}) {
      SCOPED_TRACE(::testing::Message() << "format " << format << ", sigma " << sigma);
      const int margin = int(std::ceil(3 * sigma)) + 4;
      QImage image(120 + 2 * margin, 60 + 2 * margin, format);
      image.fill(0);
      // A block and a lone dot (the kernel's own shape), in a colour under its alpha.
      const QRgb ink = qRgba(60, 120, 180, 200);
      for (int y = margin; y < margin + 60; ++y) {
        for (int x = margin; x < margin + 120; ++x) {
          if (mask)
            image.scanLine(y)[x] = 255;
          else
            reinterpret_cast<QRgb*>(image.scanLine(y))[x] = ink;
        }
      }
      if (mask)
        image.scanLine(margin / 2)[margin / 2] = 255;
      else
        reinterpret_cast<QRgb*>(image.scanLine(margin / 2))[margin / 2] = ink;
      std::vector<std::vector<double>> exact;
      for (int c = 0; c < channels; ++c) exact.push_back(exactBlur(image, channels, c, sigma));

      halcyGaussianBlur(image, sigma);
      ASSERT_EQ(image.format(), format);
      for (int c = 0; c < channels; ++c) {
        double worst = 0, before = 0, after = 0;
        for (int y = 0; y < image.height(); ++y) {
          for (int x = 0; x < image.width(); ++x) {
            const double got = image.constScanLine(y)[x * channels + c];
            const double want = exact[c][y * image.width() + x];
            worst = std::max(worst, std::abs(got - want));
            before += want;
            after += got;
          }
        }
        EXPECT_LE(worst, 6.0) << "channel " << c;
        EXPECT_NEAR(after / before, 1.0, 0.01) << "channel " << c;
      }
      const uchar* corner =
          image.constScanLine(image.height() - 1) + (image.width() - 1) * channels;
      EXPECT_TRUE(std::all_of(corner, corner + channels, [](uchar v) { return v == 0; }));
      if (!mask) {
        for (int y = 0; y < image.height(); ++y) {
          const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
          for (int x = 0; x < image.width(); ++x) {
            const QRgb p = row[x];
            ASSERT_LE(std::max({qRed(p), qGreen(p), qBlue(p)}), qAlpha(p)) << x << "," << y;
          }
        }
      }
    }
  }
}
