#pragma once

#include <QColor>
#include <QPainterPath>
#include <QSizeF>
#include <QTransform>

#include <vector>

class QPainter;

namespace lyrette {

// One step of a glyph: a path in the coordinates of its transform (which maps them into the
// glyph's design box), filled or stroked in the glyph's one colour, or a layer boundary.
struct GlyphOp {
  enum class Kind {
    fill,
    stroke,      // round caps and joins
    cut,         // a stroke that erases, round caps and joins; only inside a layer
    beginLayer,  // a transparent layer, so that cuts erase only what the layer holds
    endLayer,
  };
  Kind kind = Kind::fill;
  QPainterPath path;
  QTransform transform;
  double width = 0;  // strokes and cuts, in path units
  double alpha = 1;  // scales the colour's own alpha
  bool operator==(const GlyphOp&) const = default;
};

// A glyph as a list of steps over a design box; the painter scales the box to the view, each
// axis on its own.
struct GlyphDrawing {
  QSizeF box;
  std::vector<GlyphOp> ops;
  bool operator==(const GlyphDrawing&) const = default;
};

// Records a glyph the way a canvas draws one: a current transform with save and restore, and
// the drawing calls. What would draw nothing (no alpha) is left out, so two poses that look
// the same record the same steps.
class GlyphCanvas {
 public:
  explicit GlyphCanvas(QSizeF box) { _drawing.box = box; }

  void save() { _saved.push_back(_transform); }
  void restore();
  void translate(double dx, double dy) { _transform.translate(dx, dy); }
  void rotate(double degrees) { _transform.rotate(degrees); }
  void scale(double sx, double sy) { _transform.scale(sx, sy); }
  // Rotates or scales about a point instead of the origin.
  void rotateAbout(double degrees, QPointF pivot);
  void scaleAbout(double sx, double sy, QPointF pivot);

  void fill(const QPainterPath& path, double alpha = 1);
  void stroke(const QPainterPath& path, double width, double alpha = 1);
  void cut(const QPainterPath& path, double width);
  void beginLayer();
  void endLayer();

  GlyphDrawing take() { return std::move(_drawing); }

 private:
  void add(GlyphOp::Kind kind, const QPainterPath& path, double width, double alpha);

  GlyphDrawing _drawing;
  QTransform _transform;
  std::vector<QTransform> _saved;
};

// Paints the drawing with its box stretched over target, in color (alpha scaled per step).
// Layers go through a transparent image of the painter's device, so a cut never erases what
// was painted before the glyph. An empty target paints nothing.
void paintGlyph(QPainter& painter, const GlyphDrawing& drawing, const QRectF& target,
                const QColor& color);

}  // namespace lyrette
