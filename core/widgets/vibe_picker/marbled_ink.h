#pragma once

#include <QRectF>
#include <QRgb>

#include <array>
#include <cstdint>
#include <optional>

namespace lyrette {

// The six colour bands of the vibe bar floating like ink on water: the five seams between
// neighbouring bands are chains of 16 points that the blob drags, squeezes and wobbles, and
// that relax back to their places afterwards. The body advances it on its clock; the track
// places the pill on every paint and draws the mesh it builds.
class MarbledInk {
 public:
  static constexpr int kSeams = 5;
  static constexpr int kRows = 16;
  static constexpr int kPerRow = kSeams * 4 + 2;
  static constexpr int kVertices = kRows * kPerRow;
  static constexpr int kIndices = (kRows - 1) * (kPerRow / 2) * 6;

  // Fixed for the whole program: the vertex colours (ARGB) and the triangle list.
  static const std::array<QRgb, kVertices>& colors();
  static const std::array<std::uint16_t, kIndices>& indices();

  void place(const QRectF& pill, double width);
  void clear();
  // A press.
  void stir();
  // A blob sample while the bar is lying: its x and the body's time.
  void carried(double x, double t);
  void tick(double dt);
  // Fills the vertex positions (x, y pairs) for the current state; a pill must be placed.
  const std::array<float, kVertices * 2>& mesh(double width, double half, double bandHeight);

  bool pressed = false;
  bool idle() const { return _idle; }
  double energy() const { return _energy; }
  double seamX(int seam, int row) const { return _seamX[seam * kRows + row]; }
  double width() const { return _width; }

 private:
  void wake();
  void advance(double h, double heightRate);

  std::array<double, kSeams * kRows> _seamX{};
  std::array<double, kRows> _row{};
  std::optional<QRectF> _pill;
  double _width = 0;
  std::optional<double> _lastHeight;
  struct Sample {
    double t;
    double x;
  };
  std::optional<Sample> _lastCarry;
  double _velocity = 0;
  int _staleTicks = 0;
  double _energy = 0;
  bool _idle = true;
  double _clock = 0;
  double _meshEnergy = 0;
  std::array<float, kVertices * 2> _positions{};
  std::array<double, kSeams> _rowX{};
  std::array<double, kSeams> _rowHalf{};
};

}  // namespace lyrette
