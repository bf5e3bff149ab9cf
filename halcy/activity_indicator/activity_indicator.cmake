# The activity indicator: its motion (window-free) and its item (halcy_activity_indicator_items).
# Paths are relative to halcy/.

halcy_library(halcy_activity_indicator WINDOW_FREE
  SOURCES
    activity_indicator/activity_indicator_motion.cpp activity_indicator/activity_indicator_motion.h
  USES halcy_live halcy_motion halcy_theme)

halcy_library(halcy_activity_indicator_items QML_TYPES
  SOURCES
    activity_indicator/activity_indicator.cpp activity_indicator/activity_indicator.h
  USES halcy_activity_indicator halcy_motion_items halcy_theme_items)
