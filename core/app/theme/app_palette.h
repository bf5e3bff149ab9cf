#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>
#include <QString>

namespace lyrette {

enum class Brightness { light, dark };

// One of the app's two constant colour schemes. A role left unset (an invalid colour) reads as
// its base role, so every getter returns a usable colour.
struct AppColorScheme {
  Q_GADGET
  QML_VALUE_TYPE(appColorScheme)
  Q_PROPERTY(bool dark READ dark CONSTANT)
  Q_PROPERTY(QColor primary MEMBER primary CONSTANT)
  Q_PROPERTY(QColor onPrimary MEMBER onPrimary CONSTANT)
  Q_PROPERTY(QColor primaryContainer MEMBER primaryContainer CONSTANT)
  Q_PROPERTY(QColor onPrimaryContainer MEMBER onPrimaryContainer CONSTANT)
  Q_PROPERTY(QColor secondary MEMBER secondary CONSTANT)
  Q_PROPERTY(QColor onSecondary MEMBER onSecondary CONSTANT)
  Q_PROPERTY(QColor secondaryContainer MEMBER secondaryContainer CONSTANT)
  Q_PROPERTY(QColor onSecondaryContainer MEMBER onSecondaryContainer CONSTANT)
  Q_PROPERTY(QColor tertiary READ tertiaryColor CONSTANT)
  Q_PROPERTY(QColor error MEMBER error CONSTANT)
  Q_PROPERTY(QColor onError MEMBER onError CONSTANT)
  Q_PROPERTY(QColor errorContainer READ errorContainerColor CONSTANT)
  Q_PROPERTY(QColor surface MEMBER surface CONSTANT)
  Q_PROPERTY(QColor onSurface MEMBER onSurface CONSTANT)
  Q_PROPERTY(QColor surfaceDim MEMBER surfaceDim CONSTANT)
  Q_PROPERTY(QColor surfaceBright MEMBER surfaceBright CONSTANT)
  Q_PROPERTY(QColor surfaceContainerLowest MEMBER surfaceContainerLowest CONSTANT)
  Q_PROPERTY(QColor surfaceContainerLow MEMBER surfaceContainerLow CONSTANT)
  Q_PROPERTY(QColor surfaceContainer READ surfaceContainerColor CONSTANT)
  Q_PROPERTY(QColor surfaceContainerHigh MEMBER surfaceContainerHigh CONSTANT)
  Q_PROPERTY(QColor surfaceContainerHighest READ surfaceContainerHighestColor CONSTANT)
  Q_PROPERTY(QColor onSurfaceVariant READ onSurfaceVariantColor CONSTANT)
  Q_PROPERTY(QColor outline MEMBER outline CONSTANT)
  Q_PROPERTY(QColor outlineVariant MEMBER outlineVariant CONSTANT)
  Q_PROPERTY(QColor shadow MEMBER shadow CONSTANT)
  Q_PROPERTY(QColor scrim MEMBER scrim CONSTANT)
  Q_PROPERTY(QColor inverseSurface MEMBER inverseSurface CONSTANT)
  Q_PROPERTY(QColor onInverseSurface MEMBER onInverseSurface CONSTANT)
  Q_PROPERTY(QColor inversePrimary MEMBER inversePrimary CONSTANT)
  Q_PROPERTY(QColor surfaceTint MEMBER surfaceTint CONSTANT)
  Q_PROPERTY(QColor background READ backgroundColor CONSTANT)
  Q_PROPERTY(QColor onBackground READ onBackgroundColor CONSTANT)

 public:
  Brightness brightness = Brightness::dark;
  QColor primary, onPrimary, primaryContainer, onPrimaryContainer;
  QColor primaryFixed, primaryFixedDim, onPrimaryFixed, onPrimaryFixedVariant;
  QColor secondary, onSecondary, secondaryContainer, onSecondaryContainer;
  QColor tertiary, onTertiary, tertiaryContainer, onTertiaryContainer;
  QColor error, onError, errorContainer, onErrorContainer;
  QColor surface, onSurface, surfaceDim, surfaceBright;
  QColor surfaceContainerLowest, surfaceContainerLow, surfaceContainer, surfaceContainerHigh,
      surfaceContainerHighest;
  QColor onSurfaceVariant, outline, outlineVariant, shadow, scrim;
  QColor inverseSurface, onInverseSurface, inversePrimary, surfaceTint;
  QColor background, onBackground;

