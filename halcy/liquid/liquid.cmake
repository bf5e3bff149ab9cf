# The liquid-glass renderer. halcy_liquid is its window-free logic (shapes, settings, appearances,
# variants, superellipse parameters, raster alignment, geometry records and the encoder);
# halcy_liquid_items holds the items (glass planes, layers, shapes and their link).

add_library(halcy_liquid STATIC
  liquid/geometry_encoder.cpp liquid/geometry_encoder.h
  liquid/final_pass_uniforms.cpp liquid/final_pass_uniforms.h
  liquid/glass_frost.cpp liquid/glass_frost.h
  liquid/geometry_records.cpp liquid/geometry_records.h
  liquid/glass_fields.cpp liquid/glass_fields.h
  liquid/gpu_geometry_renderer.cpp liquid/gpu_geometry_renderer.h
  liquid/matte_textures.cpp liquid/matte_textures.h liquid/uniform_arena.h
  liquid/liquid_appearance.cpp liquid/liquid_appearance.h
  liquid/liquid_settings.cpp liquid/liquid_settings.h
  liquid/liquid_shape.cpp liquid/liquid_shape.h
  liquid/multi_shader_builder.cpp liquid/multi_shader_builder.h
  liquid/raster_alignment.cpp liquid/raster_alignment.h
  liquid/shader_variants.cpp liquid/shader_variants.h
  liquid/superellipse_parameters.cpp liquid/superellipse_parameters.h)
target_link_libraries(halcy_liquid PUBLIC halcy_errors halcy_live halcy_theme halcy_glass Qt6::Core Qt6::Gui)
lyrette_target_defaults(halcy_liquid)
lyrette_unity(halcy_liquid)

lyrette_library(halcy_liquid_items
  QML_URI Halcy.Liquid
  SOURCES
    liquid/effect_root_hold.cpp liquid/effect_root_hold.h
    liquid/geometry_render_link.cpp liquid/geometry_render_link.h
    liquid/glass_ancestry.cpp liquid/glass_ancestry.h
    liquid/glass_backdrop_capture.cpp liquid/glass_backdrop_capture.h
    liquid/glass_backdrop_passes.cpp liquid/glass_backdrop_passes.h
    liquid/glass_clips.cpp liquid/glass_clips.h
    liquid/glass_content_source.cpp liquid/glass_content_source.h
    liquid/glass_final_pass.cpp liquid/glass_final_pass.h
    liquid/glass_matte_backend.cpp liquid/glass_matte_backend.h
    liquid/glass_pass_node.cpp liquid/glass_pass_node.h
    liquid/glass_plane.cpp liquid/glass_plane.h
    liquid/glass_shadow_caster.cpp liquid/glass_shadow_caster.h
    liquid/liquid_glass.cpp liquid/liquid_glass.h
    liquid/liquid_glass_layer.cpp liquid/liquid_glass_layer.h
    liquid/liquid_probe.cpp liquid/liquid_probe.h
  LINKS
    halcy_liquid halcy_quick halcy_errors halcy_live halcy_live_items halcy_glass halcy_glass_items
    halcy_glyphs_items halcy_painting Qt6::Core Qt6::Gui Qt6::Qml Qt6::Quick)
# The backdrop capture is a scene-graph layer, which only the private headers offer.
# The probe reads the programs' reflection, which Qt 6.4 keeps private too.
target_link_libraries(halcy_liquid_items PRIVATE Qt6::QuickPrivate Qt6::GuiPrivate)

add_subdirectory(liquid/tests)

# The final-pass programs: one body, one file per variant with its feature macros in front,
# written at configure time and compiled to .qsb packs under :/halcy/build/shaderbundles/.
# The echo program writes chosen uniforms out; the pixel tests use it to check the layout.
set(_liquid_final_body ${CMAKE_CURRENT_SOURCE_DIR}/liquid/shaders/liquid_glass_final.frag.in)
set(_liquid_matte_body ${CMAKE_CURRENT_SOURCE_DIR}/liquid/shaders/liquid_glass_matte.frag.in)
set(_liquid_shapes ${CMAKE_CURRENT_SOURCE_DIR}/liquid/shaders/liquid_glass_shapes.glsl)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_liquid_final_body} ${_liquid_matte_body}
  ${_liquid_shapes})
