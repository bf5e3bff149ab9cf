# Painted items: the painted item that keeps no picture while hidden, and screen-scale painting.
# Paths are relative to halcy/.

halcy_library(halcy_painting QML_TYPES
  SOURCES
    painting/screen_scale_paint.cpp painting/screen_scale_paint.h
    painting/shown_painted_item.cpp painting/shown_painted_item.h
  USES halcy_glyphs halcy_live halcy_motion_items
  FACE painting/shown_painted_item.h)
