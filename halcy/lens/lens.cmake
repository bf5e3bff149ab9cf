# The lensed controls without a window: the lens motion, driver, appearances, label widths and
# surfaces, and the segmented control's and tab bar's layouts and models, which share them.
# Paths are relative to halcy/.

halcy_library(halcy_lens WINDOW_FREE
  SOURCES
    lens/lens_appearances.cpp lens/lens_appearances.h
    lens/lens_driver.cpp lens/lens_driver.h
    lens/lens_label_widths.cpp lens/lens_label_widths.h
    lens/lens_motion.cpp lens/lens_motion.h
    lens/lens_surfaces.cpp lens/lens_surfaces.h
    lens/segmented_layout.cpp lens/segmented_layout.h
    lens/segmented_model.cpp lens/segmented_model.h
    lens/tab_bar_layout.cpp lens/tab_bar_layout.h
    lens/tab_bar_model.cpp lens/tab_bar_model.h
  USES halcy_live halcy_motion halcy_theme halcy_glass halcy_controls
  FACE lens/lens_appearances.h)
