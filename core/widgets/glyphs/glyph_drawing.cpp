#include "core/widgets/glyphs/glyph_drawing.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <optional>

namespace lyrette {

void GlyphCanvas::restore() {
  if (_saved.empty()) return;
  _transform = _saved.back();
  _saved.pop_back();
}

void GlyphCanvas::rotateAbout(double degrees, QPointF pivot) {
  translate(pivot.x(), pivot.y());
  rotate(degrees);
  translate(-pivot.x(), -pivot.y());
}

void GlyphCanvas::scaleAbout(double sx, double sy, QPointF pivot) {
  translate(pivot.x(), pivot.y());
  scale(sx, sy);
  translate(-pivot.x(), -pivot.y());
}

void GlyphCanvas::add(GlyphOp::Kind kind, const QPainterPath& path, double width, double alpha) {
  alpha = std::clamp(alpha, 0.0, 1.0);
  if (alpha <= 0) return;
  _drawing.ops.push_back({kind, path, _transform, width, alpha});
}

void GlyphCanvas::fill(const QPainterPath& path, double alpha) {
  add(GlyphOp::Kind::fill, path, 0, alpha);
}

void GlyphCanvas::stroke(const QPainterPath& path, double width, double alpha) {
  add(GlyphOp::Kind::stroke, path, width, alpha);
}

void GlyphCanvas::cut(const QPainterPath& path, double width) {
  add(GlyphOp::Kind::cut, path, width, 1);
}

void GlyphCanvas::beginLayer() {
  _drawing.ops.push_back({GlyphOp::Kind::beginLayer, {}, _transform, 0, 1});
}

void GlyphCanvas::endLayer() {
  _drawing.ops.push_back({GlyphOp::Kind::endLayer, {}, _transform, 0, 1});
}

namespace {

QColor withAlpha(const QColor& color, double alpha) {
  QColor c = color;
  c.setAlphaF(static_cast<float>(color.alphaF() * alpha));
  return c;
}

void drawOp(QPainter& painter, const GlyphOp& op, const QTransform& base, const QColor& color) {
  painter.setTransform(op.transform * base);
  const QColor ink = withAlpha(color, op.alpha);
  if (op.kind == GlyphOp::Kind::fill) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
  } else {
    painter.setPen(QPen(ink, op.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
  }
  painter.setCompositionMode(op.kind == GlyphOp::Kind::cut ? QPainter::CompositionMode_Clear
                                                           : QPainter::CompositionMode_SourceOver);
  painter.drawPath(op.path);
}

}  // namespace

void paintGlyph(QPainter& painter, const GlyphDrawing& drawing, const QRectF& target,
                const QColor& color) {
  if (target.width() <= 0 || target.height() <= 0 || drawing.box.isEmpty()) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  QTransform base = QTransform::fromTranslate(target.x(), target.y()) * painter.transform();
  base = QTransform::fromScale(target.width() / drawing.box.width(),
                               target.height() / drawing.box.height()) *
         base;

  QPaintDevice* device = painter.device();
  std::optional<QImage> layer;
  std::optional<QPainter> layerPainter;
  QPainter* current = &painter;
  for (const GlyphOp& op : drawing.ops) {
    switch (op.kind) {
      case GlyphOp::Kind::beginLayer:
        if (layer) break;  // layers do not nest
        layer.emplace(device->width(), device->height(), QImage::Format_ARGB32_Premultiplied);
        layer->setDevicePixelRatio(device->devicePixelRatioF());
        layer->fill(Qt::transparent);
        layerPainter.emplace(&*layer);
        layerPainter->setRenderHint(QPainter::Antialiasing);
        current = &*layerPainter;
        break;
      case GlyphOp::Kind::endLayer:
        if (!layer) break;
        layerPainter.reset();
        painter.setTransform(QTransform());
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.drawImage(QPointF(0, 0), *layer);
        layer.reset();
        current = &painter;
        break;
      case GlyphOp::Kind::cut:
        // Outside a layer a cut would erase the ground; it has nothing of its own to cut.
        if (layer) drawOp(*current, op, base, color);
        break;
      default:
        drawOp(*current, op, base, color);
    }
  }
  if (layer) {
    layerPainter.reset();
    painter.setTransform(QTransform());
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(QPointF(0, 0), *layer);
  }
  painter.restore();
}

}  // namespace lyrette
