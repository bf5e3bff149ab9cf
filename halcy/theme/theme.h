#pragma once

#include "halcy/theme/glass_kinds.h"
#include "halcy/theme/localizations.h"
#include "halcy/theme/surface_borders.h"

#include <QColor>
#include <QString>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace halcy {

enum class HalcyBrightness { light, dark };

// Base of the control appearances. Subclasses compare by value.
class HalcyAppearance {
 public:
  virtual ~HalcyAppearance() = default;
  virtual bool equals(const HalcyAppearance& other) const = 0;
};

using HalcyAppearancePtr = std::shared_ptr<const HalcyAppearance>;

// The design system's theme record, carried down the item tree by a theme scope.
struct HalcyThemeData {
  std::optional<HalcyBrightness> brightness;
  std::optional<QColor> tint;
  std::optional<QString> fontFamily;
  bool haptics = true;
  std::optional<HalcyGlassRenderer> glass;
  std::optional<HalcySurfaceBorders> borders;
  std::optional<HalcySurfaceBorders> liquidBorders;
  // Overrides, looked up by type; the first of a type wins.
  std::vector<HalcyAppearancePtr> appearances;

  // The shared default: everything absent, haptics on, no overrides.
  static const HalcyThemeData& defaults();

  HalcyThemeData copyWith(std::optional<HalcySurfaceBorders> newBorders,
                          std::optional<HalcySurfaceBorders> newLiquidBorders) const;

  template <typename T>
  std::shared_ptr<const T> appearance() const {
    for (const HalcyAppearancePtr& candidate : appearances) {
      if (auto typed = std::dynamic_pointer_cast<const T>(candidate)) return typed;
    }
    return nullptr;
  }

  bool operator==(const HalcyThemeData& other) const;
};

// What the theme queries read at a place in the item tree: the nearest theme record, the
// platform's media settings as the application reports them, and the texts.
struct HalcyThemeContext {
  const HalcyThemeData* theme = nullptr;  // none above
  std::optional<HalcyBrightness> platformBrightness;
  bool highContrast = false;
  bool disableAnimations = false;
  const HalcyLocalizations* localizations = nullptr;
};

// The theme's brightness, else the platform's, else light.
HalcyBrightness halcyBrightnessOf(const HalcyThemeContext& context);
bool halcyReducedMotionOf(const HalcyThemeContext& context);
bool halcyHapticsOf(const HalcyThemeContext& context);
const HalcyLocalizations& halcyLocalizationsOf(const HalcyThemeContext& context);

using HalcyTint = std::function<HalcyAppearancePtr(const HalcyAppearancePtr& base, QColor tint)>;

// The appearance of a control: an override of its type (never tinted), else the dark or light
// default (the high-contrast one when asked for and given), tinted once per (base, tint).
HalcyAppearancePtr halcyResolveAppearanceOf(const HalcyThemeContext& context,
                                            const HalcyAppearancePtr& override_,
                                            const HalcyAppearancePtr& dark,
                                            const HalcyAppearancePtr& light,
                                            const HalcyAppearancePtr& lightHighContrast,
                                            const HalcyAppearancePtr& darkHighContrast,
                                            const HalcyTint& tinted);

template <typename T>
std::shared_ptr<const T> halcyResolveAppearance(
    const HalcyThemeContext& context, const std::shared_ptr<const T>& dark,
    const std::shared_ptr<const T>& light,
    const std::shared_ptr<const T>& lightHighContrast = nullptr,
    const std::shared_ptr<const T>& darkHighContrast = nullptr, const HalcyTint& tinted = {}) {
  const HalcyAppearancePtr override_ =
      context.theme ? HalcyAppearancePtr(context.theme->appearance<T>()) : nullptr;
  return std::dynamic_pointer_cast<const T>(halcyResolveAppearanceOf(
      context, override_, dark, light, lightHighContrast, darkHighContrast, tinted));
}

// A text style as the design system's texts take it.
struct HalcyTextStyle {
  std::optional<QString> fontFamily;
  std::optional<double> fontSize;
  std::optional<int> fontWeight;
  // None: the text takes the colour its view gives it.
  std::optional<QColor> color;
  // Whether unset fields come from the surrounding text style.
  bool inherit = true;
  bool operator==(const HalcyTextStyle&) const = default;
};

std::size_t halcyTextStyleHash(const HalcyTextStyle& style);

struct HalcyTypography {
  // Adds the theme's family when the style names none; inheritance is always switched off.
  static HalcyTextStyle resolve(const HalcyTextStyle& style,
                                const HalcyThemeContext* context = nullptr);
};

}  // namespace halcy
