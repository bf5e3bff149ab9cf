#include "core/widgets/vibe_picker/marbled_ink.h"

#include "core/utils/smooth_step.h"
#include "core/widgets/vibe_picker/vibe_stops.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace lyrette {

namespace {

constexpr double kMaxStep = 1.0 / 120;

double signOf(double v) {
  return v > 0 ? 1.0 : (v < 0 ? -1.0 : 0.0);
}

}  // namespace

const std::array<QRgb, MarbledInk::kVertices>& MarbledInk::colors() {
  static const std::array<QRgb, kVertices> table = [] {
    std::array<QRgb, kVertices> made{};
    const auto& ink = vibeStopColors();
    for (int j = 0; j < kRows; ++j) {
      QRgb* row = made.data() + j * kPerRow;
      for (int k = 0; k < kVibeStops; ++k) row[2 * k] = row[2 * k + 1] = ink[k];
      for (int s = 0; s < kSeams; ++s) {
        row[12 + 2 * s] = ink[s];
        row[12 + 2 * s + 1] = ink[s + 1];
      }
    }
    return made;
  }();
  return table;
}

const std::array<std::uint16_t, MarbledInk::kIndices>& MarbledInk::indices() {
  static const std::array<std::uint16_t, kIndices> table = [] {
    std::array<std::uint16_t, kIndices> made{};
    std::size_t n = 0;
    for (int j = 0; j + 1 < kRows; ++j) {
      for (int q = 0; q < kPerRow / 2; ++q) {
        const int b = 2 * q + kPerRow * j;
        for (int index : {b, b + 1, b + kPerRow, b + 1, b + kPerRow + 1, b + kPerRow}) {
          made[n++] = static_cast<std::uint16_t>(index);
        }
      }
    }
    return made;
  }();
  return table;
}

void MarbledInk::place(const QRectF& pill, double width) {
  _pill = pill;
  if (width != _width) {
    _width = width;
    clear();
  }
}

void MarbledInk::clear() {
  const double stop = _width / kVibeStops;
  for (int s = 0; s < kSeams; ++s) {
    for (int j = 0; j < kRows; ++j) _seamX[s * kRows + j] = (s + 1) * stop;
  }
  _velocity = _energy = _meshEnergy = 0;
  _lastHeight = _pill ? std::optional<double>(_pill->height()) : std::nullopt;
  pressed = false;
  _idle = true;
}

void MarbledInk::stir() {
  _energy = std::max(_energy, 1.0);
  wake();
}

void MarbledInk::carried(double x, double t) {
  const std::optional<Sample> previous = _lastCarry;
  _lastCarry = Sample{t, x};
  if (!previous || previous->t >= t) return;
  _velocity = (x - previous->x) / (t - previous->t);
  const double full = _width / kVibeStops * 5.5;
  if (full > 0) _energy = std::max(_energy, std::clamp(std::abs(_velocity) / full, 0.0, 1.0));
  _staleTicks = 0;
  wake();
}

void MarbledInk::wake() {
  if (!_idle) return;
  _lastHeight.reset();
  _idle = false;
}

void MarbledInk::tick(double dt) {
  if (_idle) return;
  if (!_pill) {
    _idle = true;
    return;
  }
  if (_velocity != 0 && ++_staleTicks > 3) _velocity = 0;
  const double height = _pill->height();
  const double heightRate = _lastHeight && dt > 0 ? (height - *_lastHeight) / dt : 0;
  _lastHeight = height;
  _clock += dt;
  double left = dt;
  while (left > 0 && !_idle) {
    const double h = std::min(left, kMaxStep);
    advance(h, heightRate);
    left -= h;
  }
  _meshEnergy = _energy;
}

