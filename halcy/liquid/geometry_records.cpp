#include "halcy/liquid/geometry_records.h"

#include <QHash>

namespace halcy {

RawShapeType rawShapeTypeOf(const LiquidShape& shape) {
  switch (shape.kind()) {
    case LiquidShape::Kind::roundedRectangle:
      return RawShapeType::roundedRectangle;
    case LiquidShape::Kind::oval:
      return RawShapeType::ellipse;
    case LiquidShape::Kind::roundedSuperellipse:
      return shape.isPair() ? RawShapeType::squirclePair : RawShapeType::squircle;
  }
  return RawShapeType::roundedRectangle;
}

QString toString(RawShapeType type) {
  switch (type) {
    case RawShapeType::squircle:
      return QStringLiteral("RawShapeType.squircle");
    case RawShapeType::ellipse:
      return QStringLiteral("RawShapeType.ellipse");
    case RawShapeType::roundedRectangle:
      return QStringLiteral("RawShapeType.roundedRectangle");
    case RawShapeType::squirclePair:
      return QStringLiteral("RawShapeType.squirclePair");
  }
  return {};
}

ShapeGeometry::ShapeGeometry(LiquidGlassAppearance appearance, const void* renderObject,
                             LiquidShape shape, QRectF rect)
    : renderObject(renderObject),
      shape(shape),
      type(rawShapeTypeOf(shape)),
      radius(shape.radius()),
      secondRadius(shape.secondRadius()),
      appearance(std::move(appearance)),
      rect(rect) {}

bool ShapeGeometry::operator==(const ShapeGeometry& other) const {
  return renderObject == other.renderObject && shape == other.shape &&
         appearance == other.appearance && rect == other.rect;
}

std::size_t ShapeGeometry::hash() const {
  return qHashMulti(0, renderObject, shape.hash(), appearance.hash(), rect.x(), rect.y(),
                    rect.width(), rect.height());
}

QString ShapeGeometry::toString() const {
  return QStringLiteral("ShapeGeometry(%1, %2, %3, Rect(%4, %5, %6, %7))")
      .arg(QString::number(reinterpret_cast<quintptr>(renderObject), 16), shape.toString(),
           appearance.toString(), QString::number(rect.left()), QString::number(rect.top()),
           QString::number(rect.right()), QString::number(rect.bottom()));
}

void GlassShapePack::clear() {
  shapeRows.clear();
  rseRows.clear();
  rseLowerRows.clear();
  bounds.clear();
  basisRatios.clear();
  pairCount = 0;
}

void GlassShapePack::translate(QPointF d) {
  for (int i = 0; i < count; ++i) {
    shapeRows[static_cast<std::size_t>(i * kRowFloats + 8)] += d.x();
    shapeRows[static_cast<std::size_t>(i * kRowFloats + 9)] += d.y();
    bounds[static_cast<std::size_t>(i * 4)] += d.x();
    bounds[static_cast<std::size_t>(i * 4 + 1)] += d.y();
    bounds[static_cast<std::size_t>(i * 4 + 2)] += d.x();
    bounds[static_cast<std::size_t>(i * 4 + 3)] += d.y();
  }
  for (int i = 0; i < boxCount; ++i) {
    boxes[static_cast<std::size_t>(i * 8)] += d.x();
    boxes[static_cast<std::size_t>(i * 8 + 1)] += d.y();
  }
}

std::array<float, 256> glassAppearanceTable(const std::vector<LiquidGlassAppearance>& appearances,
                                            const LiquidGlassAppearance& fallback) {
  std::array<float, 256> table{};
  for (std::size_t i = 0; i < 32; ++i) {
    const LiquidGlassAppearance& a = i < appearances.size() ? appearances[i] : fallback;
    const QColor tint = a.tint.toRgb();
    table[i * 4] = static_cast<float>(tint.redF());
    table[i * 4 + 1] = static_cast<float>(tint.greenF());
    table[i * 4 + 2] = static_cast<float>(tint.blueF());
    table[i * 4 + 3] = static_cast<float>(tint.alphaF());
    // 0.25 is the saturation (always 1) divided by 4.
    table[128 + i * 4] = 0.25F;
    table[128 + i * 4 + 1] = static_cast<float>(a.transmissionGamma / 4);
    table[128 + i * 4 + 2] = 0;
    table[128 + i * 4 + 3] = static_cast<float>((a.visibility + 2 * a.colorModel.shaderCode()) / 7);
  }
  return table;
}

}  // namespace halcy
