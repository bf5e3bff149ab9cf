# Glyph scale tracking (window-free) and HalcyGlyphs (halcy_glyphs_items).
# Paths are relative to halcy/.

halcy_library(halcy_glyphs WINDOW_FREE
  SOURCES
    glyphs/glyph_scale.cpp glyphs/glyph_scale.h)

halcy_library(halcy_glyphs_items QML_TYPES
  SOURCES
    glyphs/glyphs.cpp glyphs/glyphs.h
  USES halcy_glyphs halcy_live halcy_live_items halcy_motion_items)
