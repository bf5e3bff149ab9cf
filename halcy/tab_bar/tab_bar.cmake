# The tab bar: its rows, each cut along the lens (a distance-field material on OpenGL, a clip
# path on the software scene graph).
# Paths are relative to halcy/.

halcy_library(halcy_tab_bar QML_TYPES
  SOURCES
    tab_bar/layer_cut_material.cpp tab_bar/layer_cut_material.h
    tab_bar/tab_bar.cpp tab_bar/tab_bar.h
    tab_bar/tab_row_cut.cpp tab_bar/tab_row_cut.h
  USES halcy_segmented halcy_lens halcy_glass halcy_glass_items halcy_live_items halcy_theme_items halcy_controls_items halcy_painting_items
  PRIVATE_LINKS Qt6::QuickPrivate
  FACE tab_bar/tab_bar.h)

# The lens cut of the rows on the GPU scene graphs.
qt_add_shaders(halcy_tab_bar "halcy_lens_shaders"
  PREFIX "/halcy"
  BASE tab_bar
  FILES tab_bar/shaders/lens_cut.vert tab_bar/shaders/lens_cut.frag)
