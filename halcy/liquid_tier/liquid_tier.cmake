# Glass on the liquid tier: the mapping of glass surfaces onto the liquid renderer, the layer
# composition, the content copy's geometry, the lens clip and the platter (halcy_liquid_tier,
# no window needed) and the views built from them (halcy_liquid_tier_items).

add_library(halcy_liquid_tier STATIC
  liquid_tier/content_copy_geometry.cpp liquid_tier/content_copy_geometry.h
  liquid_tier/lens_clip.cpp liquid_tier/lens_clip.h
  liquid_tier/liquid_composition.cpp liquid_tier/liquid_composition.h
  liquid_tier/liquid_mapping.cpp liquid_tier/liquid_mapping.h)
# The shape frame record lives with the renderer's glass shape.
target_link_libraries(halcy_liquid_tier PUBLIC halcy_liquid halcy_liquid_items halcy_glass halcy_glyphs
  Qt6::Core Qt6::Gui)
lyrette_target_defaults(halcy_liquid_tier)
lyrette_unity(halcy_liquid_tier)

# The views a layer-mode glass frame becomes on the liquid tier.
lyrette_library(halcy_liquid_tier_items
  SOURCES
    liquid_tier/content_copy.cpp liquid_tier/content_copy.h
    liquid_tier/first_draw_warmup.cpp liquid_tier/first_draw_warmup.h
    liquid_tier/liquid_layer_view.cpp liquid_tier/liquid_layer_view.h
    liquid_tier/liquid_tier_host.cpp liquid_tier/liquid_tier_host.h
    liquid_tier/liquid_tier_install.cpp liquid_tier/liquid_tier_install.h
    liquid_tier/pipeline_cache.cpp liquid_tier/pipeline_cache.h
  LINKS halcy_liquid_tier halcy_liquid halcy_liquid_items halcy_quick halcy_live halcy_live_items halcy_glass
    halcy_glass_items halcy_tab_bar Qt6::Core Qt6::Gui Qt6::Quick)
# The content copy renders the content into a layer of its own, which only the private scene
# graph headers offer in Qt 6.4; the device's features are asked of QRhi, private too.
target_link_libraries(halcy_liquid_tier_items PRIVATE Qt6::QuickPrivate Qt6::GuiPrivate)
# The copy's quads, cut antialiased along the lens on the GPU scene graphs.
qt_add_shaders(halcy_liquid_tier_items "halcy_copy_shaders"
  PREFIX "/halcy"
  BASE liquid_tier
  FILES liquid_tier/shaders/lens_copy.vert liquid_tier/shaders/lens_copy.frag)

add_subdirectory(liquid_tier/tests)
