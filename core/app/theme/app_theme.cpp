#include "core/app/theme/app_theme.h"

namespace lyrette {

std::shared_ptr<const AppTheme> AppTheme::of(Brightness brightness, VisualDensity density) {
  auto theme = std::make_shared<AppTheme>();
  theme->brightness = brightness;
  theme->scheme = AppColorScheme::of(brightness);
  theme->textTheme = AppTypography::of(theme->scheme);
  theme->fontFamily = QString::fromLatin1(AppTypography::fontFamily);
  theme->fontFallback = {QString::fromLatin1(AppTypography::fallbackFamily)};
  theme->visualDensity = density;
  theme->pageBackground = theme->scheme.surface;
  theme->ink = AppInk::of(theme->scheme);
  theme->tones = AppTextTones::of(theme->textTheme, theme->scheme, theme->ink);
  return theme;
}

}  // namespace lyrette
