#pragma once

#include "halcy/glass/glass_frame.h"
#include "halcy/glass/glass_outline.h"

#include <QImage>
#include <QPainterPath>
#include <QSGRenderNode>

#include <memory>
#include <optional>
#include <vector>

class QPainter;
class QQuickWindow;
class QSGGeometry;
class QSGNode;

namespace halcy {

// The software scene graph's painter for a render node, saved and set up for the node's place
// (clip, transform, opacity, smooth drawing); null when the renderer has none. The caller
// restores it.
QPainter* halcyBeginSoftwarePaint(QQuickWindow* window, const QSGRenderNode& node,
                                  const QSGRenderNode::RenderState* state);

// The blurred shadows of a body, rasterised once per change of what they depend on.
struct HalcyFlatShadow {
  // What the picture depends on; equal keys draw the same picture.
  HalcyPathPtr outline;
  std::vector<HalcyBoxShadow> shadows;
  double opacity = 0;
  HalcyPathPtr cover;
  double scale = 1;
  // The picture and where it goes, in host coordinates.
  std::shared_ptr<const QImage> image;
  QRectF rect;

  bool sameKey(const HalcyFlatShadow& other) const;
};

// One flat piece of glass drawing, back to front.
struct HalcyFlatPiece {
  enum class Kind { fill, spot, shadow };
  Kind kind = Kind::fill;
  // fill: the filled region; spot: the shape the spot stays inside.
  QPainterPath path;
  // fill: its colour; spot: the colour at its centre, fading to nothing at the radius.
  QColor color;
  QPointF center;
  double radius = 0;
  std::optional<HalcyFlatShadow> shadow;

  QRectF bounds() const;
  bool operator==(const HalcyFlatPiece& other) const;
};

// Paints a colour through an 8-bit mask over a premultiplied image of the same size; `without`,
// when given, takes its coverage out of the mask.
void halcyCompositeMask(QImage& image, const QImage& mask, const QColor& color,
                        const QImage* without = nullptr);

// The shadows of a body: the outline moved by each offset and blurred, kept out of the cover
// (or the outline). None when nothing shows. `reuse` is handed back when its key is equal.
std::optional<HalcyFlatShadow> halcyFlatShadow(const HalcyPathPtr& outline,
                                               const std::vector<HalcyBoxShadow>& shadows,
                                               double opacity, const HalcyPathPtr& cover,
                                               double scale, const HalcyFlatShadow* reuse);

// A white wash over the shape and a white spot under the glow's centre, inside the shape.
void halcyAddGlowPieces(std::vector<HalcyFlatPiece>& pieces, const QPainterPath& shape,
                        const HalcyGlassGlow& glow);

// Triangles of a filled path in premultiplied vertex colours, with a one-pixel fringe that
// fades out past every edge so that edges come out smooth without multisampling.
QSGGeometry* halcyFilledGeometry(const QPainterPath& path, QColor color);
// A disc fading from color at the centre to nothing at the radius.
QSGGeometry* halcySpotGeometry(QPointF center, double radius, QColor color);
// Plain triangles of a path, for clipping.
QSGGeometry* halcyClipGeometry(const QPainterPath& path);

// The same piece drawn with a painter (the software scene graph).
void halcyPaintFlatPiece(QPainter& painter, const HalcyFlatPiece& piece);

}  // namespace halcy
