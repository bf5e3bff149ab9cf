/*
 * Builds the light and dark colour sets of a menu and compares and hashes appearances by value. A
 * flat list of ARGB numbers becomes an immutable shared object the first time a brightness is
 * asked for, and the same object is returned from then on. Equality and hash read the same set of
 * fields, so a field added to the struct belongs in both.
 */
#include "halcy/menus/menu_appearance.h"

#include <QHashFunctions>

namespace halcy {

namespace {

// light() and dark() fill this by position, so the order of the members is the order of the
// numbers there. They share one type, so a swapped pair still compiles and simply shows the wrong
// colours.
struct Colours {
  QRgb surface, shadow, title, subtle, destructive, highlight, secondary, tertiary, separator,
      platterShade, platterRim, cardShadow, selectedCell;
};

// Corner radius, blur radius and tint are not set here; they keep the struct's defaults of 12, 20
// and transparent.
std::shared_ptr<const HalcyMenuAppearance> appearanceOf(const Colours& c) {
  auto appearance = std::make_shared<HalcyMenuAppearance>();
  // fromRgba keeps the alpha byte, which QColor's plain QRgb constructor ignores: 0x33000000
  // becomes black at 51/255, or 20 % opacity.
  appearance->surfaceColor = QColor::fromRgba(c.surface);
  appearance->shadowColor = QColor::fromRgba(c.shadow);
  appearance->titleStyle.fontSize = 17;
  appearance->titleStyle.color = QColor::fromRgba(c.title);
  appearance->titleColor = QColor::fromRgba(c.title);
  appearance->subtleColor = QColor::fromRgba(c.subtle);
  appearance->destructiveColor = QColor::fromRgba(c.destructive);
  appearance->highlightColor = QColor::fromRgba(c.highlight);
  appearance->secondaryColor = QColor::fromRgba(c.secondary);
  appearance->tertiaryColor = QColor::fromRgba(c.tertiary);
  appearance->separatorColor = QColor::fromRgba(c.separator);
  appearance->platterShadeColor = QColor::fromRgba(c.platterShade);
  appearance->platterRimColor = QColor::fromRgba(c.platterRim);
  appearance->cardShadowColor = QColor::fromRgba(c.cardShadow);
  appearance->selectedCellColor = QColor::fromRgba(c.selectedCell);
  return appearance;
}

}  // namespace

bool HalcyMenuAppearance::equals(const HalcyAppearance& other) const {
  // An appearance of another type makes the cast null and compares unequal instead of failing.
  const auto* same = dynamic_cast<const HalcyMenuAppearance*>(&other);
  return same && same->surfaceColor == surfaceColor && same->shadowColor == shadowColor &&
         same->cornerRadius == cornerRadius && same->titleStyle == titleStyle &&
         same->titleColor == titleColor && same->subtleColor == subtleColor &&
         same->blurRadius == blurRadius && same->destructiveColor == destructiveColor &&
         same->highlightColor == highlightColor && same->secondaryColor == secondaryColor &&
         same->tertiaryColor == tertiaryColor && same->separatorColor == separatorColor &&
         same->platterShadeColor == platterShadeColor && same->tintColor == tintColor &&
         same->platterRimColor == platterRimColor && same->cardShadowColor == cardShadowColor &&
         same->selectedCellColor == selectedCellColor;
}

std::size_t HalcyMenuAppearance::hash() const {
  // The colours' hash is the seed of the second call, so the radii and the title style are mixed
  // into it rather than replacing it.
  const std::size_t colours =
      qHashMulti(0, surfaceColor.rgba64(), shadowColor.rgba64(), titleColor.rgba64(),
                 subtleColor.rgba64(), destructiveColor.rgba64(), highlightColor.rgba64(),
                 secondaryColor.rgba64(), tertiaryColor.rgba64(), separatorColor.rgba64(),
                 platterShadeColor.rgba64(), tintColor.rgba64(), platterRimColor.rgba64(),
                 cardShadowColor.rgba64(), selectedCellColor.rgba64());
  return qHashMulti(colours, cornerRadius, halcyTextStyleHash(titleStyle), blurRadius);
}

const std::shared_ptr<const HalcyMenuAppearance>& HalcyMenuAppearance::light() {
  static const auto appearance = appearanceOf(
      {0xF2F9F9FF, 0x33000000, 0xF5000000, 0x4C3C3C43, 0xFFFF383C, 0x1F000000, 0x993C3C43,
       0x4C3C3C43, 0x14000000, 0x66FFFFFF, 0xFFFFFFFF, 0x1E000000, 0x10000000});
  return appearance;
}

const std::shared_ptr<const HalcyMenuAppearance>& HalcyMenuAppearance::dark() {
  static const auto appearance = appearanceOf(
      {0xF2222222, 0x66000000, 0xF5FFFFFF, 0x4CEBEBF5, 0xFFFF4245, 0x29FFFFFF, 0x99EBEBF5,
       0x4CEBEBF5, 0x14FFFFFF, 0x1DFFFFFF, 0x33FFFFFF, 0x33000000, 0x18FFFFFF});
  return appearance;
}

std::shared_ptr<const HalcyMenuAppearance> HalcyMenuAppearance::resolve(
    const HalcyThemeContext& context) {
  // The dark default goes before the light one; both have the same type, so the compiler would not
  // notice them swapped.
  return halcyResolveAppearance<HalcyMenuAppearance>(context, dark(), light());
}

}  // namespace halcy
