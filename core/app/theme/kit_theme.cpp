#include "core/app/theme/kit_theme.h"

#include <map>

namespace lyrette {

namespace {

constexpr double floatingRadius = 16;
constexpr double disabledOpacity = 0.5;

KitTheme derive(const AppTheme& theme) {
  const AppColorScheme& scheme = theme.scheme;
  KitTheme kit;
  kit.label = scheme.dark() ? QStringLiteral("orvanta/dark") : QStringLiteral("orvanta/light");
  kit.touchMode = false;

  KitColors& c = kit.colors;
  c.brightness = scheme.brightness;
  c.darkOverlays = !scheme.dark();
  c.barrier = scheme.scrim;
  c.background = scheme.surfaceContainerLowest;
  c.foreground = scheme.onSurface;
  c.primary = scheme.primary;
  c.primaryForeground = scheme.onPrimary;
  c.secondary = scheme.secondary;
  c.secondaryForeground = scheme.onSecondary;
  c.muted = scheme.secondaryContainer;
  c.mutedForeground = scheme.onSurfaceVariantColor();
  c.destructive = scheme.error;
  c.destructiveForeground = scheme.onError;
  c.error = scheme.error;
  c.errorForeground = scheme.onError;
  c.card = scheme.surfaceContainerColor();
  c.border = scheme.outlineVariant;

  kit.fontFamily = theme.fontFamily;
  kit.fontFallback = theme.fontFallback;
  kit.bodyStyle = theme.textTheme.bodyMedium;

  const KitSurfaceLook floating{scheme.surfaceContainerHigh,
                                AppShapes::of(floatingRadius, BorderSide{scheme.outline, 1.0}),
                                false};
  kit.popover = floating;
  kit.tooltip = floating;
  kit.tooltipText = c.foreground;

  const AppTextTones& tones = theme.tones;
  const QColor labelColor = tones.muted.labelLarge.color;
  kit.fieldLabel = {tones.muted.labelLarge, kitDisabled(labelColor), scheme.error,
                    kitDisabled(scheme.error)};
  kit.fieldDescription = {
      tones.muted.labelMedium, kitDisabled(tones.muted.labelMedium.color), {}, {}};
  kit.fieldError = {
      tones.destructive.labelMedium, kitDisabled(tones.destructive.labelMedium.color), {}, {}};

  kit.tileHovered = scheme.surfaceContainerHigh;
  kit.tileSelected = AppPalette::selected(scheme, scheme.surfaceContainerColor());
  return kit;
}

}  // namespace

QColor kitDisabled(const QColor& color) {
  QColor faded = color;
  faded.setAlphaF(color.alphaF() * disabledOpacity);
  return faded;
}

std::optional<QColor> KitTheme::tileBackground(bool hovered, bool pressed, bool selected) const {
  if (selected) return tileSelected;
  if (hovered || pressed) return tileHovered;
  return std::nullopt;
}

std::shared_ptr<const KitTheme> toKitTheme(const std::shared_ptr<const AppTheme>& theme) {
  struct Entry {
    std::weak_ptr<const AppTheme> theme;
    std::shared_ptr<const KitTheme> kit;
  };
  // Keyed by the theme object's identity. A kit theme lives while its application theme does:
  // entries of released themes are swept (before a lookup, so a reused address starts afresh).
  static std::map<const AppTheme*, Entry> cache;
  for (auto it = cache.begin(); it != cache.end();) {
    it = it->second.theme.expired() ? cache.erase(it) : std::next(it);
  }
  Entry& entry = cache[theme.get()];
  if (!entry.kit) entry = {theme, std::make_shared<const KitTheme>(derive(*theme))};
  return entry.kit;
}

}  // namespace lyrette
