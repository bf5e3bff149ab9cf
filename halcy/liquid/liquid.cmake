# The liquid-glass renderer. halcy_liquid is its window-free logic (shapes, settings, appearances,
# variants, superellipse parameters, raster alignment, geometry records and the encoder);
# halcy_liquid_items holds the items (glass planes, layers, shapes and their link).

add_library(halcy_liquid STATIC
  liquid/geometry_encoder.cpp liquid/geometry_encoder.h
  liquid/final_pass_uniforms.cpp liquid/final_pass_uniforms.h
  liquid/geometry_records.cpp liquid/geometry_records.h
  liquid/glass_fields.cpp liquid/glass_fields.h
  liquid/liquid_appearance.cpp liquid/liquid_appearance.h
  liquid/liquid_settings.cpp liquid/liquid_settings.h
  liquid/liquid_shape.cpp liquid/liquid_shape.h
  liquid/multi_shader_builder.cpp liquid/multi_shader_builder.h
  liquid/raster_alignment.cpp liquid/raster_alignment.h
  liquid/shader_variants.cpp liquid/shader_variants.h
  liquid/superellipse_parameters.cpp liquid/superellipse_parameters.h)
target_link_libraries(halcy_liquid PUBLIC halcy_core Qt6::Core Qt6::Gui)
lyrette_target_defaults(halcy_liquid)
lyrette_unity(halcy_liquid)

lyrette_library(halcy_liquid_items
  QML_URI Halcy.Liquid
  SOURCES
    liquid/geometry_render_link.cpp liquid/geometry_render_link.h
    liquid/glass_plane.cpp liquid/glass_plane.h
    liquid/liquid_glass.cpp liquid/liquid_glass.h
    liquid/liquid_glass_layer.cpp liquid/liquid_glass_layer.h
  LINKS
    halcy_liquid Qt6::Core Qt6::Gui Qt6::Qml Qt6::Quick)

add_subdirectory(liquid/tests)
