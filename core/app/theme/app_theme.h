#pragma once

#include "core/app/theme/app_density.h"
#include "core/app/theme/app_palette.h"
#include "core/app/theme/app_typography.h"

#include <memory>

namespace lyrette {

// The application theme of one brightness: what every view of the app takes its look from.
struct AppTheme {
  Brightness brightness = Brightness::dark;
  AppColorScheme scheme;
  AppTextTheme textTheme;
  QString fontFamily;
  QStringList fontFallback;
  VisualDensity visualDensity;
  QColor pageBackground;
  // Always present in the app's themes.
  AppInk ink;
  AppTextTones tones;

  bool operator==(const AppTheme&) const = default;

  // Pure: equal inputs give equal themes. Shared so that derived themes can key on identity.
  static std::shared_ptr<const AppTheme> of(Brightness brightness, VisualDensity density);
};

}  // namespace lyrette
