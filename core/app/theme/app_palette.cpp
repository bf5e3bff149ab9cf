#include "core/app/theme/app_palette.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace lyrette {

namespace {

QColor rgb(QRgb value) {
  return QColor::fromRgb(value);
}
QColor argb(int alpha, int r, int g, int b) {
  return QColor(r, g, b, alpha);
}

AppColorScheme makeLight() {
  AppColorScheme s;
  s.brightness = Brightness::light;
  s.primary = rgb(0x18181B);
  s.onPrimary = rgb(0xFAFAFA);
  s.primaryContainer = rgb(0xF0F0F0);
  s.onPrimaryContainer = rgb(0x09090B);
  s.secondary = rgb(0xF4F4F5);
  s.onSecondary = rgb(0x18181B);
  s.secondaryContainer = rgb(0xF4F4F5);
  s.onSecondaryContainer = rgb(0x71717B);
  s.error = rgb(0xE7000B);
  s.onError = rgb(0xFAFAFA);
  s.surface = rgb(0xFAFAFA);
  s.onSurface = rgb(0x09090B);
  s.surfaceDim = rgb(0xE8E8E8);
  s.surfaceBright = rgb(0xFFFFFF);
  s.surfaceContainerLowest = rgb(0xFFFFFF);
  s.surfaceContainerLow = rgb(0xF0F0F0);
  s.surfaceContainer = rgb(0xF0F0F0);
  s.surfaceContainerHigh = rgb(0xE8E8E8);
  s.surfaceContainerHighest = rgb(0xE8E8E8);
  s.onSurfaceVariant = rgb(0x71717B);
  s.outline = argb(38, 0, 0, 0);
  s.outlineVariant = rgb(0xE4E4E7);
  s.shadow = argb(0, 0, 0, 0);
  s.scrim = argb(qRound(0.2 * 255), 0, 0, 0);
  s.inverseSurface = rgb(0x09090B);
  s.onInverseSurface = rgb(0xFAFAFA);
  s.inversePrimary = rgb(0xE4E4E7);
  s.surfaceTint = argb(0, 0, 0, 0);
  return s;
}

AppColorScheme makeDark() {
  AppColorScheme s;
  s.brightness = Brightness::dark;
  s.primary = rgb(0xE4E4E7);
  s.onPrimary = rgb(0x18181B);
  s.primaryContainer = rgb(0x121212);
  s.onPrimaryContainer = rgb(0xFAFAFA);
  s.secondary = rgb(0x27272A);
  s.onSecondary = rgb(0xFAFAFA);
  s.secondaryContainer = rgb(0x27272A);
  s.onSecondaryContainer = rgb(0x9F9FA9);
  s.error = rgb(0xFF6467);
  s.onError = rgb(0xFAFAFA);
  s.surface = rgb(0x0A0A0A);
  s.onSurface = rgb(0xFAFAFA);
  s.surfaceDim = rgb(0x09090B);
  s.surfaceBright = rgb(0x27272A);
  s.surfaceContainerLowest = rgb(0x09090B);
  s.surfaceContainerLow = rgb(0x121212);
  s.surfaceContainer = rgb(0x121212);
  s.surfaceContainerHigh = rgb(0x1A1A1A);
  s.surfaceContainerHighest = rgb(0x1A1A1A);
  s.onSurfaceVariant = rgb(0x9F9FA9);
  s.outline = argb(38, 255, 255, 255);
  s.outlineVariant = argb(26, 255, 255, 255);
  s.shadow = argb(0, 0, 0, 0);
  s.scrim = argb(122, 0, 0, 0);
  s.inverseSurface = rgb(0xFFFFFF);
  s.onInverseSurface = rgb(0x09090B);
  s.inversePrimary = rgb(0x18181B);
  s.surfaceTint = argb(0, 0, 0, 0);
  return s;
}

QColor withOpacity(const QColor& color, double opacity) {
  QColor c = color;
  c.setAlpha(qRound(255 * opacity));
  return c;
}

double linearChannel(int channel) {
  const double c = channel / 255.0;
  return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

struct VibeInks {
  QRgb onLight;
  QRgb onDark;
  bool baseIsLightInk = false;  // which of the pair is the vibe's own colour
};

const QHash<QString, VibeInks>& vibeInks() {
  static const QHash<QString, VibeInks> inks = {
      {QStringLiteral("sadness"), {0x393C54, 0x626680, true}},
      {QStringLiteral("peacefulness"), {0x8D875A, 0xF0EABA}},
      {QStringLiteral("tenderness"), {0xB17861, 0xFEC0A7}},
      {QStringLiteral("joy"), {0xA48104, 0xFDCE3F}},
      {QStringLiteral("power"), {0xC37206, 0xF6972F}},
      {QStringLiteral("tension"), {0xA84442, 0xAB4744, true}},
  };
  return inks;
}

constexpr double minimumVibeContrast = 3.5;
constexpr double lightGroundLuminance = 0.179;

}  // namespace

const AppColorScheme& AppColorScheme::of(Brightness brightness) {
  static const AppColorScheme light = makeLight();
  static const AppColorScheme dark = makeDark();
  return brightness == Brightness::light ? light : dark;
}

AppInk AppInk::of(const AppColorScheme& scheme) {
  if (scheme.dark()) return {rgb(0x282828), rgb(0x282828), rgb(0x606060)};
  return {rgb(0xEFEFEF), rgb(0xEFEFEF), rgb(0xA8A8A8)};
}

AppInk AppInk::lerp(const AppInk* other, double t) const {
  if (!other) return *this;
  return {AppPalette::lerp(first, other->first, t), AppPalette::lerp(second, other->second, t),
          AppPalette::lerp(third, other->third, t)};
}

namespace AppPalette {

QColor alphaBlend(const QColor& foreground, const QColor& background) {
  const int alpha = foreground.alpha();
  if (alpha == 0) return background;
  const int invAlpha = 255 - alpha;
  int backAlpha = background.alpha();
  if (backAlpha == 255) {
    return QColor((alpha * foreground.red() + invAlpha * background.red()) / 255,
                  (alpha * foreground.green() + invAlpha * background.green()) / 255,
                  (alpha * foreground.blue() + invAlpha * background.blue()) / 255);
  }
  backAlpha = (backAlpha * invAlpha) / 255;
  const int outAlpha = alpha + backAlpha;
  return QColor((foreground.red() * alpha + background.red() * backAlpha) / outAlpha,
                (foreground.green() * alpha + background.green() * backAlpha) / outAlpha,
                (foreground.blue() * alpha + background.blue() * backAlpha) / outAlpha, outAlpha);
}

QColor lerp(const QColor& a, const QColor& b, double t) {
  auto channel = [t](int x, int y) {
    return std::clamp(static_cast<int>(std::lround(x + (y - x) * t)), 0, 255);
  };
  return QColor(channel(a.red(), b.red()), channel(a.green(), b.green()),
                channel(a.blue(), b.blue()), channel(a.alpha(), b.alpha()));
}

double relativeLuminance(const QColor& color) {
  return 0.2126 * linearChannel(color.red()) + 0.7152 * linearChannel(color.green()) +
         0.0722 * linearChannel(color.blue());
}

double contrast(double luminanceA, double luminanceB) {
  const double brighter = std::max(luminanceA, luminanceB);
  const double darker = std::min(luminanceA, luminanceB);
  return (brighter + 0.05) / (darker + 0.05);
}

QColor wash(const QColor& color, const QColor& ground) {
  return alphaBlend(withOpacity(color, 0.16), ground);
}

QColor tint(const QColor& color, const QColor& ground) {
  return alphaBlend(withOpacity(color, 0.08), ground);
}

QColor selected(const AppColorScheme& scheme, const QColor& ground) {
  return wash(scheme.primary, ground);
}

AppPaper paper(Brightness brightness) {
  return {brightness == Brightness::light ? rgb(0xE4E4E7) : QColor(), rgb(0xFFFFFF), rgb(0x09090B),
          &AppColorScheme::of(Brightness::light)};
}

QColor vibeInk(const QString& vibe, const QColor& background) {
  const auto found = vibeInks().constFind(vibe);
  if (found == vibeInks().constEnd()) return {};
  const bool lightGround = relativeLuminance(background) > lightGroundLuminance;
  return readableOn(rgb(lightGround ? found->onLight : found->onDark), background,
                    minimumVibeContrast);
}

QColor readableOn(const QColor& ink, const QColor& ground, double minimumContrast) {
  const double groundLuminance = relativeLuminance(ground);
  if (contrast(relativeLuminance(ink), groundLuminance) >= minimumContrast) return ink;
  // Walk towards black on a light ground, white on a dark one, until the ink reads.
  const bool lightGround = groundLuminance > lightGroundLuminance;
  const QColor target = lightGround ? QColor(0, 0, 0) : QColor(255, 255, 255);
  double low = 0;
  double high = 1;
  for (int i = 0; i < 16; ++i) {
    const double mid = (low + high) / 2;
    const QColor blend = lerp(ink, target, mid);
    if (contrast(relativeLuminance(blend), groundLuminance) < minimumContrast) {
      low = mid;
    } else {
      high = mid;
    }
  }
  return lerp(ink, target, high);
}

QColor vibeBase(const QString& vibe) {
  const auto found = vibeInks().constFind(vibe);
  if (found == vibeInks().constEnd()) return {};
  return rgb(found->baseIsLightInk ? found->onLight : found->onDark);
}

}  // namespace AppPalette

namespace PlatformBrandColors {

QColor of(const QString& platformId) {
  static const QHash<QString, QRgb> colors = {
      {QStringLiteral("SPOTIFY"), 0x1DB954},       {QStringLiteral("APPLE_MUSIC"), 0xFC3C44},
      {QStringLiteral("YOUTUBE_MUSIC"), 0xFF0000}, {QStringLiteral("YANDEX"), 0xFFCC00},
      {QStringLiteral("DEEZER"), 0xA238FF},        {QStringLiteral("TIDAL"), 0x00FFFF},
      {QStringLiteral("SOUNDCLOUD"), 0xFF5500},    {QStringLiteral("VK_MUSIC"), 0x0077FF},
  };
  return rgb(colors.value(platformId, 0x808080));
}

}  // namespace PlatformBrandColors

}  // namespace lyrette
