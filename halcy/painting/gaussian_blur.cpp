#include "halcy/painting/gaussian_blur.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

namespace halcy {

namespace {

// Below this the exact kernel has at most 19 taps, and three boxes would be too coarse.
constexpr double kBoxedFrom = 3;

// The widths of three box passes whose sum of variances is σ²: three boxes in a row are
// within a few levels of the Gaussian, at a cost that does not grow with σ.
std::array<int, 3> boxRadii(double sigma) {
  const double ideal = std::sqrt(12 * sigma * sigma / 3 + 1);
  int lower = int(std::floor(ideal));
  if (lower % 2 == 0) --lower;
  const int upper = lower + 2;
  const double m = std::round((12 * sigma * sigma - 3.0 * lower * lower - 12.0 * lower - 9) /
                              (-4.0 * lower - 4));
  std::array<int, 3> radii{};
  for (int i = 0; i < 3; ++i) radii[i] = ((i < m ? lower : upper) - 1) / 2;
  return radii;
}

std::vector<float> kernelOf(double sigma) {
  const int radius = static_cast<int>(std::ceil(3 * sigma));
  std::vector<float> kernel(2 * radius + 1);
  float total = 0;
  for (int i = -radius; i <= radius; ++i) {
    kernel[i + radius] = static_cast<float>(std::exp(-(i * i) / (2 * sigma * sigma)));
    total += kernel[i + radius];
  }
  for (float& k : kernel) k /= total;
  return kernel;
}

// A picture as floats, C channels a pixel, rows one after another; nothing lies beyond its
// edges. The passes read `in` and write `out` of the same size.
template <int C>
struct Planes {
  int w;
  int h;
  std::ptrdiff_t line() const { return std::ptrdiff_t(w) * C; }

  // A box of width 2·r+1 along each row: a running sum, so its cost does not grow with r.
  void boxRows(const float* in, float* out, int r) const {
    const float scale = 1.0f / float(2 * r + 1);
    for (int y = 0; y < h; ++y) {
      const float* row = in + y * line();
      float* to = out + y * line();
      float sum[C] = {};
      const auto add = [&](int i) {
        for (int c = 0; c < C; ++c) sum[c] += row[i * C + c];
      };
      const auto drop = [&](int i) {
        for (int c = 0; c < C; ++c) sum[c] -= row[i * C + c];
      };
      const auto put = [&](int i) {
        for (int c = 0; c < C; ++c) to[i * C + c] = sum[c] * scale;
      };
      for (int i = 0; i < std::min(r, w); ++i) add(i);
      // The window enters at i + r and leaves at i - r - 1; the middle run does both unchecked.
      const int first = std::min(r + 1, w);
      const int last = std::max(first, w - r);
      int i = 0;
      for (; i < first; ++i) {
        if (i + r < w) add(i + r);
        put(i);
      }
      for (; i < last; ++i) {
        add(i + r);
        drop(i - r - 1);
        put(i);
      }
      for (; i < w; ++i) {
        if (i + r < w) add(i + r);
        drop(i - r - 1);
        put(i);
      }
    }
  }

  // The same box down the columns, a row at a time (the rows stay in the cache).
  void boxColumns(const float* in, float* out, int r) const {
    const float scale = 1.0f / float(2 * r + 1);
    const std::ptrdiff_t n = line();
    std::vector<float> sum(static_cast<std::size_t>(n), 0.0f);
    for (int y = 0; y < std::min(r, h); ++y)
      for (std::ptrdiff_t x = 0; x < n; ++x) sum[x] += in[y * n + x];
    for (int y = 0; y < h; ++y) {
      if (y + r < h) {
        const float* add = in + (y + r) * n;
        for (std::ptrdiff_t x = 0; x < n; ++x) sum[x] += add[x];
      }
      if (y - r - 1 >= 0) {
        const float* drop = in + (y - r - 1) * n;
        for (std::ptrdiff_t x = 0; x < n; ++x) sum[x] -= drop[x];
      }
      float* to = out + y * n;
      for (std::ptrdiff_t x = 0; x < n; ++x) to[x] = sum[x] * scale;
    }
  }

  // The exact kernel along each row, the taps beyond its ends left out.
  void kernelRows(const float* in, float* out, const std::vector<float>& kernel) const {
    const int radius = int(kernel.size() / 2);
    const float* weights = kernel.data() + radius;
    for (int y = 0; y < h; ++y) {
      const float* row = in + y * line();
      float* to = out + y * line();
      const auto at = [&](int i, int from, int until) {
        float sum[C] = {};
        for (int k = from; k <= until; ++k)
          for (int c = 0; c < C; ++c) sum[c] += row[(i + k) * C + c] * weights[k];
        for (int c = 0; c < C; ++c) to[i * C + c] = sum[c];
      };
      for (int i = 0; i < w; ++i) {
        if (i >= radius && i + radius < w)
          at(i, -radius, radius);
        else
          at(i, std::max(-radius, -i), std::min(radius, w - 1 - i));
      }
    }
  }

  // The exact kernel down the columns, a whole row of taps at a time.
  void kernelColumns(const float* in, float* out, const std::vector<float>& kernel) const {
    const int radius = int(kernel.size() / 2);
    const std::ptrdiff_t n = line();
    for (int y = 0; y < h; ++y) {
      float* to = out + y * n;
      std::fill(to, to + n, 0.0f);
      for (int k = std::max(-radius, -y); k <= std::min(radius, h - 1 - y); ++k) {
        const float* from = in + (y + k) * n;
        const float weight = kernel[k + radius];
        for (std::ptrdiff_t x = 0; x < n; ++x) to[x] += from[x] * weight;
      }
    }
  }

  void blur(std::vector<float>& a, double sigma) const {
    std::vector<float> b(a.size());
    if (sigma < kBoxedFrom) {
      const std::vector<float> kernel = kernelOf(sigma);
      kernelRows(a.data(), b.data(), kernel);
      kernelColumns(b.data(), a.data(), kernel);
      return;
    }
    for (const int r : boxRadii(sigma)) {
      if (r <= 0) continue;
      boxRows(a.data(), b.data(), r);
      boxColumns(b.data(), a.data(), r);
    }
  }
};

}  // namespace

void halcyGaussianBlur(QImage& image, double sigma) {
  if (sigma <= 0 || image.isNull()) return;
  const bool mask =
      image.format() == QImage::Format_Alpha8 || image.format() == QImage::Format_Grayscale8;
  if (!mask && image.format() != QImage::Format_ARGB32_Premultiplied)
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  // Each byte of a pixel is a channel: one of a mask, four of a premultiplied pixel.
  const int w = image.width();
  const int h = image.height();
  const std::ptrdiff_t line = std::ptrdiff_t(w) * (mask ? 1 : 4);
  std::vector<float> values(static_cast<std::size_t>(line) * h);
  for (int y = 0; y < h; ++y) {
    const uchar* row = image.constScanLine(y);
    std::copy(row, row + line, values.begin() + y * line);
  }
  if (mask)
    Planes<1>{w, h}.blur(values, sigma);
  else
    Planes<4>{w, h}.blur(values, sigma);
  for (int y = 0; y < h; ++y) {
    uchar* row = image.scanLine(y);
    const float* from = values.data() + y * line;
    // Rounded to the nearest level; a running sum may leave a hair below zero.
    for (std::ptrdiff_t i = 0; i < line; ++i)
      row[i] = static_cast<uchar>(std::clamp(from[i], 0.0f, 255.0f) + 0.5f);
  }
}

}  // namespace halcy
