#include "core/app/theme/app_typography.h"

#include <cmath>

namespace lyrette {

namespace {

AppTextStyle style(int weight, double size, double height, std::optional<double> spacing = {}) {
  AppTextStyle s;
  s.weight = weight;
  s.size = size;
  s.height = height;
  s.letterSpacing = spacing;
  return s;
}

AppTextStyle stepped(const AppTextStyle& style, int steps) {
  const QList<int> faces = AppTypography::bundledFaces().keys();
  qsizetype index = faces.indexOf(style.weight.value_or(400));
  if (index < 0) index = faces.indexOf(400);
  const int weight = faces.at(std::min(index + steps, faces.size() - 1));
  if (style.weight == weight) return style;
  AppTextStyle copy = style;
  copy.weight = weight;
  return copy;
}

}  // namespace

QFont AppTextStyle::font() const {
  QFont font;
  font.setFamilies({QString::fromLatin1(AppTypography::installedFamily),
                    QString::fromLatin1(AppTypography::fallbackFamily)});
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(size))));
  font.setWeight(static_cast<QFont::Weight>(weightOrRegular()));
  if (letterSpacing) font.setLetterSpacing(QFont::AbsoluteSpacing, *letterSpacing);
  return font;
}

AppTextStyle AppTextStyle::withColor(const QColor& newColor) const {
  AppTextStyle copy = *this;
  copy.color = newColor;
  return copy;
}

AppTextStyle AppTextStyle::scaled(double factor) const {
  AppTextStyle copy = *this;
  copy.size = size * factor;
  return copy;
}

AppTextTheme AppTextTheme::withColor(const QColor& color) const {
  AppTextTheme copy = *this;
#define LYRETTE_RECOLOR(slot) copy.slot = slot.withColor(color);
  LYRETTE_TEXT_THEME_SLOTS(LYRETTE_RECOLOR)
#undef LYRETTE_RECOLOR
  return copy;
}

AppTextTheme AppTextTheme::scaled(double factor) const {
  AppTextTheme copy = *this;
#define LYRETTE_RESCALE(slot) copy.slot = slot.scaled(factor);
  LYRETTE_TEXT_THEME_SLOTS(LYRETTE_RESCALE)
#undef LYRETTE_RESCALE
  return copy;
}

namespace AppTypography {

const QMap<int, QString>& bundledFaces() {
  static const QMap<int, QString> faces = {{400, QStringLiteral("Regular")},
                                           {500, QStringLiteral("Medium")},
                                           {600, QStringLiteral("SemiBold")},
                                           {700, QStringLiteral("Bold")}};
  return faces;
}

AppTextTheme of(const AppColorScheme& scheme) {
  AppTextTheme theme;
  const AppTextStyle display = style(700, 28, 1.25, -0.25);
  theme.displayLarge = display;
  theme.displayMedium = display;
  theme.displaySmall = display;
  theme.headlineLarge = display;
  theme.headlineMedium = display;
  theme.headlineSmall = style(500, 20, 1.2);
  theme.titleLarge = style(600, 20, 1.35);
  theme.titleMedium = style(600, 16, 1.2);
  theme.titleSmall = style(600, 14, 1.4);
  theme.bodyLarge = style(400, 16, 1.5);
  theme.bodyMedium = style(400, 14, 1.4);
  theme.bodySmall = style(400, 13, 1.35);
  theme.labelLarge = style(500, 14, 1.4);
  theme.labelMedium = style(400, 12, 1.3);
  theme.labelSmall = style(600, 11, 1.3, 0.5);
  return theme.withColor(scheme.onSurface);
}

AppTextTheme tone(const AppTextTheme& theme, const QColor& color) {
  return theme.withColor(color);
}

AppTextStyle glyph(const QColor& color, double size) {
  AppTextStyle s = style(600, size, 1.0, 0.0);
  s.color = color;
  return s;
}

}  // namespace AppTypography

namespace AppTextEmphasis {
AppTextStyle emphasized(const AppTextStyle& style) {
  return stepped(style, 1);
}
AppTextStyle strong(const AppTextStyle& style) {
  return stepped(style, 2);
}
}  // namespace AppTextEmphasis

AppTextTones AppTextTones::of(const AppTextTheme& theme, const AppColorScheme& scheme,
                              const AppInk& ink) {
  return {AppTypography::tone(theme, scheme.onSurfaceVariantColor()),
          AppTypography::tone(theme, scheme.error), AppTypography::tone(theme, ink.third)};
}

namespace AppShapes {
AppShape of(double radius, std::optional<BorderSide> side) {
  return {radius, std::move(side)};
}
}  // namespace AppShapes

namespace AppLayout {
double bottomBarInset(double bottomSafeInset) {
  return std::max(bottomSafeInset - 12, 12.0);
}
}  // namespace AppLayout

}  // namespace lyrette
