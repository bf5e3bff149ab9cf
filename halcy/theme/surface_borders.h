#pragma once

#include "halcy/theme/glass_kinds.h"

#include <QColor>

#include <array>
#include <initializer_list>
#include <utility>

namespace halcy {

enum class HalcyBorderStyle { none, solid };

// One border side: colour, width, style and stroke alignment (-1 inside, 0 centre, 1 outside).
struct HalcyBorderSide {
  QColor color = QColor(0, 0, 0, 255);
  double width = 1.0;
  HalcyBorderStyle style = HalcyBorderStyle::none;
  double strokeAlign = -1.0;

  static HalcyBorderSide none() { return {}; }
  // Nothing to draw: no style, or a fully transparent colour.
  bool isEmpty() const { return style == HalcyBorderStyle::none || color.alpha() == 0; }
  bool operator==(const HalcyBorderSide& other) const {
    return color == other.color && width == other.width && style == other.style &&
           strokeAlign == other.strokeAlign;
  }
};

// The border side of each glass kind, found by kind.
class HalcySurfaceBorders {
 public:
  // Every side none.
  HalcySurfaceBorders() = default;
  static const HalcySurfaceBorders& empty();

  const HalcyBorderSide& side(HalcyGlassKind kind) const {
    return _sides[static_cast<std::size_t>(kind)];
  }
  bool isEmpty() const;
  // A copy with the given sides replaced.
  HalcySurfaceBorders copyWith(
      std::initializer_list<std::pair<HalcyGlassKind, HalcyBorderSide>> sides) const;

  bool operator==(const HalcySurfaceBorders&) const = default;

 private:
  std::array<HalcyBorderSide, kHalcyGlassKinds.size()> _sides{};
};

}  // namespace halcy
