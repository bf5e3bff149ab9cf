#include "halcy/theme/surface_borders.h"

#include <algorithm>

namespace halcy {

const HalcySurfaceBorders& HalcySurfaceBorders::empty() {
  static const HalcySurfaceBorders none;
  return none;
}

bool HalcySurfaceBorders::isEmpty() const {
  return std::all_of(_sides.begin(), _sides.end(),
                     [](const HalcyBorderSide& side) { return side.isEmpty(); });
}

HalcySurfaceBorders HalcySurfaceBorders::copyWith(
    std::initializer_list<std::pair<HalcyGlassKind, HalcyBorderSide>> sides) const {
  HalcySurfaceBorders copy = *this;
  for (const auto& [kind, side] : sides) copy._sides[static_cast<std::size_t>(kind)] = side;
  return copy;
}

}  // namespace halcy
