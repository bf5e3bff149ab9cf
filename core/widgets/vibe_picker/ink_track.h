#pragma once

#include <QColor>
#include <QPolygonF>
#include <QRectF>

#include <vector>

namespace lyrette {

class InkBodyWave;
class VibeInkMotion;

// The silhouette of the bar sampled along its length: symmetric about the centre line, so a
// half-thickness per sample describes it.
struct InkOutline {
  std::vector<double> xs;
  std::vector<double> halves;

  // The closed polygon: every top point left to right, then every bottom point back, each
  // pulled in by edge.
  QPolygonF path(double half, double edge = 0) const;
};

// The top of a band joined to the stadium pill through a concave fillet (smaller y is higher).
namespace VibeSilhouette {
double joinAt(const QRectF& pill, double x, double y, double r, double room);
// The fillet radius whose circle touches the band edge and the pill's end circle exactly room
// beyond the pill's side, never larger than the pill's own radius.
double fitFillet(double y, double capY, double r, double room);
}  // namespace VibeSilhouette

// What one paint of the bar draws, window-free: the clip silhouette, the six bands, whether
// the marbled mesh shows, and the outline while the bar stands.
struct InkTrackFrame {
  QRectF pill;
  // The silhouette about the centre line at meshHalf, and its bounding rectangle.
  InkOutline shape;
  QRectF bounds;
  std::vector<QRectF> bands;
  bool mesh = false;
  double meshHalf = 0;
  double meshBand = 0;
  QPolygonF outline;
  double outlineWidth = 0;

  // The silhouette as a closed polygon, made when asked for (a moving bar's frames need none).
  QPolygonF clip() const { return shape.path(meshHalf); }
};

// The picker's bar: six bands of vibe ink inside one silhouette that joins a horizontal band
// (as thick as the body's shape says) with the blob, the marbled ink while alive, and a thin
// outline while the bar stands.
class VibeInkTrack {
 public:
  VibeInkTrack(InkBodyWave& body, double height, QColor color);

  // Widens a pill that comes near a side of the box so that it meets it.
  static QRectF flush(const QRectF& pill, QSizeF size);
  InkOutline outline(const QRectF& pill, double width, double half) const;
  // Everything one paint draws; places the pill in the marbled ink. Empty for an empty box.
  InkTrackFrame paint(QSizeF size, const QRectF& pill) const;
  void didMovePill(bool pressed, double x) const;

  double height() const { return _height; }
  QColor color() const { return _color; }
  InkBodyWave& body() const { return *_body; }

 private:
  // The samples and the band's top edge at each, which depend on the body's shape and the
  // box alone; a drag over a settled bar moves only the pill.
  struct Band {
    const InkBodyWave* body = nullptr;
    unsigned shape = 0;
    double width = -1;
    double half = 0;
    double height = 0;
    double leftCap = 0;
    double rightCap = 0;
    std::vector<double> xs;
    std::vector<double> tops;
    // The half-thickness where the pill does not reach.
    std::vector<double> halves;
  };

  double band(double x, double width) const;
  const Band& bandFor(double width, double half) const;

  InkBodyWave* _body;
  double _height;
  QColor _color;
  mutable Band _band;
};

// Where the blob is drawn in a box of the given size: its rest and lifted sizes blended by the
// motion (the rest size alone with reduced motion), at the blob's current x, flushed to the
// box's ends.
namespace VibeInkPainter {
QRectF rectIn(const VibeInkMotion& motion, QSizeF size, int count, bool reduceMotion);
}

}  // namespace lyrette