  bool dark() const { return brightness == Brightness::dark; }

  // Unset roles read as their base role.
  QColor primaryFixedColor() const { return or_(primaryFixed, primary); }
  QColor onPrimaryFixedColor() const { return or_(onPrimaryFixed, onPrimary); }
  QColor tertiaryColor() const { return or_(tertiary, secondary); }
  QColor onTertiaryColor() const { return or_(onTertiary, onSecondary); }
  QColor tertiaryContainerColor() const { return or_(tertiaryContainer, secondaryContainer); }
  QColor errorContainerColor() const { return or_(errorContainer, error); }
  QColor onErrorContainerColor() const { return or_(onErrorContainer, onError); }
  QColor backgroundColor() const { return or_(background, surface); }
  QColor onBackgroundColor() const { return or_(onBackground, onSurface); }
  // Where a scheme sets no container or variant colour, the surface ones stand in.
  QColor surfaceContainerColor() const { return or_(surfaceContainer, surface); }
  QColor surfaceContainerHighestColor() const { return or_(surfaceContainerHighest, surface); }
  QColor onSurfaceVariantColor() const { return or_(onSurfaceVariant, onSurface); }

  bool operator==(const AppColorScheme&) const = default;

  // The constant scheme of that brightness.
  static const AppColorScheme& of(Brightness brightness);

 private:
  static QColor or_(const QColor& role, const QColor& base) { return role.isValid() ? role : base; }
};

// The three inks of tappable areas and tertiary text.
struct AppInk {
  Q_GADGET
  QML_VALUE_TYPE(appInk)
  Q_PROPERTY(QColor first MEMBER first CONSTANT)
  Q_PROPERTY(QColor second MEMBER second CONSTANT)
  Q_PROPERTY(QColor third MEMBER third CONSTANT)

 public:
  QColor first;   // hover and focus
  QColor second;  // press
  QColor third;   // tertiary text, placeholder glyphs

  bool operator==(const AppInk&) const = default;
  static AppInk of(const AppColorScheme& scheme);
  // Blends each colour separately; against none it stays itself.
  AppInk lerp(const AppInk* other, double t) const;
};

// A sheet that stays light in both themes (the invite QR code prints on it).
struct AppPaper {
  QColor edge;  // invalid (none) in the dark theme
  QColor ground;
  QColor ink;
  const AppColorScheme* scheme = nullptr;
};

namespace AppPalette {
// Colour at alpha 0.16 blended over the ground.
QColor wash(const QColor& color, const QColor& ground);
// Colour at alpha 0.08 blended over the ground.
QColor tint(const QColor& color, const QColor& ground);
// Ground of selected rows, chips, tiles, segments and sidebar items.
QColor selected(const AppColorScheme& scheme, const QColor& ground);
AppPaper paper(Brightness brightness);
// The vibe's ink (by the vibe's name, "sadness" … "tension") with a contrast of at least 3.5
// against the background. An unknown name gives an invalid colour.
QColor vibeInk(const QString& vibe, const QColor& background);
// The vibe's own opaque colour (record labels, the picker's ink); invalid for an unknown name.
QColor vibeBase(const QString& vibe);

// The ink itself when it reads on the ground with at least the given contrast; otherwise the ink
// moved towards black (light ground) or white (dark ground) just far enough to read.
QColor readableOn(const QColor& ink, const QColor& ground, double minimumContrast);
// What small text needs against its ground.
inline constexpr double textContrast = 4.5;

// The building blocks, shared with other colour maths.
QColor alphaBlend(const QColor& foreground, const QColor& background);
QColor lerp(const QColor& a, const QColor& b, double t);
double relativeLuminance(const QColor& color);
double contrast(double luminanceA, double luminanceB);
}  // namespace AppPalette

namespace PlatformBrandColors {
// Exact, case-sensitive match of the platform id; grey for any other.
QColor of(const QString& platformId);
}  // namespace PlatformBrandColors

}  // namespace lyrette
