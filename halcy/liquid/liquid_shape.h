#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRectF>
#include <QString>

#include <cstddef>
#include <optional>

class QPainter;

namespace halcy {

// The border side of a shape: the glass views always pass none.
struct LiquidBorderSide {
  enum class Style { none, solid };
  QColor color = Qt::black;
  double width = 0;
  Style style = Style::none;

  LiquidBorderSide scale(double t) const;
  QString toString() const;
  bool operator==(const LiquidBorderSide&) const = default;
};

// The outline of one glass shape: a rounded rectangle, an oval filling its box, or a rounded
// superellipse with one radius for the top corners and one for the bottom corners.
class LiquidShape {
 public:
  enum class Kind { roundedRectangle, oval, roundedSuperellipse };

  static LiquidShape roundedRectangle(double radius, LiquidBorderSide side = {});
  static LiquidShape oval(LiquidBorderSide side = {});
  static LiquidShape roundedSuperellipse(double topRadius, double bottomRadius,
                                         LiquidBorderSide side = {});

  Kind kind() const { return _kind; }
  const LiquidBorderSide& side() const { return _side; }
  // Rounded rectangle: its radius; superellipse: its top radius; oval: 0.
  double radius() const { return _radius; }
  // Rounded rectangle: its radius; superellipse: its bottom radius; oval: 0.
  double secondRadius() const { return _secondRadius; }
  // A superellipse whose radii are not equal (or not comparable) is drawn as two halves.
  bool isPair() const;

  LiquidShape scale(double t) const;
  LiquidShape copyWith(std::optional<LiquidBorderSide> side = std::nullopt) const;
  QPainterPath outerPath(const QRectF& rect) const;
  void paint(QPainter& painter, const QRectF& rect) const;
  // The equality key as text: the radius, the pair "(top, bottom)", or empty for an oval.
  QString keyText() const;
  QString toString() const;
  bool operator==(const LiquidShape& other) const;
  std::size_t hash() const;

 private:
  LiquidShape(Kind kind, double radius, double secondRadius, LiquidBorderSide side)
      : _kind(kind), _radius(radius), _secondRadius(secondRadius), _side(side) {}
  Kind _kind;
  double _radius;
  double _secondRadius;
  LiquidBorderSide _side;
};

}  // namespace halcy