void MarbledInk::advance(double h, double heightRate) {
  _energy *= std::exp(-3 * h);
  if (pressed) _energy = std::max(_energy, 0.35);
  if (_energy < 1.0 / 512) _energy = 0;

  const double cx = _pill->center().x();
  const double half = _pill->width() / 2;
  const double stop = _width / kVibeStops;
  const bool calm = _velocity == 0 && _energy == 0 && !pressed && heightRate == 0;
  const double relax = std::exp((calm ? -3 : -2) * h);
  const double reach = 0.8 * _energy * stop / 2 + half;
  const double soft = 0.35 * reach;
  const double inner = reach - soft;

  for (int s = 0; s < kSeams; ++s) {
    const double home = (s + 1) * stop;
    double* seam = _seamX.data() + s * kRows;
    for (int j = 0; j < kRows; ++j) {
      double x = seam[j];
      const double m = std::abs(x - cx);
      if (_velocity != 0 && m < reach) {
        const double r = (j - 7.5) / 7.5;
        const double weight = 0.15 + 0.85 * r * r;
        const double falloff = soft > 0 ? 1 - smoothStep((m - inner) / soft) : 1;
        x += _velocity * weight * falloff * h;
      }
      if (heightRate != 0 && m > 0 && stop > 0) {
        const double k = std::clamp((m - half) / stop, 0.0, 1.0);
        x -= signOf(x - cx) * heightRate * 0.6 * (1 - k * k * (3 - 2 * k)) * h;
      }
      // Truncation and flooring differ only below 0, which both clamp to 0.
      const int band = stop > 0 ? std::clamp(static_cast<int>(x / stop), 0, 5) : 0;
      // A seam dragged beyond its own two bands stays while the ink is stirred; once calm
      // nothing else would bring it back and the ink would never come to rest.
      if (calm || band == s || band == s + 1) x += (home - x) * (1 - relax);
      _row[j] = x;
    }
    for (int j = 0; j < kRows; ++j) {
      const double above = _row[std::max(j - 1, 0)];
      const double below = _row[std::min(j + 1, kRows - 1)];
      seam[j] = std::clamp(_row[j] + 40 * h * (above + below - 2 * _row[j]), 0.0, _width);
    }
  }
  for (int j = 0; j < kRows; ++j) {
    for (int s = kSeams - 1; s >= 1; --s) {
      double& left = _seamX[(s - 1) * kRows + j];
      const double right = _seamX[s * kRows + j];
      if (right < left) left = right;
    }
  }
  if (!calm) return;
  for (int s = 0; s < kSeams; ++s) {
    const double home = (s + 1) * stop;
    for (int j = 0; j < kRows; ++j) {
      if (std::abs(_seamX[s * kRows + j] - home) > 0.25) return;
    }
  }
  clear();
}

const std::array<float, MarbledInk::kVertices * 2>& MarbledInk::mesh(double width, double half,
                                                                     double bandHeight) {
  const double s1 = std::sin(1.2 * std::numbers::pi * _clock);
  const double s2 = std::sin(0.7 * std::numbers::pi * _clock);
  const double cx = _pill ? _pill->center().x() : 0;
  const double radius = _pill ? _pill->width() / 2 : 0;
  float* out = _positions.data();
  const auto emit = [&out](double x, double y) {
    *out++ = static_cast<float>(x);
    *out++ = static_cast<float>(y);
  };
  for (int j = 0; j < kRows; ++j) {
    const double g = (j - 7.5) / 7.5;
    const double wobble = (0.5 - g * g) * s1 + 0.5 * s2 * (j / 15.0 - 0.5);
    const double y = half - bandHeight / 2 + (j / 15.0) * bandHeight;
    for (int s = 0; s < kSeams; ++s) {
      double x = _seamX[s * kRows + j];
      const double fade =
          radius > 0 ? 1 - smoothStep((std::abs(x - cx) - 0.65 * radius) / (0.35 * radius)) : 0;
      const double amount = _meshEnergy * fade;
      if (amount != 0) x = std::clamp(x + amount * 8 * wobble, 0.0, width);
      _rowX[s] = x;
      _rowHalf[s] = 3 * amount;
    }
    // Neighbouring soft seams never cross.
    for (int s = 0; s < kSeams; ++s) {
      const double left = s == 0 ? 0 : _rowX[s - 1];
      const double right = s == kSeams - 1 ? width : _rowX[s + 1];
      const double limit = std::min(_rowX[s] - left, right - _rowX[s]) / 2;
      _rowHalf[s] = std::clamp(std::min(limit, _rowHalf[s]), 0.0, std::max(_rowHalf[s], 0.0));
    }
    for (int k = 0; k < kVibeStops; ++k) {
      const double start = k == 0 ? 0 : _rowX[k - 1] + _rowHalf[k - 1];
      const double end = k == kVibeStops - 1 ? width : std::max(start, _rowX[k] - _rowHalf[k]);
      emit(start, y);
      emit(std::max(start, end), y);
    }
    for (int s = 0; s < kSeams; ++s) {
      emit(_rowX[s] - _rowHalf[s], y);
      emit(_rowX[s] + _rowHalf[s], y);
    }
  }
  return _positions;
}

}  // namespace lyrette
