# Reaction and vibe glyphs: pure drawings and the confirmation clock, painted by one item base.
target_sources(lyrette_widgets PRIVATE
  widgets/glyphs/glyph_drawing.cpp widgets/glyphs/glyph_drawing.h
  widgets/glyphs/glyph_items.cpp widgets/glyphs/glyph_items.h
  widgets/glyphs/reaction_glyph.cpp widgets/glyphs/reaction_glyph.h
  widgets/glyphs/vibe_glyph.cpp widgets/glyphs/vibe_glyph.h)

# The type registrations include headers by name.
target_include_directories(lyrette_widgets PRIVATE ${CMAKE_CURRENT_LIST_DIR})

add_subdirectory(widgets/glyphs/tests)
