#include "halcy/theme/theme.h"

#include <QHashFunctions>

#include <map>

namespace halcy {

const DefaultHalcyLocalizations& DefaultHalcyLocalizations::instance() {
  static const DefaultHalcyLocalizations texts;
  return texts;
}

const HalcyThemeData& HalcyThemeData::defaults() {
  static const HalcyThemeData data;
  return data;
}

HalcyThemeData HalcyThemeData::copyWith(std::optional<HalcySurfaceBorders> newBorders,
                                        std::optional<HalcySurfaceBorders> newLiquidBorders) const {
  HalcyThemeData copy = *this;
  copy.borders = std::move(newBorders);
  copy.liquidBorders = std::move(newLiquidBorders);
  return copy;
}

bool HalcyThemeData::operator==(const HalcyThemeData& other) const {
  if (brightness != other.brightness || tint != other.tint || fontFamily != other.fontFamily ||
      haptics != other.haptics || glass != other.glass || borders != other.borders ||
      liquidBorders != other.liquidBorders || appearances.size() != other.appearances.size()) {
    return false;
  }
  for (std::size_t i = 0; i < appearances.size(); ++i) {
    const HalcyAppearancePtr& a = appearances[i];
    const HalcyAppearancePtr& b = other.appearances[i];
    if (a == b) continue;
    if (!a || !b || !a->equals(*b)) return false;
  }
  return true;
}

HalcyBrightness halcyBrightnessOf(const HalcyThemeContext& context) {
  if (context.theme && context.theme->brightness) return *context.theme->brightness;
  return context.platformBrightness.value_or(HalcyBrightness::light);
}

bool halcyReducedMotionOf(const HalcyThemeContext& context) {
  return context.disableAnimations;
}

bool halcyHapticsOf(const HalcyThemeContext& context) {
  return context.theme ? context.theme->haptics : true;
}

const HalcyLocalizations& halcyLocalizationsOf(const HalcyThemeContext& context) {
  if (context.localizations) return *context.localizations;
  return DefaultHalcyLocalizations::instance();
}

namespace {

// Tinted appearances per base object, keyed by the base's identity without keeping it alive.
// Lives on the UI thread only.
struct TintEntry {
  std::weak_ptr<const HalcyAppearance> base;
  std::map<quint64, HalcyAppearancePtr> byTint;
};

std::map<const void*, TintEntry>& tintedTables() {
  static std::map<const void*, TintEntry> tables;
  return tables;
}

quint64 tintKey(const QColor& tint) {
  const QRgba64 rgba = tint.rgba64();
  return static_cast<quint64>(rgba);
}

}  // namespace

HalcyAppearancePtr halcyResolveAppearanceOf(const HalcyThemeContext& context,
                                            const HalcyAppearancePtr& override_,
                                            const HalcyAppearancePtr& dark,
                                            const HalcyAppearancePtr& light,
                                            const HalcyAppearancePtr& lightHighContrast,
                                            const HalcyAppearancePtr& darkHighContrast,
                                            const HalcyTint& tinted) {
  if (override_) return override_;
  const bool isDark = halcyBrightnessOf(context) == HalcyBrightness::dark;
  HalcyAppearancePtr base;
  if (context.highContrast) base = isDark ? darkHighContrast : lightHighContrast;
  if (!base) base = isDark ? dark : light;
  if (!context.theme || !context.theme->tint || !tinted || !base) return base;

  auto& tables = tintedTables();
  if (!tables.contains(base.get())) {
    std::erase_if(tables, [](const auto& item) { return item.second.base.expired(); });
  }
  TintEntry& entry = tables[base.get()];
  if (entry.base.expired() || entry.base.lock() != base) {
    // A new object at an address a dead one used: start afresh.
    entry.base = base;
    entry.byTint.clear();
  }
  const quint64 key = tintKey(*context.theme->tint);
  auto found = entry.byTint.find(key);
  if (found != entry.byTint.end()) return found->second;
  HalcyAppearancePtr result = tinted(base, *context.theme->tint);
  entry.byTint.emplace(key, result);
  return result;
}

std::size_t halcyTextStyleHash(const HalcyTextStyle& style) {
  return qHashMulti(0, style.fontFamily.value_or(QString()), style.fontSize.value_or(-1),
                    style.fontWeight.value_or(-1), style.color ? style.color->rgba64() : quint64(0),
                    style.inherit);
}

HalcyTextStyle HalcyTypography::resolve(const HalcyTextStyle& style,
                                        const HalcyThemeContext* context) {
  HalcyTextStyle result = style;
  if (context && context->theme && context->theme->fontFamily && !style.fontFamily) {
    result.fontFamily = context->theme->fontFamily;
  }
  result.inherit = false;
  return result;
}

}  // namespace halcy
