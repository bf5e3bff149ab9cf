# The segmented control, and the lens control host it shares with the tab bar.
# Paths are relative to halcy/.

halcy_library(halcy_segmented QML_TYPES
  SOURCES
    segmented/lens_control.h
    segmented/object_list.h
    segmented/segmented_control.cpp segmented/segmented_control.h
  USES halcy_lens halcy_glass halcy_glass_items halcy_controls halcy_controls_items halcy_theme_items halcy_painting_items
  PRIVATE_LINKS Qt6::QuickPrivate
  FACE segmented/segmented_control.h)