# The shape distances are pasted into each body that needs them (qsb has no include path).
file(READ ${_liquid_shapes} LIQUID_GLASS_SHAPES)
file(READ ${_liquid_final_body} _liquid_final_source)
file(READ ${_liquid_matte_body} _liquid_matte_source)
set(_liquid_final_variants
  "|FROSTED DISC_FROST" "_regular|FROSTED DISC_FROST" "_material|MATERIAL FROSTED"
  "_tint|TINT FROSTED DISC_FROST" "_tint_regular|TINT FROSTED DISC_FROST" "_unfrosted|" "_regular_unfrosted|" "_tint_unfrosted|TINT"
  "_tint_regular_unfrosted|TINT" "_analytic|ANALYTIC FROSTED" "_analytic_regular|ANALYTIC FROSTED"
  "_analytic_tint|ANALYTIC TINT FROSTED" "_analytic_tint_regular|ANALYTIC TINT FROSTED"
  "_analytic_fused|ANALYTIC FUSED FROSTED" "_analytic_fused_regular|ANALYTIC FUSED FROSTED"
  "_analytic_fused_tint|ANALYTIC FUSED TINT FROSTED"
  "_analytic_fused_tint_regular|ANALYTIC FUSED TINT FROSTED" "_tint_boxes|TINT BOXES FROSTED"
  "_tint_boxes_regular|TINT BOXES FROSTED" "_echo|ANALYTIC ECHO")
set(_liquid_final_root ${CMAKE_CURRENT_BINARY_DIR}/liquid_programs)
set(_liquid_final_files)
foreach(_variant IN LISTS _liquid_final_variants)
  string(REPLACE "|" ";" _parts "${_variant}|")
  list(GET _parts 0 _suffix)
  list(GET _parts 1 _macros)
  set(_header "#version 440\n")
  string(REPLACE " " ";" _macros "${_macros}")
  foreach(_macro IN LISTS _macros)
    if(_macro)
      string(APPEND _header "#define ${_macro}\n")
    endif()
  endforeach()
  set(_file ${_liquid_final_root}/build/shaderbundles/liquid_glass_final_render${_suffix}.frag)
  file(CONFIGURE OUTPUT ${_file} CONTENT "${_header}${_liquid_final_source}" @ONLY)
  list(APPEND _liquid_final_files ${_file})
endforeach()
# texelFetch and indexed uniforms rule out the legacy GLSL versions.
qt_add_shaders(halcy_liquid_items "halcy_liquid_final_programs"
  PREFIX "/halcy"
  GLSL "300es,150,330"
  BASE ${_liquid_final_root}
  FILES ${_liquid_final_files})
# The matte renderer's bundle: one vertex stage and five fragment programs from one body.
set(_liquid_bundle ${_liquid_final_root}/build/shaderbundles/halcy_glass.shaderbundle)
set(_liquid_bundle_files)
foreach(_entry IN ITEMS "GeometryFragment|" "GeometryFieldFragment|FIELD" "GeometryFusedFragment|FUSED"
                        "MaterialGradientFragment|MATERIAL" "MaterialTintGradientFragment|TINT_ONLY")
  string(REPLACE "|" ";" _parts "${_entry}")
  list(GET _parts 0 _name)
  list(LENGTH _parts _count)
  set(_header "#version 440\n")
  if(_count GREATER 1)
    list(GET _parts 1 _macro)
    if(_macro)
      string(APPEND _header "#define ${_macro}\n")
    endif()
  endif()
  file(CONFIGURE OUTPUT ${_liquid_bundle}/${_name}.frag CONTENT "${_header}${_liquid_matte_source}" @ONLY)
  list(APPEND _liquid_bundle_files ${_liquid_bundle}/${_name}.frag)
endforeach()
configure_file(liquid/shaders/liquid_glass_geometry.vert ${_liquid_bundle}/GeometryVertex.vert COPYONLY)
list(APPEND _liquid_bundle_files ${_liquid_bundle}/GeometryVertex.vert)
qt_add_shaders(halcy_liquid_items "halcy_liquid_matte_programs"
  PREFIX "/halcy"
  GLSL "300es,150,330"
  BASE ${_liquid_final_root}
  FILES ${_liquid_bundle_files})
qt_add_shaders(halcy_liquid_items "halcy_liquid_final_vertex"
  PREFIX "/halcy"
  GLSL "300es,150,330"
  BASE liquid
  FILES liquid/shaders/liquid_glass_final.vert)
