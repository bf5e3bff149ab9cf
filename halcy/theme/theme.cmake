# The theme records: colours, glass set-up, surface borders, texts (window-free); the theme scope
# and the HalcyTheme item that places them (halcy_theme_items).
# Paths are relative to halcy/.

halcy_library(halcy_theme WINDOW_FREE
  SOURCES
    theme/glass_kinds.h
    theme/icon_font.h
    theme/localizations.h
    theme/surface_borders.cpp theme/surface_borders.h
    theme/theme.cpp theme/theme.h
  FACE theme/icon_font.h theme/localizations.h theme/theme.h)

halcy_library(halcy_theme_items QML_TYPES
  SOURCES
    theme/halcy_theme.cpp theme/halcy_theme.h
    theme/theme_scope.cpp theme/theme_scope.h
  USES halcy_theme halcy_live_items halcy_glass_items
  FACE theme/theme_scope.h)
