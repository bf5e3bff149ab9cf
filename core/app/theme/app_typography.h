#pragma once

#include "core/app/theme/app_palette.h"

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QFont>
#include <QMap>
#include <QObject>
#include <QString>

#include <optional>

namespace lyrette {

// One text style of the app. Sizes are logical pixels before the text scale.
struct AppTextStyle {
  Q_GADGET
  QML_VALUE_TYPE(appTextStyle)
  Q_PROPERTY(QFont font READ font CONSTANT)
  Q_PROPERTY(QColor color MEMBER color CONSTANT)
  Q_PROPERTY(double size MEMBER size CONSTANT)
  Q_PROPERTY(int weight READ weightOrRegular CONSTANT)
  // Line height as a multiple of the size (for Text.ProportionalHeight).
  Q_PROPERTY(double lineHeight MEMBER height CONSTANT)
  Q_PROPERTY(double letterSpacing READ letterSpacingOrZero CONSTANT)

 public:
  std::optional<int> weight;
  double size = 14;
  double height = 1.0;
  std::optional<double> letterSpacing;
  QColor color;

  int weightOrRegular() const { return weight.value_or(400); }
  double letterSpacingOrZero() const { return letterSpacing.value_or(0); }
  // The shipped face at this style's size (rounded to whole pixels) and weight.
  QFont font() const;
  AppTextStyle withColor(const QColor& newColor) const;
  AppTextStyle scaled(double factor) const;
  bool operator==(const AppTextStyle&) const = default;
};

// clang-format off
#define LYRETTE_TEXT_THEME_SLOTS(X)                                                             \
  X(displayLarge) X(displayMedium) X(displaySmall) X(headlineLarge) X(headlineMedium)           \
  X(headlineSmall) X(titleLarge) X(titleMedium) X(titleSmall) X(bodyLarge) X(bodyMedium)        \
  X(bodySmall) X(labelLarge) X(labelMedium) X(labelSmall)
// clang-format on

// The fifteen slots of a text theme.
struct AppTextTheme {
  Q_GADGET
  QML_VALUE_TYPE(appTextTheme)
#define LYRETTE_TEXT_THEME_PROPERTY(slot) Q_PROPERTY(AppTextStyle slot MEMBER slot CONSTANT)
  LYRETTE_TEXT_THEME_SLOTS(LYRETTE_TEXT_THEME_PROPERTY)
#undef LYRETTE_TEXT_THEME_PROPERTY

 public:
#define LYRETTE_TEXT_THEME_FIELD(slot) AppTextStyle slot;
  LYRETTE_TEXT_THEME_SLOTS(LYRETTE_TEXT_THEME_FIELD)
#undef LYRETTE_TEXT_THEME_FIELD

  // Every style with its colour replaced.
  AppTextTheme withColor(const QColor& color) const;
  AppTextTheme scaled(double factor) const;
  bool operator==(const AppTextTheme&) const = default;
};

namespace AppTypography {
// The application font, as the design speaks of it, and the family the shipped files install.
inline constexpr auto fontFamily = "SourceCodePro";
inline constexpr auto installedFamily = "Source Code Pro";
// Fallback for characters the application font lacks.
inline constexpr auto fallbackFamily = "Inter";

// The shipped faces: weight to face name, lightest first.
const QMap<int, QString>& bundledFaces();
AppTextTheme of(const AppColorScheme& scheme);
// The text theme in one colour (display and body alike).
AppTextTheme tone(const AppTextTheme& theme, const QColor& color);
// Text drawn as a glyph (an avatar's initials).
AppTextStyle glyph(const QColor& color, double size);
}  // namespace AppTypography

namespace AppTextEmphasis {
// One shipped face heavier, clamped to the heaviest.
AppTextStyle emphasized(const AppTextStyle& style);
// Two shipped faces heavier, clamped to the heaviest.
AppTextStyle strong(const AppTextStyle& style);
}  // namespace AppTextEmphasis

// The three toned text themes of the app.
struct AppTextTones {
  AppTextTheme muted;
  AppTextTheme destructive;
  AppTextTheme tertiary;

  bool operator==(const AppTextTones&) const = default;
  static AppTextTones of(const AppTextTheme& theme, const AppColorScheme& scheme,
                         const AppInk& ink);
};

// A border side: a colour and a width.
struct BorderSide {
  QColor color;
  double width = 1.0;
  bool operator==(const BorderSide&) const = default;
};

// The one shape the app draws cards, buttons, chips and sheets with: a rounded superellipse.
struct AppShape {
  double radius = 0;
  std::optional<BorderSide> side;
  bool operator==(const AppShape&) const = default;
};

namespace AppShapes {
AppShape of(double radius, std::optional<BorderSide> side = std::nullopt);
}  // namespace AppShapes

namespace AppLayout {
// Distance kept between the window's bottom edge and floating bottom elements.
double bottomBarInset(double bottomSafeInset);
}  // namespace AppLayout

}  // namespace lyrette
