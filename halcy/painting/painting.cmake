# Painting: the Gaussian blur of pictures and masks (window-free); the painted item that keeps no
# picture while hidden, and screen-scale painting (halcy_painting_items).
# Paths are relative to halcy/.

halcy_library(halcy_painting WINDOW_FREE
  SOURCES
    painting/gaussian_blur.cpp painting/gaussian_blur.h)

halcy_library(halcy_painting_items QML_TYPES
  SOURCES
    painting/screen_scale_paint.cpp painting/screen_scale_paint.h
    painting/shown_painted_item.cpp painting/shown_painted_item.h
  USES halcy_glyphs halcy_live halcy_motion_items
  FACE painting/shown_painted_item.h)
